/*
 * Implements the script command. It opens one subtitle script, or a subtitle stream inside a video
 * file, and prints what was read: the tracks when the script came from a media container, then the
 * reader, the timing mode, the encoding and how it was chosen, the frame rate, the script size,
 * the styles and every entry. Failures to open become messages on the error stream with
 * ExitFailed. The helpers in the anonymous namespace only format values for that listing.
 */
#include "Commands.h"

#include "VideoOptions.h"

#include "formats/SimpleTextSubtitle.h"
#include "formats/ffmpeg/ScriptSources.h"
#include "platform/CodePages.h"

#include <QString>

#include <ostream>

namespace tandeo {

namespace {

// Names the file's own encoding when the report's origin is none of the cases handled below. Any
// value other than the three Unicode forms prints as bytes.
const char* EncodingName(ETextEncoding encoding)
{
    switch (encoding) {
    case ETextEncoding::Utf8: return "UTF-8";
    case ETextEncoding::Utf16LE: return "UTF-16 LE";
    case ETextEncoding::Utf16BE: return "UTF-16 BE";
    default: return "bytes";
    }
}

// What the bytes were read as, and why.
std::string EncodingText(const CSimpleTextSubtitle& script)
{
    const SEncodingReport& report = script.encodingReport;
    // Each origin explains itself. A forced code page names --code-page; a detected one gives the
    // charset name, the confidence and the code page; the default case prints the configured
    // legacy code page rather than the report's.
    switch (report.origin) {
    case EEncodingOrigin::PlainAscii: return "ASCII";
    case EEncodingOrigin::Utf8: return "UTF-8 (no byte order mark)";
    case EEncodingOrigin::Forced:
        return QString::asprintf("code page %d (--code-page)", report.codePage).toStdString();
    case EEncodingOrigin::Detected: {
        QString text = QString::fromStdString(report.charsetName) + " (detected";
        // A negative confidence is not printed; 0.912 prints as 0.91.
        if (report.confidence >= 0)
            text += QString::asprintf(", confidence %.2f", report.confidence);
        text += QString::asprintf(", code page %d)", report.codePage);
        return text.toStdString();
    }
    case EEncodingOrigin::Default:
        return QString::asprintf("code page %d (not recognised; the default code page)",
                                 LegacyDefaultCodePage())
            .toStdString();
    default: return EncodingName(script.sourceEncoding);
    }
}

// Formats a start or end time: a frame number under frame timing, else milliseconds as
// hh:mm:ss.mmm. For example, 3725004 gives 01:02:05.004. Hours are not wrapped, so 100 hours
// prints as 100.
std::string Time(std::int32_t value, ETimingMode mode)
{
    if (mode == ETimingMode::Frames)
        return "frame " + std::to_string(value);
    const std::int64_t ms = value;
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                             static_cast<long long>(ms / 60000 % 60),
                             static_cast<long long>(ms / 1000 % 60),
                             static_cast<long long>(ms % 1000))
        .toStdString();
}

// Uses up to ten significant digits without trailing zeros, so 20.5 prints as 20.5 and 48 as 48.
std::string Number(double value)
{
    return QString::number(value, 'g', 10).toStdString();
}

void PrintStyles(const CSimpleTextSubtitle& script, std::ostream& out)
{
    out << "styles: " << script.styles.size() << '\n';
    // Prints one line per style in the container's iteration order, with the margins as
    // left,top,right,bottom.
    for (const auto& [name, style] : script.styles) {
        out << "  " << name << ": font \"" << style->fontName << "\", size "
            << Number(style->fontSize) << ", weight " << style->weight << ", italic "
            << (style->italic ? "yes" : "no") << ", alignment " << style->alignment << ", margins "
            << style->margins.left << "," << style->margins.top << "," << style->margins.right
            << "," << style->margins.bottom << ", charset " << style->charSet << '\n';
    }
}

}  // namespace

