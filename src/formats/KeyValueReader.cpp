/*
 * Reads a script of "key=value" lines into a CSimpleTextSubtitle. ReadKeyValueScript walks the
 * file line by line, lowers each key in ASCII and hands the rest of the line to ReadScreenSize,
 * ReadStyle or ReadEvent. Each of these takes comma-separated fields off its own copy of the value
 * with TakeField, TakeInt and TakeFloat. A field that does not read in any of them makes the whole
 * file fail, while unknown keys, comment lines and lines without a key are passed over. Style
 * lines and event lines build names with the same TakeStyleName rule, so an event's two fields
 * name the style that a style line registered.
 */
#include "EmbeddedFonts.h"
#include "ReaderText.h"
#include "Readers.h"
#include "ScriptFields.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace tandeo {

// Scripts of "key=value" lines: a screen size, styles named by two fields,
// event lines of kind "D" and embedded fonts.

namespace {

// Style names combine two fields, the second first: "Main,Top" is "Top_Main".
bool TakeStyleName(QString& value, std::string& name)
{
    QString first;
    QString second;
    // Fails unless two fields can be taken; the first comes off the value before the second, and
    // both are narrowed to bytes.
    if (!TakeField(value, u',', first) || !TakeField(value, u',', second))
        return false;
    name = Narrowed(second) + '_' + Narrowed(first);
    return true;
}

// Negative and not-a-number sizes mean none.
double NotBelowZero(double value)
{
    // A NaN compares false with 0, so it needs its own test to be turned into 0.
    return std::isnan(value) || value < 0 ? 0.0 : value;
}

bool ReadStyle(QString value, CSimpleTextSubtitle& script)
{
    auto style = std::make_unique<STSStyle>();
    std::string name;
    QString fontName;
    if (!TakeStyleName(value, name) || !TakeField(value, u',', fontName) ||
        !TakeFloat(value, u',', style->fontSize))
        return false;
    style->fontName = Narrowed(fontName);
    // Each colour is read as a signed int and cast, so -1 is stored as 0xFFFFFFFF.
    for (std::uint32_t& colour : style->colours) {
        int read = 0;
        if (!TakeInt(value, u',', read))
            return false;
        colour = static_cast<std::uint32_t>(read);
    }
    for (std::uint8_t& alpha : style->alphas) {
        int read = 0;
        if (!TakeInt(value, u',', read))
            return false;
        // Only the low byte is kept: 256 becomes 0 and 300 becomes 44.
        alpha = static_cast<std::uint8_t>(read & 0xFF);
    }
    int bold = 0, italic = 0, underline = 0, strikeOut = 0, blur = 0;
    if (!TakeInt(value, u',', bold) || !TakeInt(value, u',', italic) ||
        !TakeInt(value, u',', underline) || !TakeInt(value, u',', strikeOut) ||
        !TakeInt(value, u',', blur))
        return false;
    // Any non-zero flag counts as set; bold maps to weight 700, otherwise 400.
    style->weight = bold != 0 ? 700 : 400;
    style->italic = italic != 0;
    style->underline = underline != 0;
    style->strikeOut = strikeOut != 0;
    style->edgeBlur = blur != 0 ? 1 : 0;
    double outline = 0, shadow = 0;
    int borderStyle = 0, left = 0, right = 0, vertical = 0, charSet = 0;
    if (!TakeFloat(value, u',', style->scaleX) || !TakeFloat(value, u',', style->scaleY) ||
        !TakeFloat(value, u',', style->spacing) || !TakeFloat(value, u',', style->angleX) ||
        !TakeFloat(value, u',', style->angleY) || !TakeFloat(value, u',', style->angleZ) ||
        !TakeInt(value, u',', borderStyle) || !TakeFloat(value, u',', outline) ||
        !TakeFloat(value, u',', shadow) || !TakeInt(value, u',', style->alignment) ||
        !TakeInt(value, u',', left) || !TakeInt(value, u',', right) ||
        !TakeInt(value, u',', vertical) || !TakeInt(value, u',', charSet))
        return false;
    // The line has one vertical margin, and it is stored in both the second and fourth places.
    style->margins = {left, vertical, right, vertical};
    style->charSet = charSet;
    style->scaleX = NotBelowZero(style->scaleX);
    style->scaleY = NotBelowZero(style->scaleY);
    style->spacing = NotBelowZero(style->spacing);
    // 3 is the opaque box; everything else draws outline and shadow.
    style->borderStyle = borderStyle == 3 ? 1 : 0;
    style->outlineX = style->outlineY = NotBelowZero(outline);
    style->shadowX = style->shadowY = NotBelowZero(shadow);
    // Ownership of the style passes to the script under the joined name.
    script.RegisterStyle(name, std::move(style));
    return true;
}

// "h:mm:ss.ttt," in milliseconds.
std::optional<std::int32_t> TakeTime(QString& value)
{
    int hours = 0, minutes = 0, seconds = 0, thousandths = 0;
    // Each separator ends one part, e.g. "1:02:03.450," gives ((1 * 60 + 2) * 60 + 3) * 1000 + 450
    // = 3723450; a total outside 32 bits makes TimeFromParts return nothing, which fails the
    // event.
    if (!TakeInt(value, u':', hours) || !TakeInt(value, u':', minutes) ||
        !TakeInt(value, u'.', seconds) || !TakeInt(value, u',', thousandths))
        return std::nullopt;
    return TimeFromParts(hours, minutes, seconds, thousandths);
}

bool ReadEvent(QString value, bool unicodeText, CSimpleTextSubtitle& script)
{
    QString kind;
    if (!TakeField(value, u',', kind))
        return false;
    // Lines of any other kind are accepted and add nothing.
    if (kind != u"D")
        return true;
    QString identifier;
    int layer = 0;
    // The identifier is read only to move past it.
    if (!TakeField(value, u',', identifier) || !TakeInt(value, u',', layer))
        return false;
    const std::optional<std::int32_t> start = TakeTime(value);
    if (!start)
        return false;
    const std::optional<std::int32_t> end = TakeTime(value);
    if (!end)
        return false;
    std::string style;
    QString actor;
    int left = 0, right = 0, vertical = 0;
    if (!TakeStyleName(value, style) || !TakeField(value, u',', actor) ||
        !TakeInt(value, u',', left) || !TakeInt(value, u',', right) ||
        !TakeInt(value, u',', vertical))
        return false;
    // Leading asterisks come off the joined name, so the fields "Main,*Top" give "Top_Main".
    style.erase(0, style.find_first_not_of('*'));
    if (EqualsIgnoringAsciiCase(style, "Default"))
        style = "Default";
    // What is left of the value after the vertical margin, commas included, becomes the entry's
    // text.
    script.AddEntry(value, unicodeText, *start, *end, style, Narrowed(actor), std::string(), layer,
                    SMargins{left, vertical, right, vertical}, -1);
    return true;
}

// The size keys give the other side from the usual 4:3 shape when it is
// missing; 1280 x 1024 is the exception.
bool ReadScreenSize(QString value, bool horizontal, CSimpleTextSubtitle& script)
{
    int size = 0;
    // A size that does not read clears both sides and then fails the file.
    if (!TakeInt(value, u',', size)) {
        script.scriptSize = {0, 0};
        return false;
    }
    SSize& screen = script.scriptSize;
    if (horizontal) {
        screen.width = size;
        // Only a missing height is filled in: 640 gives 480, and 1280 gives 1024 rather than 960.
        // The product is taken in 64 bits so that a size near the int limit does not overflow.
        if (screen.height <= 0)
            screen.height = size == 1280 ? 1024 : static_cast<int>(std::int64_t(size) * 3 / 4);
        return true;
    }
    screen.height = size;
    // A width already set by an earlier horizontal key is kept; otherwise 480 gives 640 and 1024
    // gives 1280.
    if (screen.width <= 0) {
        const std::int64_t width = size == 1024 ? 1280 : std::int64_t(size) * 4 / 3;
        // A height this large leaves no width that fits.
        if (width > std::numeric_limits<std::int32_t>::max() ||
            width < std::numeric_limits<std::int32_t>::min()) {
            script.scriptSize = {0, 0};
            return false;
        }
        screen.width = static_cast<int>(width);
    }
    return true;
}

}  // namespace

