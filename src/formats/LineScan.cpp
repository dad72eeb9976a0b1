/*
 * Implements CLineScan. Each reader skips white space where the C library would, reads one item at
 * Pos and, on success, moves Pos past it and counts it. On failure it sets Stopped and leaves Pos
 * where it was, so every later call returns at once. Integers go through ReadSign and ReadDigitRun
 * with a limit, while reals are first measured by FloatLength and then parsed with
 * std::from_chars.
 */
#include "LineScan.h"

#include "platform/DigitRun.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tandeo {

namespace {

// lower must be a lower-case ASCII letter, since its upper-case form is worked out from it.
bool IsAsciiLetter(QChar c, char lower)
{
    return c.unicode() == char16_t(lower) || c.unicode() == char16_t(lower - 'a' + 'A');
}

template <typename T> bool ParseFinite(QStringView digits, T& value)
{
    // FloatLength admits only ASCII signs, digits, '.' and 'e', so narrowing each unit loses
    // nothing.
    std::string narrow;
    narrow.reserve(static_cast<std::size_t>(digits.size()));
    for (QChar c : digits)
        narrow.push_back(static_cast<char>(c.unicode()));
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    // std::from_chars takes no leading '+', so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    T parsed{};
    const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    // The whole extent must parse; a value out of range for T fails from_chars, and a non-finite
    // result is refused as well.
    if (error != std::errc() || end != last || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

}  // namespace

void CLineScan::SkipSpace()
{
    while (Pos < Text.size() && IsCSpace(Text[Pos]))
        ++Pos;
}

bool CLineScan::Digit(qsizetype at) const
{
    return at < Text.size() && Text.utf16()[at] >= u'0' && Text.utf16()[at] <= u'9';
}

CLineScan& CLineScan::Int(std::int32_t& value)
{
    if (Stopped)
        return *this;
    SkipSpace();
    bool negative = false;
    // Every digit is consumed; a value out of range stops the scan.
    constexpr std::uint64_t Limit = std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    const SDigitRun run = ReadDigitRun(Text, ReadSign(Text, Pos, negative), 10, Limit + 1);
    const std::int64_t signedValue =
        negative ? -std::int64_t(run.magnitude) : std::int64_t(run.magnitude);
    if (!run.any || signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max()) {
        Stopped = true;
        return *this;
    }
    value = static_cast<std::int32_t>(signedValue);
    Pos = run.end;
    ++Stored;
    return *this;
}

CLineScan& CLineScan::Hex(std::uint32_t& value)
{
    if (Stopped)
        return *this;
    SkipSpace();
    bool negative = false;
    qsizetype at = ReadSign(Text, Pos, negative);
    // "0x" is skipped only when a hex digit follows it, so "0xg" reads as 0 and leaves Pos at the
    // "x".
    if (at + 2 < Text.size() && Text[at] == u'0' && IsAsciiLetter(Text[at + 1], 'x') &&
        DigitValue(Text[at + 2], 16) >= 0)
        at += 2;
    const SDigitRun run = ReadDigitRun(Text, at, 16, std::numeric_limits<std::uint32_t>::max());
    // A run marked capped stops the scan rather than storing a cut-down value.
    if (!run.any || run.capped) {
        Stopped = true;
        return *this;
    }
    at = run.end;
    // Like the C library, a minus sign negates in unsigned arithmetic.
    const auto bits = static_cast<std::uint32_t>(run.magnitude);
    // So "-1" stores 0xFFFFFFFF.
    value = negative ? static_cast<std::uint32_t>(0u - bits) : bits;
    Pos = at;
    ++Stored;
    return *this;
}

qsizetype CLineScan::FloatLength() const
{
    qsizetype at = Pos;
    if (at < Text.size() && (Text[at] == u'+' || Text[at] == u'-'))
        ++at;
    const qsizetype mantissa = at;
    while (Digit(at))
        ++at;
    // At least one digit is needed before or after the point: "." alone measures 0, while ".5" and
    // "5." measure 2.
    bool anyDigit = at > mantissa;
    if (at < Text.size() && Text[at] == u'.') {
        ++at;
        const qsizetype fraction = at;
        while (Digit(at))
            ++at;
        anyDigit = anyDigit || at > fraction;
    }
    if (!anyDigit)
        return 0;
    if (at < Text.size() && IsAsciiLetter(Text[at], 'e')) {
        qsizetype exponent = at + 1;
        if (exponent < Text.size() && (Text[exponent] == u'+' || Text[exponent] == u'-'))
            ++exponent;
        // An exponent counts only with a digit: "1e+5" measures 4, while "1e" and "1e+" measure 1.
        if (Digit(exponent)) {
            at = exponent;
            while (Digit(at))
                ++at;
        }
    }
    return at - Pos;
}

template <typename T> CLineScan& CLineScan::Real(T& value)
{
    if (Stopped)
        return *this;
    SkipSpace();
    const qsizetype length = FloatLength();
    if (length == 0 || !ParseFinite(Text.mid(Pos, length), value)) {
        Stopped = true;
        return *this;
    }
    Pos += length;
    ++Stored;
    return *this;
}

CLineScan& CLineScan::Float(float& value)
{
    return Real(value);
}

CLineScan& CLineScan::Double(double& value)
{
    return Real(value);
}

CLineScan& CLineScan::Char(QChar& value)
{
    if (Stopped)
        return *this;
    // Char skips no white space, and at the end of the text it stops the scan.
    if (Pos >= Text.size()) {
        Stopped = true;
        return *this;
    }
    value = Text[Pos++];
    ++Stored;
    return *this;
}

CLineScan& CLineScan::Match(const char* literal)
{
    for (; !Stopped && *literal; ++literal) {
        // A space matches zero or more white-space units; any other character must match one unit
        // exactly, and a mismatch stops the scan at that unit.
        if (*literal == ' ') {
            SkipSpace();
        } else if (Pos < Text.size() && Text[Pos] == QChar(char16_t(*literal))) {
            ++Pos;
        } else {
            Stopped = true;
        }
    }
    return *this;
}

}  // namespace tandeo
