#include "SubBuilder.h"

#include "BuildChecks.h"
#include "LineGroups.h"
#include "Workers.h"
#include "pgs/BdnWriter.h"
#include "pgs/GroupEncoder.h"
#include "pgs/MuiIndex.h"
#include "pgs/Timing.h"
#include "pgs/VideoFormats.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "source/Placement.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace tandeo {

namespace {

// The output files of one build. Both are written to temporary files beside
// their final names and only take those names when the build succeeded;
// until then an older file of the same name stays untouched.
class COutputs {
public:
    explicit COutputs(CMessageSink& messages) : Messages(messages) {}

    bool Open(const QString& path, bool pes)
    {
        Main = std::make_unique<QSaveFile>(path);
        if (!Main->open(QIODevice::WriteOnly))
            return Failed(*Main);
        if (!pes)
            return true;
        Index = std::make_unique<QSaveFile>(path + ".mui");
        if (!Index->open(QIODevice::WriteOnly) || !WriteMuiHeader(*Index))
            return Failed(*Index);
        return true;
    }

    QIODevice& MainFile() { return *Main; }

    // After a failed write: the file that failed, or the stream.
    void ReportWriteError() const
    {
        if (Index && Index->error() != QFileDevice::NoError)
            Failed(*Index);
        else
            Failed(*Main);
    }
    QIODevice* IndexFile() { return Index.get(); }

    // Gives both files their names. The index follows its stream: if it
    // cannot be committed the new stream, useless without it, is removed.
    bool Commit()
    {
        if (Index && !WriteMuiTrailer(*Index)) {
            Failed(*Index);
            Discard();
            return false;
        }
        if (!Main->commit()) {
            Failed(*Main);
            Discard();
            return false;
        }
        if (Index && !Index->commit()) {
            Failed(*Index);
            QFile::remove(Main->fileName());
            return false;
        }
        return true;
    }

    // Tells the user which file could not be written, and why.
    bool Failed(const QSaveFile& file) const
    {
        Messages.Show(FileMessage(file.fileName(), file.errorString()), EMessageKind::Error);
        return false;
    }

    void Discard()
    {
        if (Main)
            Main->cancelWriting();
        if (Index)
            Index->cancelWriting();
        // QSaveFile removes its temporary file when it is destroyed without
        // a commit.
        Main.reset();
        Index.reset();
    }

private:
    CMessageSink& Messages;
    std::unique_ptr<QSaveFile> Main;
    std::unique_ptr<QSaveFile> Index;
};

// Keeps a picture that fits the frame inside it: a stream cannot show what
// lies beyond the frame's edges.
QPoint KeepInside(QPoint corner, QSize picture, const SVideoSize& frame)
{
    if (picture.width() <= frame.Width)
        corner.setX(std::clamp(corner.x(), 0, frame.Width - picture.width()));
    if (picture.height() <= frame.Height)
        corner.setY(std::clamp(corner.y(), 0, frame.Height - picture.height()));
    return corner;
}

// h:mm:ss.mmm of a tick count.
QString ClockText(std::uint32_t ticks)
{
    const std::uint64_t ms = (std::uint64_t{ticks} + 45) / 90;
    return QString::asprintf("%llu:%02llu:%02llu.%03llu",
                             static_cast<unsigned long long>(ms / 3600000),
                             static_cast<unsigned long long>(ms / 60000 % 60),
                             static_cast<unsigned long long>(ms / 1000 % 60),
                             static_cast<unsigned long long>(ms % 1000));
}

// One line of the build's report of what it changed.
QString AdjustmentText(const SAdjustment& adjustment)
{
    const QString lanes[2] = {TopLeftLaneName(), BottomRightLaneName()};
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        if (adjustment.line[i] >= 0)
            lines << LaneLineText(lanes[i], adjustment.line[i] + 1);
    }
    const QString who = lines.size() == 2 ? BothLinesText(lines[0], lines[1]) : lines.value(0);
    const QString at = ClockText(adjustment.wanted);
    switch (adjustment.kind) {
    case EAdjustment::Later: {
        const double ms = (double(adjustment.given) - adjustment.wanted) / 90.0;
        return adjustment.ending ? TakenOffLaterText(who, at, ms) : ShownLaterText(who, at, ms);
    }
    case EAdjustment::Merged: return SentAsOnePictureText(who, at);
    case EAdjustment::Kept: return ShownTogetherText(who, at, adjustment.frames);
    case EAdjustment::NotShown: return NotShownText(who, at);
    }
    return {};
}

// Most changes one report lists; the rest are counted.
constexpr qsizetype MostReportedAdjustments = 50;

