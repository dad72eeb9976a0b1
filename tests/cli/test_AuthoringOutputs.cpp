// The outputs for authoring: BDN XML with its pictures (the index read
// back attribute by attribute, every picture decoded, the events at the
// stream's display states, and an index built back into the same display
// states), forced lines that FFmpeg shows with its forced-only option, and
// a page dimmed for HDR discs.

#include "cli/Commands.h"

#include "builder/SubBuilder.h"
#include "pgs/BdnWriter.h"
#include "pgs/ObjectCoding.h"
#include "pgs/PaletteEntries.h"
#include "pgs/StreamReader.h"
#include "pgs/Timing.h"
#include "support/PeerDecoders.h"
#include "support/RecordedMessages.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace tandeo {

namespace {

// Script for the bottom lane; Chinese below is the top lane in every Build.
const QString Sintel = QStringLiteral(TANDEO_FIXTURES_DIR "/sintel/sintel_en.srt");
const QString Chinese = QStringLiteral(TANDEO_SAMPLES_DIR "/top-zh.srt");
// 23.976 fps as an exact ratio, used to turn PTS values and BDN frames into times.
constexpr double Film = 24000.0 / 1001;

// Runs the command line in-process, capturing stdout and stderr; stderr is handed back only when
// errors is given.
int Tandeo(QStringList args, CUserMessages& messages, std::string* errors = nullptr)
{
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err, messages);
    if (errors)
        *errors = err.str();
    return status;
}

// What a display set shows: when, and where and how large each picture.
struct SShownState {
    // Frame number at 23.976 fps, rounded to the nearest frame.
    std::uint32_t frame = 0;
    std::vector<QRect> pictures;
    bool operator==(const SShownState&) const = default;
};

// Object sizes are remembered across sets, so a set that shows an object id without sending it
// again still gets that object's size.
std::vector<SShownState> StatesOf(const QString& sup)
{
    SStreamContent content = ReadStreamFile(sup);
    EXPECT_TRUE(content.Ok()) << content.Error;
    std::map<int, QSize> sizes;
    std::vector<SShownState> states;
    for (const CDsData& set : TakeDisplaySets(content)) {
        for (const COds& ods : set.Objects)
            if (ods.FirstInSequence && ods.Data.size() >= 7)
                sizes[ods.ObjectId] =
                    QSize(ods.Data[3] << 8 | ods.Data[4], ods.Data[5] << 8 | ods.Data[6]);
        SShownState state;
        // PTS ticks to frames at 23.976 fps, rounded: one second of ticks gives 23.98, which
        // rounds to frame 24.
        state.frame = static_cast<std::uint32_t>(set.Pcs.PTS * Film / TicksPerSecond + 0.5);
        for (const SCompositionObject& object : set.Pcs.Objects)
            state.pictures.push_back(QRect(QPoint(object.X, object.Y), sizes[object.ObjectId]));
        states.push_back(state);
    }
    return states;
}

// The states a BDN index tells: each event's pictures from its in time,
// nothing from its out time where no event follows at once.
std::vector<SShownState> StatesOf(const SBdnIndex& index)
{
    std::vector<SShownState> states;
    for (std::size_t i = 0; i < index.events.size(); ++i) {
        const SBdnEvent& event = index.events[i];
        SShownState state;
        // Event in values are used directly as frame numbers.
        state.frame = static_cast<std::uint32_t>(event.in);
        for (const SBdnGraphic& graphic : event.graphics)
            state.pictures.push_back(QRect(graphic.rect.left, graphic.rect.top,
                                           graphic.rect.right - graphic.rect.left,
                                           graphic.rect.bottom - graphic.rect.top));
        states.push_back(state);
        // A blank state follows an event only when the next event does not begin at its out frame;
        // the last event is always followed by one.
        if (i + 1 == index.events.size() || index.events[i + 1].in != event.out)
            states.push_back({static_cast<std::uint32_t>(event.out), {}});
    }
    return states;
}

