/*
 * Turns ARGB pictures into 8-bit indexed pictures with a palette. QuantisePicture first tries an
 * exact palette, where each distinct colour with some alpha gets its own index and fully
 * transparent pixels share one appended entry, and falls back to ReduceWithAlpha when that fails.
 * QuantiseGroup lays the present pictures of a group side by side on one transparent canvas,
 * quantises it once and cuts each picture back out, so all of them share one palette.
 * MakeIndexedPalette then turns the result into the entries the segment writer takes.
 */
#include "Quantiser.h"

#include "Runs.h"

#include "AlphaPalette.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace tandeo {

namespace {

// One index stays free for the transparent entry.
constexpr qsizetype MaxExactColours = 255;

// Colour -> palette index for the exact attempt. Open addressing over twice
// as many slots as colours can be listed; 0 marks a free slot, which is safe
// because only colours with a non-zero alpha are listed.
class CColourIndex {
public:
    // The index of `colour`, or -1.
    int Find(QRgb colour) const
    {
        // Linear probing; the loop always reaches a free slot because at most 255 colours are ever
        // inserted into 512 slots.
        for (std::size_t slot = Slot(colour);; slot = (slot + 1) & Mask) {
            if (keys_[slot] == colour) {
                return values_[slot];
            }
            if (keys_[slot] == 0) {
                return -1;
            }
        }
    }

    void Insert(QRgb colour, std::uint8_t index)
    {
        std::size_t slot = Slot(colour);
        while (keys_[slot] != 0) {
            slot = (slot + 1) & Mask;
        }
        keys_[slot] = colour;
        values_[slot] = index;
    }

private:
    static constexpr std::size_t Slots = 512;
    static constexpr std::size_t Mask = Slots - 1;

    // The product wraps at 32 bits and its top 9 bits pick one of the 512 slots.
    static std::size_t Slot(QRgb colour) { return (colour * 0x9E3779B1u) >> 23; }

    // Zero-initialised, so every slot starts free.
    std::array<QRgb, Slots> keys_{};
    std::array<std::uint8_t, Slots> values_{};
};

// Every distinct colour of the picture in first-seen order, when there are
// at most 255 and at least two entries with the transparent one. Colours
// are only looked up where the colour changes; once 255 are listed any change
// ends the attempt, even back to a listed colour.
bool TryExactPalette(const QImage& argb, QImage& indexed, SQuantised& result)
{
    CColourIndex known;
    QList<QRgb> palette;
    bool transparentSeen = false;
    bool anyOpaque = false;
    // The last opaque colour and its index; a lookup happens only when a span differs from it, and
    // transparent spans in between do not reset it.
    QRgb previous = 0;
    std::uint8_t previousIndex = 0;
    const int width = argb.width();
    const int height = argb.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* out = indexed.scanLine(y);
        for (int x = 0; x < width;) {
            const QRgb colour = line[x];
            const int end = RunEnd<QRgb>(line, x + 1, width, colour);
            // Transparent spans are left unwritten in this pass, since their index is known only
            // once the palette is complete.
            if (qAlpha(colour) == 0) {
                transparentSeen = true;
                x = end;
                continue;
            }
            if (!anyOpaque || colour != previous) {
                // Failing here sends QuantisePicture to ReduceWithAlpha instead.
                if (palette.size() == MaxExactColours) {
                    return false;
                }
                int index = known.Find(colour);
                if (index < 0) {
                    // A new colour's index is its position in the list, so the first colour seen
                    // gets 0, the next 1.
                    index = static_cast<int>(palette.size());
                    known.Insert(colour, static_cast<std::uint8_t>(index));
                    palette.push_back(colour);
                }
                anyOpaque = true;
                previous = colour;
                previousIndex = static_cast<std::uint8_t>(index);
            }
            std::fill(out + x, out + end, previousIndex);
            x = end;
        }
    }
    // Appended last so that no opaque colour's index shifts.
    if (transparentSeen) {
        palette.push_back(0);
    }
    // A picture of one opaque colour, or of transparent pixels only, lists a single entry and goes
    // to reduction instead.
    if (palette.size() < 2) {
        return false;
    }
    // The listed colours all have some alpha, so the appended entry is the
    // only transparent one.
    const std::uint8_t transparentIndex =
        transparentSeen ? static_cast<std::uint8_t>(palette.size() - 1) : 255;
    // Second pass: the transparent spans get the appended entry's index. Without transparent
    // pixels the index is 255, which no listed colour uses since at most 255 are listed (0..254);
    // with 255 colours plus the transparent entry it is 255 as well.
    if (transparentSeen) {
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            std::uint8_t* out = indexed.scanLine(y);
            for (int x = 0; x < width;) {
                const int end = RunEnd<QRgb>(line, x + 1, width, line[x]);
                if (qAlpha(line[x]) == 0) {
                    std::fill(out + x, out + end, transparentIndex);
                }
                x = end;
            }
        }
    }
    result.palette = std::move(palette);
    result.transparentIndex = transparentIndex;
    return true;
}

