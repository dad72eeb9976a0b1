/*
 * Implements the render command. It parses the command line into an options record, prepares a
 * private settings copy, opens the script with the page's style and asks the source for one line's
 * picture. With --line-only that picture is written on its own as a PNG. Otherwise it is placed by
 * the style's location, direction and alignment onto a frame of the chosen video size, painted
 * with a colour or a scaled picture, and the frame is written. Each failure prints to the error
 * stream and returns an exit code instead of throwing.
 */
#include "Commands.h"
#include "SettingsCopy.h"
#include "VideoOptions.h"
#include "platform/FontFamilies.h"
#include "platform/UserMessages.h"

#include "source/LineStyle.h"
#include "source/Placement.h"
#include "source/TextSub.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <ostream>

namespace tandeo {

namespace {

// Printed to the output stream on --help, and returned by ParseOptions as its message for any
// argument it cannot accept.
const char* const RenderUsage =
    "usage: tandeo render FILE LINE -o OUT.png [--side top|bottom] [--video-size WxH]\n"
    "                     [--fps RATE] [--settings FILE] [--set Section/Key=Value ...]\n"
    "                     [--background #RRGGBB|IMAGE] [--line-only] [--code-page N]\n"
    "  LINE is the line's number in the list (1 for the first), with the times\n"
    "  repaired at --fps: 23.976 (default), 24, 25, 29.97, 50 or 59.94.\n"
    "  The frame shows the line at its place over the background (#008080 by\n"
    "  default); --line-only writes the bare line picture. --code-page reads a\n"
    "  script without a byte order mark in that Windows code page.\n";

// The parsed command line, where each default is what a left-out option means. videoSize and
// frameRate are indices into the command line's tables, not pixels or rates, so 0 picks the first
// entry of each table.
struct SRenderOptions {
    QString script;
    int line = 0;
    QString output;
    int page = 1;  // bottom/right
    int videoSize = 0;
    int frameRate = 0;
    // 0 means no --code-page was given.
    int codePage = 0;
    QString settings;
    QStringList sets;
    QString background = "#008080";
    bool lineOnly = false;
};

std::string ParseOptions(const QStringList& args, SRenderOptions& options)
{
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--line-only") {
            options.lineOnly = true;
            continue;
        }
        if (!arg.startsWith("-")) {
            positional << arg;
            continue;
        }
        if (i + 1 >= args.size())
            return RenderUsage;
        // The pre-increment steps over the value, so the loop never reads it as an option or a
        // positional argument.
        const QString value = args[++i];
        if (arg == "-o" || arg == "--output") {
            options.output = value;
        } else if (arg == "--side") {
            if (value != "top" && value != "bottom")
                return "tandeo render: the side is top or bottom\n";
            // Page 0 is the top page and 1 the bottom one; RunRender later passes page == 0 to the
            // placement as the top flag.
            options.page = value == "top" ? 0 : 1;
        } else if (arg == "--video-size") {
            options.videoSize = VideoSizeIndexOf(value);
            if (options.videoSize < 0)
                return "tandeo render: unknown video size " + value.toStdString() + "\n";
        } else if (arg == "--fps") {
            options.frameRate = FrameRateIndexOf(value);
            if (options.frameRate < 0)
                return "tandeo render: unknown frame rate " + value.toStdString() + "\n";
        } else if (arg == "--code-page") {
            options.codePage = CodePageOf(value);
            if (options.codePage < 0)
                return UnknownCodePage("render", value);
        } else if (arg == "--settings") {
            options.settings = value;
        } else if (arg == "--set") {
            if (!IsSettingOverride(value))
                return "tandeo render: --set takes Section/Key=Value\n";
            options.sets << value;
        } else if (arg == "--background") {
            options.background = value;
        } else {
            return RenderUsage;
        }
    }
    // number stays false unless there are exactly two positional arguments, so a missing or extra
    // argument reaches the usage text, as does a line number that is not an integer.
    bool number = false;
    if (positional.size() == 2)
        options.line = positional[1].toInt(&number);
    if (!number || options.line < 1 || options.output.isEmpty())
        return RenderUsage;
    options.script = positional[0];
    return {};
}