// A source of the pictures of a BDN index, one lane: every picture as a
// line at its place, a picture shown by events that follow each other
// being one line, as it was before the index was written.
class CBdnLane : public CSubBase {
public:
    // Keeps only graphics on its own half of the frame (top edge above 540 for the top lane) and
    // turns frames back into milliseconds at 23.976 fps.
    CBdnLane(const SBdnIndex& index, bool top, const QString& folder)
    {
        for (const SBdnEvent& event : index.events)
            for (const SBdnGraphic& graphic : event.graphics) {
                if ((graphic.rect.top < 540) != top)
                    continue;
                // Example: frame 24 gives 24 * 1000 / 23.976 = 1001 ms.
                const auto start = static_cast<std::int32_t>(std::lround(event.in * 1000 / Film));
                const auto end = static_cast<std::int32_t>(std::lround(event.out * 1000 / Film));
                // A graphic with the same file that begins where the previous line ends extends
                // that line, rejoining a picture split over consecutive events.
                if (!lines.empty() && lines.back().imageFile == graphic.file &&
                    lines.back().end == start) {
                    lines.back().end = end;
                    continue;
                }
                SSubLine line;
                line.source = this;
                line.imageFile = graphic.file;
                line.start = start;
                line.end = end;
                line.posX = graphic.rect.left;
                line.posY = graphic.rect.top;
                lines.push_back(line);
                // Each picture is loaded into ARGB32 when its line is created; the same file name
                // overwrites the same entry.
                pictures_[graphic.file] =
                    QImage(folder + "/" + graphic.file).convertToFormat(QImage::Format_ARGB32);
            }
    }
    // The lines are filled in the constructor, so loading has nothing to do.
    bool Load(const QString&, CMessageSink&) override { return true; }
    bool GetLineImage(int index, SLineRequest& request, CMessageSink&) override
    {
        const SSubLine& line = lines.at(static_cast<std::size_t>(index));
        // at() throws for an unknown index or file name instead of inserting one.
        request.image = pictures_.at(line.imageFile);
        request.posX = line.posX;
        request.posY = line.posY;
        return true;
    }

private:
    std::map<QString, QImage> pictures_;
};

class AuthoringOutputsTest : public testing::Test {
protected:
    // The settings file lives in the temporary folder and gives the top lane its language.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = dir.filePath("Tandeo.ini");
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Top]\nLanguage=471\n");  // "zho"
    }

    // Always builds Chinese on top and Sintel at the bottom with --force, appending any extra
    // options; a non-zero status fails the test and shows stderr.
    int Build(const QString& out, QStringList more = {})
    {
        std::string errors;
        const int status = Tandeo(QStringList{"build", "--top", Chinese, "--bottom", Sintel, "-o",
                                              out, "--settings", settings, "--quiet", "--force"} +
                                      more,
                                  messages, &errors);
        EXPECT_EQ(status, 0) << errors;
        return status;
    }

    QTemporaryDir dir;
    QString settings;
    CRecordedMessages messages;
};

}  // namespace

