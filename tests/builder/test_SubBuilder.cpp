/*
 * Drives CSubBuilder end to end. Each test runs Build on CPictureSource lanes into a temporary
 * folder, then checks the outcome: it reads the stream back with ReadStreamFile, lists the folder
 * or looks at the messages recorded by CRecordedMessages. Job and Layouts assemble the inputs for
 * every Build call. Record hooks progress reports into an SProgressLog, so a test can count them
 * and stop the build at a chosen one. ExpectSoundStream checks rules over the whole stream, while
 * other tests limit file size, mount a small tmpfs or run ffmpeg to see write failures and
 * rendered frames.
 */
#include "builder/SubBuilder.h"
#include "support/DecodableStream.h"

#include "PictureSource.h"
#include "pgs/ObjectCoding.h"
#include "pgs/StreamReader.h"
#include "pgs/Timing.h"
#include "support/RecordedMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandeo {

namespace {

constexpr int Rate25 = 2;  // frame-rate index of 25 fps

// Collects every report handed to Record; the default StopAtCall of -1 never equals a 0-based
// index, so by default the build is never stopped.
struct SProgressLog {
    std::vector<SBuildProgress> Calls;
    int StopAtCall = -1;  // answer 0 to this call (0-based)
};

// Progress callback for job.progressCallback: casts the context back to the log, appends the
// report and answers 0 (stop) when that report's 0-based index equals StopAtCall, otherwise 1.
// Example: StopAtCall = 2 lets calls 0 and 1 pass and stops on the third.
std::int32_t Record(void* context, const SBuildProgress& progress)
{
    auto* log = static_cast<SProgressLog*>(context);
    log->Calls.push_back(progress);
    return static_cast<int>(log->Calls.size()) - 1 == log->StopAtCall ? 0 : 1;
}

// Builds the job every test uses: video-size index 0 at 25 fps. With no log the callback stays
// null, so Build runs without progress reports.
SBuildJob Job(const QString& path, EOutputFormat format, SProgressLog* log = nullptr)
{
    SBuildJob job;
    job.outputPath = path;
    job.videoSizeIndex = 0;
    job.frameRateIndex = Rate25;
    job.outputFormat = format;
    job.progressContext = log;
    job.progressCallback = log ? Record : nullptr;
    // One thread: these tests follow the build line by line.
    job.jobs = 1;
    return job;
}

// Slot 0 takes the top source and slot 1 the bottom; a null pointer leaves that lane empty, which
// several tests rely on.
SSourceLayouts Layouts(CSubBase* top, CSubBase* bottom)
{
    SSourceLayouts layouts;
    layouts[0].source = top;
    layouts[1].source = bottom;
    return layouts;
}

// A missing or unreadable file reads as an empty array, so tests compare contents without a
// separate existence check.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper, not from the calling test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists files only, hidden ones included, sorted by name; folders are left out, so a leftover
// temporary file shows up here but a folder does not.
QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Two sources whose lines overlap in part: three top lines and two bottom
// lines in two groups (the last bottom line stands alone).
struct SOverlapping {
    // Each spec is read as start ms, end ms, width, height and colour, the fields the ffmpeg test
    // uses; the 7000 ms line begins exactly where the 5000 ms line ends.
    CPictureSource Top{{{1000, 3000, 400, 60, qRgb(230, 40, 40)},
                        {5000, 7000, 500, 60, qRgb(40, 200, 60)},
                        {7000, 8000, 300, 60, qRgb(240, 240, 240)}}};
    // The 2000–6000 ms line overlaps top lines at 1000–3000 and 5000–7000, tying them into one
    // group; the 10000 ms line overlaps nothing.
    CPictureSource Bottom{
        {{2000, 6000, 600, 80, qRgb(40, 80, 230)}, {10000, 12000, 360, 80, qRgb(230, 200, 40)}}};
};

// Runs `run` with files kept below 4 KiB, as on a disk that is full.
template <class F> void WithSmallFiles(F run)
{
    // Saves the current file-size limit so it can be restored after run.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops to 4096 bytes; the hard limit is unchanged, so raising it back at
    // the end is allowed.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // A fatal assertion inside run returns only from the lambda, so the restores below still take
    // place.
    run();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

// Parses the file and runs ExpectDecodableFile on it; a parse failure is recorded, and the test
// goes on with whatever sets TakeDisplaySets yields.
CEpochData ReadBack(const QString& path)
{
    SStreamContent content = ReadStreamFile(path);
    EXPECT_TRUE(content.Ok()) << content.Error;
    ExpectDecodableFile(path);
    return TakeDisplaySets(content);
}

// Rules the whole stream must keep, whatever its pictures.
void ExpectSoundStream(CEpochData& sets)
{
    // An empty stream fails here, so builds that show nothing must not be passed in.
    ASSERT_FALSE(sets.empty());
    // Versions are tracked per epoch, so an object id seen again in a new epoch must restart at
    // version 0.
    std::map<std::pair<std::size_t, int>, int> lastVersion;  // (epoch, object) -> version
    std::size_t epoch = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        CDsData& set = sets[k];
        // Composition numbers must equal the set's index, counting up from 0 without gaps.
        EXPECT_EQ(set.Pcs.CompositionNumber, k) << "set " << k;
        EXPECT_TRUE(CheckDisplaySet(set)) << "set " << k;
        // The first set opens epoch 0 itself, so only later EpochStart sets advance the counter.
        if (set.CompositionState == ECompositionState::EpochStart && k > 0)
            ++epoch;
        for (const COds& ods : set.Objects) {
            // Only fragments flagged FirstInSequence are checked, so an object split across
            // several ODS counts once.
            if (!ods.FirstInSequence)
                continue;
            const auto key = std::make_pair(epoch, int(ods.ObjectId));
            const auto found = lastVersion.find(key);
            if (found != lastVersion.end()) {
                // Example: object 0 shown at version 0 and then sent again in the same epoch must
                // carry version 1.
                EXPECT_EQ(ods.ObjectVersion, found->second + 1) << "set " << k;
            } else {
                EXPECT_EQ(ods.ObjectVersion, 0) << "set " << k;
            }
            lastVersion[key] = ods.ObjectVersion;
        }
        if (k > 0) {
            // Equal PTS values pass; only a step backwards fails.
            EXPECT_GE(set.Pcs.PTS, sets[k - 1].Pcs.PTS) << "set " << k;
        }
    }
}

}  // namespace