// The frame's background: a colour, or a picture scaled to the frame.
bool PaintBackground(QImage& frame, const QString& background, std::ostream& err)
{
    // Only names starting with '#' count as colours, so a plain colour name such as "red" is tried
    // as a picture path instead.
    if (QColor::isValidColorName(background) && background.startsWith('#')) {
        frame.fill(QColor(background));
        return true;
    }
    const QImage picture(background);
    if (picture.isNull()) {
        err << "tandeo render: " << background.toStdString()
            << ": neither a #RRGGBB colour nor a picture\n";
        return false;
    }
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into the whole frame rectangle stretches the picture to the frame size without
    // keeping its aspect ratio.
    painter.drawImage(frame.rect(), picture);
    return true;
}

}  // namespace

// Returns ExitDone on success, ExitUsage for bad arguments, and ExitFailed when the settings, the
// script, the line or the output file fail.
int RunRender(const QStringList& args, std::ostream& out, std::ostream& err,
              CUserMessages& messages)
{
    if (WantsHelp(args)) {
        out << RenderUsage;
        return ExitDone;
    }
    SRenderOptions options;
    const std::string problem = ParseOptions(args, options);
    if (!problem.empty()) {
        err << problem;
        return ExitUsage;
    }
    // The copy must live until the function returns, because its destructor resets the settings
    // path; the style is loaded after Prepare, so it sees --settings and the --set overrides.
    CSettingsCopy settings;
    if (!settings.Prepare(options.settings, options.sets, err, "render"))
        return ExitFailed;
    // Set before the script is opened, so that reading uses the chosen code page.
    SetCodePageOverride(options.codePage);
    SSourceStyle style;
    style.Load(messages, PageSection(options.page));
    const std::unique_ptr<CTextSub> source =
        OpenSubtitleSource(options.script, &style, messages, options.frameRate);
    if (!source)
        return ExitFailed;
    AskAboutUnknownStyles(messages, source->Engine()->unknownStyles);
    // ParseOptions already guarantees line >= 1, so only the upper bound is checked, and the cast
    // keeps the value because it is positive.
    if (static_cast<std::size_t>(options.line) > source->lines.size()) {
        err << "tandeo render: " << options.script.toStdString() << " has " << source->lines.size()
            << " lines\n";
        return ExitFailed;
    }

    const int index = options.line - 1;
    SLineRequest request;
    request.videoSizeIndex = options.videoSize;
    request.frameRateIndex = options.frameRate;
    request.squeeze = true;
    request.lineSpace = style.LineSpace;
    // The picture is left in request.image. It can be null for a line that draws nothing, while
    // drawn reports a failure separately.
    const bool drawn = source->GetLineImage(index, request, messages);
    // Substitutions are reported before the failure check, so they appear even when drawing
    // failed.
    ShowFontSubstitutions(messages);
    if (!drawn)
        return ExitFailed;

    if (options.lineOnly) {
        if (request.image.isNull()) {
            err << "tandeo render: line " << options.line << " shows nothing\n";
            return ExitFailed;
        }
        if (!request.image.save(options.output, "PNG")) {
            err << "tandeo render: cannot write " << options.output.toStdString() << "\n";
            return ExitFailed;
        }
        return ExitDone;
    }

    const SVideoSize& size = VideoSizeAt(options.videoSize);
    // The frame is painted with premultiplied alpha and converted to plain ARGB32 before it is
    // saved.
    QImage frame(size.Width, size.Height, QImage::Format_ARGB32_Premultiplied);
    if (!PaintBackground(frame, options.background, err))
        return ExitFailed;
    if (!request.image.isNull()) {
        const SSubLine& line = source->lines[static_cast<std::size_t>(index)];
        // A line from an image file or with more than one row uses the style's first location; a
        // one-row text line uses the second.
        const bool oneRow = line.imageFile.isEmpty() && source->GetRowCount(line.entryIndex) == 1;
        // Gets the top-left corner at which to draw, from the picture size, the request, whether
        // the page is the top one, and the style's direction and alignment.
        const QPoint corner =
            PlaceLineImage(request.image.size(), request, oneRow ? style.Location2 : style.Location,
                           options.page == 0, style.Direction, style.Alignment);
        QPainter painter(&frame);
        painter.drawImage(corner, request.image);
    }
    // The conversion makes a copy for saving, so the frame itself is left unchanged.
    if (!frame.convertToFormat(QImage::Format_ARGB32).save(options.output, "PNG")) {
        err << "tandeo render: cannot write " << options.output.toStdString() << "\n";
        return ExitFailed;
    }
    return ExitDone;
}

}  // namespace tandeo
