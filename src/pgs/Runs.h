#pragma once
// Where a run of equal values ends: the scans of the palette reduction and
// of the object coding spend much of their time in long runs of
// transparent pixels, and the rest in runs of a pixel or two.

#include <QRgb>

#include <cstdint>

namespace tandeo {

// From `from` on, the end of a run longer than a few values.
int LongRunEnd(const std::uint8_t* row, int from, int end, std::uint8_t value);
int LongRunEnd(const QRgb* row, int from, int end, QRgb value);

// The first index from `from` (inclusive) up to `end` whose value differs
// from `value`, or `end`.
template <class T> inline int RunEnd(const T* row, int from, int end, T value)
{
    constexpr int ShortRun = 8;
    const int near = end - from > ShortRun ? from + ShortRun : end;
    while (from < near && row[from] == value)
        ++from;
    return from < near || from == end ? from : LongRunEnd(row, from, end, value);
}

}  // namespace tandeo
