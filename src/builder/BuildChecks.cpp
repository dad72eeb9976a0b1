#include "BuildChecks.h"

#include "source/Languages.h"

#include "pgs/MuiIndex.h"
#include "pgs/Timing.h"
#include "pgs/VideoFormats.h"
#include "platform/MessageTexts.h"
#include "source/FileNames.h"
#include "source/TimeText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace tandeo {

namespace {

bool HasLines(const SBuildPage& page)
{
    return page.source && !page.source->lines.empty();
}

// The rates each frame size may have on an HD Blu-ray disc, as bits of the
// frame-rate table (bit 0 = 23.976 ... bit 5 = 59.94), by video size index.
constexpr unsigned Rate(int index)
{
    return 1u << index;
}
constexpr unsigned HdRates[VideoSizeCount] = {
    Rate(0) | Rate(1) | Rate(2) | Rate(3),  // 1920 x 1080
    Rate(0) | Rate(1) | Rate(2) | Rate(3),  // 1440 x 1080
    Rate(0) | Rate(1) | Rate(4) | Rate(5),  // 1280 x 720
    Rate(3),                                // 720 x 480
    Rate(2),                                // 720 x 576
};
// Full-height frames at 50 and 59.94 exist, but only on UHD discs.
constexpr unsigned UhdOnlyRates[VideoSizeCount] = {Rate(4) | Rate(5), Rate(4) | Rate(5), 0, 0, 0};

// The presentation time of `ms` as the encoder stamps it: the frame at the
// exact rate, that frame's time at the nominal rate, rounded the same way,
// but kept in 64 bits where the stream's own clock would wrap.
std::uint64_t UnwrappedTicks(std::uint32_t ms, double rate)
{
    const double nominal = NominalRateOfCode(FrameRateCodeOf(rate));
    const std::uint32_t frame = MsToFrame(ms, rate);
    return static_cast<std::uint64_t>(frame / nominal * 90 * 1000 + 0.5);
}

// Why the line at `n` is marked, by the test that marks it.
ETimingFault TimingFaultOf(const std::vector<SSubLine>& lines, std::size_t n)
{
    const SSubLine& line = lines[n];
    if (line.end < line.start)
        return ETimingFault::EndsBeforeItStarts;
    if (line.end == line.start)
        return ETimingFault::HasNoLength;
    if (n > 0 && line.start < lines[n - 1].end)
        return ETimingFault::OverlapsTheLineBefore;
    return ETimingFault::Marked;
}

}  // namespace

QString FirstSourcePath(const SBuildPages& pages)
{
    for (int i : {1, 0}) {
        if (!pages[static_cast<std::size_t>(i)].sourcePath.isEmpty())
            return pages[static_cast<std::size_t>(i)].sourcePath;
    }
    return {};
}

QString CheckBeforeBuild(const SBuildPages& pages)
{
    // The bottom/right page first, as the tabs show them.
    constexpr std::size_t MaxNamed = 5;
    int badTimes = 0;
    std::vector<STimingFault> named;
    for (int i : {1, 0}) {
        const CSubBase* source = pages[static_cast<std::size_t>(i)].source;
        if (!source)
            continue;
        for (std::size_t n = 0; n < source->lines.size(); ++n) {
            const SSubLine& line = source->lines[n];
            if (line.timingOk != 0)
                continue;
            ++badTimes;
            if (named.size() < MaxNamed)
                named.push_back({i == 0 ? TopLeftPageName() : BottomRightPageName(),
                                 LoadedLineIndex(line, static_cast<int>(n)) + 1,
                                 TimingFaultOf(source->lines, n)});
        }
    }
    if (badTimes > 0)
        return TimingRefusalMessage(FirstSourcePath(pages), badTimes, named);

    if (pages[0].source && pages[1].source && pages[0].Direction != pages[1].Direction)
        return DirectionConflictMessage();

    bool anyFade = false;
    for (const SBuildPage& page : pages) {
        if (!page.source)
            continue;
        for (const SSubLine& line : page.source->lines)
            anyFade = anyFade || line.fade != 0;
    }
    if (anyFade && HasLines(pages[0]) && HasLines(pages[1]))
        return FadeWithTwoSubtitlesMessage();
    return {};
}

QString CheckVideoFormat(int videoSizeIndex, int frameRateIndex)
{
    // Both throw for an index outside their tables, before any look-up.
    const SVideoSize& size = VideoSizeAt(videoSizeIndex);
    const SFrameRate& frameRate = FrameRateAt(frameRateIndex);
    const unsigned rate = Rate(frameRateIndex);
    if (HdRates[videoSizeIndex] & rate)
        return {};
    const QString label = QString::fromUtf8(frameRate.Label);
    if (UhdOnlyRates[videoSizeIndex] & rate)
        return UhdOnlyFormatMessage(size.Width, size.Height, label);
    return NotBluRayFormatMessage(size.Width, size.Height, label);
}

