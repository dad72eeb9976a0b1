/*
 * Implements `tandeo build`: it parses the options, prepares a settings copy with the --set
 * overrides, opens up to two sources from scripts or from a saved project, repairs overlaps, runs
 * the checks that may refuse the build, then fills an SBuildJob and runs CSubBuilder with Ctrl-C
 * turned into a stop request. The order is needed: the settings copy and the code-page override
 * are in place before any style is loaded or script read, and every refusal happens before the
 * builder starts. The progress callback is the only link between the SIGINT handler and the
 * running build.
 */
#include "Commands.h"
#include "SettingsCopy.h"
#include "VideoOptions.h"

#include "builder/BuildChecks.h"
#include "builder/Overlaps.h"
#include "builder/ProjectFile.h"
#include "builder/SubBuilder.h"
#include "platform/FontFamilies.h"
#include "platform/MessageTexts.h"
#include "platform/UserMessages.h"
#include "source/LineStyle.h"
#include "source/TextSub.h"

#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace tandeo {

namespace {

// Returned by ParseOptions for any wrong usage, so it goes to err with ExitUsage; --help prints it
// to out instead.
const char* const BuildUsage =
    "usage: tandeo build [--top FILE] [--bottom FILE] -o OUT [--video-size WxH] [--fps RATE]\n"
    "                    [--settings FILE] [--set Section/Key=Value ...] [--matrix auto|601|709]\n"
    "                    [--code-page N] [--overlaps refuse|trim|join] [--force] [--strict]\n"
    "                    [--bdn-png indexed|rgba] [--jobs N] [--quiet]\n"
    "       tandeo build --project FILE.tandeo -o OUT [the options above]\n"
    "  OUT ending in .sup writes a SUP stream, .pes a PES stream with OUT.mui, .xml\n"
    "  a BDN XML index with one PNG picture an event's window beside it.\n"
    "  FILE is a script of any format Tandeo reads, or a video file: its first text\n"
    "  subtitle track, or FILE#N for stream N.\n"
    "  --project     build a project saved by the window: both scripts with their\n"
    "                edited lines, both styles, the video size, rate and matrix\n"
    "                (--video-size, --fps, --matrix and --set still override them;\n"
    "                --settings then gives only what is not a page style)\n"
    "  --video-size  1920x1080 (default), 1440x1080, 1280x720, 720x480 or 720x576\n"
    "  --fps         23.976 (default), 24, 25, 29.97, 50 or 59.94\n"
    "  --settings    take the styles (sections Top and Bottom) from this INI file\n"
    "  --set         override one stored key, e.g. --set Bottom/FontSize=48\n"
    "  --matrix      palette colours: auto (BT.709 for HD frames, BT.601 for SD; the default),"
    " 601 or 709\n"
    "  --code-page   read scripts without a byte order mark in this Windows code\n"
    "                page (936, 950, 932, 1251, ...) instead of recognising it\n"
    "  --overlaps    lines of one script that overlap: refuse to build (the default), trim\n"
    "                the earlier line where the next starts (lines that would last less\n"
    "                than 250 ms are joined instead), or join them into one picture\n"
    "                while both are shown\n"
    "  --bdn-png     BDN pictures: indexed (8-bit palette PNGs with alpha, the\n"
    "                default) or rgba (the same colours in 32-bit PNGs)\n"
    "  --jobs        threads that draw and encode (default: one per processor;\n"
    "                1 draws on the main thread only); the stream is the same\n"
    "  --force       replace an existing OUT\n"
    "  --strict      refuse a frame size and rate that no HD Blu-ray disc allows\n";

// Filled by ParseOptions; the optional fields stay empty when their option is absent, and RunBuild
// then takes the project's value or the stored setting.
struct SBuildOptions {
    QString top;
    QString bottom;
    QString project;
    QString output;
    std::optional<int> videoSize;  // none: the project's, or the first
    std::optional<int> frameRate;
    int codePage = 0;
    QString settings;
    QStringList sets;
    std::optional<EMatrixChoice> matrix;
    std::optional<EOverlapMode> overlaps;  // none: as the settings say
    bool force = false;
    bool strict = false;
    bool quiet = false;
    int jobs = 0;  // 0: one per processor
    bool bdnRgba = false;
};

// Empty when the options are good, else what to tell the user.
std::string ParseOptions(const QStringList& args, SBuildOptions& options)
{
    // The three flags take no value; every other word consumes the next argument. So a last option
    // with no value, or any unknown word such as a bare file name, yields the usage text.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--force") {
            options.force = true;
            continue;
        }
        if (arg == "--strict") {
            options.strict = true;
            continue;
        }
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (i + 1 >= args.size())
            return BuildUsage;
        const QString value = args[++i];
        if (arg == "--top") {
            options.top = value;
        } else if (arg == "--bottom") {
            options.bottom = value;
        } else if (arg == "--project") {
            options.project = value;
        } else if (arg == "-o" || arg == "--output") {
            options.output = value;
        } else if (arg == "--video-size") {
            // VideoSizeIndexOf gives a negative index for a size outside its list, which ends
            // parsing with a message naming the value.
            options.videoSize = VideoSizeIndexOf(value);
            if (*options.videoSize < 0)
                return "tandeo build: unknown video size " + value.toStdString() + "\n";
        } else if (arg == "--fps") {
            options.frameRate = FrameRateIndexOf(value);
            if (*options.frameRate < 0)
                return "tandeo build: unknown frame rate " + value.toStdString() + "\n";
        } else if (arg == "--code-page") {
            options.codePage = CodePageOf(value);
            if (options.codePage < 0)
                return UnknownCodePage("build", value);
        } else if (arg == "--settings") {
            options.settings = value;
        } else if (arg == "--set") {
            if (!IsSettingOverride(value))
                return "tandeo build: --set takes Section/Key=Value\n";
            options.sets << value;
        } else if (arg == "--matrix") {
            options.matrix = MatrixChoiceOf(value);
            if (!options.matrix)
                return "tandeo build: the matrix is auto, 601 or 709\n";
        } else if (arg == "--bdn-png") {
            if (value != "indexed" && value != "rgba")
                return "tandeo build: --bdn-png takes indexed or rgba\n";
            options.bdnRgba = value == "rgba";
        } else if (arg == "--jobs") {
            bool number = false;
            // 0 is kept for the default of one thread per processor, so an explicit --jobs must
            // lie in 1 to 256; toInt failing, e.g. "four", also refuses.
            options.jobs = value.toInt(&number);
            if (!number || options.jobs < 1 || options.jobs > 256)
                return "tandeo build: --jobs takes a number of threads from 1 to 256\n";
        } else if (arg == "--overlaps") {
            options.overlaps = OverlapModeOf(value);
            if (!options.overlaps)
                return "tandeo build: --overlaps takes refuse, trim or join\n";
        } else {
            return BuildUsage;
        }
    }
    // Exactly one kind of input is allowed: scripts, one or both, or a project. Example: --top
    // a.srt with --project p.tandeo gives true == true, and neither gives false == false; both
    // return the usage text, as does a missing -o.
    const bool scripts = !options.top.isEmpty() || !options.bottom.isEmpty();
    if (options.output.isEmpty() || scripts == !options.project.isEmpty())
        return BuildUsage;
    return {};
}

