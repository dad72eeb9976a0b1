/*
 * Drives the build command inside the test process through RunCommandLine, with string streams for
 * standard output and error and a CRecordedMessages that keeps each shown message and its kind.
 * The fixture writes a settings file and two one-line scripts into a temporary folder. Build
 * prepends the command name and appends that settings file and --quiet, so each test passes only
 * its own options. Tests then check the exit code (1 for wrong usage, 2 for a refused build, 0 for
 * a built stream), the recorded messages and whether the output exists. Built streams are read
 * back with ReadStreamFile to check palette colours and presentation times.
 */
#include "cli/Commands.h"

#include "pgs/StreamReader.h"
#include "support/OpaqueColours.h"
#include "support/RecordedMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace tandeo {

namespace {

class BuildCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before Write can use a folder that does not exist.
        ASSERT_TRUE(Dir.isValid());
        Settings = Write("Tandeo.ini", "[Bottom]\nFontSize=40\n");
        Top = Write("top.srt", "1\n00:00:01,000 --> 00:00:02,000\nTop\n");
        Bottom = Write("bottom.srt", "1\n00:00:01,000 --> 00:00:02,000\nBottom\n");
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT works only in functions returning
    // void. Returns the full path, ready to use as an argument.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    struct SResult {
        int Status;
        std::string Out;
        std::string Err;
    };

    // args is taken by value, so the caller's list is left unchanged.
    SResult Build(QStringList args)
    {
        args.prepend("build");
        args << "--settings" << Settings << "--quiet";
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(args, out, err, Messages);
        return {status, out.str(), err.str()};
    }

    QTemporaryDir Dir;
    QString Settings;
    QString Top;
    QString Bottom;
    // Lives across every Build call in one test, so the loops clear Shown and Kinds before each
    // case.
    CRecordedMessages Messages;
};

}  // namespace

TEST_F(BuildCommandTest, WrongUsage)
{
    // Each case lacks or misuses one part: no output, no script, a bad size, rate or matrix, --set
    // without key=value, or a refused colour.
    const QStringList cases[] = {
        {"--top", "a.srt"},
        {"-o", "out.sup"},
        {"--top", "a.srt", "-o", "out.sup", "--video-size", "1000x1000"},
        {"--top", "a.srt", "-o", "out.sup", "--fps", "30"},
        {"--top", "a.srt", "-o", "out.sup", "--matrix", "2020"},
        {"--top", "a.srt", "-o", "out.sup", "--set", "FontSize"},
        {"--top", "a.srt", "-o", "out.sup", "--colour", "red"},
    };
    for (const QStringList& args : cases) {
        const SResult result = Build(args);
        EXPECT_EQ(result.Status, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(result.Err.empty());
    }
    const SResult matrix = Build({"--top", "a.srt", "-o", "out.sup", "--matrix", "2020"});
    EXPECT_EQ(matrix.Err, "tandeo build: the matrix is auto, 601 or 709\n");
    const SResult help = Build({"--help"});
    EXPECT_EQ(help.Status, 0);
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(help.Out.rfind("usage: tandeo build", 0), 0u);
    EXPECT_NE(help.Out.find(" [--matrix auto|601|709]\n"), std::string::npos);
    EXPECT_NE(help.Out.find("\n  --matrix      palette colours: auto (BT.709 for HD frames, "
                            "BT.601 for SD; the default), 601 or 709\n"),
              std::string::npos);
    EXPECT_NE(help.Out.find("\n  --strict      refuse a frame size and rate that no HD Blu-ray "
                            "disc allows\n"),
              std::string::npos);
}

TEST_F(BuildCommandTest, ChecksOfTheBuildCommand)
{
    const QString out = Dir.filePath("out.sup");
    const QString bad = Write("bad.srt", "1\n00:00:01,000 --> 00:00:03,000\na\n\n"
                                         "2\n00:00:02,000 --> 00:00:04,000\nb\n");
    struct Case {
        const char* Name;
        QStringList Args;
        QString Message;
    } cases[] = {
        {"bad times",
         {"--top", Top, "--bottom", bad, "-o", out},
         bad + "\n1 timing error(s) found, please fix first!\n"
               "Bottom/Right line 2: starts before the line before it ends"},
        {"directions conflict",
         {"--top", Top, "--bottom", Bottom, "-o", out, "--set", "Top/Direction=1"},
         "The directions of the two subtitles conflict! "},
        {"unsupported output",
         {"--bottom", Bottom, "-o", Dir.filePath("out.mkv")},
         "Output format is not supported! "},
        {"unknown script",
         {"--bottom", Write("b.txt", "x"), "-o", out},
         Dir.filePath("b.txt") + "\r\nUnknown subtitle format! "},
    };
    // Each case must give status 2, exactly one message and no output file.
    for (const Case& c : cases) {
        Messages.Shown.clear();
        const SResult result = Build(c.Args);
        EXPECT_EQ(result.Status, 2) << c.Name;
        EXPECT_EQ(Messages.Shown, std::vector<QString>{c.Message}) << c.Name;
        // The directions case also passes --set, which the settings check below relies on.
        EXPECT_FALSE(QFile::exists(out)) << c.Name;
    }

    // --set works on a copy: the settings file stays as it was.
    QFile settings(Settings);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "[Bottom]\nFontSize=40\n");
}