EColourMatrix ColourMatrixFor(EMatrixChoice choice, int videoSizeIndex)
{
    // Looked up first, so that a bad size throws whatever the choice.
    const SVideoSize& size = VideoSizeAt(videoSizeIndex);
    switch (choice) {
    case EMatrixChoice::Bt601: return EColourMatrix::Bt601;
    case EMatrixChoice::Bt709: return EColourMatrix::Bt709;
    case EMatrixChoice::Automatic: break;
    }
    // A red made with the other matrix comes back from such a player
    // visibly off, (254, 23, 0) for BT.601 red shown as BT.709.
    return size.Height > 576 ? EColourMatrix::Bt709 : EColourMatrix::Bt601;
}

QString CheckLineTimes(const SBuildPages& pages, int frameRateIndex, EOutputFormat outputFormat)
{
    const double rate = FrameRateAt(frameRateIndex).Rate();
    // The index of a ".pes" stream stores every time plus its offset in the
    // same 32 bits.
    const std::uint64_t lastTick = std::numeric_limits<std::uint32_t>::max() -
                                   (outputFormat == EOutputFormat::Pes ? MuiTimeOffset : 0);
    for (const SBuildPage& page : pages) {
        if (!page.source)
            continue;
        const std::vector<SSubLine>& lines = page.source->lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Unsigned, as the stream takes them: a negative start is one
            // past 2^31 ms, and a line starting there cannot end in time.
            const std::uint32_t last = std::max(static_cast<std::uint32_t>(lines[i].start),
                                                static_cast<std::uint32_t>(lines[i].end));
            if (UnwrappedTicks(last, rate) <= lastTick)
                continue;
            const auto limit = static_cast<std::uint32_t>(lastTick * 1000 / TicksPerSecond);
            return LineTooLateMessage(page.sourcePath,
                                      LoadedLineIndex(lines[i], static_cast<int>(i)) + 1,
                                      ClockText(last), ClockText(limit));
        }
    }
    return {};
}

QString DefaultOutputPath(const SBuildPages& pages)
{
    const QString path = FirstSourcePath(pages);
    return path.isEmpty() ? QString() : ReplaceExtension(path, ".sup");
}

QString ApplyFilterExtension(const QString& path, const QString& filterExtension)
{
    if (filterExtension.isEmpty() ||
        filterExtension.compare(ExtensionOf(path), Qt::CaseInsensitive) == 0)
        return path;
    return ReplaceExtension(path, filterExtension);
}

QString OutputFormatOf(const QString& path, EOutputFormat& format)
{
    const QString extension = ExtensionOf(path);
    const std::pair<const char*, EOutputFormat> known[] = {
        {".sup", EOutputFormat::Sup}, {".xml", EOutputFormat::Xml}, {".pes", EOutputFormat::Pes}};
    for (const auto& [name, kind] : known) {
        if (extension.compare(name, Qt::CaseInsensitive) == 0) {
            format = kind;
            return {};
        }
    }
    return UnsupportedOutputFormatMessage();
}

EDirection BuildDirection(const SSourceLayouts& layouts)
{
    if (layouts[0].source && !layouts[0].source->lines.empty())
        return layouts[0].Direction;
    return layouts[1].Direction;
}

SSourceLayout MakeSourceLayout(CSubBase* source, const SSourceStyle& style)
{
    SSourceLayout layout;
    layout.source = source;
    layout.Direction = style.Direction;
    layout.Alignment = style.Alignment;
    layout.Location = style.Location;
    layout.Location2 = style.Location2;
    layout.LineSpace = style.LineSpace;
    layout.Forced = style.Forced;
    layout.Brightness = style.Brightness;
    return layout;
}

QString CheckOutputFile(const QString& path)
{
    const QFileInfo file(path);
    const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    if (file.exists() || file.isSymLink()) {
        if (file.isDir())
            return reason(EISDIR);
        if (!file.isFile())
            return NotARegularFileReason();
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return reason(errno);
    }
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return reason(ENOENT);
    // access() asks the system itself, so root may write where the
    // permission bits alone would say no.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return reason(errno);
    return {};
}

void SetBdnDescription(SBuildJob& job, const SBuildPages& pages, int topLanguage,
                       int bottomLanguage)
{
    const auto code = [](int row) {
        return row >= 0 && row < LanguageCount ? QString::fromLatin1(LanguageAt(row).code)
                                               : QStringLiteral("und");
    };
    const bool top = pages[0].source != nullptr;
    const bool bottom = pages[1].source != nullptr;
    job.bdnLanguage = bottom || !top ? code(bottomLanguage) : code(topLanguage);
    QString title = QFileInfo(job.outputPath).completeBaseName();
    if (top && bottom)
        title += QStringLiteral(" (%1 / %2)").arg(code(topLanguage), code(bottomLanguage));
    job.bdnTitle = title;
}

}  // namespace tandeo
