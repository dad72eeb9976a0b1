/*
 * Turns a style's brush settings into a QBrush for filling glyphs. CreateBrush chooses the maker
 * by brush type. A hatch becomes an 8 x 8 image, then a texture brush. A gradient runs across the
 * style's rectangle along one of four directions. A texture comes from an image file.
 */
#include "source/Brushes.h"

#include "source/HatchPatterns.h"

#include <QColor>
#include <QLinearGradient>
#include <QPointF>

namespace tandeo {

std::unique_ptr<QBrush> CreateSolidBrush(std::uint32_t argb)
{
    return std::make_unique<QBrush>(QColor::fromRgba(argb));
}

QImage HatchCellImage(int hatchStyle, std::uint32_t foreground, std::uint32_t background)
{
    SHatchCell cell;
    if (!HatchCell(hatchStyle, cell))
        return {};
    // Bit 7 of each row is the leftmost pixel: a row of 0x81 paints x = 0 and x = 7 in the
    // foreground and the six between in the background.
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (cell[y] & (0x80 >> x)) ? foreground : background);
    return image;
}

std::unique_ptr<QBrush> CreateHatchBrush(int hatchStyle, std::uint32_t foreground,
                                         std::uint32_t background)
{
    const QImage cell = HatchCellImage(hatchStyle, foreground, background);
    if (cell.isNull())
        return nullptr;
    return CreateTextureBrush(cell);
}

std::unique_ptr<QBrush> CreateGradientBrush(const SLgRect& rect, ELgMode mode, std::uint32_t start,
                                            std::uint32_t end)
{
    // Double arithmetic: the rectangle's corners are arbitrary 32-bit values.
    const double left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // The horizontal case is the starting value: from top-left to top-right, which the default
    // branch also keeps for unknown modes.
    QPointF from(left, top), to(right, top);
    switch (mode) {
    case ELgMode::Vertical: to = QPointF(left, bottom); break;
    case ELgMode::ForwardDiagonal: to = QPointF(right, bottom); break;
    case ELgMode::BackwardDiagonal:
        from = QPointF(right, top);
        to = QPointF(left, bottom);
        break;
    default: break;
    }
    // A gradient of no length has no direction to repeat along.
    if (from == to)
        return CreateSolidBrush(start);
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0.0, QColor::fromRgba(start));
    gradient.setColorAt(1.0, QColor::fromRgba(end));
    gradient.setSpread(QGradient::RepeatSpread);
    return std::make_unique<QBrush>(gradient);
}

std::unique_ptr<QBrush> CreateTextureBrush(const QImage& picture)
{
    if (picture.isNull())
        return std::make_unique<QBrush>(Qt::NoBrush);
    // A texture brush's tiles start at the painter's origin, which is the
    // picture's top-left corner for every line we draw.
    return std::make_unique<QBrush>(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

std::unique_ptr<QBrush> CreateBrush(const STextStyle& style)
{
    switch (style.BrushType) {
    case EBrushType::Solid: return CreateSolidBrush(style.TextColor);
    case EBrushType::Hatch:
        return CreateHatchBrush(style.HatchStyle, style.TextColor, style.TextColor2);
    case EBrushType::LinearGradient:
        return CreateGradientBrush(style.LgRect, style.LgMode, style.TextColor, style.TextColor2);
    case EBrushType::Texture:
        // An empty path maps to a null image, and a path that fails to load also yields null, so
        // both end as Qt::NoBrush.
        return CreateTextureBrush(style.TextureImage.isEmpty() ? QImage()
                                                               : QImage(style.TextureImage));
    // Unknown brush types give nullptr, as do unknown hatch styles from CreateHatchBrush.
    default: return nullptr;
    }
}

}  // namespace tandeo
