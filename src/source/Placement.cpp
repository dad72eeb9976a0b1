/*
 * Gives both request positions as is when set; otherwise the picture sits `offset` from its
 * source's border. Auto counts as vertical when the picture is at least as tall as it is wide. A
 * single position overrides only its own axis.
 */
#include "Placement.h"

#include "pgs/VideoFormats.h"

namespace tandeo {

QPoint PlaceLineImage(QSize size, const SLineRequest& request, int offset, bool firstSource,
                      EDirection direction, EAlignment alignment)
{
    const SVideoSize& frame = VideoSizeAt(request.videoSizeIndex);
    const int W = frame.Width;
    const int H = frame.Height;
    const int w = size.width();
    const int h = size.height();
    if (request.posX != 0 && request.posY != 0)
        return {request.posX, request.posY};

    const bool vertical =
        direction == EDirection::Vertical || (direction == EDirection::Auto && h >= w);
    // For example, length 1920 and extent 400 give 760 for Center, 1328 for Far (ending at 90%),
    // and 192 otherwise (10% in).
    auto along = [alignment](int length, int extent) {
        if (alignment == EAlignment::Center)
            return (length - extent) / 2;
        if (alignment == EAlignment::Far)
            return static_cast<int>(0.9 * length) - extent;
        return static_cast<int>(0.1 * length);
    };
    int x = 0;
    int y = 0;
    if (vertical) {
        x = firstSource ? offset : W - w - offset;
        y = along(H, h);
    } else {
        y = firstSource ? offset : H - h - offset;
        x = along(W, w);
    }
    // For the second source, a lone position counts from the far border across the line: posY 50
    // on a horizontal picture 40 high in a 1080 frame gives y = 990.
    if (request.posX != 0)
        x = vertical && !firstSource ? W - request.posX - w : request.posX;
    if (request.posY != 0)
        y = vertical || firstSource ? request.posY : H - request.posY - h;
    return {x, y};
}

}  // namespace tandeo