TEST_F(BuildCommandTest, AnExistingOutputNeedsForce)
{
    // The old stream is in place before the build tries to write to the same path.
    const QString out = Write("old.sup", "older stream");
    const SResult result = Build({"--bottom", Bottom, "-o", out});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err,
              "tandeo build: " + out.toStdString() + " exists; add --force to replace it\n");
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A refusal leaves the old bytes untouched.
    EXPECT_EQ(file.readAll(), "older stream");
}

TEST_F(BuildCommandTest, FrameSizeAndRateNoDiscAllows)
{
    const QString out = Dir.filePath("out.sup");
    const QString built = out + "\nwas built successfully.";
    const QString notBluRay = "720x576 at 29.97 is not a Blu-ray format";
    // With no --video-size the frame is 1920x1080, as this text shows for the fps-only cases.
    const QString uhdOnly = "1920x1080 at 59.94 is only allowed on UHD discs";
    struct Case {
        const char* Name;
        QStringList Args;
        int Status;
        std::vector<QString> Shown;
        std::vector<EMessageKind> Kinds;
    } cases[] = {
        {"no disc: a warning, then the build",
         {"--video-size", "720x576", "--fps", "29.97"},
         0,
         {notBluRay, built},
         {EMessageKind::Warning, EMessageKind::Information}},
        {"no disc, strict: refused",
         {"--video-size", "720x576", "--fps", "29.97", "--strict"},
         2,
         {notBluRay},
         {EMessageKind::Error}},
        {"UHD only: a warning, then the build",
         {"--fps", "59.94"},
         0,
         {uhdOnly, built},
         {EMessageKind::Warning, EMessageKind::Information}},
        {"UHD only, strict: refused",
         {"--strict", "--fps", "59.94"},
         2,
         {uhdOnly},
         {EMessageKind::Error}},
        {"an HD format, strict: built",
         {"--video-size", "1280x720", "--fps", "59.94", "--strict"},
         0,
         {built},
         {EMessageKind::Information}},
    };
    for (const Case& c : cases) {
        Messages.Shown.clear();
        Messages.Kinds.clear();
        // Removed before each case: no case passes --force, so a stream left by an earlier case
        // would be refused as existing.
        QFile::remove(out);
        const SResult result = Build(QStringList{"--bottom", Bottom, "-o", out} + c.Args);
        EXPECT_EQ(result.Status, c.Status) << c.Name << ": " << result.Err;
        EXPECT_EQ(Messages.Shown, c.Shown) << c.Name;
        EXPECT_EQ(Messages.Kinds, c.Kinds) << c.Name;
        // The stream exists exactly when the build reports success.
        EXPECT_EQ(QFile::exists(out), c.Status == 0) << c.Name;
    }
}

