/*
 * Implements `tandeo list`: parses the options, points the settings at a file when one is given,
 * loads one page's style and opens the script as a source. It then checks the timings, gives the
 * engine the whole video frame, and prints one row per source line and a final count. The settings
 * path and the code page must be set before the style is loaded and the script opened.
 */
#include "Commands.h"
#include "VideoOptions.h"

#include "platform/SettingsStore.h"
#include "source/TextSub.h"
#include "source/TimeText.h"

#include <QRegularExpression>

#include <ostream>

namespace tandeo {

namespace {

const char* const ListUsage =
    "usage: tandeo list [--video-size WxH] [--fps RATE] [--settings FILE] [--page top|bottom]\n"
    "                   [--code-page N] FILE\n"
    "  FILE          a script of any format Tandeo reads, or a video file: its first\n"
    "                text subtitle track, FILE#N stream N\n"
    "  --fps         the rate the times are repaired at: 23.976 (default), 24, 25,\n"
    "                29.97, 50 or 59.94\n"
    "  --code-page   read a script without a byte order mark in this Windows code\n"
    "                page (936, 950, 932, 1251, ...) instead of recognising it\n";

// 0 is printed as "auto"; any other position is printed as its number.
QString Position(std::int32_t value)
{
    return value == 0 ? QStringLiteral("auto") : QString::number(value);
}

// With no options the frame is 1920x1080, the frame-rate index is 0 and the page is the
// bottom/right one.
struct SListOptions {
    QString path;
    int width = 1920;
    int height = 1080;
    int frameRate = 0;
    int codePage = 0;
    QString settings;
    int page = 1;  // bottom/right
};

// Empty when the options are good, else what is wrong with them.
std::string ParseOptions(const QStringList& args, SListOptions& options)
{
    // A value option needs a following argument; without one it falls through to the "--" test and
    // yields the usage text. The first plain word is the script, and a second one is refused.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--video-size" && hasValue) {
            // Each side is 1 to 5 digits: "1280x720" passes, "0x720" fails the check below, and
            // "123456x1" fails the pattern.
            const QRegularExpressionMatch size =
                QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(args[++i]);
            if (!size.hasMatch() || size.captured(1).toInt() < 1 || size.captured(2).toInt() < 1)
                return "tandeo list: the video size must be WIDTHxHEIGHT, such as 1920x1080\n";
            options.width = size.captured(1).toInt();
            options.height = size.captured(2).toInt();
        } else if (arg == "--fps" && hasValue) {
            const QString value = args[++i];
            options.frameRate = FrameRateIndexOf(value);
            if (options.frameRate < 0)
                return "tandeo list: unknown frame rate " + value.toStdString() + "\n";
        } else if (arg == "--code-page" && hasValue) {
            const QString value = args[++i];
            options.codePage = CodePageOf(value);
            if (options.codePage < 0)
                return UnknownCodePage("list", value);
        } else if (arg == "--settings" && hasValue) {
            options.settings = args[++i];
        } else if (arg == "--page" && hasValue) {
            const QString page = args[++i];
            if (page != "top" && page != "bottom")
                return "tandeo list: the page is top or bottom\n";
            options.page = page == "top" ? 0 : 1;
        } else if (arg.startsWith("--") || !options.path.isEmpty()) {
            return ListUsage;
        } else {
            options.path = arg;
        }
    }
    return options.path.isEmpty() ? ListUsage : std::string();
}

}  // namespace

int RunList(const QStringList& args, std::ostream& out, std::ostream& err, CUserMessages& messages)
{
    if (WantsHelp(args)) {
        out << ListUsage;
        return ExitDone;
    }
    SListOptions options;
    const std::string problem = ParseOptions(args, options);
    if (!problem.empty()) {
        err << problem;
        return ExitUsage;
    }
    // Redirects the settings before style.Load, so the style comes from that file.
    if (!options.settings.isEmpty())
        SetSettingsFilePath(options.settings);
    // 0 keeps the code page being recognised for each script.
    SetCodePageOverride(options.codePage);
    SSourceStyle style;
    style.Load(messages, PageSection(options.page));

    const std::unique_ptr<CTextSub> source =
        OpenSubtitleSource(options.path, &style, messages, options.frameRate);
    if (!source)
        return ExitFailed;
    AskAboutUnknownStyles(messages, source->Engine()->unknownStyles);
    // The count of lines with bad timing, printed after the rows; each such row is also marked.
    const int bad = source->CheckTimings();
    // The engine frame is the whole video size, with its picture area starting at 0,0 and covering
    // it all.
    source->Engine()->SetEngineFrame(options.width, options.height,
                                     {0, 0, options.width, options.height});
    for (std::size_t i = 0; i < source->lines.size(); ++i) {
        const SSubLine& line = source->lines[i];
        // A line drawn from an image shows its image file; other lines show their text, fetched by
        // entry index.
        QString contents = line.imageFile;
        if (contents.isEmpty())
            source->GetLineText(line.entryIndex, contents);
        // One row per line: its number counted from 1, start and end times, x and y positions,
        // then the contents, e.g. " #1  start  end  auto  auto  text".
        out << QString(" #%1  %2  %3  %4  %5  %6")
                   .arg(i + 1)
                   .arg(TimeText(static_cast<std::uint32_t>(line.start)),
                        TimeText(static_cast<std::uint32_t>(line.end)), Position(line.posX),
                        Position(line.posY), contents)
                   .toStdString();
        if (line.timingOk == 0)
            out << "  <- bad timing";
        out << '\n';
    }
    out << "lines: " << source->lines.size() << ", bad timings: " << bad << '\n';
    return ExitDone;
}

}  // namespace tandeo
