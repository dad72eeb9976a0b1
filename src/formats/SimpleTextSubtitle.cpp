/*
 * Keeps a script's entries and named styles and gives them to their users in a settled form.
 * AddEntry normalises each entry's text and style name as it is read. RegisterStyle resolves
 * clashes between styles of the same name by renaming the older one. After reading,
 * EnsureDefaultStyle and then ReplaceUnknownStyles leave every entry naming a style in the map.
 * ResolveStyle, EntryCharSet and EntryText then look up an entry's effective style and decode its
 * text, and may add Default if it is still missing.
 */
#include "SimpleTextSubtitle.h"

#include "CharSets.h"
#include "Numbers.h"
#include "ReaderText.h"
#include "platform/MessageTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace tandeo {

namespace {

const std::string DefaultStyleName = "Default";

// The next free numbered name for a style that has to make room: "Sign10"
// goes to "Sign11", "Default" to "Default2".
std::string FreeNumberedName(const std::string& name, const CSTSStyleMap& styles)
{
    // The trailing digit run is split off first: "Sign10" gives "Sign" and 10, so the search
    // starts at "Sign11" and counts up until the map lacks the name. At most nine digits keep
    // std::stoll in range; "x1234567890" keeps its digits in the base and first tries
    // "x12345678902".
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    std::string base = name;
    long long n = 1;
    const std::size_t run = name.size() - digits;
    // A run too long for a number is part of the base.
    if (run > 0 && run <= 9) {
        base = name.substr(0, digits);
        n = std::stoll(name.substr(digits));
    }
    for (long long k = n + 1;; ++k) {
        std::string candidate = base + std::to_string(k);
        if (styles.find(candidate) == styles.end())
            return candidate;
    }
}

}  // namespace

void STSStyle::ResetToDefaults()
{
    // Red is the low byte, so primary 0xFFFFFF is white and secondary 0x00FFFF is yellow; the
    // shadow starts half transparent at 0x80, and positionBase 2 defers to the Default style.
    margins = {20, 20, 20, 20};
    alignment = 2;
    borderStyle = 0;
    outlineX = outlineY = 2.0;
    shadowX = shadowY = 3.0;
    colours = {0xFFFFFF, 0x00FFFF, 0, 0};
    alphas = {0, 0, 0, 0x80};
    charSet = 1;
    fontName = "Arial";
    fontSize = 24.0;
    scaleX = scaleY = 100.0;
    spacing = 0.0;
    weight = 700;
    italic = underline = strikeOut = false;
    edgeBlur = 0;
    gaussBlur = 0.0;
    angleZ = angleX = angleY = 0.0;
    shearX = shearY = 0.0;
    positionBase = 2;
}

bool SameFont(const STSStyle& a, const STSStyle& b)
{
    // Doubles are compared exactly, so sizes 24.0 and 24.000001 make different fonts.
    return a.charSet == b.charSet && a.fontName == b.fontName && a.fontSize == b.fontSize &&
           a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.spacing == b.spacing &&
           a.weight == b.weight && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.angleZ == b.angleZ && a.angleX == b.angleX &&
           a.angleY == b.angleY;
}

bool SameStyle(const STSStyle& a, const STSStyle& b)
{
    // RegisterStyle uses this to tell a repeated definition from a different style that must move
    // the stored one to a numbered name.
    return a.margins == b.margins && a.alignment == b.alignment && a.borderStyle == b.borderStyle &&
           a.outlineX == b.outlineX && a.outlineY == b.outlineY && a.shadowX == b.shadowX &&
           a.shadowY == b.shadowY && a.colours == b.colours && a.alphas == b.alphas &&
           a.edgeBlur == b.edgeBlur && a.gaussBlur == b.gaussBlur &&
           a.positionBase == b.positionBase && SameFont(a, b);
}

void ToFontDescription(const STSStyle& style, SFontDescription& out)
{
    // Only the low byte of the character set fits, so 0x1A2 becomes 0xA2; the face name is cut to
    // 31 bytes of the std::string.
    out.charSet = static_cast<std::uint8_t>(style.charSet & 0xFF);
    out.faceName = style.fontName.substr(0, 31);
    // Scripts can ask for any size, "inf" included; the height stays a number.
    out.height = SaturatedInt(style.fontSize + 0.5);
    out.weight = style.weight;
    out.italic = style.italic ? 255 : 0;
    out.underline = style.underline ? 255 : 0;
    out.strikeOut = style.strikeOut ? 255 : 0;
}

void CSimpleTextSubtitle::Clear()
{
    // Name, path, script size, wrap style and reader name are left as they are; ReadScript resets
    // readerName and readFailure itself.
    entries.clear();
    styles.clear();
    videoSize = {};
    frameRate = 0;
    framesPerSecond = 0;
    readWarnings.clear();
    unknownStyles.clear();
}

void CSimpleTextSubtitle::WarnAtLine(int line, const char* what)
{
    readWarnings.push_back(ReadWarningText(line, QString::fromUtf8(what)));
}