TEST(SubBuilder, TwoSourcesToSupAndPes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SOverlapping sources;
    CRecordedMessages messages;
    CSubBuilder builder(messages);
    const QString sup = dir.filePath("both.sup");
    const QString pes = dir.filePath("both.pes");
    // One builder runs both builds in turn, so a builder must be reusable across calls.
    ASSERT_EQ(builder.Build(Job(sup, EOutputFormat::Sup), Layouts(&sources.Top, &sources.Bottom)),
              EBuildResult::Done);
    ASSERT_EQ(builder.Build(Job(pes, EOutputFormat::Pes), Layouts(&sources.Top, &sources.Bottom)),
              EBuildResult::Done);
    // Pes writes a .mui index beside its stream while Sup writes the stream alone; no temporary
    // file may be left.
    EXPECT_EQ(Entries(dir), (QStringList{"both.pes", "both.pes.mui", "both.sup"}));

    CEpochData fromSup = ReadBack(sup);
    ExpectSoundStream(fromSup);
    CEpochData fromPes = ReadBack(pes);
    ExpectSoundStream(fromPes);
    ASSERT_EQ(fromPes.size(), fromSup.size());
    for (std::size_t k = 0; k < fromSup.size(); ++k) {
        // Whichever format wraps them, set k must carry the same compositions and the same number
        // of objects.
        EXPECT_EQ(fromPes[k].Pcs.Objects, fromSup[k].Pcs.Objects) << k;
        EXPECT_EQ(fromPes[k].Objects.size(), fromSup[k].Objects.size()) << k;
    }

    // Two groups, so two epochs; the second holds only the lone bottom line.
    std::size_t epochs = 0;
    for (const CDsData& set : fromSup)
        epochs += set.CompositionState == ECompositionState::EpochStart ? 1 : 0;
    EXPECT_EQ(epochs, 2u);
    // The lone line's set is taken to be the next-to-last one of the stream.
    const CDsData& lone = fromSup[fromSup.size() - 2];
    EXPECT_EQ(lone.CompositionState, ECompositionState::EpochStart);
    ASSERT_EQ(lone.Pcs.Objects.size(), 1u);
    // Centred across the frame: (1920 - 360) / 2 = 780.
    EXPECT_EQ(lone.Pcs.Objects[0].X, (1920 - 360) / 2);
    // The bottom lane sits 100 px above the frame's lower edge: 1080 - 80 - 100 = 900.
    EXPECT_EQ(lone.Pcs.Objects[0].Y, 1080 - 80 - 100);
    // The line starts at 10000 ms, which is frame 250 at 25 fps.
    EXPECT_EQ(lone.Pcs.PTS, FrameToTicks(250, 25));
}