void ReportAdjustments(const QStringList& lines, CMessageSink& messages)
{
    if (lines.isEmpty())
        return;
    messages.Show(AdjustmentReportMessage(lines.size(), lines.mid(0, MostReportedAdjustments)),
                  EMessageKind::Warning);
}

class CProgress {
public:
    explicit CProgress(const SBuildJob& job) : Job(job) {}

    void Start()
    {
        if (Job.progressCallback)
            Job.progressCallback(Job.progressContext,
                                 {EProgressPhase::Starting, 0, Job.outputPath});
    }

    // Reports the share of lines done, when the share changed or at every
    // fifth line; `again` reports even when nothing changed, so that a long
    // wait still reaches the user. False when the user asked to stop.
    bool Report(int done, int total, bool again = false)
    {
        if (!Job.progressCallback)
            return true;
        const int percent = total > 0 ? static_cast<int>(done * 100.0 / total) : 0;
        if (!again && percent == Last && (done == LastDone || done % 5 != 0))
            return true;
        if (Job.progressCallback(Job.progressContext,
                                 {EProgressPhase::Progress, percent, {}, done, total}) == 0)
            return false;
        Last = percent;
        LastDone = done;
        return true;
    }

    void Finish()
    {
        if (Job.progressCallback)
            Job.progressCallback(Job.progressContext, {EProgressPhase::Progress, 100});
    }

private:
    const SBuildJob& Job;
    int Last = 0;
    int LastDone = -1;
};

// One line of a group as the main thread hands it to a worker.
struct SLineWork {
    int lane = 0;
    std::unique_ptr<CLineDrawing> drawing;
    SLineRequest request;
    int offset = 0;  // from the border
    EAlignment alignment = EAlignment::Center;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool fade = false;
    bool forced = false;
    std::int32_t brightness = 100;
    std::int32_t line = 0;
};

void ShowBdnFailure(const CBdnWriter::SFailure& failure, CMessageSink& messages)
{
    messages.Show(FileMessage(failure.path,
                              failure.reason.isEmpty() ? FileUnwritableReason() : failure.reason),
                  EMessageKind::Error);
}

// The picture's colours at `percent` of their brightness (straight ARGB,
// alpha kept).
void Dim(QImage& picture, int percent)
{
    if (percent >= 100 || picture.isNull())
        return;
    const auto scale = [percent](int c) { return (c * percent + 50) / 100; };
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] != 0)
                line[x] = qRgba(scale(qRed(line[x])), scale(qGreen(line[x])), scale(qBlue(line[x])),
                                qAlpha(line[x]));
    }
}

// A group drawn and composed on a worker, waiting to be written.
class SGroupTask {
public:
    void Run(const SBuildJob& job, const SVideoSize& frame, const std::atomic<bool>& stopping)
    {
        DrawAndCompose(job, frame, stopping);
        // The drawings hold what they were prepared from; they go with the
        // work, on this thread.
        lines.clear();
        {
            std::lock_guard guard(lock_);
            finished_ = true;
        }
        done_.notify_all();
    }

    bool WaitFor(std::chrono::milliseconds time)
    {
        std::unique_lock guard(lock_);
        return done_.wait_for(guard, time, [this] { return finished_; });
    }

    void Wait()
    {
        std::unique_lock guard(lock_);
        done_.wait(guard, [this] { return finished_; });
    }

    std::vector<SLineWork> lines;
    int shownLines = 0;  // lines that gave a picture
    SGroupContext context;
    // What the worker made of it.
    bool drawn = true;  // false: a line could not be drawn, or the build stops
    QString failure;    // what to tell the user of it
    bool any = false;   // the group shows anything
    EGroupResult result = EGroupResult::Written;
    SComposedGroup composed;

private:
    void DrawAndCompose(const SBuildJob& job, const SVideoSize& frame,
                        const std::atomic<bool>& stopping)
    {
        for (SLineWork& work : lines) {
            if (stopping) {
                drawn = false;
                return;
            }
            if (!work.drawing->Draw(work.request, failure)) {
                drawn = false;
                return;
            }
            if (work.request.image.isNull())
                continue;
            Dim(work.request.image, work.brightness);
            const QSize size = work.request.image.size();
            const QPoint corner =
                KeepInside(PlaceLineImage(size, work.request, work.offset, work.lane == 0,
                                          job.direction, work.alignment),
                           size, frame);
            SDisplayEvent event;
            event.start = work.start;
            event.end = work.end;
            event.image = std::move(work.request.image);
            event.rect = {corner.x(), corner.y(), corner.x() + size.width(),
                          corner.y() + size.height()};
            event.fadeSettings = work.fade ? job.fadeSettings : nullptr;
            event.line = work.line;
            event.forced = work.forced;
            context.lanes[static_cast<std::size_t>(work.lane)].events.push_back(std::move(event));
        }
        shownLines =
            static_cast<int>(context.lanes[0].events.size() + context.lanes[1].events.size());
        any = shownLines > 0;
        if (any && !stopping)
            result = ComposeGroup(context, composed);
        // Pictures live only until their group is composed.
        for (SWindowLane& lane : context.lanes)
            for (SDisplayEvent& event : lane.events)
                event.image = QImage();
    }

    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
};

}  // namespace

