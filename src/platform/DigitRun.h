#pragma once
// The one scanner of integer digits that every reader of numbers shares:
// settings, script fields, override tags and the grid's typed values each
// take the run and decide for themselves what a sign, an empty run or a
// value out of their range means.

#include <QStringView>

#include <cstdint>
#include <limits>

namespace tandeo {

// The value of a digit in `base` (10 or 16, ASCII only, either case), or -1.
inline int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

struct SDigitRun {
    std::uint64_t magnitude = 0;  // the digits' value, at most the cap
    qsizetype end = 0;            // just past the last digit
    bool any = false;             // at least one digit
    bool capped = false;          // the digits spell more than the cap
};

// Every digit of `base` from `at` on. The magnitude stops at `cap`, so any
// number of digits is safe; the run still goes to the last digit.
inline SDigitRun ReadDigitRun(QStringView text, qsizetype at, int base,
                              std::uint64_t cap = std::numeric_limits<std::uint64_t>::max())
{
    SDigitRun run;
    const auto radix = static_cast<std::uint64_t>(base);
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0)
            break;
        run.any = true;
        const auto d = static_cast<std::uint64_t>(digit);
        if (run.capped || run.magnitude > (cap - d) / radix) {
            run.magnitude = cap;
            run.capped = true;
        } else {
            run.magnitude = run.magnitude * radix + d;
        }
    }
    run.end = at;
    return run;
}

// An optional "+" or "-" at `at`: sets `negative` and returns where the
// digits start.
inline qsizetype ReadSign(QStringView text, qsizetype at, bool& negative)
{
    negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    return at;
}

}  // namespace tandeo