TEST(SubBuilder, StoppedOrFailedBuildsLeaveNothingAndKeepOldFiles)
{
    // Each scenario runs once per format, with SCOPED_TRACE naming the format in any failure.
    for (EOutputFormat format : {EOutputFormat::Sup, EOutputFormat::Pes}) {
        const char* ext = format == EOutputFormat::Pes ? ".pes" : ".sup";
        SCOPED_TRACE(ext);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SOverlapping sources;
        CRecordedMessages messages;
        CSubBuilder builder(messages);

        // Stopped at the third progress call.
        SProgressLog stop;
        stop.StopAtCall = 2;
        const QString stopped = dir.filePath(QString("stopped") + ext);
        EXPECT_EQ(
            builder.Build(Job(stopped, format, &stop), Layouts(&sources.Top, &sources.Bottom)),
            EBuildResult::Stopped);
        // StopAtCall 2 stops on the third report, so exactly three calls are logged and the last
        // one is not 100 %.
        EXPECT_EQ(stop.Calls.size(), 3u);
        EXPECT_NE(stop.Calls.back().percent, 100);
        // A stopped build leaves no stream, no index and no temporary file.
        EXPECT_TRUE(Entries(dir).isEmpty()) << Entries(dir).join(",").toStdString();

        // A source that cannot draw its second line.
        CPictureSource failing{{{1000, 2000}, {3000, 4000, 400, 60, 0, false, true}, {5000, 6000}}};
        const QString failed = dir.filePath(QString("failed") + ext);
        EXPECT_EQ(builder.Build(Job(failed, format), Layouts(nullptr, &failing)),
                  EBuildResult::Failed);
        // Only two pictures were asked for: the build stops at the failing line instead of going
        // on to the third.
        EXPECT_EQ(failing.Requests, 2);
        EXPECT_TRUE(Entries(dir).isEmpty()) << Entries(dir).join(",").toStdString();

        // Files that were there before stay as they were.
        const QString old = dir.filePath(QString("old") + ext);
        // An earlier build's stream and index, which the stopped and failed builds below must
        // leave byte for byte.
        WriteFile(old, "the stream of an earlier build");
        WriteFile(old + ".mui", "its index");
        SProgressLog stopEarly;
        // Call 0 is the Starting report, so StopAtCall 1 stops at the first Progress report.
        stopEarly.StopAtCall = 1;
        EXPECT_EQ(builder.Build(Job(old, format, &stopEarly), Layouts(&sources.Top, nullptr)),
                  EBuildResult::Stopped);
        EXPECT_EQ(builder.Build(Job(old, format), Layouts(nullptr, &failing)),
                  EBuildResult::Failed);
        EXPECT_EQ(ReadAll(old), "the stream of an earlier build");
        EXPECT_EQ(ReadAll(old + ".mui"), "its index");
        // Exactly the two old files remain, with no partly written output beside them.
        EXPECT_EQ(Entries(dir), (QStringList{QString("old") + ext, QString("old") + ext + ".mui"}));
    }
}

TEST(SubBuilder, ProgressAndLinesWithoutPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The third spec is the line without a picture, as the counts below show.
    CPictureSource source{{{1000, 2000},
                           {3000, 4000},
                           {5000, 6000, 400, 60, 0, true},
                           {7000, 8000},
                           {9000, 10000},
                           {11000, 12000}}};
    SProgressLog log;
    CRecordedMessages messages;
    CSubBuilder builder(messages);
    const QString path = dir.filePath("out.sup");
    ASSERT_EQ(builder.Build(Job(path, EOutputFormat::Sup, &log), Layouts(&source, nullptr)),
              EBuildResult::Done);

    ASSERT_FALSE(log.Calls.empty());
    // The first report is in the Starting phase and names the output file; every later report is
    // in the Progress phase.
    EXPECT_EQ(log.Calls[0].phase, EProgressPhase::Starting);
    EXPECT_EQ(log.Calls[0].fileName, path);
    std::vector<int> percents;
    for (std::size_t i = 1; i < log.Calls.size(); ++i) {
        EXPECT_EQ(log.Calls[i].phase, EProgressPhase::Progress);
        percents.push_back(log.Calls[i].percent);
    }
    // Six lines, the third without a picture: it neither counts nor reports.
    EXPECT_EQ(percents, (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));

    CEpochData sets = ReadBack(path);
    ExpectSoundStream(sets);
    // Adds up the composition objects of every set in the stream.
    std::size_t shown = 0;
    for (const CDsData& set : sets)
        shown += set.Pcs.Objects.size();
    EXPECT_EQ(shown, 5u);  // one set per shown line, each with its object
}

