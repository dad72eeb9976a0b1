/*
 * Draws synthetic subtitle line pictures and counts their colours for the benchmarks. LinePicture
 * builds one path of shapes, paints a layered shadow, a black outline and a white fill onto a
 * premultiplied canvas, and returns it as plain ARGB32. DistinctColours reads those ARGB32 pixels
 * back, so benchmarks can check that a picture carries many colours.
 */
#pragma once
// Synthetic subtitle line pictures for the benchmarks.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <unordered_set>

namespace tandeo {

// Glyph-like shapes along a line: rings, bars and strokes, white with a
// black outline over a soft shadow, all anti-aliased. Shapes stand in for
// text because drawing text needs a GUI application object.
inline QImage LinePicture(int width, int height, int variant)
{
    QPainterPath shapes;
    const double top = height * 0.25;
    const double size = height * 0.5;
    // Shapes sit on slots 0.8 × size apart and stop before a slot would pass the right margin. For
    // 1200 × 120, size is 60 and the step is 48, and x < 1116 keeps x = 24 … 1080, which gives 23
    // shapes.
    for (int i = 0, x = 24; x + size < width - 24; ++i, x += static_cast<int>(size * 0.8)) {
        // The variant rotates which of the four shapes opens the line, so pictures drawn with
        // different variants differ.
        switch ((i + variant) % 4) {
        case 0: shapes.addEllipse(QRectF(x, top, size * 0.7, size)); break;
        case 1: shapes.addRoundedRect(QRectF(x, top, size * 0.25, size), 4, 4); break;
        case 2: {
            QPainterPath curve(QPointF(x, top + size));
            curve.cubicTo(QPointF(x + size * 0.2, top - size * 0.3),
                          QPointF(x + size * 0.5, top + size * 1.3), QPointF(x + size * 0.7, top));
            QPainterPathStroker stroker;
            stroker.setWidth(size * 0.16);
            stroker.setCapStyle(Qt::RoundCap);
            shapes.addPath(stroker.createStroke(curve));
            break;
        }
        default:
            shapes.addEllipse(QRectF(x, top + size * 0.55, size * 0.45, size * 0.45));
            shapes.addRoundedRect(QRectF(x + size * 0.3, top, size * 0.15, size), 3, 3);
            break;
        }
    }
    // Winding fill makes overlapping subpaths, such as a stroked curve crossing itself or the ring
    // and bar of the last case, fill solid instead of leaving holes.
    shapes.setFillRule(Qt::WindingFill);

    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPainterPath shadow = shapes.translated(4, 4);
    // The shadow is four passes of pen widths 24, 18, 12 and 6 at alpha 28, widest first. Nearer
    // the shapes more passes overlap, so alpha builds up in steps and adds many colours.
    for (int spread = 4; spread >= 1; --spread) {
        painter.setPen(
            QPen(QColor(0, 0, 0, 28), 6.0 * spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shadow);
    }
    // The path is filled white and then stroked, so the 5-pixel black pen lies half over the white
    // edge.
    painter.setPen(QPen(Qt::black, 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(shapes);
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

// Counts distinct 32-bit pixel values, alpha included. Scanlines are read as QRgb, so the image
// must be 32 bits a pixel, like LinePicture's ARGB32 result.
inline std::size_t DistinctColours(const QImage& argb)
{
    std::unordered_set<QRgb> colours;
    for (int y = 0; y < argb.height(); ++y) {
        // Rows are read one at a time from their own scanline, so any padding past the width is
        // never counted.
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        colours.insert(line, line + argb.width());
    }
    return colours.size();
}

}  // namespace tandeo