bool IsPresent(const QImage* picture)
{
    return picture != nullptr && !picture->isNull();
}

}  // namespace

bool QuantisePicture(const QImage& picture, QImage& indexed, SQuantised& result)
{
    SQuantised quantised;
    // An empty picture gives a null indexed picture and an empty result.
    if (picture.width() <= 0 || picture.height() <= 0) {
        indexed = QImage();
        result = quantised;
        return false;
    }
    // Converted only when the picture is not already ARGB32.
    const QImage argb = picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(picture.size(), QImage::Format_Indexed8);
    if (argb.isNull() || out.isNull()) {
        indexed = QImage();
        result = quantised;
        return false;
    }
    if (!TryExactPalette(argb, out, quantised)) {
        ReduceWithAlpha(argb, out, quantised);
    }
    // The indexed picture carries its palette as its colour table.
    out.setColorTable(quantised.palette);
    indexed = std::move(out);
    result = std::move(quantised);
    return true;
}

bool QuantiseGroup(const std::vector<const QImage*>& pictures, std::vector<QImage>& indexed,
                   SQuantised& result)
{
    // A single picture is quantised directly, without a canvas; a null pointer or null picture
    // gives false with a null picture in its slot.
    if (pictures.size() == 1) {
        QImage one;
        SQuantised quantised;
        const bool ok = IsPresent(pictures[0]) && QuantisePicture(*pictures[0], one, quantised);
        indexed.assign(1, one);
        result = std::move(quantised);
        return ok;
    }

    // Side by side in list order, each centred vertically on the tallest.
    std::vector<QRect> places(pictures.size());
    // Summed as 64-bit so the width can be checked against INT_MAX before the canvas is made.
    qint64 totalWidth = 0;
    int height = 0;
    for (const QImage* picture : pictures) {
        if (IsPresent(picture)) {
            totalWidth += picture->width();
            height = std::max(height, picture->height());
        }
    }
    std::vector<QImage> cut(pictures.size());
    if (totalWidth <= 0 || totalWidth > INT_MAX) {
        indexed = std::move(cut);
        result = SQuantised{};
        return false;
    }
    QImage work(static_cast<int>(totalWidth), height, QImage::Format_ARGB32);
    bool made = !work.isNull();
    if (made) {
        // The canvas starts fully transparent, so the padding around shorter pictures can add the
        // transparent entry but no visible colour.
        work.fill(Qt::transparent);
    }
    int x = 0;
    for (std::size_t i = 0; made && i < pictures.size(); ++i) {
        if (!IsPresent(pictures[i])) {
            continue;
        }
        const QImage argb = pictures[i]->convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull()) {
            made = false;
            break;
        }
        // Centred by integer division: on a canvas 40 high, a picture 31 high starts at row (40 -
        // 31) / 2 = 4.
        places[i] = QRect(x, (height - argb.height()) / 2, argb.width(), argb.height());
        const auto rowBytes = 4 * static_cast<std::size_t>(argb.width());
        for (int row = 0; row < argb.height(); ++row) {
            // Four bytes per pixel, copied row by row into the columns starting at x.
            std::memcpy(work.scanLine(places[i].y() + row) + 4 * static_cast<std::ptrdiff_t>(x),
                        argb.constScanLine(row), rowBytes);
        }
        x += argb.width();
    }

    QImage indexedWork;
    SQuantised shared;
    if (!made || !QuantisePicture(work, indexedWork, shared)) {
        indexed = std::move(cut);
        result = SQuantised{};
        return false;
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (IsPresent(pictures[i])) {
            // Each picture is cut back from the place it was laid at; absent pictures stay null in
            // their slot.
            cut[i] = indexedWork.copy(places[i]);
            cut[i].setColorTable(shared.palette);
        }
    }
    indexed = std::move(cut);
    result = std::move(shared);
    return true;
}

SIndexedPalette MakeIndexedPalette(const SQuantised& quantised)
{
    SIndexedPalette palette;
    // Copies at most the first 255 entries, each with its palette position as its Index.
    const qsizetype count = std::min<qsizetype>(quantised.palette.size(), 255);
    palette.Colours.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QRgb colour = quantised.palette[i];
        SIndexedColour entry;
        entry.Index = static_cast<std::uint8_t>(i);
        entry.Blue = static_cast<std::uint8_t>(qBlue(colour));
        entry.Green = static_cast<std::uint8_t>(qGreen(colour));
        entry.Red = static_cast<std::uint8_t>(qRed(colour));
        entry.Alpha = static_cast<std::uint8_t>(qAlpha(colour));
        palette.Colours.push_back(entry);
    }
    palette.TransparentIndex = quantised.transparentIndex;
    return palette;
}

}  // namespace tandeo