TEST(SubBuilder, BuildsThatShowNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither line has a picture, so the build has nothing to show.
    CPictureSource blank{{{1000, 2000, 400, 60, 0, true}, {3000, 4000, 400, 60, 0, true}}};
    CRecordedMessages messages;
    CSubBuilder builder(messages);
    SProgressLog log;
    ASSERT_EQ(builder.Build(Job(dir.filePath("a.sup"), EOutputFormat::Sup, &log),
                            Layouts(&blank, nullptr)),
              EBuildResult::Done);
    // A Sup build that shows nothing still succeeds, writes an empty file and reports 100 % at the
    // end.
    EXPECT_EQ(ReadAll(dir.filePath("a.sup")), QByteArray());
    EXPECT_EQ(log.Calls.back().percent, 100);
    ASSERT_EQ(
        builder.Build(Job(dir.filePath("a.pes"), EOutputFormat::Pes), Layouts(nullptr, &blank)),
        EBuildResult::Done);
    EXPECT_EQ(ReadAll(dir.filePath("a.pes")), QByteArray());
    // Even an empty Pes stream gets its .mui index, compared here byte for byte.
    EXPECT_EQ(ReadAll(dir.filePath("a.pes.mui")),
              QByteArray::fromHex("00000003ff00000000000000000000000000"));

    // Nothing to build from, or nowhere to write.
    EXPECT_EQ(
        builder.Build(Job(dir.filePath("b.sup"), EOutputFormat::Sup), Layouts(nullptr, nullptr)),
        EBuildResult::Failed);
    // An empty output path fails the build.
    EXPECT_EQ(builder.Build(Job("", EOutputFormat::Sup), Layouts(&blank, nullptr)),
              EBuildResult::Failed);
    // A path into a folder that does not exist fails the build.
    EXPECT_EQ(builder.Build(Job(dir.filePath("missing/b.sup"), EOutputFormat::Sup),
                            Layouts(&blank, nullptr)),
              EBuildResult::Failed);
    // The three failed builds added no file; only the two successful outputs and the index remain.
    EXPECT_EQ(Entries(dir), (QStringList{"a.pes", "a.pes.mui", "a.sup"}));
}

TEST(SubBuilder, FullDiskFailsTheBuild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SOverlapping sources;
    CRecordedMessages messages;
    CSubBuilder builder(messages);
    const QString path = dir.filePath("full.sup");
    // This older file at the output path must survive the failed build.
    WriteFile(path, "older");

    // Both start as Done, so a Failed below can only come from Build.
    EBuildResult sup = EBuildResult::Done, pes = EBuildResult::Done;
    // Both builds run under the 4 KiB limit, so their writes are cut short.
    WithSmallFiles([&] {
        sup = builder.Build(Job(path, EOutputFormat::Sup), Layouts(&sources.Top, &sources.Bottom));
        pes = builder.Build(Job(dir.filePath("full.pes"), EOutputFormat::Pes),
                            Layouts(&sources.Top, &sources.Bottom));
    });

    EXPECT_EQ(sup, EBuildResult::Failed);
    EXPECT_EQ(pes, EBuildResult::Failed);
    EXPECT_EQ(ReadAll(path), "older");
    // The Pes stream and its index are gone too; only the older Sup file remains.
    EXPECT_EQ(Entries(dir), QStringList{"full.sup"});
}