// Set by the SIGINT handler; ShowProgress reads it on each progress report and asks the build to
// stop.
std::atomic<bool> Interrupted{false};

void OnInterrupt(int)
{
    Interrupted = true;
}

struct SProgressView {
    std::ostream* err = nullptr;
    bool terminal = false;
    bool quiet = false;
    int lastShown = -1;
};

// The build's progress callback. It returns 0 to stop the build once Ctrl-C was pressed, whatever
// the phase, and otherwise 1. Only Progress reports are drawn, and none at all with --quiet.
std::int32_t ShowProgress(void* context, const SBuildProgress& progress)
{
    auto& view = *static_cast<SProgressView*>(context);
    if (Interrupted)
        return 0;
    if (view.quiet || progress.phase != EProgressPhase::Progress)
        return 1;
    if (view.terminal) {
        // A 20-cell bar redrawn in place with a carriage return: for percent from 0 to 100, 45%
        // gives 9 '#' and 11 spaces.
        const int filled = progress.percent / 5;
        *view.err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(20 - filled), ' ') << "] "
                  << progress.percent << "%" << std::flush;
    } else if (progress.percent / 10 != view.lastShown / 10) {
        *view.err << "building: " << progress.percent << "%\n";
    }
    // Off a terminal a line appears only when the percent enters a new tens band: after 32, 37 is
    // silent and 41 prints. Since -1/10 truncates to 0, percents 0 to 9 print nothing at the
    // start.
    view.lastShown = progress.percent;
    return 1;
}

}  // namespace

