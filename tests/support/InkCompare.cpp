/*
 * Compares decoded subtitle frames with reference renderings pixel by pixel. Ink is any pixel with
 * a channel more than a threshold away from the background. ExpectShowsLines lays each line's own
 * rendering into one reference frame and then checks the decoded frame's ink box, each line's
 * placement by a small shift search, the mean difference, and the worst difference inside solid
 * fills. FindPlace locates a bare ARGB line picture within a frame by its fully opaque pixels.
 * MeasureFidelity sums up how close two frames are over a box.
 */
#include "InkCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tandeo {

namespace {

// How far a peer's frame may differ from ours: the mean over a line's box
// (measured 10.5 to 16.2 on the samples through ffmpeg) and any channel
// inside its solid parts (measured 5).
constexpr double MeanTolerance = 20.0;
// The mean must stay strictly below MeanTolerance, while the worst solid difference may equal
// SolidTolerance.
constexpr int SolidTolerance = 6;

}  // namespace

// One channel beyond the threshold is enough. Alpha is never looked at, so a pixel that differs
// only in alpha counts as background.
bool Differs(QRgb pixel, QRgb background, int threshold)
{
    return std::abs(qRed(pixel) - qRed(background)) > threshold ||
           std::abs(qGreen(pixel) - qGreen(background)) > threshold ||
           std::abs(qBlue(pixel) - qBlue(background)) > threshold;
}