EBuildResult CSubBuilder::Build(const SBuildJob& job, const SSourceLayouts& layouts)
{
    if ((!layouts[0].source && !layouts[1].source) || job.outputPath.isEmpty())
        return EBuildResult::Failed;
    if (job.videoSizeIndex < 0 || job.videoSizeIndex >= VideoSizeCount || job.frameRateIndex < 0 ||
        job.frameRateIndex >= FrameRateCount)
        return EBuildResult::Failed;
    const SVideoSize& frame = VideoSizeAt(job.videoSizeIndex);
    const double rate = FrameRateAt(job.frameRateIndex).Rate();
    const int rateCode = FrameRateCodeOf(rate);

    // Nothing is written where a stream cannot go: over a folder or a
    // device, into a missing or closed folder.
    const bool pes = job.outputFormat == EOutputFormat::Pes;
    QStringList paths{job.outputPath};
    if (pes)
        paths << job.outputPath + ".mui";
    for (const QString& path : paths) {
        const QString refused = CheckOutputFile(path);
        if (!refused.isEmpty()) {
            messages_.Show(FileMessage(path, refused), EMessageKind::Error);
            return EBuildResult::Failed;
        }
    }
    // A BDN index and its pictures, or a stream.
    const bool bdn = job.outputFormat == EOutputFormat::Xml;
    CBdnWriter pictures;
    COutputs outputs(messages_);
    if (bdn) {
        SBdnFormat format;
        format.height = frame.Height;
        format.frameRateIndex = job.frameRateIndex;
        format.title = job.bdnTitle;
        format.language = job.bdnLanguage;
        format.pictures = job.bdnRgba ? EBdnPictures::Rgba : EBdnPictures::Indexed;
        CBdnWriter::SFailure failure;
        if (!pictures.Open(job.outputPath, format, failure)) {
            ShowBdnFailure(failure, messages_);
            return EBuildResult::Failed;
        }
    } else if (!outputs.Open(job.outputPath, pes)) {
        outputs.Discard();
        return EBuildResult::Failed;
    }

    static const std::vector<SSubLine> NoLines;
    const std::vector<SSubLine>& lines0 = layouts[0].source ? layouts[0].source->lines : NoLines;
    const std::vector<SSubLine>& lines1 = layouts[1].source ? layouts[1].source->lines : NoLines;
    const std::vector<SLineGroup> groups = MakeLineGroups(lines0, lines1, rate);
    int total = 0;
    for (const SLineGroup& group : groups) {
        if (group.first0 >= 0)
            total += group.last0 - group.first0 + 1;
        if (group.first1 >= 0)
            total += group.last1 - group.first1 + 1;
    }

    CProgress progress(job);
    progress.Start();
    std::uint16_t compositionCounter = 0;
    std::optional<std::uint32_t> lastPts;
    int done = 0;
    QStringList adjustments;
    SGroupContext frameContext;
    frameContext.frameWidth = frame.Width;
    frameContext.frameHeight = frame.Height;
    frameContext.frameRateCode = rateCode;
    frameContext.colourMatrix = ColourMatrixFor(job.colourMatrix, job.videoSizeIndex);

    // Groups are drawn and composed on the workers, a few ahead of the one
    // being written; they are written here, in order, so the stream is the
    // same whatever the number of threads.
    std::atomic<bool> stopping{false};
    std::deque<std::shared_ptr<SGroupTask>> inFlight;
    CWorkers workers(CWorkers::ThreadsFor(job.jobs));
    const std::size_t mostInFlight = static_cast<std::size_t>(2 * workers.Count() + 1);
    // Ends the build: the workers finish what they hold, and the output is
    // discarded only once no thread writes into anything of the build.
    auto abandon = [&](EBuildResult result) {
        stopping = true;
        for (const auto& task : inFlight)
            task->Wait();
        inFlight.clear();
        outputs.Discard();
        pictures.Discard();
        return result;
    };
    // Writes the oldest group once it is ready; keeps the progress window
    // alive while it waits. False ends the build with `result`.
    EBuildResult result = EBuildResult::Done;
    auto writeOldest = [&]() -> bool {
        const std::shared_ptr<SGroupTask> task = inFlight.front();
        while (!task->WaitFor(std::chrono::milliseconds(100)))
            if (!progress.Report(done, total, true)) {
                result = EBuildResult::Stopped;
                return false;
            }
        inFlight.pop_front();
        if (!task->failure.isEmpty())
            messages_.Show(task->failure, EMessageKind::Error);
        if (!task->drawn) {
            result = EBuildResult::Failed;
            return false;
        }
        SGroupContext& context = task->context;
        EGroupResult encoded = task->result;
        if (encoded == EGroupResult::Written && task->any && bdn) {
            StampComposedGroup(task->composed, lastPts, context.adjustments, compositionCounter);
            CBdnWriter::SFailure failure;
            if (!pictures.AddGroup(task->composed, failure)) {
                ShowBdnFailure(failure, messages_);
                result = EBuildResult::Failed;
                return false;
            }
        } else if (encoded == EGroupResult::Written && task->any) {
            encoded =
                WriteComposedGroup(task->composed, lastPts, context.adjustments, outputs.MainFile(),
                                   outputs.IndexFile(), compositionCounter);
        }
        if (encoded == EGroupResult::WriteFailed) {
            outputs.ReportWriteError();
            result = EBuildResult::Failed;
            return false;
        }
        // A group that cannot be encoded is left out and its lines are
        // reported; the build goes on.
        if (encoded == EGroupResult::NotEncoded) {
            context.adjustments.clear();
            for (std::size_t i = 0; i < context.lanes.size(); ++i) {
                for (const SDisplayEvent& event : context.lanes[i].events) {
                    SAdjustment adjustment;
                    adjustment.kind = EAdjustment::NotShown;
                    adjustment.line[i] = event.line;
                    adjustment.wanted = FrameToTicks(MsToFrame(event.start, rate), rate);
                    context.adjustments.push_back(adjustment);
                }
            }
        }
        for (const SAdjustment& adjustment : context.adjustments)
            adjustments << AdjustmentText(adjustment);
        done += task->shownLines;
        return progress.Report(done, total) || ((result = EBuildResult::Stopped), false);
    };

    if (!progress.Report(done, total))
        return abandon(EBuildResult::Stopped);
    for (const SLineGroup& group : groups) {
        while (inFlight.size() >= mostInFlight)
            if (!writeOldest())
                return abandon(result);
        auto task = std::make_shared<SGroupTask>();
        task->context = frameContext;
        const std::int32_t first[2] = {group.first0, group.first1};
        const std::int32_t last[2] = {group.last0, group.last1};
        for (int i = 0; i < 2; ++i) {
            CSubBase* source = layouts[i].source;
            if (!source || first[i] < 0)
                continue;
            for (std::int32_t j = first[i]; j <= last[i]; ++j) {
                SLineRequest request;
                request.videoSizeIndex = job.videoSizeIndex;
                request.frameRateIndex = job.frameRateIndex;
                request.squeeze = job.squeeze;
                request.lineSpace = layouts[i].LineSpace;
                const SSubLine& line = source->lines[static_cast<std::size_t>(j)];
                SLineWork work;
                work.lane = i;
                work.drawing = source->PrepareLineImage(j, request);
                work.request = std::move(request);
                const bool oneRow =
                    line.imageFile.isEmpty() && source->GetRowCount(line.entryIndex) == 1;
                work.offset = oneRow ? layouts[i].Location2 : layouts[i].Location;
                work.alignment = layouts[i].Alignment;
                work.start = static_cast<std::uint32_t>(line.start);
                work.end = static_cast<std::uint32_t>(line.end);
                work.fade = line.fade != 0;
                work.forced = line.forced != 0 || layouts[i].Forced;
                work.brightness = layouts[i].Brightness;
                work.line = LoadedLineIndex(line, j);
                task->lines.push_back(std::move(work));
            }
        }
        inFlight.push_back(task);
        workers.Run([task, &job, &frame, &stopping] { task->Run(job, frame, stopping); });
    }
    while (!inFlight.empty())
        if (!writeOldest())
            return abandon(result);

    if (bdn) {
        CBdnWriter::SFailure failure;
        if (!pictures.Commit(failure)) {
            ShowBdnFailure(failure, messages_);
            return EBuildResult::Failed;
        }
    } else if (!outputs.Commit()) {
        return EBuildResult::Failed;
    }
    ReportAdjustments(adjustments, messages_);
    progress.Finish();
    return EBuildResult::Done;
}

}  // namespace tandeo