// Returns ExitDone after the listing, ExitUsage for bad arguments or an unknown code page, and
// ExitFailed when the file cannot be opened.
int RunScript(const QStringList& args, std::ostream& out, std::ostream& err,
              CUserMessages& messages)
{
    const char* const usage =
        "usage: tandeo script [--code-page N] FILE[#N]\n"
        "  FILE#N reads stream N of a video file (numbered as ffprobe numbers them);\n"
        "  FILE alone its first text subtitle track.\n"
        "  --code-page   read a script without a byte order mark in this Windows code\n"
        "                page (936, 950, 932, 1251, ...) instead of recognising it\n";
    if (WantsHelp(args)) {
        out << usage;
        return ExitDone;
    }
    QStringList rest = args;
    int codePage = 0;
    // --code-page is accepted only as the first argument and only with exactly one path after it;
    // any other arrangement fails the usage check below.
    if (rest.size() == 3 && rest.front() == "--code-page") {
        codePage = CodePageOf(rest[1]);
        if (codePage < 0) {
            err << UnknownCodePage("script", rest[1]);
            return ExitUsage;
        }
        rest = rest.mid(2);
    }
    // A leftover argument starting with -- is an option this command does not know, so it is a
    // usage error rather than a path.
    if (rest.size() != 1 || rest.front().startsWith("--")) {
        err << usage;
        return ExitUsage;
    }
    // Called even with 0, the value meaning no --code-page, before the script is read.
    SetCodePageOverride(codePage);
    const QString& path = rest.front();
    CSimpleTextSubtitle script;
    const SScriptOpen opened = OpenSubtitleScript(script, path, messages, 1);
    // An unknown format gets a fixed message, syntax and media errors carry the reader's own text,
    // and any other failure is reported as a read error.
    switch (opened.failure) {
    case SScriptOpen::EFailure::None: break;
    case SScriptOpen::EFailure::UnknownFormat:
        err << "tandeo script: " << path.toStdString() << ": Unknown subtitle format! \n";
        return ExitFailed;
    case SScriptOpen::EFailure::SyntaxError:
    case SScriptOpen::EFailure::MediaError:
        err << "tandeo script: " << path.toStdString() << ": " << opened.error.toStdString()
            << '\n';
        return ExitFailed;
    default:
        err << "tandeo script: " << path.toStdString() << ": read error! \n";
        return ExitFailed;
    }
    AskAboutUnknownStyles(messages, script.unknownStyles);
    // Tracks are listed only when the script came from a media container, and the track that was
    // read is marked.
    if (opened.media && opened.fromMedia.container) {
        out << "tracks: " << opened.fromMedia.tracks.size() << '\n';
        for (const SMediaTrack& track : opened.fromMedia.tracks)
            out << "  #" << track.index << "  " << track.codec << "  " << track.language
                << (track.index == opened.fromMedia.chosen ? "  (read)" : "") << '\n';
    }
    out << "reader: " << script.readerName << '\n'
        << "timing: " << (script.timingMode == ETimingMode::Frames ? "frames" : "milliseconds")
        << '\n'
        << "encoding: " << EncodingText(script) << '\n'
        << (script.framesPerSecond > 0
                ? "frame rate: " + QString::number(script.framesPerSecond, 'g', 10).toStdString() +
                      " (given by the script)\n"
                : std::string())
        << "script size: " << script.scriptSize.width << " x " << script.scriptSize.height << '\n';
    PrintStyles(script, out);
    out << "entries: " << script.entries.size() << '\n';
    // Entries are numbered from 1 in the listing.
    for (std::size_t i = 0; i < script.entries.size(); ++i) {
        const STSEntry& entry = script.entries[i];
        out << "  " << (i + 1) << "  " << Time(entry.start, script.timingMode) << " --> "
            << Time(entry.end, script.timingMode) << "  " << entry.style << "  "
            << entry.text.toStdString() << '\n';
        // Byte-valued text reads as its style's character set decodes it.
        if (!entry.unicodeText)
            out << "     decoded: " << script.EntryText(static_cast<int>(i)).toStdString() << '\n';
    }
    return ExitDone;
}

}  // namespace tandeo