TEST_F(BuildCommandTest, PaletteMatrixByFrameSize)
{
    // A red line without outline or shadow: its solid inside is one opaque
    // palette entry of pure red, in the matrix the build chose.
    const QString red = Write("red.srt", "1\n00:00:01,000 --> 00:00:02,000\nRED\n");
    struct Case {
        const char* Size;
        const char* Fps;  // one the frame's discs allow
        const char* Matrix;
        // Expected must appear among the opaque palette colours and Other must not, so a build in
        // the wrong matrix fails one of the two checks.
        SYCrCb Expected;
        SYCrCb Other;
    } cases[] = {
        {"1920x1080", "23.976", nullptr, RedBt709, RedBt601},
        {"1280x720", "59.94", nullptr, RedBt709, RedBt601},
        {"720x576", "25", nullptr, RedBt601, RedBt709},
        {"720x480", "29.97", "auto", RedBt601, RedBt709},
        {"1920x1080", "23.976", "auto", RedBt709, RedBt601},
        {"1920x1080", "23.976", "601", RedBt601, RedBt709},
        {"720x576", "25", "709", RedBt709, RedBt601},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::string(c.Size) + " with " + (c.Matrix ? c.Matrix : "no --matrix");
        // Each case writes its own file, named by size and matrix, so no --force is needed.
        const QString out =
            Dir.filePath(QString("red-%1-%2.sup").arg(c.Size, c.Matrix ? c.Matrix : "none"));
        QStringList args{"--bottom",
                         red,
                         "-o",
                         out,
                         "--video-size",
                         c.Size,
                         "--fps",
                         c.Fps,
                         "--set",
                         "Bottom/TextColor=255",  // 0x00BBGGRR
                         "--set",
                         "Bottom/OutlineThickness=0",
                         "--set",
                         "Bottom/EnableShadow=0"};
        // A null Matrix leaves the option out, which tests the default; auto must give the same
        // result.
        if (c.Matrix)
            args << "--matrix" << c.Matrix;
        Messages.Shown.clear();
        const SResult result = Build(args);
        ASSERT_EQ(result.Status, 0) << name << ": " << result.Err;
        EXPECT_EQ(Messages.Shown, std::vector<QString>{out + "\nwas built successfully."}) << name;
        SStreamContent content = ReadStreamFile(out);
        ASSERT_TRUE(content.Ok()) << name << ": " << content.Error;
        // Only opaque entries are compared, since a solid red interior has no outline or shadow
        // colours mixed in.
        const std::set<SYCrCb> colours = OpaqueColours(TakeDisplaySets(content));
        EXPECT_EQ(colours.count(c.Expected), 1u) << name;
        EXPECT_EQ(colours.count(c.Other), 0u) << name;
    }
}

TEST_F(BuildCommandTest, ShortLinesRepairedAtTheBuildRate)
{
    // 150 ms from 1 s: six frames at 23.976 are 250 ms, so the line is
    // lengthened there; at 59.94 its nine frames are kept.
    const QString script = Write("short.srt", "1\n00:00:01,000 --> 00:00:01,150\nShort\n");
    // PTS run on a 90 kHz clock. At 23.976 a frame is 1001/24000 s, or 3753.75 ticks: frame 24 is
    // 90090 and frame 30 is 112612.5, kept as 112613. At 59.94 a frame is 1501.5 ticks: frame 60
    // is 90090 and frame 69 is 103603.5, kept as 103604.
    struct Case {
        const char* Fps;
        std::uint32_t Shown;    // PTS of the set that shows the line
        std::uint32_t Cleared;  // PTS of the set that clears it
    } cases[] = {
        {"23.976", 90090, 112613},  // frames 24 to 30
        {"59.94", 90090, 103604},   // frames 60 to 69
    };
    for (const Case& c : cases) {
        const QString out = Dir.filePath(QString("short-%1.sup").arg(c.Fps));
        const SResult result =
            Build({"--bottom", script, "-o", out, "--video-size", "1280x720", "--fps", c.Fps});
        ASSERT_EQ(result.Status, 0) << c.Fps << ": " << result.Err;
        SStreamContent content = ReadStreamFile(out);
        ASSERT_TRUE(content.Ok()) << content.Error;
        const CEpochData sets = TakeDisplaySets(content);
        // For a single line, one set shows it and one clears it.
        ASSERT_EQ(sets.size(), 2u) << c.Fps;
        EXPECT_EQ(sets[0].Pcs.PTS, c.Shown) << c.Fps;
        EXPECT_EQ(sets[1].Pcs.PTS, c.Cleared) << c.Fps;
    }
}

TEST_F(BuildCommandTest, ALinePastTheStreamClockIsRefused)
{
    const QString late = Write("late.srt", "1\n00:00:01,000 --> 00:00:02,000\nEarly\n\n"
                                           "2\n13:19:58,000 --> 13:20:00,000\nLate\n");
    struct Case {
        const char* Output;
        const char* Limit;
    } cases[] = {{"late.sup", "13:15:21.858"}, {"late.pes", "13:05:21.858"}};
    for (const Case& c : cases) {
        Messages.Shown.clear();
        Messages.Kinds.clear();
        const QString out = Dir.filePath(c.Output);
        const SResult result = Build({"--top", Top, "--bottom", late, "-o", out});
        EXPECT_EQ(result.Status, 2) << c.Output;
        EXPECT_EQ(Messages.Shown,
                  std::vector<QString>{late + "\r\nLine 2 ends at 13:20:00.000, after " + c.Limit +
                                       ", the last time a stream can hold. "})
            << c.Output;
        EXPECT_EQ(Messages.Kinds, std::vector<EMessageKind>{EMessageKind::Error}) << c.Output;
        EXPECT_FALSE(QFile::exists(out)) << c.Output;
        // Neither the stream nor a .mui file beside it is left behind.
        EXPECT_FALSE(QFile::exists(out + ".mui")) << c.Output;
    }
}

