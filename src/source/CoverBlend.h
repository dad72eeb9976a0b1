#pragma once
// Painting by coverage: every pixel whose coverage is not 0 gets the
// premultiplied colour `table[coverage]` laid over it (source over).

#include <QRgb>

#include <cstdint>

namespace tandeo {

// `pixels` are premultiplied ARGB; `cover` holds `count` coverages.
void BlendCovered(QRgb* pixels, const std::uint8_t* cover, int count, const QRgb* table);

// Premultiplied pixels made straight (qUnpremultiply), in place.
void UnpremultiplyRow(QRgb* pixels, int count);

}  // namespace tandeo
