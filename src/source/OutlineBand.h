#pragma once
// The band a round pen of a radius paints along the edges of a coverage:
// within reach of the covered part from outside and from inside alike.
// A pixel of coverage c has the edge about 0.5 - c beyond its centre, so a
// pixel d away lies about d + 0.5 - c from the edge and the pen covers
// r + 0.5 minus that of it: c + r - d. The largest over the pixels within
// reach is exact for edges along the rows and columns, and close for any
// other. The outside reach grows the coverage, the inside reach grows its
// complement, and the band is the smaller of the two.

#include <cstdint>

namespace tandeo {

// `coverage` holds `height` rows of `width` bytes, `stride` bytes apart;
// `band` receives `height` rows of `width` bytes, packed.
void OutlineBand(const std::uint8_t* coverage, int width, int height, int stride, double radius,
                 std::uint8_t* band);

}  // namespace tandeo
