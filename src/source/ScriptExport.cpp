#include "ScriptExport.h"

#include "FileNames.h"
#include "TextSub.h"
#include "TimeText.h"
#include "formats/CharSets.h"
#include "platform/MessageTexts.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandeo {

namespace {

// Both formats come from Windows tools, and CRLF is what every reader of
// them takes. The byte order mark is there because the players that find
// none read the file in the system's code page.
const char* const LineEnd = "\r\n";
const char Utf8Mark[] = "\xEF\xBB\xBF";

// ---- SubRip text ----------------------------------------------------------

// The formatting that SubRip can say, in the order its tags open.
enum EHtmlTag { Italic, Bold, Underline, StrikeOut, HtmlTagCount };
const std::array<char, HtmlTagCount> HtmlLetters = {'i', 'b', 'u', 's'};

// The state that the override blocks of one line set while it is read.
struct STextState {
    std::array<bool, HtmlTagCount> wanted = {};
    int wrapStyle = 0;
    int drawingLevel = 0;  // above 0 the text is drawing commands
};

// Leading digits of an override argument, with a sign; none when the
// argument is missing, so the style's value applies.
std::optional<int> TagNumber(QStringView argument)
{
    qsizetype at = 0;
    const bool negative = at < argument.size() && argument[at] == u'-';
    if (negative || (at < argument.size() && argument[at] == u'+'))
        ++at;
    if (at >= argument.size())
        return std::nullopt;
    std::int64_t value = 0;
    while (at < argument.size() && argument[at] >= u'0' && argument[at] <= u'9') {
        value = std::min<std::int64_t>(value * 10 + (argument[at].unicode() - u'0'), 1 << 30);
        ++at;
    }
    return static_cast<int>(negative ? -value : value);
}

// Applies the tags of one override block (without its braces). Tag names
// are the letters after the backslash; the switches SubRip can say take
// only digits, so "\be1" or "\shad2" never pass for "\b" or "\s". A
// parenthesised argument (an animation of "\t") is skipped whole: what
// animates is not what the line starts with.
void ReadOverrideBlock(QStringView block, int scriptWrapStyle, STextState& state)
{
    qsizetype at = 0;
    while ((at = block.indexOf(u'\\', at)) >= 0) {
        ++at;
        const qsizetype nameStart = at;
        while (at < block.size() && block[at].isLetter() && block[at].unicode() < 0x80)
            ++at;
        const QStringView name = block.mid(nameStart, at - nameStart);
        if (at < block.size() && block[at] == u'(') {
            const qsizetype close = block.indexOf(u')', at);
            at = close < 0 ? block.size() : close + 1;
            continue;
        }
        const qsizetype next = block.indexOf(u'\\', at);
        const QStringView argument = block.mid(at, (next < 0 ? block.size() : next) - at).trimmed();
        const std::optional<int> number = TagNumber(argument);
        if (name.startsWith(u'r')) {
            // Back to the style, and a SubRip line has no style of its own.
            state.wanted = {};
            continue;
        }
        for (int tag = 0; tag < HtmlTagCount; ++tag) {
            if (name.size() != 1 || name[0] != QLatin1Char(HtmlLetters[tag]))
                continue;
            if (tag == Bold)  // a weight as well: \b700 is bold, \b400 is not
                state.wanted[tag] = number && (*number == 1 || *number >= 700);
            else
                state.wanted[tag] = number && *number == 1;
        }
        if (name == u"q")
            state.wrapStyle = number && *number >= 0 && *number <= 3 ? *number : scriptWrapStyle;
        else if (name == u"p")
            state.drawingLevel = number ? std::max(0, *number) : 0;
    }
}

// Rows of SubRip text with the HTML tags it needs. A tag opens just before
// the next visible character, so that a switch at the end of the text or
// before a row break leaves no empty pair and no row that holds only a tag;
// it closes where the text switches it off, at the end of the last row
// that shows something.
class CSubRipRows {
public:
    void Append(QChar c, const STextState& state)
    {
        if (!c.isSpace())
            Open(state.wanted);
        rows.back() += c;
    }
    void Break() { rows.emplace_back(); }

    // Closing a tag closes those opened after it too, so the tags nest; the
    // ones still wanted open again before the next visible character.
    void Close(const std::array<bool, HtmlTagCount>& wanted)
    {
        const auto firstUnwanted =
            std::find_if(open.begin(), open.end(), [&wanted](int tag) { return !wanted[tag]; });
        if (firstUnwanted == open.end())
            return;
        // A tag is only open after a visible character: some row has one.
        const auto shown = std::find_if(rows.rbegin(), rows.rend(), [](const QString& row) {
            return !row.trimmed().isEmpty();
        });
        for (auto it = open.end(); it != firstUnwanted;) {
            --it;
            *shown += QStringLiteral("</%1>").arg(QLatin1Char(HtmlLetters[*it]));
        }
        open.erase(firstUnwanted, open.end());
    }