TEST_F(BuildCommandTest, OverlappingLinesRefusedTrimmedOrJoined)
{
    const QString script = Write("overlap.srt", "1\n00:00:01,000 --> 00:00:03,000\none\n\n"
                                                "2\n00:00:02,500 --> 00:00:04,000\ntwo\n");
    const QString trimmed = script + "\nline 1: ends at 00:00:02,500 where line 2 starts (trimmed)";
    const QString joined =
        script + "\nline 2: shown with line 1 from 00:00:02,500 to 00:00:03,000 (joined)";
    struct Case {
        const char* Name;
        QStringList Args;
        int Status;
        std::vector<QString> Warnings;  // before the closing message
    } cases[] = {
        {"refused by default", {}, 2, {}},
        {"refused", {"--overlaps", "refuse"}, 2, {}},
        {"trimmed", {"--overlaps", "trim"}, 0, {trimmed}},
        {"joined", {"--overlaps", "join"}, 0, {joined}},
        {"as the settings say", {"--set", "Build/Overlaps=trim"}, 0, {trimmed}},
        {"the option over the settings",
         {"--set", "Build/Overlaps=trim", "--overlaps", "join"},
         0,
         {joined}},
    };
    for (const Case& c : cases) {
        Messages.Shown.clear();
        // Named after the case: "refused by default" writes refused-by-default.sup.
        const QString out = Dir.filePath(QString("%1.sup").arg(c.Name).replace(' ', '-'));
        const SResult result = Build(QStringList{"--bottom", script, "-o", out} + c.Args);
        EXPECT_EQ(result.Status, c.Status) << c.Name << ": " << result.Err;
        std::vector<QString> expected = c.Warnings;
        // A refusal shows the same timing error as the bad-times case instead of the success line.
        expected.push_back(c.Status == 0 ? out + "\nwas built successfully."
                                         : script + "\n1 timing error(s) found, please fix first!\n"
                                                    "Bottom/Right line 2: starts before the line "
                                                    "before it ends");
        EXPECT_EQ(Messages.Shown, expected) << c.Name;
        EXPECT_EQ(QFile::exists(out), c.Status == 0) << c.Name;
    }

    // An unknown --overlaps value is a usage error with status 1, not a refused build.
    const SResult bad = Build({"--bottom", script, "-o", "x.sup", "--overlaps", "merge"});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, "tandeo build: --overlaps takes refuse, trim or join\n");
}

// A page font that is not installed draws with fontconfig's match for the
// name, and the user is told once which font stands in; installed fonts
// and their metric twins draw as they are and say nothing.
TEST_F(BuildCommandTest, MissingFontsAreReplacedAndNamedOnce)
{
    struct Case {
        const char* Font;
        bool Missing;
    } cases[] = {
        {"Sans Serif", true}, {"Sans", true},       {"sans-serif", true}, {"No Such Face 41", true},
        {"Serif", false},     {"Monospace", false}, {"Arial", false},
    };
    for (const Case& c : cases) {
        const QString font = QString::fromLatin1(c.Font);
        // Two runs in one process: a missing font is named only on the first, so the notice is
        // remembered across RunCommandLine calls.
        for (int run = 0; run < 2; ++run) {
            Messages.Shown.clear();
            // &c - cases is the case's index, which keeps font names with spaces out of file
            // names.
            const QString out = Dir.filePath(QString("font-%1-%2.sup").arg(&c - cases).arg(run));
            const SResult result =
                Build({"--bottom", Bottom, "-o", out, "--set", "Bottom/FontName=" + font});
            ASSERT_EQ(result.Status, 0) << c.Font << " " << result.Err;
            std::vector<QString> notices;
            // Only font notices are kept, because the success line is also in Shown.
            for (const QString& shown : Messages.Shown)
                if (shown.startsWith("Font \""))
                    notices.push_back(shown);
            if (c.Missing && run == 0) {
                ASSERT_EQ(notices.size(), 1u) << c.Font;
                EXPECT_TRUE(notices[0].startsWith("Font \"" + font + "\" is not installed; \""))
                    << notices[0].toStdString();
            } else {
                EXPECT_TRUE(notices.empty()) << c.Font << " run " << run;
            }
            // The line is in the stream: at least one object was drawn.
            QFile stream(out);
            ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
            EXPECT_GT(stream.size(), 100) << c.Font;
        }
    }
}

}  // namespace tandeo