// Every element and attribute of the index, in the order peers expect.
TEST_F(AuthoringOutputsTest, TheIndexHasTheBdnForm)
{
    const QString xml = dir.filePath("sintel.xml");
    ASSERT_EQ(Build(xml), 0);
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    // path holds the open elements; joined, it names the current element, e.g. BDN/Events/Event.
    QStringList path;
    std::vector<QString> order;
    int events = 0, graphics = 0;
    std::map<QString, QString> description;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            path.removeLast();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        path << name;
        const QString where = path.join('/');
        const auto attribute = [&reader](const char* key) {
            return reader.attributes().value(QLatin1String(key)).toString();
        };
        // The first sighting of each element down to depth three is recorded, giving the order in
        // which elements first appear.
        if (path.size() <= 3 && std::find(order.begin(), order.end(), where) == order.end())
            order.push_back(where);
        if (where == "BDN") {
            EXPECT_EQ(attribute("Version"), "0.93");
        } else if (where == "BDN/Description" || where == "BDN/Events") {
            EXPECT_TRUE(reader.attributes().isEmpty()) << where.toStdString();
        } else if (where == "BDN/Description/Name") {
            EXPECT_EQ(attribute("Title"), "sintel (zho / eng)");
            EXPECT_TRUE(reader.attributes().hasAttribute("Content"));
        } else if (where == "BDN/Description/Language") {
            EXPECT_EQ(attribute("Code"), "eng");
        } else if (where == "BDN/Description/Format") {
            EXPECT_EQ(attribute("VideoFormat"), "1080p");
            EXPECT_EQ(attribute("FrameRate"), "23.976");
            EXPECT_EQ(attribute("DropFrame"), "False");
        } else if (where == "BDN/Description/Events") {
            EXPECT_EQ(attribute("Type"), "Graphic");
            description["first"] = attribute("FirstEventInTC");
            description["last"] = attribute("LastEventInTC");
            description["count"] = attribute("NumberofEvents");
        } else if (where == "BDN/Events/Event") {
            ++events;
            // Both time codes must parse at rate index 0 to a non-negative frame.
            for (const char* key : {"InTC", "OutTC"})
                EXPECT_GE(BdnFrameOf(attribute(key), 0), 0) << key;
            EXPECT_EQ(attribute("Forced"), "False");
        } else if (where == "BDN/Events/Event/Graphic") {
            ++graphics;
            for (const char* key : {"Width", "Height", "X", "Y"}) {
                bool number = false;
                EXPECT_GE(attribute(key).toInt(&number), 0);
                EXPECT_TRUE(number) << key;
            }
        } else {
            // Any element not listed above fails the test.
            ADD_FAILURE() << "unexpected element " << where.toStdString();
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(order,
              (std::vector<QString>{"BDN", "BDN/Description", "BDN/Description/Name",
                                    "BDN/Description/Language", "BDN/Description/Format",
                                    "BDN/Description/Events", "BDN/Events", "BDN/Events/Event"}));
    // The declared NumberofEvents must equal the events counted.
    EXPECT_EQ(description["count"].toInt(), events);
    EXPECT_GT(events, 20);
    EXPECT_GE(graphics, events);

    // Every picture decodes: 8-bit with a palette that has alpha, or
    // 32-bit RGBA when asked.
    SBdnIndex index;
    QString error;
    ASSERT_TRUE(ReadBdn(xml, index, error)) << error.toStdString();
    // FirstEventInTC and LastEventInTC must be the first and last events' in frames, formatted at
    // rate index 0.
    EXPECT_EQ(index.firstInTC, BdnTimeCode(std::uint32_t(index.events.front().in), 0));
    EXPECT_EQ(index.lastInTC, BdnTimeCode(std::uint32_t(index.events.back().in), 0));
    for (const SBdnEvent& event : index.events)
        for (const SBdnGraphic& graphic : event.graphics) {
            EXPECT_EQ(graphic.picture.format(), QImage::Format_Indexed8);
            EXPECT_TRUE(graphic.picture.hasAlphaChannel());
        }
    // --bdn-png rgba asks for 32-bit pictures, and the number of events must stay the same.
    ASSERT_EQ(Build(dir.filePath("rgba.xml"), {"--bdn-png", "rgba"}), 0);
    SBdnIndex rgba;
    ASSERT_TRUE(ReadBdn(dir.filePath("rgba.xml"), rgba, error));
    EXPECT_EQ(rgba.events.size(), index.events.size());
    EXPECT_TRUE(rgba.events.front().graphics.front().picture.hasAlphaChannel());
    EXPECT_EQ(rgba.events.front().graphics.front().picture.depth(), 32);
}

// The events are the stream's display states, and the pictures built back
// into a stream give those states again.
TEST_F(AuthoringOutputsTest, EventsAreTheStreamsStatesAndBuildBack)
{
    const QString xml = dir.filePath("sintel.xml");
    const QString sup = dir.filePath("sintel.sup");
    ASSERT_EQ(Build(xml), 0);
    // Both outputs come from the same inputs, so their display states can be compared.
    ASSERT_EQ(Build(sup), 0);
    SBdnIndex index;
    QString error;
    ASSERT_TRUE(ReadBdn(xml, index, error)) << error.toStdString();
    const std::vector<SShownState> direct = StatesOf(sup);
    ASSERT_FALSE(direct.empty());
    // The index's events, with blank states added at gaps, must equal the stream's display sets
    // one for one.
    EXPECT_EQ(StatesOf(index), direct);

    // Pictures are read from the folder that holds the XML.
    CBdnLane top(index, true, dir.path()), bottom(index, false, dir.path());
    SSourceLayouts layouts;
    layouts[0].source = &top;
    layouts[1].source = &bottom;
    SBuildJob job;
    job.outputPath = dir.filePath("back.sup");
    ASSERT_EQ(CSubBuilder(messages).Build(job, layouts), EBuildResult::Done);
    // Rebuilding from the index's pictures must give the same display states as the direct build.
    EXPECT_EQ(StatesOf(dir.filePath("back.sup")), direct);
}

TEST(BdnTimeCodes, CountFramesAtEveryRate)
{
    struct SCase {
        int rate;  // index into the frame-rate table
        std::uint32_t frame;
        const char* code;
    };
    // Rate 0 counts 24 frames a second, so 86423 is one hour plus 23 frames. At rate 3, ten
    // minutes is 10 × 1800 − 9 × 2 = 17982 frames; at rate 5 it is 36000 − 9 × 4 = 35964.
    const SCase cases[] = {
        {0, 0, "00:00:00:00"},
        {0, 24 * 3600 + 23, "01:00:00:23"},
        {2, 25 * 61 + 3, "00:01:01:03"},
        // 29.97 and 59.94 skip frame numbers at each minute but the tenth.
        {3, 1799, "00:00:59:29"},
        {3, 1800, "00:01:00:02"},
        {3, 17982, "00:10:00:00"},
        {3, 17982 + 1800, "00:11:00:02"},
        {5, 3600, "00:01:00:04"},
        {5, 35964, "00:10:00:00"},
    };
    for (const SCase& c : cases) {
        // Each case is checked both ways: frame to code, and code back to frame.
        EXPECT_EQ(BdnTimeCode(c.frame, c.rate), c.code) << c.rate << " " << c.frame;
        EXPECT_EQ(BdnFrameOf(c.code, c.rate), std::int64_t(c.frame)) << c.code;
    }
    EXPECT_TRUE(BdnDropFrame(3));
    EXPECT_FALSE(BdnDropFrame(2));
    // A minute above 59 is rejected with -1.
    EXPECT_EQ(BdnFrameOf("00:61:00:00", 0), -1);
    EXPECT_EQ(BdnVideoFormat(1080, 0), "1080p");
    EXPECT_EQ(BdnVideoFormat(1080, 3), "1080i");
    EXPECT_EQ(BdnVideoFormat(720, 4), "720p");
    EXPECT_EQ(BdnVideoFormat(576, 2), "576i");
    EXPECT_EQ(BdnVideoFormat(480, 3), "480i");
}

// An index that cannot be written leaves neither it nor any picture, nor
// the folder the pictures were made in.
TEST_F(AuthoringOutputsTest, AFailedIndexLeavesNothing)
{
    // A folder at the index path blocks writing the XML.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.xml"));
    std::string errors;
    EXPECT_EQ(Tandeo({"build", "--bottom", Sintel, "-o", dir.filePath("taken.xml"), "--settings",
                      settings, "--quiet", "--force"},
                     messages, &errors),
              2);
    // The case-insensitive sort puts taken.xml before Tandeo.ini; AllEntries would also show any
    // leftover picture folder.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDir::Name | QDir::IgnoreCase),
              (QStringList{"taken.xml", "Tandeo.ini"}));
}