// The user learns which file could not be written and the system's reason.
TEST(SubBuilder, WriteFailuresAreReportedWithThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SOverlapping sources;
    CRecordedMessages messages;
    const QString path = dir.filePath("full.sup");
    EBuildResult result = EBuildResult::Done;
    WithSmallFiles([&] {
        // A fresh builder reports into messages, and the one failure must produce exactly one
        // message.
        result = CSubBuilder(messages).Build(Job(path, EOutputFormat::Sup),
                                             Layouts(&sources.Top, &sources.Bottom));
    });
    EXPECT_EQ(result, EBuildResult::Failed);
    // A write cut short by the limit comes back without a reason of its own;
    // a full disk gives the system's (below).
    ASSERT_EQ(messages.Shown.size(), 1u);
    // The message starts with the output path followed by CRLF.
    EXPECT_TRUE(messages.Shown[0].startsWith(path + "\r\n")) << messages.Shown[0].toStdString();
    // At least one character follows the path and the CRLF, so the reason is never empty.
    EXPECT_GT(messages.Shown[0].size(), path.size() + 2);
    EXPECT_TRUE(Entries(dir).isEmpty());
}

// Where a stream cannot go, nothing is written at all.
TEST(SubBuilder, RefusesOutputsThatCannotBeStreams)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder named like a stream output, for the first case.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.sup"));
    CPictureSource source{{{1000, 2000}}};
    // Each case gives the path to build to, its format, and the reason expected after the path and
    // CRLF.
    struct {
        const char* what;
        QString path;
        EOutputFormat format;
        QString reason;
    } cases[] = {
        {"a folder", dir.filePath("folder.sup"), EOutputFormat::Sup, std::strerror(EISDIR)},
        {"a device", "/dev/full", EOutputFormat::Sup, "Not a regular file"},
        {"a missing folder", dir.filePath("missing/out.sup"), EOutputFormat::Sup,
         std::strerror(ENOENT)},
        {"an index over a folder", dir.filePath("folder"), EOutputFormat::Pes,
         std::strerror(EISDIR)},
    };
    // folder.mui blocks the index of the Pes case, whose own stream path is free, so that case's
    // message names the .mui path.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mui"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordedMessages messages;
        EXPECT_EQ(CSubBuilder(messages).Build(Job(c.path, c.format), Layouts(nullptr, &source)),
                  EBuildResult::Failed);
        ASSERT_EQ(messages.Shown.size(), 1u);
        // For Pes the index path is the one expected in the message, since the folder blocks the
        // index.
        const QString shownPath = c.format == EOutputFormat::Pes ? c.path + ".mui" : c.path;
        EXPECT_EQ(messages.Shown[0], shownPath + "\r\n" + c.reason);
    }
    // No picture was ever requested: each output is refused before any drawing starts.
    EXPECT_EQ(source.Requests, 0);
    // AllEntries lists folders too, unlike Entries; only the two folders made above may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"folder.mui", "folder.sup"}));
    struct stat device {};
    // /dev/full must still be a character device after the attempt.
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    // No entry named full plus a suffix appeared in /dev, so nothing was created beside the
    // device.
    EXPECT_TRUE(QDir("/dev").entryList({"full?*"}, QDir::AllEntries | QDir::System).isEmpty());

    // A folder the user may not write to (root may write anywhere).
    if (geteuid() != 0) {
        const QString closed = dir.filePath("closed");
        ASSERT_TRUE(QDir(dir.path()).mkdir("closed"));
        // Mode 0555 lets the folder be read and entered but not written, so creating out.sup fails
        // with EACCES.
        ASSERT_EQ(chmod(QFile::encodeName(closed).constData(), 0555), 0);
        CRecordedMessages messages;
        EXPECT_EQ(CSubBuilder(messages).Build(Job(closed + "/out.sup", EOutputFormat::Sup),
                                              Layouts(nullptr, &source)),
                  EBuildResult::Failed);
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0], closed + "/out.sup\r\n" + std::strerror(EACCES));
        // Write permission is restored so QTemporaryDir can remove the folder.
        chmod(QFile::encodeName(closed).constData(), 0755);
    }
}

