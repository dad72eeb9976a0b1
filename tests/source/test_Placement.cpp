/*
 * Checks where PlaceLineImage puts a line's picture in the video frame. Each table row gives the
 * frame size index, picture size, border offset, source (First), direction and alignment, and the
 * expected top-left corner. An explicit position in the request overrides the computed corner on
 * its own axis.
 */
#include "source/Placement.h"

#include <gtest/gtest.h>

namespace tandeo {

// Auto direction counts a square or taller picture as vertical. The 100 x 300 picture goes to the
// right border at x = 1920 - 50 - 100 = 1770, centred at y = (1080 - 300) / 2 = 390.
TEST(Placement, CornersByDirectionAlignmentAndSource)
{
    // First picks the top (or left) border, otherwise the bottom (or right). Offset is the
    // distance from that border. Near and Far sit at 10 % and 90 % of the frame: 192, and 1728 -
    // 600 = 1128.
    struct Case {
        const char* Name;
        int VideoSize;
        QSize Picture;
        int Offset;
        bool First;
        EDirection Direction;
        EAlignment Alignment;
        int PosX, PosY;
        QPoint Corner;
    } cases[] = {
        // clang-format off
        {"bottom, centred", 0, {600, 80}, 100, false, EDirection::Horizontal, EAlignment::Center, 0, 0, {660, 900}},
        {"top, centred", 0, {600, 80}, 100, true, EDirection::Horizontal, EAlignment::Center, 0, 0, {660, 100}},
        {"near edge at 10 %", 0, {600, 80}, 100, false, EDirection::Horizontal, EAlignment::Near, 0, 0, {192, 900}},
        {"far edge at 90 %", 0, {600, 80}, 100, false, EDirection::Horizontal, EAlignment::Far, 0, 0, {1128, 900}},
        {"unknown alignment is near", 0, {600, 80}, 100, false, EDirection::Horizontal, static_cast<EAlignment>(7), 0, 0, {192, 900}},
        {"odd width rounds down", 0, {601, 80}, 100, true, EDirection::Horizontal, EAlignment::Center, 0, 0, {659, 100}},
        {"auto, tall picture, right border", 0, {100, 300}, 50, false, EDirection::Auto, EAlignment::Center, 0, 0, {1770, 390}},
        {"auto, square picture is vertical", 0, {200, 200}, 50, true, EDirection::Auto, EAlignment::Near, 0, 0, {50, 108}},
        {"auto, wide picture is horizontal", 0, {300, 100}, 50, true, EDirection::Auto, EAlignment::Far, 0, 0, {1428, 50}},
        {"vertical, left border, far", 0, {100, 300}, 40, true, EDirection::Vertical, EAlignment::Far, 0, 0, {40, 672}},
        {"720 x 576 frame", 4, {300, 60}, 30, false, EDirection::Horizontal, EAlignment::Center, 0, 0, {210, 486}},
        {"both explicit", 0, {600, 80}, 100, false, EDirection::Horizontal, EAlignment::Center, 33, 44, {33, 44}},
        {"explicit x keeps y", 0, {600, 80}, 100, false, EDirection::Horizontal, EAlignment::Center, 50, 0, {50, 900}},
        {"explicit y, bottom source, from the bottom", 0, {600, 80}, 100, false, EDirection::Horizontal, EAlignment::Center, 0, 60, {660, 940}},
        {"explicit y, top source", 0, {600, 80}, 100, true, EDirection::Horizontal, EAlignment::Center, 0, 60, {660, 60}},
        {"explicit x, vertical second source, from the right", 0, {100, 300}, 50, false, EDirection::Vertical, EAlignment::Center, 70, 0, {1750, 390}},
        {"explicit y, vertical picture", 0, {100, 300}, 50, false, EDirection::Vertical, EAlignment::Center, 0, 70, {1770, 70}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SLineRequest request;
        request.videoSizeIndex = c.VideoSize;
        // Zero in posX or posY means no explicit position on that axis. An explicit posY of 60 for
        // a bottom source counts from the bottom: 1080 - 60 - 80 = 940.
        request.posX = c.PosX;
        request.posY = c.PosY;
        // Bottom centred at size 0 gives x = (1920 - 600) / 2 = 660 and y = 1080 - 100 - 80 = 900.
        EXPECT_EQ(PlaceLineImage(c.Picture, request, c.Offset, c.First, c.Direction, c.Alignment),
                  c.Corner)
            << c.Name;
    }
}

}  // namespace tandeo
