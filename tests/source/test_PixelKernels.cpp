// The pixel kernels of line drawing give, with their vector paths, what
// their definitions give pixel by pixel: every row length (the vector
// paths take 8 or 32 pixels at a time and finish rows otherwise) and
// every value, invalid premultiplied pixels included.

#include "source/CoverBlend.h"
#include "source/OutlineBand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tandeo {

namespace {

// x * a / 255, rounded, for bytes.
unsigned MulDiv255(unsigned x, unsigned a)
{
    const unsigned t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

QRgb Over(QRgb source, QRgb target)
{
    const unsigned rest = 255 - qAlpha(source);
    return qRgba(qRed(source) + MulDiv255(qRed(target), rest),
                 qGreen(source) + MulDiv255(qGreen(target), rest),
                 qBlue(source) + MulDiv255(qBlue(target), rest),
                 qAlpha(source) + MulDiv255(qAlpha(target), rest));
}

// The band as defined: for every pixel, the largest coverage a pen offset
// brings there, c + (r - d) in 1/255, from the coverage (outside) and from
// its complement (inside), and the smaller of the two.
std::vector<std::uint8_t> BandByDefinition(const std::vector<std::uint8_t>& cover, int width,
                                           int height, double radius)
{
    const int reach = static_cast<int>(std::ceil(radius + 1));
    std::vector<std::uint8_t> band(cover.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int outside = 0, inside = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const double d = radius - std::hypot(dx, dy);
                    const int sx = x + dx, sy = y + dy;
                    if (d <= -1 || sx < 0 || sx >= width || sy < 0 || sy >= height)
                        continue;
                    const int lift = static_cast<int>(std::lround(d * 255));
                    const int c = cover[static_cast<std::size_t>(sy * width + sx)];
                    const auto lifted = [lift](int v) {
                        return v == 0 ? 0 : std::clamp(v + std::clamp(lift, -255, 255), 0, 255);
                    };
                    outside = std::max(outside, lifted(c));
                    inside = std::max(inside, lifted(255 - c));
                }
            band[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(std::min(outside, inside));
        }
    return band;
}

}  // namespace

TEST(PixelKernels, OutlineBandIsTheDefinition)
{
    std::mt19937 random(7);
    struct SCase {
        int width, height;
        double radius;
    };
    const SCase cases[] = {{1, 1, 2.0},  {5, 3, 0.5},  {31, 4, 2.0}, {32, 5, 1.5},
                           {33, 6, 2.5}, {70, 9, 3.0}, {97, 7, 0.0}};
    for (const SCase& c : cases) {
        // Coverage like glyphs': empty, full, and edges between.
        std::vector<std::uint8_t> cover(static_cast<std::size_t>(c.width * c.height));
        for (std::uint8_t& v : cover) {
            const unsigned roll = random() % 4;
            v = roll == 0 ? 0 : roll == 1 ? 255 : static_cast<std::uint8_t>(random() % 256);
        }
        // A stride wider than the row, as QImage pads its rows.
        const int stride = c.width + 3;
        std::vector<std::uint8_t> strided(static_cast<std::size_t>(stride * c.height), 0xAA);
        for (int y = 0; y < c.height; ++y)
            std::copy_n(cover.begin() + y * c.width, c.width, strided.begin() + y * stride);
        std::vector<std::uint8_t> band(cover.size());
        OutlineBand(strided.data(), c.width, c.height, stride, c.radius, band.data());
        EXPECT_EQ(band, BandByDefinition(cover, c.width, c.height, c.radius))
            << c.width << "x" << c.height << " radius " << c.radius;
    }
}

TEST(PixelKernels, BlendingIsSourceOverPixelByPixel)
{
    std::mt19937 random(11);
    QRgb table[256];
    for (QRgb& colour : table)
        colour = random();
    // A run of one coverage takes the broadcast path.
    for (int length : {0, 1, 7, 8, 9, 16, 31, 64, 101}) {
        std::vector<QRgb> pixels(static_cast<std::size_t>(length));
        std::vector<std::uint8_t> cover(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = random() % 3 == 0 ? 0 : random();
            cover[i] = i >= 16 && i < 40 ? 200 : random() % 3 == 0 ? 0 : random() % 256;
        }
        std::vector<QRgb> expected = pixels;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (cover[i] != 0)
                expected[i] = Over(table[cover[i]], expected[i]);
        BlendCovered(pixels.data(), cover.data(), length, table);
        EXPECT_EQ(pixels, expected) << length;
    }
}

TEST(PixelKernels, UnpremultiplyingIsQtsPixelByPixel)
{
    std::mt19937 random(13);
    std::vector<QRgb> pixels;
    // Every alpha with every colour byte value once, invalid ones too
    // (colour above alpha), then runs of transparent and opaque pixels.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; c += 5)
            pixels.push_back(qRgba(c, 255 - c, (c * 7) & 0xFF, a));
    for (int i = 0; i < 40; ++i)
        pixels.push_back(i % 2 ? 0 : 0xFF102030);
    for (int i = 0; i < 13; ++i)
        pixels.push_back(random());
    std::vector<QRgb> expected = pixels;
    for (QRgb& p : expected)
        p = qUnpremultiply(p);
    UnpremultiplyRow(pixels.data(), static_cast<int>(pixels.size()));
    EXPECT_EQ(pixels, expected);
}

}  // namespace tandeo