// A real filesystem that fills up: a 64 KiB tmpfs, when the test may mount.
TEST(SubBuilder, BuildOntoAFullFilesystem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small filesystem needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // Mounts a 64 KiB tmpfs over the temporary folder; failing to mount skips the test instead of
    // failing it.
    if (mount("tandeo-full", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs here: " << std::strerror(errno);
    SOverlapping sources;
    const QString old = dir.filePath("old.sup");
    WriteFile(old, "an earlier stream");
    // Every byte left taken by another file.
    {
        QFile filler(dir.filePath("filler"));
        // Unbuffered, so each block reaches the filesystem at once and the loop ends at the first
        // short write, when the tmpfs is full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    EBuildResult results[2] = {EBuildResult::Done, EBuildResult::Done};
    std::vector<QString> shown;
    {
        CRecordedMessages messages;
        // One build to a new name and one over the existing old.sup; both report into the same
        // messages, so the two reports come in order.
        results[0] = CSubBuilder(messages).Build(Job(dir.filePath("new.sup"), EOutputFormat::Sup),
                                                 Layouts(&sources.Top, &sources.Bottom));
        results[1] = CSubBuilder(messages).Build(Job(old, EOutputFormat::Sup),
                                                 Layouts(&sources.Top, &sources.Bottom));
        shown = messages.Shown;
    }
    // The listing and old.sup's contents are read before unmounting, because afterwards the folder
    // shows the filesystem underneath.
    const QStringList left = Entries(dir);
    const QByteArray kept = ReadAll(old);
    umount(mountPoint.constData());
    EXPECT_EQ(results[0], EBuildResult::Failed);
    EXPECT_EQ(results[1], EBuildResult::Failed);
    ASSERT_EQ(shown.size(), 2u);
    // A full tmpfs fails the write with ENOSPC, and the system's text for it must follow the path.
    EXPECT_EQ(shown[0], dir.filePath("new.sup") + "\r\n" + std::strerror(ENOSPC));
    EXPECT_EQ(shown[1], old + "\r\n" + std::strerror(ENOSPC));
    // Only filler and the untouched old.sup remain, with no new.sup and no temporary file.
    EXPECT_EQ(left, (QStringList{"filler", "old.sup"}));
    EXPECT_EQ(kept, "an earlier stream");
}

TEST(SubBuilder, FfmpegShowsEveryLineAtItsPlaceAndTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SOverlapping sources;
    // The job's automatic matrix makes BT.709 palettes for the 1920 x 1080
    // frame, the matrix ffmpeg converts HD palettes with.
    const SBuildJob job = Job(dir.filePath("both.sup"), EOutputFormat::Sup);
    CRecordedMessages messages;
    CSubBuilder builder(messages);
    ASSERT_EQ(builder.Build(job, Layouts(&sources.Top, &sources.Bottom)), EBuildResult::Done);

    // The centre column of the frame, top band and bottom band stacked.
    const int cropX = 560, width = 800, topY = 90, bottomY = 890, band = 100;
    // 13 seconds at 25 fps covers the last line, which ends at 12000 ms.
    const int frames = 13 * 25;
    // Lays the subtitle stream over a black 1920x1080 input, then stacks two 800x100 crops taken
    // at x 560 (y 90 and y 890) into one 800x200 frame.
    const QString filter =
        QString("[0:v][1:s]overlay=eof_action=pass,split[a][b];[a]crop=%1:%2:%3:%4[t];"
                "[b]crop=%1:%2:%3:%5[u];[t][u]vstack")
            .arg(width)
            .arg(band)
            .arg(cropX)
            .arg(topY)
            .arg(bottomY);
    const QString raw = dir.filePath("frames.raw");
    QProcess ffmpeg;
    // -copyts keeps the stream's own timestamps, so overlay frame n lines up with time n / 25.
    ffmpeg.start("ffmpeg", {"-nostdin",
                            "-v",
                            "error",
                            "-y",
                            "-copyts",
                            "-f",
                            "lavfi",
                            "-i",
                            "color=c=black:s=1920x1080:r=25",
                            "-i",
                            job.outputPath,
                            "-filter_complex",
                            filter,
                            "-frames:v",
                            QString::number(frames),
                            "-f",
                            "rawvideo",
                            "-pix_fmt",
                            "rgb24",
                            raw});
    // Waits up to five minutes for ffmpeg to finish.
    ASSERT_TRUE(ffmpeg.waitForFinished(300000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    const QByteArray video = ReadAll(raw);
    // Each frame is 800 x 200 rgb24 pixels at 3 bytes each.
    ASSERT_EQ(video.size(), qsizetype(frames) * width * band * 2 * 3);

    auto pixel = [&](int frame, int x, int y) {
        // Rows above 540 fall in the top crop (y - 90); lower rows follow it, offset by band. For
        // example, y = 900 becomes row 100 + 10 = 110.
        const int row = y < 540 ? y - topY : band + (y - bottomY);
        const qsizetype at = ((qsizetype(frame) * band * 2 + row) * width + (x - cropX)) * 3;
        return QColor(static_cast<unsigned char>(video[at]),
                      static_cast<unsigned char>(video[at + 1]),
                      static_cast<unsigned char>(video[at + 2]));
    };
    // Colours match when each channel differs by at most 24.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    };
    // Each line's picture centre: shown during its frames (one frame of
    // slack at either end), and nothing of it outside them.
    const struct {
        const STestLine* Line;
        bool Top;
    } lines[] = {{&sources.Top.Specs[0], true},
                 {&sources.Top.Specs[1], true},
                 {&sources.Top.Specs[2], true},
                 {&sources.Bottom.Specs[0], false},
                 {&sources.Bottom.Specs[1], false}};
    for (const auto& l : lines) {
        const int x = 960;
        const int y = l.Top ? 100 + l.Line->height / 2 : 1080 - 100 - l.Line->height / 2;
        const int first =
            static_cast<int>(MsToFrame(static_cast<std::uint32_t>(l.Line->start), 25));
        const int end = static_cast<int>(MsToFrame(static_cast<std::uint32_t>(l.Line->end), 25));
        const QColor colour(l.Line->colour);
        for (int frame = 0; frame < frames; ++frame) {
            const QColor seen = pixel(frame, x, y);
            // Strictly after first and before end - 1 the colour must show: 1000–3000 ms gives
            // frames 25 and 75, so frames 26..73 are checked.
            if (frame > first && frame < end - 1) {
                EXPECT_TRUE(near(seen, colour)) << "frame " << frame << " line at " << l.Line->start
                                                << " ms: " << seen.name().toStdString();
            }
            // Before first - 1 or after end the colour must be absent: for the same line, that is
            // frames below 24 or above 75.
            if (frame < first - 1 || frame > end) {
                EXPECT_FALSE(near(seen, colour))
                    << "frame " << frame << " line at " << l.Line->start
                    << " ms: " << seen.name().toStdString();
            }
        }
    }
    // The outline edge of the first top line, at its left end.
    const int left = (1920 - 400) / 2;
    // At frame 50 (2000 ms) the first top line spans y 100..160; 3 px inside its left end, at its
    // centre row, the outline is dark.
    EXPECT_LT(pixel(50, left + 3, 130).lightness(), 80);
    // Three pixels left of the picture the black background is untouched.
    EXPECT_EQ(pixel(50, left - 3, 130), QColor(0, 0, 0));
}

// What the stream changes to stay decodable is told with the line and time.
TEST(SubBuilder, AdjustmentsAreReportedWithLineAndTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first top line starts with the film; the second bottom line lies
    // inside a longer top line for three frames only.
    CPictureSource top{{{0, 2000}, {3000, 7000}}};
    CPictureSource bottom{{{1000, 2000, 400, 60, qRgb(40, 40, 230)}, {4000, 4120}}};
    CRecordedMessages messages;
    const QString path = dir.filePath("adjusted.sup");
    ASSERT_EQ(CSubBuilder(messages).Build(Job(path, EOutputFormat::Sup), Layouts(&top, &bottom)),
              EBuildResult::Done);
    // Both adjustments arrive together in a single message.
    ASSERT_EQ(messages.Shown.size(), 1u);
    const QString expected =
        "The stream differs from the scripts in 2 places so that players can decode it:\n"
        "Top/left line 1 at 0:00:00.000: shown %1 ms later, the time a player needs to decode "
        "it\n"
        "Top/left line 2 and Bottom/right line 2 at 0:00:04.000: shown together for 3 frames, "
        "each change alone would last less than 5";
    const QString& shown = messages.Shown[0];
    // The delay's digits are cut out between " shown " and " ms later", so the rest of the message
    // can be compared exactly.
    const QString delay = shown.section(" shown ", 1).section(" ms later", 0, 0);
    EXPECT_EQ(shown.toStdString(), expected.arg(delay).toStdString());
    EXPECT_GT(delay.toDouble(), 64.8) << delay.toStdString();
    // The adjusted stream must still decode.
    ExpectDecodableFile(path);
}

}  // namespace tandeo