// Forced lines: a page's switch and a script's "forced" style set the
// objects' flag, and FFmpeg's forced-only option shows those and nothing
// else.
TEST_F(AuthoringOutputsTest, ForcedLinesAreTheOnlyOnesShownWithSubtitlesOff)
{
    const QString script = dir.filePath("signs.ass");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two styles differ only in name: the sign uses Forced and the spoken line uses Default.
    file.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n"
               "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
               "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
               "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
               "MarginV, Encoding\n"
               "Style: Default,Arial,40,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
               "100,0,0,1,2,0,2,10,10,10,1\n"
               "Style: Forced,Arial,40,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
               "100,0,0,1,2,0,2,10,10,10,1\n\n"
               "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
               "Effect, Text\n"
               "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Spoken line\n"
               "Dialogue: 0,0:00:03.00,0:00:04.00,Forced,,0,0,0,,A SIGN\n");
    file.close();
    const QString sup = dir.filePath("signs.sup");
    std::string errors;
    ASSERT_EQ(Tandeo({"build", "--bottom", script, "-o", sup, "--settings", settings, "--quiet"},
                     messages, &errors),
              0)
        << errors;
    SStreamContent content = ReadStreamFile(sup);
    ASSERT_TRUE(content.Ok());
    std::vector<bool> flags;
    for (const CDsData& set : TakeDisplaySets(content))
        for (const SCompositionObject& object : set.Pcs.Objects)
            flags.push_back(object.Forced);
    // Each line shows one object, and only the sign's object is forced.
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));

    if (!HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    // Frame 36 is about 1.5 s and frame 84 about 3.5 s at 23.976, the middle of each line.
    const int spoken = 36, sign = 84;  // frames inside each line at 23.976
    const auto inkAt = [&](const QStringList& options) {
        const SDecodedFrames frames =
            FfmpegOverColour(sup, QSize(1920, 1080), "24000/1001", Film, qRgb(0, 0, 0),
                             {spoken, sign}, dir.filePath("raw"), QRect(), "error", options);
        EXPECT_TRUE(frames.Ok()) << frames.Problem;
        std::vector<int> ink;
        for (const QImage& frame : frames.Frames) {
            int lit = 0;
            // Counts every other pixel in rows 900 and below whose grey is above 128 as lit text.
            for (int y = 900; y < 1080; ++y)
                for (int x = 0; x < 1920; x += 2)
                    lit += qGray(frame.pixel(x, y)) > 128 ? 1 : 0;
            ink.push_back(lit);
        }
        return ink;
    };
    const std::vector<int> all = inkAt({});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_GT(all[0], 100);
    EXPECT_GT(all[1], 100);
    const std::vector<int> forcedOnly = inkAt({"-forced_subs_only", "1"});
    ASSERT_EQ(forcedOnly.size(), 2u);
    // With forced-only on, the spoken line vanishes and the sign still shows.
    EXPECT_EQ(forcedOnly[0], 0);
    EXPECT_GT(forcedOnly[1], 100);

    // The page's switch forces every line.
    ASSERT_EQ(Tandeo({"build", "--bottom", script, "-o", sup, "--settings", settings, "--quiet",
                      "--force", "--set", "Bottom/Forced=1"},
                     messages),
              0);
    // With the page switch on, the spoken line is forced as well, so it shows under forced-only.
    const std::vector<int> page = inkAt({"-forced_subs_only", "1"});
    ASSERT_EQ(page.size(), 2u);
    EXPECT_GT(page[0], 100);
}