std::optional<std::int32_t> CSimpleTextSubtitle::ClampedReadTime(std::int64_t time, int line)
{
    // Times beyond 32 bits are refused rather than clamped; only negative times are clamped, to 0.
    if (time > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    if (time >= 0)
        return static_cast<std::int32_t>(time);
    const QString warning = NegativeTimeWarning(line);
    // Only the last warning is compared, so a negative start and a negative end on the same line
    // give one warning.
    if (readWarnings.empty() || readWarnings.back() != warning)
        readWarnings.push_back(warning);
    return 0;
}

void CSimpleTextSubtitle::AddEntry(const QString& text, bool unicodeText, std::int32_t start,
                                   std::int32_t end, const std::string& style,
                                   const std::string& actor, const std::string& effect,
                                   std::int32_t layer, const SMargins& margins,
                                   std::int32_t readOrder)
{
    // Trimming comes before carriage returns are removed, so "a\r\nb" is stored as "a\Nb". Text of
    // only white space, or a start after the end, adds nothing; a start equal to the end is kept.
    QString stored = TrimmedLine(text, unicodeText).toString();
    if (stored.isEmpty() || start > end)
        return;
    stored.remove(QChar('\r'));
    stored.replace(QChar('\n'), QStringLiteral("\\N"));

    std::string styleName = style.empty() ? DefaultStyleName : style;
    // Stars are cut after the Default substitution, so "**Sign" becomes "Sign" and a name of only
    // stars becomes empty.
    const std::size_t stars = styleName.find_first_not_of('*');
    styleName.erase(0, stars == std::string::npos ? styleName.size() : stars);

    STSEntry entry;
    entry.text = std::move(stored);
    entry.unicodeText = unicodeText;
    entry.style = std::move(styleName);
    entry.actor = actor;
    entry.effect = effect;
    entry.margins = margins;
    entry.layer = layer;
    entry.start = start;
    entry.end = end;
    // By default an entry's readOrder is its index at insertion; a reader can pass its own order
    // instead.
    entry.readOrder = readOrder < 0 ? static_cast<std::int32_t>(entries.size()) : readOrder;
    entries.push_back(std::move(entry));
}

void CSimpleTextSubtitle::RegisterStyle(std::string name, std::unique_ptr<STSStyle> style)
{
    if (!style)
        return;
    if (name.empty())
        name = DefaultStyleName;
    // With two different "Sign" styles, the first moves to "Sign2" along with the entries read so
    // far, and the later one takes "Sign" for entries read afterwards. An identical repeat is
    // dropped and the stored style kept.
    const auto found = styles.find(name);
    if (found == styles.end()) {
        styles.emplace(std::move(name), std::move(style));
        return;
    }
    if (SameStyle(*found->second, *style))
        return;

    const std::string moved = FreeNumberedName(name, styles);
    std::unique_ptr<STSStyle> old = std::move(found->second);
    styles.erase(found);
    styles.emplace(moved, std::move(old));
    for (STSEntry& entry : entries) {
        if (entry.style == name)
            entry.style = moved;
    }
    styles.emplace(std::move(name), std::move(style));
}

STSStyle* CSimpleTextSubtitle::EnsureDefaultStyle(std::int32_t charSet)
{
    const auto found = styles.find(DefaultStyleName);
    if (found != styles.end()) {
        // The flag records whether the last call had to invent Default; a script that defines its
        // own clears it.
        defaultStyleGenerated = false;
        return found->second.get();
    }
    // An invented Default has every default field except the character set the caller gives.
    auto style = std::make_unique<STSStyle>();
    style->charSet = charSet;
    STSStyle* stored = style.get();
    styles.emplace(DefaultStyleName, std::move(style));
    defaultStyleGenerated = true;
    return stored;
}

void CSimpleTextSubtitle::ReplaceUnknownStyles()
{
    unknownStyles.clear();
    std::set<std::string> reported;
    for (STSEntry& entry : entries) {
        if (styles.find(entry.style) != styles.end())
            continue;
        // `reported` lists each missing name once, however many entries use it.
        if (reported.insert(entry.style).second)
            unknownStyles.push_back(entry.style);
        entry.style = DefaultStyleName;
    }
}

bool CSimpleTextSubtitle::ResolveStyle(int index, STSStyle& out)
{
    const STSEntry& entry = entries.at(static_cast<std::size_t>(index));
    const auto own = styles.find(entry.style);
    // Default is looked up before anything can create it, so hadDefault is true only for a Default
    // the script already had; a Default invented below gets character set 1.
    const auto defaultStyle = styles.find(DefaultStyleName);
    const bool hadDefault = defaultStyle != styles.end();
    const STSStyle* chosen = nullptr;
    if (own != styles.end())
        chosen = own->second.get();
    else if (hadDefault)
        chosen = defaultStyle->second.get();
    else
        chosen = EnsureDefaultStyle(1);
    if (!chosen)
        return false;
    out = *chosen;
    // positionBase 2 takes Default's value; it stays 2 when Default's own is 2 or when Default had
    // to be created.
    if (out.positionBase == 2 && hadDefault)
        out.positionBase = defaultStyle->second->positionBase;
    return true;
}

std::int32_t CSimpleTextSubtitle::EntryCharSet(int index)
{
    STSStyle style;
    // ResolveStyle may add a Default style, and an index outside the entries throws
    // std::out_of_range from at().
    ResolveStyle(index, style);
    return style.charSet;
}

QString CSimpleTextSubtitle::EntryText(int index)
{
    const STSEntry& entry = entries.at(static_cast<std::size_t>(index));
    if (entry.unicodeText)
        return entry.text;
    // Byte-valued text is decoded with the entry's resolved character set and the code page from
    // the file's encoding report.
    return DecodeScriptText(entry.text, EntryCharSet(index), encodingReport.codePage);
}

}  // namespace tandeo