    QString Finish()
    {
        Close({});
        rows.removeIf([](const QString& row) { return row.trimmed().isEmpty(); });
        // Spaces at the ends of a row show nothing; a no-break space does.
        for (QString& row : rows) {
            while (row.endsWith(u' '))
                row.chop(1);
            qsizetype first = 0;
            while (row[first] == u' ')
                ++first;
            row.remove(0, first);
        }
        return rows.join(u'\n');
    }

private:
    void Open(const std::array<bool, HtmlTagCount>& wanted)
    {
        for (int tag = 0; tag < HtmlTagCount; ++tag) {
            if (wanted[tag] && std::find(open.begin(), open.end(), tag) == open.end()) {
                rows.back() += QStringLiteral("<%1>").arg(QLatin1Char(HtmlLetters[tag]));
                open.push_back(tag);
            }
        }
    }

    QStringList rows{QString()};
    std::vector<int> open;
};

// ---- Times and numbers ----------------------------------------------------

// "H:MM:SS.cc" from a count of hundredths.
QString AssTime(std::int64_t cs)
{
    return QString::asprintf("%lld:%02lld:%02lld.%02lld", static_cast<long long>(cs / 360000),
                             static_cast<long long>(cs / 6000 % 60),
                             static_cast<long long>(cs / 100 % 60),
                             static_cast<long long>(cs % 100));
}

// The hundredths of a line's times: each time goes to the nearest
// hundredth (5 ms up), so no time moves by more than 5 ms and lines that
// touch still touch. A line that lasts at all keeps at least one hundredth,
// rather than becoming a line of no length.
std::pair<std::int64_t, std::int64_t> AssTimes(std::int32_t start, std::int32_t end)
{
    const auto nearest = [](std::int32_t ms) { return (std::int64_t{std::max(ms, 0)} + 5) / 10; };
    const std::int64_t from = nearest(start);
    std::int64_t to = nearest(end);
    if (end > start)
        to = std::max(to, from + 1);
    return {from, to};
}

// Our reader takes style numbers as single-precision floats: the shortest
// text that reads back as the same float.
QString Number(double value)
{
    if (!std::isfinite(value))
        value = 0;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return QString::fromLatin1(text, result.ptr - text);
}

// "&HAABBGGRR": our colours hold red in the low byte already, and the
// transparency is the top byte.
QString AssColour(std::uint32_t colour, std::uint8_t alpha)
{
    return QString::asprintf("&H%08X", (std::uint32_t{alpha} << 24) | (colour & 0xFFFFFFu));
}

// ---- Names ----------------------------------------------------------------

// Style names, actors, effects and font names are kept as bytes. Those that
// are UTF-8 are written as such (a page font's name is); in a script read
// in a code page they are decoded with the style's character set; any
// other byte is the character of that value, which is how our reader
// keeps it.
QString NameText(const std::string& bytes, bool codePageScript, int charSet, int codePage)
{
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(raw);
    if (!utf8.hasError())
        return decoded;
    const QString units = QString::fromLatin1(raw);
    return codePageScript ? DecodeWithCharSet(units, charSet, codePage) : units;
}

// A comma would end the field early and a line break the line; a
// semicolon in place of the comma keeps names apart.
QString FieldText(QString text)
{
    text.replace(u',', u';');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The text of a Dialogue line runs to the end of the line.
QString DialogueText(QString text)
{
    text.remove(u'\r');
    text.replace(QStringLiteral("\n"), QStringLiteral("\\N"));
    return text;
}

// ---- The two formats -------------------------------------------------------

QString SubRipScript(CTextSub& source)
{
    CRenderedTextSubtitle& script = *source.Engine();
    QString out;
    int number = 0;
    for (const SSubLine& line : source.lines) {
        if (!line.imageFile.isEmpty() || line.entryIndex < 0 ||
            static_cast<std::size_t>(line.entryIndex) >= script.entries.size())
            continue;
        QString text = SubRipText(script.EntryText(line.entryIndex), script.wrapStyle);
        if (text.isEmpty())
            continue;
        text.replace(u'\n', QLatin1String(LineEnd));
        out += QString::number(++number) + LineEnd;
        out += SubRipTimeText(line.start) + QStringLiteral(" --> ") + SubRipTimeText(line.end) +
               LineEnd;
        out += text + LineEnd + LineEnd;
    }
    return out;
}

QString AssScript(CTextSub& source)
{
    CRenderedTextSubtitle& script = *source.Engine();
    const bool codePageScript =
        std::any_of(script.entries.begin(), script.entries.end(),
                    [](const STSEntry& entry) { return !entry.unicodeText; });
    const int codePage = script.encodingReport.codePage;
    const auto name = [&](const std::string& bytes, int charSet) {
        return FieldText(NameText(bytes, codePageScript, charSet, codePage));
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };

    QString out = QStringLiteral("[Script Info]") + LineEnd;
    out += QStringLiteral("; Written by Tandeo") + LineEnd;
    out += QStringLiteral("ScriptType: v4.00+") + LineEnd;
    if (script.scriptSize.width > 0 && script.scriptSize.height > 0) {
        out += QStringLiteral("PlayResX: %1").arg(script.scriptSize.width) + LineEnd;
        out += QStringLiteral("PlayResY: %1").arg(script.scriptSize.height) + LineEnd;
    }
    out += QStringLiteral("WrapStyle: %1").arg(script.wrapStyle) + LineEnd;
    out += QStringLiteral("ScaledBorderAndShadow: %1")
               .arg(script.scaledBorderAndShadow ? QStringLiteral("yes") : QStringLiteral("no")) +
           LineEnd;
    out += QStringLiteral("Collisions: %1")
               .arg(script.collisions == 1 ? QStringLiteral("Reverse") : QStringLiteral("Normal")) +
           LineEnd;

    out += LineEnd + QStringLiteral("[V4+ Styles]") + LineEnd;
    out += QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                          "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, "
                          "ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
                          "MarginL, MarginR, MarginV, Encoding") +
           LineEnd;
    for (const auto& [styleName, style] : script.styles) {
        const STSStyle& s = *style;
        QStringList fields{name(styleName, s.charSet), name(s.fontName, s.charSet),
                           Number(s.fontSize)};
        for (std::size_t i = 0; i < s.colours.size(); ++i)
            fields << AssColour(s.colours[i], s.alphas[i]);
        fields << flag(s.weight >= 700) << flag(s.italic) << flag(s.underline) << flag(s.strikeOut)
               << Number(s.scaleX) << Number(s.scaleY) << Number(s.spacing)
               << Number(s.angleZ)
               // Ours: 0 outline and shadow, 1 opaque box; the script's: 1 and 3.
               << QString::number(s.borderStyle == 1 ? 3 : 1) << Number(s.outlineX)
               << Number(s.shadowX) << QString::number(s.alignment)
               << QString::number(s.margins.left) << QString::number(s.margins.right)
               << QString::number(s.margins.top) << QString::number(s.charSet);
        out += QStringLiteral("Style: ") + fields.join(u',') + LineEnd;
    }

    out += LineEnd + QStringLiteral("[Events]") + LineEnd;
    out += QStringLiteral(
               "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text") +
           LineEnd;
    for (const SSubLine& line : source.lines) {
        if (!line.imageFile.isEmpty() || line.entryIndex < 0 ||
            static_cast<std::size_t>(line.entryIndex) >= script.entries.size())
            continue;
        const STSEntry& entry = script.entries[static_cast<std::size_t>(line.entryIndex)];
        const int charSet = script.EntryCharSet(line.entryIndex);
        const auto [start, end] = AssTimes(line.start, line.end);
        const QStringList fields{QString::number(entry.layer),
                                 AssTime(start),
                                 AssTime(end),
                                 name(entry.style, charSet),
                                 name(entry.actor, charSet),
                                 QString::number(entry.margins.left),
                                 QString::number(entry.margins.right),
                                 QString::number(entry.margins.top),
                                 name(entry.effect, charSet),
                                 DialogueText(script.EntryText(line.entryIndex))};
        out += QStringLiteral("Dialogue: ") + fields.join(u',') + LineEnd;
    }
    return out;
}

}  // namespace

