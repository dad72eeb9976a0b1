// Builds on several threads: the stream is the same byte for byte whatever
// the number of threads, a build stopped from another thread leaves no
// file and no thread behind, and a line that cannot be drawn stops the
// build with its own message, as on one thread.

#include "PictureSource.h"
#include "builder/SubBuilder.h"
#include "source/TextSub.h"
#include "support/RecordedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tandeo {

namespace {

// A file that cannot be opened reads as an empty array, which two failed builds would share; the
// size check on the reference stream guards against that.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two scripts of `count` lines each, in pairs that overlap, many groups.
void WriteScripts(const QString& top, const QString& bottom, int count)
{
    // Formats milliseconds with the hour fixed at zero, e.g. 63450 gives 00:01:03,450.
    const auto time = [](int ms) {
        return QString::asprintf("00:%02d:%02d,%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    };
    QString zh, en;
    for (int i = 0; i < count; ++i) {
        // Top line i runs 1900 ms from start, and bottom line i runs from start + 150 to start +
        // 2100, so each pair overlaps for 1750 ms and then both are silent for 500 ms.
        const int start = 1000 + i * 2600;
        zh += QString("%1\n%2 --> %3\n第%4行字幕，船在夜里靠岸。\n\n")
                  .arg(i + 1)
                  .arg(time(start), time(start + 1900))
                  .arg(i + 1);
        // Every third bottom line, from i = 0, gets a second row, so pictures of one row and of
        // two rows are both built.
        en += QString("%1\n%2 --> %3\nLine %4: the boat comes in at night.%5\n\n")
                  .arg(i + 1)
                  .arg(time(start + 150), time(start + 2100))
                  .arg(i + 1)
                  .arg(i % 3 == 0 ? "\nA second row here." : "");
    }
    // ASSERT_TRUE here returns only from this helper, not from SetUp.
    for (const auto& [path, text] : {std::pair{top, zh}, std::pair{bottom, en}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
}

// The threads of this process.
int ThreadCount()
{
    // Each thread is one directory under /proc/self/task on Linux.
    return static_cast<int>(
        QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class BuildPipelineTest : public testing::Test {
protected:
    // The layouts hold raw pointers to the two sources, which the fixture owns, so they stay valid
    // for every build in the test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteScripts(dir.filePath("top.srt"), dir.filePath("bottom.srt"), 40);
        top = OpenSubtitleSource(dir.filePath("top.srt"), &styles[0], messages);
        bottom = OpenSubtitleSource(dir.filePath("bottom.srt"), &styles[1], messages);
        ASSERT_TRUE(top && bottom);
        layouts[0].source = top.get();
        layouts[1].source = bottom.get();
    }

    // The callback notes once a progress report shows a line done; it returns 0 once stop is set,
    // which asks the build to stop, and 1 to let it go on.
    EBuildResult Build(const QString& out, int jobs, EOutputFormat format = EOutputFormat::Sup)
    {
        SBuildJob job;
        job.outputPath = out;
        job.outputFormat = format;
        job.jobs = jobs;
        job.progressContext = this;
        job.progressCallback = [](void* context, const SBuildProgress& progress) {
            auto* test = static_cast<BuildPipelineTest*>(context);
            if (progress.phase == EProgressPhase::Progress && progress.linesDone > 0)
                test->progressed = true;
            return test->stop ? 0 : 1;
        };
        return CSubBuilder(messages).Build(job, layouts);
    }

    QTemporaryDir dir;
    std::array<SSourceStyle, 2> styles;
    std::unique_ptr<CTextSub> top, bottom;
    SSourceLayouts layouts;
    CRecordedMessages messages;
    // Both flags are read and written by the stopper thread as well as by the callback, so they
    // are atomic.
    std::atomic<bool> stop{false};
    std::atomic<bool> progressed{false};
};

TEST_F(BuildPipelineTest, TheStreamIsTheSameWhateverTheThreads)
{
    for (const EOutputFormat format : {EOutputFormat::Sup, EOutputFormat::Pes}) {
        const char* extension = format == EOutputFormat::Sup ? ".sup" : ".pes";
        const QString one = dir.filePath(QString("one") + extension);
        ASSERT_EQ(Build(one, 1, format), EBuildResult::Done);
        const QByteArray stream = Bytes(one);
        ASSERT_GT(stream.size(), 100000);
        for (const int jobs : {2, 3, 8}) {
            const QString many = dir.filePath(QString("jobs%1%2").arg(jobs).arg(extension));
            ASSERT_EQ(Build(many, jobs, format), EBuildResult::Done) << jobs;
            EXPECT_TRUE(Bytes(many) == stream) << jobs << " threads, " << extension;
            if (format == EOutputFormat::Pes) {
                EXPECT_TRUE(Bytes(many + ".mui") == Bytes(one + ".mui")) << jobs;
            }
        }
    }
    // Nothing failed on the way.
    for (const QString& shown : messages.Shown)
        EXPECT_FALSE(shown.contains("cannot")) << shown.toStdString();
}

TEST_F(BuildPipelineTest, StoppedFromAnotherThreadLeavesNoFileAndNoThread)
{
    // Threads are counted before the build and again after the stopper is joined, so a worker left
    // running would raise the second count.
    const int before = ThreadCount();
    const QString out = dir.filePath("stopped.sup");
    // Setting stop only after lines are done makes the stop land in the middle of the build, with
    // work already on the workers.
    std::thread stopper([this] {
        while (!progressed)
            std::this_thread::yield();
        stop = true;
    });
    EXPECT_EQ(Build(out, 4), EBuildResult::Stopped);
    stopper.join();
    EXPECT_FALSE(QFile::exists(out));
    // filter matches any name containing .sup, so a leftover partial or temporary stream counts as
    // well as the final name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(".sup").size(), 0);
    EXPECT_EQ(ThreadCount(), before);
}

// A line that fails on a worker stops the build with its message; a later
// failing line, drawn meanwhile on another thread, says nothing.
TEST(BuildPipeline, TheFirstFailingLineIsTheOneTold)
{
    std::vector<STestLine> specs;
    for (int i = 0; i < 30; ++i)
        specs.push_back({1000 + i * 2000, 2500 + i * 2000});
    specs[11].fails = true;
    specs[17].fails = true;
    CPictureSource source(specs);
    SSourceLayouts layouts;
    layouts[1].source = &source;
    QTemporaryDir dir;
    for (const int jobs : {1, 4}) {
        CRecordedMessages messages;
        SBuildJob job;
        job.outputPath = dir.filePath("failed.sup");
        job.jobs = jobs;
        EXPECT_EQ(CSubBuilder(messages).Build(job, layouts), EBuildResult::Failed);
        EXPECT_FALSE(QFile::exists(job.outputPath));
        ASSERT_EQ(messages.Shown.size(), std::size_t(1)) << jobs;
        EXPECT_EQ(messages.Shown[0], CPictureSource::FailureText(11)) << jobs;
    }
}

}  // namespace

}  // namespace tandeo
