// Where runs end, for runs that end before, at and past the lengths the
// scan takes in one step, and runs that reach the end of the row.

#include "pgs/Runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandeo {

TEST(Runs, EndWhereTheValueChanges)
{
    for (const int width : {1, 7, 8, 9, 31, 32, 33, 40, 100}) {
        for (int length = 1; length <= width; ++length) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width), 5);
            std::vector<QRgb> pixels(static_cast<std::size_t>(width), 0xFF000005u);
            if (length < width) {
                bytes[static_cast<std::size_t>(length)] = 6;
                pixels[static_cast<std::size_t>(length)] = 0xFF000006u;
            }
            EXPECT_EQ(RunEnd<std::uint8_t>(bytes.data(), 0, width, 5), length) << width;
            EXPECT_EQ(RunEnd<QRgb>(pixels.data(), 0, width, 0xFF000005u), length) << width;
            // From inside the run, and a limit short of the row.
            EXPECT_EQ(RunEnd<std::uint8_t>(bytes.data(), length / 2, width, 5), length);
            EXPECT_EQ(RunEnd<std::uint8_t>(bytes.data(), 0, length - 1, 5), length - 1);
        }
    }
}

}  // namespace tandeo