QRect InkBox(const QImage& image, QRgb background, const QRect& within)
{
    // A null `within` means the whole image; otherwise it is clipped to the image, so the scan
    // never leaves its rows.
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    // Uniting a null QRect with a 1x1 rect yields that rect, so the box grows only from ink pixels
    // and stays null when there is none.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Rows are read as 32-bit QRgb words, so the image must be in a 32-bit format such as
        // Format_RGB32 or Format_ARGB32.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Differs(row[x], background, InkThreshold))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Edges are compared, not positions and sizes: 10,10 5x5 and 11,10 5x5 are near with slack 1.
bool Near(const QRect& a, const QRect& b, int slack)
{
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack &&
           std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

std::string BoxText(const QRect& r)
{
    if (r.isNull())
        return "(none)";
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// Each pixel adds the absolute differences of its three channels, and the total is divided by
// three samples per pixel. For example, one pixel off by 30 in red in a 1x1 box gives 10. The
// caller must keep both `box` and `box` minus `shift` inside the images.
double MeanDifference(const QImage& a, const QImage& b, const QRect& box, QPoint shift)
{
    double total = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x - shift.x(), y - shift.y());
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * box.width() * box.height());
}

std::pair<int, int> SolidDifference(const QImage& a, const QImage& b, const QRect& box,
                                    QRgb background)
{
    int worst = 0, count = 0;
    // The box's outer ring is skipped so that each tested pixel's 3x3 neighbourhood stays inside
    // the box.
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        for (int x = box.left() + 1; x < box.right(); ++x) {
            const QRgb q = b.pixel(x, y);
            // Only `b`, the reference, decides solidity: all nine neighbours must equal the pixel
            // exactly, and the loops stop at the first mismatch.
            bool solid = q != background;
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -1; dx <= 1 && solid; ++dx)
                    solid = b.pixel(x + dx, y + dy) == q;
            if (!solid)
                continue;
            ++count;
            const QRgb p = a.pixel(x, y);
            // The worst value is the largest single-channel difference seen at any solid pixel.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return {worst, count};
}

void ExpectShowsLines(const QImage& decoded, const std::vector<SRenderedLine>& lines,
                      QRgb background, const std::string& label)
{
    // Every failure below carries `label`, so a message names the frame it came from.
    SCOPED_TRACE(label);
    // Our frame: every line shown, each over the same background.
    QImage expected(decoded.size(), QImage::Format_RGB32);
    expected.fill(background);
    QRect expectedBox;
    std::vector<QRect> lineBoxes;
    std::vector<std::string> names;
    for (const SRenderedLine& line : lines) {
        const QImage* render = line.Render;
        // A rendering of another size cannot be laid over the frame pixel for pixel, so it is
        // reported and left out.
        if (render->size() != expected.size()) {
            ADD_FAILURE() << line.Name << " rendered at " << render->width() << "x"
                          << render->height();
            continue;
        }
        const QRect box = InkBox(*render, background);
        EXPECT_FALSE(box.isNull()) << line.Name << " rendered without ink";
        if (box.isNull())
            continue;
        // `lineBoxes` and `names` stay parallel, so index `b` below picks one line's box and its
        // name.
        expectedBox |= box;
        lineBoxes.push_back(box);
        names.push_back(line.Name);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(render->constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(expected.scanLine(y));
            for (int x = box.left(); x <= box.right(); ++x) {
                // Any pixel not exactly the background is copied, including faint edge pixels
                // below InkThreshold, so the reference keeps its anti-aliasing.
                if (from[x] != background)
                    to[x] = from[x];
            }
        }
    }
    const QRect decodedBox = InkBox(decoded, background);
    // Each edge of the decoded ink box must lie within one pixel of the union of our lines' boxes.
    EXPECT_TRUE(Near(decodedBox, expectedBox, 1))
        << "decoded " << BoxText(decodedBox) << ", ours " << BoxText(expectedBox);
    // Each line's own box: the band between two lines is background in both
    // frames and would water a mean down. The palette is chosen from colours
    // flattened without their alpha and mapped with error diffusion, so
    // anti-aliased edges come back in other colours and dithered; solid fills
    // and outlines come back as drawn. The place is exact when no other
    // shift of ours matches the decoded frame better.
    for (std::size_t b = 0; b < lineBoxes.size(); ++b) {
        const QRect& box = lineBoxes[b];
        // The unshifted mean is kept apart because the tolerance applies to it, not to the best
        // shift's mean.
        const double mean = MeanDifference(decoded, expected, box, QPoint(0, 0));
        QPoint best(0, 0);
        double bestMean = mean;
        // Every shift up to two pixels each way is tried. Only a strictly lower mean replaces the
        // best, so a tie keeps shift 0,0 and the placement check passes.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const double m = MeanDifference(decoded, expected, box, QPoint(dx, dy));
                if (m < bestMean) {
                    bestMean = m;
                    best = QPoint(dx, dy);
                }
            }
        // The measurements go into the test's recorded properties, for example "mean 12.3 solid 4
        // of 250" under the label plus "_line0".
        const auto [solidWorst, solidCount] = SolidDifference(decoded, expected, box, background);
        ::testing::Test::RecordProperty(label + "_line" + std::to_string(b),
                                        "mean " + std::to_string(mean) + " solid " +
                                            std::to_string(solidWorst) + " of " +
                                            std::to_string(solidCount));
        EXPECT_EQ(std::make_pair(best.x(), best.y()), std::make_pair(0, 0))
            << names[b] << " box " << BoxText(box);
        EXPECT_LT(mean, MeanTolerance) << names[b] << " box " << BoxText(box);
        // Requiring at least 30 solid pixels stops the solid check from passing with nothing to
        // test on lines made of thin strokes.
        EXPECT_GE(solidCount, 30) << names[b] << " box " << BoxText(box);
        EXPECT_LE(solidWorst, SolidTolerance) << names[b] << " box " << BoxText(box);
    }
}

namespace {

// The largest of the three channel differences: (10,20,30) against (15,20,0) gives 30.
int ChannelDifference(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))});
}

// The largest channel difference between `frame` and `line` at `corner`
// over the fully covered pixels of the picture, or -1 when the picture
// does not lie wholly inside the frame.
int OpaqueMismatch(const QImage& frame, const QImage& line, QPoint corner)
{
    // A corner that puts any part of the picture outside the frame returns -1, so FindPlace skips
    // it.
    if (!frame.rect().contains(QRect(corner, line.size())))
        return -1;
    int worst = 0;
    for (int y = 0; y < line.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(line.constScanLine(y));
        const auto* to = reinterpret_cast<const QRgb*>(frame.constScanLine(corner.y() + y));
        for (int x = 0; x < line.width(); ++x) {
            // Only alpha 255 pixels are compared, since a partly covered pixel blends with the
            // background and its frame colour depends on the blend.
            if (qAlpha(from[x]) == 255)
                worst = std::max(worst, ChannelDifference(from[x], to[corner.x() + x]));
        }
    }
    return worst;
}

