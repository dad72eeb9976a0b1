#pragma once
// Where a line picture goes on the video frame: against the top or left
// border for the first source, the bottom or right border for the second,
// along the border by the alignment, unless the line has its own position.

#include "Direction.h"
#include "SubBase.h"

#include <QPoint>
#include <QSize>

namespace tandeo {

// The top-left corner of a picture of `size` for the request's video size.
// `offset` is the distance from the border; `firstSource` is set for the
// top/left source.
QPoint PlaceLineImage(QSize size, const SLineRequest& request, int offset, bool firstSource,
                      EDirection direction, EAlignment alignment);

}  // namespace tandeo
