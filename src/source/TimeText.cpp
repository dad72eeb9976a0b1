/*
 * Formats millisecond times in three text forms and parses the list's HH:MM:SS:cc form back into
 * milliseconds.
 */
#include "TimeText.h"

#include <algorithm>

namespace tandeo {

QString TimeText(std::uint32_t ms)
{
    // Hours are not wrapped; two digits is only the minimum width, so 100 hours gives
    // "100:00:00:00".
    const std::uint32_t s = ms / 1000;
    return QString::asprintf("%02u:%02u:%02u:%02u", s / 3600, s % 3600 / 60, s % 60,
                             ms % 1000 / 10);
}

QString ClockText(std::uint32_t ms)
{
    const std::uint32_t s = ms / 1000;
    return QString::asprintf("%u:%02u:%02u.%03u", s / 3600, s % 3600 / 60, s % 60, ms % 1000);
}

namespace {

// The leading digits of `text` as a number; 0 without any.
std::uint32_t LeadingNumber(const QString& text)
{
    std::uint32_t value = 0;
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint32_t>(c.unicode() - '0');
        // Stops before overflow: a value of at most 100000000 that takes one more digit stays
        // below 2^32.
        if (value > 100000000)
            break;
    }
    return value;
}

}  // namespace

std::uint32_t TimeFromText(const QString& text)
{
    // A last pair that does not start with a digit gives 0 hundredths.
    const std::uint32_t hundredths = LeadingNumber(text.right(2));
    // HH:MM:SS:FF with two digits each; FF, a frame count, is 00 here.
    const QString whole = text.left(text.size() - 2) + "00";
    std::uint32_t ms = 0;
    bool form = whole.size() == 11;
    for (int i = 0; form && i < 11; ++i)
        form = (i % 3 == 2) ? whole[i] == QChar(':')
                            : (whole[i] >= QChar('0') && whole[i] <= QChar('9'));
    // "00:01:23:45" gives hundredths 45 and whole "00:01:23:00", so ((0·60+1)·60+23)·1000 = 83000
    // and the result is 83450. "1:23" fails the form and gives 0 + 10·23 = 230.
    if (form) {
        const auto field = [&whole](int at) { return LeadingNumber(whole.mid(at, 2)); };
        ms = ((field(0) * 60 + field(3)) * 60 + field(6)) * 1000;
    }
    return ms + 10 * hundredths;
}

QString SubRipTimeText(std::int32_t ms)
{
    // For example, 3723004 ms gives "01:02:03,004".
    const std::int64_t t = std::max<std::int32_t>(ms, 0);
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", static_cast<long long>(t / 3600000),
                             static_cast<long long>(t / 60000 % 60),
                             static_cast<long long>(t / 1000 % 60),
                             static_cast<long long>(t % 1000));
}

}  // namespace tandeo