// White at 60 % brightness: its palette luma is 60 % of the way from black
// to white, and FFmpeg shows it at 60 % grey.
TEST_F(AuthoringOutputsTest, BrightnessScalesTheLuma)
{
    const QString script = dir.filePath("white.srt");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line shown from 1 s to 3 s.
    file.write("1\n00:00:01,000 --> 00:00:03,000\nHHHH\n");
    file.close();
    // Builds at the given brightness with the shadow off and returns the highest luma among fully
    // opaque palette entries.
    const auto whitest = [&](int brightness) {
        const QString sup = dir.filePath(QString("white%1.sup").arg(brightness));
        EXPECT_EQ(Tandeo({"build", "--bottom", script, "-o", sup, "--settings", settings, "--quiet",
                          "--set", QString("Bottom/Brightness=%1").arg(brightness), "--set",
                          "Bottom/EnableShadow=0"},
                         messages),
                  0);
        SStreamContent content = ReadStreamFile(sup);
        int y = 0;
        for (const CDsData& set : TakeDisplaySets(content))
            for (const CPds& pds : set.Palettes)
                for (const SPaletteEntry& entry : pds.Entries)
                    if (entry.T == 255)
                        y = std::max(y, int(entry.Y));
        return std::pair(y, sup);
    };
    const auto [full, fullSup] = whitest(100);
    const auto [dimmed, dimmedSup] = whitest(60);
    EXPECT_EQ(full, 235);  // limited range white
    // Worked: 16 + 0.6 × 219 = 147.4, allowed to differ by 1.
    EXPECT_NEAR(dimmed, 16 + 0.6 * (235 - 16), 1.0);

    if (!HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    // Frame 48 is about 2.0 s at 23.976, in the middle of the line.
    const SDecodedFrames frames = FfmpegOverColour(dimmedSup, QSize(1920, 1080), "24000/1001", Film,
                                                   qRgb(0, 0, 0), {48}, dir.filePath("raw"));
    ASSERT_TRUE(frames.Ok()) << frames.Problem;
    int brightest = 0;
    for (int y = 900; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            brightest = std::max(brightest, qGray(frames.Frames[0].pixel(x, y)));
    // 0.6 × 255 = 153 grey on screen, within 6.
    EXPECT_NEAR(brightest, 0.6 * 255, 6);
}

}  // namespace tandeo