// The bounding box of the pixels that some ink covers at all.
QRect CoveredBox(const QImage& line)
{
    // The box starts null and grows only from fully opaque pixels, so a picture without any stays
    // null.
    QRect box;
    for (int y = 0; y < line.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(line.constScanLine(y));
        for (int x = 0; x < line.width(); ++x) {
            if (qAlpha(row[x]) == 255)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

}  // namespace

QPoint FindPlace(const QImage& frame, const QImage& line, QRgb background, int* mismatch)
{
    *mismatch = 256;
    const QRect covered = CoveredBox(line);
    // Fully covered pixels keep their colour exactly in the frame, so the
    // box of the frame's pixels that differ from the background at all
    // holds them; the edges add at most a pixel or two around.
    QRect changed;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // Alpha is masked off, so pixels compare by colour alone. Unlike InkBox, any
            // difference at all counts as changed.
            if ((row[x] & 0xffffff) != (background & 0xffffff))
                changed |= QRect(x, y, 1, 1);
        }
    }
    if (covered.isNull() || changed.isNull())
        return {};
    // The guess aligns the top-left of the changed region with that of the opaque pixels. For
    // example, changed at 100,50 and covered at 2,3 give the corner 98,47.
    const QPoint guess = changed.topLeft() - covered.topLeft();
    QPoint best = guess;
    // A 7x7 search around the guess. Only a strictly lower mismatch wins, so ties keep the corner
    // scanned first, in rows starting at dy -3.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint corner = guess + QPoint(dx, dy);
            const int m = OpaqueMismatch(frame, line, corner);
            if (m >= 0 && m < *mismatch) {
                *mismatch = m;
                best = corner;
            }
        }
    return best;
}

SFidelity MeasureFidelity(const QImage& decoded, const QImage& expected, const QRect& box,
                          const std::vector<SPlacedLine>& lines)
{
    SFidelity f;
    // The box is clipped to both images. An empty result returns all zeros.
    const QRect area = box & decoded.rect() & expected.rect();
    if (area.isEmpty())
        return f;
    // Each channel difference is 0 to 255, so a 256-bucket histogram holds them all and gives the
    // percentile without sorting.
    std::array<long long, 256> counts{};
    long long total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const int d[] = {std::abs(qRed(a[x]) - qRed(b[x])),
                             std::abs(qGreen(a[x]) - qGreen(b[x])),
                             std::abs(qBlue(a[x]) - qBlue(b[x]))};
            for (int v : d) {
                ++counts[std::size_t(v)];
                total += v;
            }
        }
    }
    const long long samples = 3LL * area.width() * area.height();
    f.Mean = double(total) / double(samples);
    // The smallest difference that 99 % of the samples do not exceed.
    long long seen = 0;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        seen += counts[v];
        // This is the integer form of seen / samples >= 0.99. With 1000 samples, the first value
        // at which the running count reaches 990 becomes P99.
        if (100 * seen >= 99 * samples) {
            f.P99 = int(v);
            break;
        }
    }
    // Each picture is mapped to frame coordinates by its Corner. Opaque pixels outside the area
    // are skipped, and a pixel covered by two lines is counted once for each.
    for (const SPlacedLine& line : lines) {
        for (int y = 0; y < line.Picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(line.Picture.constScanLine(y));
            for (int x = 0; x < line.Picture.width(); ++x) {
                const QPoint at = line.Corner + QPoint(x, y);
                if (qAlpha(row[x]) != 255 || !area.contains(at))
                    continue;
                ++f.OpaqueCount;
                const int d = ChannelDifference(decoded.pixel(at), expected.pixel(at));
                // The first opaque pixel always sets the colours, so a real pair is held even when
                // every difference is 0. After that, only a strictly larger difference replaces
                // them.
                if (d > f.WorstOpaque || f.OpaqueCount == 1) {
                    f.WorstOpaque = d;
                    f.OpaqueDecoded = decoded.pixel(at);
                    f.OpaqueExpected = expected.pixel(at);
                }
            }
        }
    }
    return f;
}

std::string FidelityText(const SFidelity& f)
{
    char text[128];
    // Alpha is masked off so each colour prints as six hex digits. snprintf cuts the text at 127
    // characters.
    std::snprintf(text, sizeof text, "mean %.2f p99 %d opaque %d of %d (#%06x for #%06x)", f.Mean,
                  f.P99, f.WorstOpaque, f.OpaqueCount, f.OpaqueDecoded & 0xffffffu,
                  f.OpaqueExpected & 0xffffffu);
    return text;
}

}  // namespace tandeo