// Runs the build command and maps every outcome to an exit status: ExitUsage for bad options,
// ExitFailed for a settings, project or source failure or a refused check, otherwise the builder's
// result.
int RunBuild(const QStringList& args, std::ostream& out, std::ostream& err, CUserMessages& messages)
{
    if (WantsHelp(args)) {
        out << BuildUsage;
        return ExitDone;
    }
    SBuildOptions options;
    const std::string problem = ParseOptions(args, options);
    if (!problem.empty()) {
        err << problem;
        return ExitUsage;
    }
    // The copy stays in force for the whole build: text is decoded with its
    // "Default Code Page" too.
    CSettingsCopy settings;
    if (!settings.Prepare(options.settings, options.sets, err, "build"))
        return ExitFailed;
    // Set before any source is opened, so every script without a byte order mark is read in the
    // chosen code page; 0 is the default of --code-page.
    SetCodePageOverride(options.codePage);

    // Index 0 is the top/left page, 1 the bottom/right page.
    std::array<SSourceStyle, 2> styles;
    std::array<std::unique_ptr<CTextSub>, 2> sources;
    SProject project;
    if (!options.project.isEmpty()) {
        QString reason;
        // On failure the reason goes out through messages, tied to the project file's path.
        if (!ReadProject(options.project, project, reason, messages)) {
            messages.Show(FileMessage(options.project, reason), EMessageKind::Error);
            return ExitFailed;
        }
        // The project's styles stand where the user's would; --set still
        // has the last word.
        for (int i = 0; i < 2; ++i)
            project.pages[static_cast<std::size_t>(i)].style.Save(PageSection(i));
        settings.Apply(options.sets);
    }
    // Without --project, `project` is default-constructed, so these fall back to SProject's own
    // defaults.
    const int videoSize = options.videoSize.value_or(project.videoSizeIndex);
    const int frameRate = options.frameRate.value_or(project.frameRateIndex);
    const EMatrixChoice matrix = options.matrix.value_or(project.matrix);
    // The project, passed to OpenProjectSource below, then carries the rate actually in force,
    // including one given by --fps.
    project.frameRateIndex = frameRate;
    // These start as the command-line scripts; with a project each one is replaced by the page's
    // stored source path.
    QString paths[2] = {options.top, options.bottom};
    SBuildPages pages;
    for (int i = 0; i < 2; ++i) {
        const auto n = static_cast<std::size_t>(i);
        styles[n].Load(messages, PageSection(i));
        if (!options.project.isEmpty()) {
            paths[i] = project.pages[n].sourcePath;
            // A page with no source is skipped and leaves sources[n] null, while a page that fails
            // to open ends the command with ExitFailed.
            if (paths[i].isEmpty())
                continue;
            QString reason;
            sources[n] = OpenProjectSource(project, i, &styles[n], messages, reason);
            // An error is shown here only when OpenProjectSource gave a reason.
            if (!sources[n] && !reason.isEmpty())
                messages.Show(FileMessage(options.project, reason), EMessageKind::Error);
        } else {
            if (paths[i].isEmpty())
                continue;
            sources[n] = OpenSubtitleSource(paths[i], &styles[n], messages, frameRate);
            // Timings are checked here only for scripts opened directly, not for project sources.
            if (sources[n])
                sources[n]->CheckTimings();
        }
        if (!sources[n])
            return ExitFailed;
        if (sources[n]->Engine())
            AskAboutUnknownStyles(messages, sources[n]->Engine()->unknownStyles);
        // The page keeps a plain pointer; sources still owns the object and outlives the build.
        pages[n] = {sources[n].get(), paths[i], styles[n].Direction};
    }
    const EOverlapMode overlaps = options.overlaps.value_or(StoredOverlapMode());
    std::array<std::unique_ptr<COverlapRepair>, 2> repairs;
    // The bottom page is handled first, so its overlap report comes before the top page's. The
    // repair objects stay in `repairs` until RunBuild returns, so they last through the build.
    for (int i : {1, 0}) {
        const auto n = static_cast<std::size_t>(i);
        if (!sources[n])
            continue;
        repairs[n] = std::make_unique<COverlapRepair>(sources[n].get(), overlaps);
        ReportOverlapRepair(messages, paths[i], *repairs[n]);
    }
    // Shows the message as an error and gives the status that ends the command.
    auto refuse = [&messages](const QString& message) {
        messages.Show(message, EMessageKind::Error);
        return ExitFailed;
    };
    // The checks run in this order: the pages, the frame format (a warning unless --strict), the
    // output format from the extension, then the line times. CheckLineTimes needs `format`, so it
    // must follow OutputFormatOf.
    const QString checked = CheckBeforeBuild(pages);
    if (!checked.isEmpty())
        return refuse(checked);
    // A stream for a frame no disc has is still a stream; scripts that must
    // not make one ask for --strict.
    const QString notOnDisc = CheckVideoFormat(videoSize, frameRate);
    if (!notOnDisc.isEmpty()) {
        if (options.strict)
            return refuse(notOnDisc);
        messages.Show(notOnDisc, EMessageKind::Warning);
    }
    EOutputFormat format = EOutputFormat::Sup;
    const QString unsupported = OutputFormatOf(options.output, format);
    if (!unsupported.isEmpty())
        return refuse(unsupported);
    const QString tooLate = CheckLineTimes(pages, frameRate, format);
    if (!tooLate.isEmpty())
        return refuse(tooLate);
    // Refused straight on err before any work starts; with --force the builder is left to replace
    // the file.
    if (QFileInfo::exists(options.output) && !options.force) {
        err << "tandeo build: " << options.output.toStdString()
            << " exists; add --force to replace it\n";
        return ExitFailed;
    }

    const SSourceLayouts layouts{MakeSourceLayout(sources[0].get(), styles[0]),
                                 MakeSourceLayout(sources[1].get(), styles[1])};
    // The fades of a build come from the bottom/right page's style.
    const SFadeSettings fades = FadeSettingsOf(styles[1]);
    // On a terminal the progress is drawn as a bar on stderr; otherwise plain lines, so a log file
    // gets one line per tens band.
    SProgressView view{&err, isatty(STDERR_FILENO) == 1, options.quiet, -1};
    SBuildJob job;
    job.outputPath = options.output;
    job.videoSizeIndex = videoSize;
    job.frameRateIndex = frameRate;
    job.squeeze = true;
    job.outputFormat = format;
    job.direction = BuildDirection(layouts);
    job.fadeSettings = &fades;
    job.progressContext = &view;
    job.progressCallback = ShowProgress;
    job.colourMatrix = matrix;
    job.jobs = options.jobs;
    job.bdnRgba = options.bdnRgba;
    SetBdnDescription(job, pages, styles[0].Language, styles[1].Language);

    // The flag is cleared before the handler is installed. The previous SIGINT handler comes back
    // once Build returns, so Ctrl-C after the build acts as it did before.
    Interrupted = false;
    const auto previous = std::signal(SIGINT, OnInterrupt);
    const EBuildResult result = CSubBuilder(messages).Build(job, layouts);
    std::signal(SIGINT, previous);
    // Ends the line the carriage-return bar was drawn on.
    if (view.terminal && !options.quiet)
        err << '\n';
    ShowFontSubstitutions(messages);
    // Done gives ExitDone after the success message, Stopped gives ExitStopped, and Failed falls
    // through to ExitFailed.
    switch (result) {
    case EBuildResult::Done:
        messages.Show(BuiltMessage(options.output), EMessageKind::Information);
        return ExitDone;
    case EBuildResult::Stopped: return ExitStopped;
    case EBuildResult::Failed: break;
    }
    return ExitFailed;
}

}  // namespace tandeo