// The trailing int is not used by this reader.
bool ReadKeyValueScript(CTextFile& file, CSimpleTextSubtitle& script, int)
{
    // Unicode text also trims Unicode spaces, and the flag is passed on to each entry.
    const bool unicodeText = file.HasUnicodeEncoding();
    QString raw;
    while (file.ReadLine(raw)) {
        QString value = TrimmedLine(raw, unicodeText).toString();
        // Blank lines and lines starting with ";" are comments.
        if (value.isEmpty() || value.front() == u';')
            continue;
        QString field;
        if (!TakeField(value, u'=', field))
            continue;
        // Keys match in any ASCII case, so "Style" and "STYLE" both reach ReadStyle.
        const QString key = AsciiLowered(field);
        if (key == u"version") {
            // The number is not used, and a version that does not read
            // changes nothing.
            double version = 0;
            TakeFloat(value, u',', version);
        } else if (key == u"screenhorizontal" || key == u"screenvertical") {
            if (!ReadScreenSize(value, key == u"screenhorizontal", script))
                return false;
        } else if (key == u"style") {
            if (!ReadStyle(value, script))
                return false;
        } else if (key == u"line") {
            if (!ReadEvent(value, unicodeText, script))
                return false;
        } else if (key == u"fontname") {
            // The value of a fontname line is not read here; the file itself goes to
            // InstallEmbeddedFonts.
            InstallEmbeddedFonts(file);
        }
    }
    // A file with styles or a screen size but no "D" event still fails.
    return !script.entries.empty();
}

}  // namespace tandeo