std::optional<EExportFormat> ExportFormatOfPath(const QString& path)
{
    const QString extension = ExtensionOf(path);
    if (extension.compare(QLatin1String(".srt"), Qt::CaseInsensitive) == 0)
        return EExportFormat::SubRip;
    if (extension.compare(QLatin1String(".ass"), Qt::CaseInsensitive) == 0)
        return EExportFormat::Ass;
    return std::nullopt;
}

QString SubRipText(const QString& text, int wrapStyle)
{
    STextState state;
    state.wrapStyle = wrapStyle;
    CSubRipRows rows;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            // An unclosed brace is no block: it is shown as it stands.
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close >= 0) {
                ReadOverrideBlock(QStringView(text).mid(i + 1, close - i - 1), wrapStyle, state);
                rows.Close(state.wanted);
                i = close;
                continue;
            }
        }
        if (state.drawingLevel > 0)
            continue;
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\\' && (next == u'N' || next == u'n' || next == u'h')) {
            ++i;
            if (next == u'N' || (next == u'n' && state.wrapStyle == 2))
                rows.Break();
            else
                rows.Append(next == u'h' ? QChar(0x00A0) : QChar(u' '), state);
        } else if (c == u'\n') {
            rows.Break();
        } else if (c != u'\r') {
            rows.Append(c, state);
        }
    }
    return rows.Finish();
}

bool ExportSource(CTextSub& source, const QString& path, EExportFormat format, QString& error)
{
    if (!source.Engine()) {
        error = NoScriptToExportReason();
        return false;
    }
    const QString script =
        format == EExportFormat::SubRip ? SubRipScript(source) : AssScript(source);
    QByteArray bytes(Utf8Mark);
    bytes += script.toUtf8();

    // The old file stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = FileNotCreatedReason(file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        error = FileNotWrittenReason(file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = FileNotSavedReason(file.errorString());
        return false;
    }
    return true;
}

}  // namespace tandeo
