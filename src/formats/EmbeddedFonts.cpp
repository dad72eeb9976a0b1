/*
 * Reads a script's encoded font block line by line and splits it into one encoded text per font at
 * each fontname line. Each text is decoded four characters to three bytes, and the bytes go to the
 * platform font installer. Lines are trimmed of ASCII blanks and joined without separators, so
 * line breaks inside a font do not change its data.
 */
#include "EmbeddedFonts.h"

#include "platform/FontInstall.h"

#include <QStringList>

#include <cstdint>

namespace tandeo {

namespace {

bool IsBlankByte(char c)
{
    // Matches space and the control characters from tab through carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string Trimmed(const std::string& line)
{
    std::size_t first = 0;
    std::size_t last = line.size();
    while (first < last && IsBlankByte(line[first]))
        ++first;
    while (last > first && IsBlankByte(line[last - 1]))
        --last;
    return line.substr(first, last - first);
}

bool IsHeaderNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '+';
}

// The six bits a character stands for; characters outside the encoding
// wrap instead of failing, which the masks below keep harmless.
std::uint32_t SixBits(char c)
{
    // '!' (33) gives 0. A byte below 33 wraps to a large value, and the masks in DecodeFontData
    // plus the final cut to eight bits drop its excess bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 33u;
}

}  // namespace

bool IsSectionHeader(const std::string& line)
{
    if (line.size() < 3 || line.front() != '[' || line.back() != ']')
        return false;
    // Only the characters between the brackets are checked; the minimum size of 3 keeps the name
    // non-empty.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (!IsHeaderNameChar(line[i]))
            return false;
    }
    return true;
}

std::vector<QByteArray> ReadEmbeddedFontBlock(CTextFile& file)
{
    std::vector<QByteArray> fonts;
    QByteArray font;
    std::string line;
    for (;;) {
        // Remembered so that a section header can be pushed back for the caller to read.
        const std::int64_t lineStart = file.GetPosition();
        if (!file.ReadLineNarrow(line))
            break;
        line = Trimmed(line);
        if (line.empty())
            break;
        if (IsSectionHeader(line)) {
            // The next section belongs to the script, not to the fonts.
            file.Seek(lineStart, ESeekOrigin::Start);
            break;
        }
        // Each fontname line closes the font before it. Lines before the first fontname line are
        // gathered the same way and kept as a font of their own.
        if (line.starts_with("fontname:")) {
            if (!font.isEmpty())
                fonts.push_back(font);
            font.clear();
            continue;
        }
        font.append(line.data(), static_cast<qsizetype>(line.size()));
    }
    // The last font has no fontname line after it, so it is pushed here.
    if (!font.isEmpty())
        fonts.push_back(font);
    return fonts;
}

void InstallEmbeddedFonts(CTextFile& file)
{
    // A font that cannot be used is skipped; the script reads on.
    for (const QByteArray& font : ReadEmbeddedFontBlock(file))
        InstallFontData(font);
}

bool DecodeFontData(const QByteArray& encoded, QByteArray& decoded)
{
    decoded.clear();
    const qsizetype length = encoded.size();
    // A single leftover character carries only six bits, which is not enough for a byte, so that
    // length is refused.
    if (length == 0 || length % 4 == 1)
        return false;
    const qsizetype tail = length % 4;
    // Each full group gives three bytes, and a tail of two or three characters gives one or two;
    // ten characters therefore reserve 2*3+1 = 7 bytes.
    decoded.reserve(length / 4 * 3 + (tail == 0 ? 0 : tail - 1));
    const char* text = encoded.constData();
    auto byte = [](std::uint32_t value) { return static_cast<char>(value & 0xFFu); };
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        const std::uint32_t a = SixBits(text[i]), b = SixBits(text[i + 1]);
        const std::uint32_t c = SixBits(text[i + 2]), d = SixBits(text[i + 3]);
        // With six-bit values 1, 2, 3 and 4, the group gives the bytes 4, 32 and 196.
        decoded.append(byte((a << 2) | ((b >> 4) & 3u)));
        decoded.append(byte((b << 4) | ((c >> 2) & 15u)));
        decoded.append(byte((c << 6) | (d & 63u)));
    }
    if (tail >= 2) {
        const std::uint32_t a = SixBits(text[i]), b = SixBits(text[i + 1]);
        decoded.append(byte((a << 2) | ((b >> 4) & 3u)));
        if (tail == 3) {
            const std::uint32_t c = SixBits(text[i + 2]);
            decoded.append(byte((b << 4) | ((c >> 2) & 15u)));
        }
    }
    return true;
}

bool InstallFontData(const QByteArray& encoded)
{
    QByteArray font;
    if (!DecodeFontData(encoded, font))
        return false;
    QStringList families;
    // The family names the installer fills in are not used here.
    return InstallFontFromMemory(font, families);
}

}  // namespace tandeo
