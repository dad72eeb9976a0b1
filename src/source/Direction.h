#pragma once
// How a page's line pictures sit on the frame: the border they are placed
// against and where along it. The values are those the settings store.

#include <cstdint>

namespace tandeo {

enum class EDirection : std::int32_t {
    Horizontal = 0,  // against the top or bottom border
    Vertical = 1,    // against the left or right border
    Auto = 2,        // vertical for a picture at least as tall as it is wide
};

enum class EAlignment : std::int32_t {
    Near = 0,
    Center = 1,
    Far = 2,
};

}  // namespace tandeo
