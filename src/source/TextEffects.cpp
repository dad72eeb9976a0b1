#include "source/TextEffects.h"

#include "source/CoverBlend.h"
#include "source/Coverage.h"
#include "source/OutlineBand.h"

#include <QColor>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tandeo {

namespace {

// x * a / 255, rounded, for bytes.
inline unsigned MulDiv255(unsigned x, unsigned a)
{
    const unsigned t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// A straight colour premultiplied and scaled by a coverage.
inline QRgb Covered(QRgb colour, unsigned cover)
{
    const unsigned a = MulDiv255(qAlpha(colour), cover);
    return qRgba(MulDiv255(qRed(colour), a), MulDiv255(qGreen(colour), a),
                 MulDiv255(qBlue(colour), a), a);
}

// The picture a painter draws on, when its drawing can be composed here:
// a premultiplied picture, painted anti-aliased, source over, without
// clipping, opacity or a transform other than a translation. Null
// otherwise, and the painter draws.
QImage* CompositeTarget(QPainter& graphics)
{
    QPaintDevice* device = graphics.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied ||
        graphics.transform().type() > QTransform::TxTranslate ||
        !graphics.testRenderHint(QPainter::Antialiasing) ||
        graphics.compositionMode() != QPainter::CompositionMode_SourceOver ||
        graphics.hasClipping() || graphics.opacity() != 1.0)
        return nullptr;
    return image;
}

// The glyphs' coverage over their bounds grown by `reach`, as far as that
// can matter to the picture: the part `reach` beyond its edges is kept so
// that an outline grown from there reaches into the picture as it should.
// The part of the picture the glyphs' coverage is taken over.
QRect CoverageArea(const QImage& target, const QRectF& glyphs, int reach)
{
    return glyphs.toAlignedRect()
        .adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1)
        .intersected(target.rect().adjusted(-reach, -reach, reach, reach));
}

SGlyphCoverage CoverGlyphs(const QImage& target, const QPainterPath& placed, int reach)
{
    SGlyphCoverage coverage;
    coverage.area = CoverageArea(target, placed.boundingRect(), reach);
    if (coverage.area.isEmpty())
        return coverage;
    coverage.alpha = CoverPath(placed, coverage.area);
    if (coverage.alpha.isNull())
        coverage.area = QRect();
    return coverage;
}

// Paints `colour` over the picture wherever `cover` reaches: its rows of
// `stride` bytes lie over `coverArea` of the picture.
void PaintCovered(QImage& target, const QRect& coverArea, const std::uint8_t* cover,
                  std::size_t stride, QRgb colour)
{
    const QRect area = coverArea.intersected(target.rect());
    if (area.isEmpty() || qAlpha(colour) == 0)
        return;
    QRgb paints[256];
    for (unsigned c = 0; c < 256; ++c)
        paints[c] = Covered(colour, c);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* row = cover + static_cast<std::size_t>(y - coverArea.top()) * stride +
                                  (area.left() - coverArea.left());
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
        BlendCovered(line, row, area.width(), paints);
    }
}

void ComposeFill(QImage& target, const SGlyphCoverage& coverage, QRgb colour)
{
    PaintCovered(target, coverage.area, coverage.alpha.constBits(),
                 static_cast<std::size_t>(coverage.alpha.bytesPerLine()), colour);
}

}  // namespace

void CTextEffect::SetFillColor(std::uint32_t argb)
{
    fillColor_ = argb;
    solid_ = true;
}

void CTextEffect::SetBrush(const QBrush* brush)
{
    brush_ = brush;
    solid_ = false;
}

bool CTextEffect::Measure(QPainter& graphics, CTextPageBase& page, int& width, int& height)
{
    if (!page.Measure(graphics, GetThickness()))
        return false;
    width = static_cast<int>(page.Width() + 0.5f);
    height = static_cast<int>(page.Height() + 0.5f);
    return true;
}

bool CTextEffect::Draw(QPainter& graphics, CTextPageBase& page, float x, float y)
{
    int width = 0, height = 0;
    if (!Measure(graphics, page, width, height))
        return false;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (!page.AddToPath(path, x, y))
        return false;
    const bool paintable = solid_ || (brush_ && brush_->style() != Qt::NoBrush);
    if (QImage* target = CompositeTarget(graphics)) {
        // One coverage of the glyphs serves the outline and a solid fill.
        const QPointF shift(graphics.transform().dx(), graphics.transform().dy());
        const SGlyphCoverage coverage =
            CoverGlyphs(*target, path.translated(shift), OutlineReach());
        if (Compose(*target, coverage))
            return true;
    } else {
        DrawOutline(graphics, path);
        if (solid_) {
            graphics.fillPath(path, QBrush(QColor::fromRgba(fillColor_)));
            return true;
        }
    }
    if (!paintable)
        return false;
    graphics.fillPath(path, *brush_);
    return true;
}

bool CTextEffect::FillsSolid() const
{
    return solid_ || (brush_ && brush_->style() == Qt::SolidPattern);
}

bool CTextEffect::Compose(QImage& target, const SGlyphCoverage& coverage)
{
    ComposeOutline(target, coverage);
    if (solid_) {
        ComposeFill(target, coverage, fillColor_);
        return true;
    }
    if (brush_ && brush_->style() == Qt::SolidPattern) {
        ComposeFill(target, coverage, brush_->color().rgba());
        return true;
    }
    return false;
}

COutline::COutline(std::uint32_t outlineColor, int thickness)
    : outlineColor_(outlineColor), thickness_(std::clamp(thickness, 0, MaxThickness))
{
}

int COutline::OutlineReach() const
{
    return thickness_ > 0 ? static_cast<int>(std::ceil(thickness_ / 2.0 + 1)) : 0;
}

void COutline::ComposeOutline(QImage& target, const SGlyphCoverage& coverage)
{
    if (thickness_ <= 0 || coverage.area.isEmpty() || qAlpha(outlineColor_) == 0)
        return;
    // The outline is the band of a round-joined pen of the thickness along
    // the glyphs' edges: within reach of the glyphs from outside and from
    // inside alike, so the inside stays clear when the fill is not drawn.
    // Growing the coverage gives that band far faster than Qt's
    // anti-aliased stroking of glyph curves.
    const int width = coverage.area.width();
    const int height = coverage.area.height();
    // Every byte of the band is written.
    const std::unique_ptr<std::uint8_t[]> band(
        new std::uint8_t[static_cast<std::size_t>(width) * height]);
    OutlineBand(coverage.alpha.constBits(), width, height,
                static_cast<int>(coverage.alpha.bytesPerLine()), thickness_ / 2.0, band.get());
    PaintCovered(target, coverage.area, band.get(), static_cast<std::size_t>(width), outlineColor_);
}

void COutline::DrawOutline(QPainter& graphics, const QPainterPath& path)
{
    // A zero-width QPen is a one-pixel cosmetic pen; thickness 0 means no
    // outline.
    if (thickness_ <= 0)
        return;
    QPen pen(QColor::fromRgba(outlineColor_), static_cast<qreal>(thickness_), Qt::SolidLine,
             Qt::RoundCap, Qt::RoundJoin);
    graphics.strokePath(path, pen);
}

void CTextRender::SetShadow(std::uint32_t color, int thickness, int dx, int dy)
{
    auto shadow = std::make_unique<COutline>(color, thickness);
    shadow->SetFillColor(0xFF000000);
    shadow_ = std::move(shadow);
    shadowOn_ = true;
    shadowDx_ = dx;
    shadowDy_ = dy;
}

namespace {

int Saturate(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

bool CTextRender::Measure(QPainter& graphics, CTextPageBase& page, QSize& size)
{
    int textW = 0, textH = 0;
    if (main_ && !main_->Measure(graphics, page, textW, textH))
        return false;
    int shadowW = 0, shadowH = 0;
    if (shadowOn_ && shadow_) {
        if (!shadow_->Measure(graphics, page, shadowW, shadowH))
            return false;
        // The offset may be negative: a shadow up or left needs less room.
        shadowW = Saturate(std::int64_t{shadowW} + shadowDx_);
        shadowH = Saturate(std::int64_t{shadowH} + shadowDy_);
    }
    if (textW > shadowW || textH > shadowH)
        size = QSize(textW, textH);
    else
        size = QSize(shadowW, shadowH);
    return true;
}

namespace {

// Whether `b` is `a` moved by (dx, dy), element for element and exactly.
bool SameMoved(const QPainterPath& a, const QPainterPath& b, int dx, int dy)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        if (ea.type != eb.type || ea.x + dx != eb.x || ea.y + dy != eb.y)
            return false;
    }
    return true;
}

}  // namespace

bool CTextRender::DrawSharingCoverage(QPainter& graphics, CTextPageBase& page)
{
    // The shadow's glyphs are the text's moved by the shadow's offset when
    // the rows lie alike for both outlines (one row does): then one
    // coverage serves both, taken where both reckon their pixels from the
    // same corner, so that every byte is what each would have made alone.
    QImage* target = CompositeTarget(graphics);
    if (!target || graphics.transform().type() != QTransform::TxNone || !main_->FillsSolid() ||
        !shadow_->FillsSolid() || main_->OutlineReach() != shadow_->OutlineReach())
        return false;
    int width = 0, height = 0;
    QPainterPath shadowPath, mainPath;
    shadowPath.setFillRule(Qt::OddEvenFill);
    mainPath.setFillRule(Qt::OddEvenFill);
    if (!shadow_->Measure(graphics, page, width, height) ||
        !page.AddToPath(shadowPath, static_cast<float>(shadowDx_), static_cast<float>(shadowDy_)) ||
        !main_->Measure(graphics, page, width, height) || !page.AddToPath(mainPath, 0.0f, 0.0f) ||
        !SameMoved(mainPath, shadowPath, shadowDx_, shadowDy_))
        return false;
    const int reach = main_->OutlineReach();
    const QRectF glyphs = mainPath.boundingRect();
    const QRect mainArea = CoverageArea(*target, glyphs, reach);
    const QRect shadowArea = CoverageArea(*target, glyphs.translated(shadowDx_, shadowDy_), reach);
    const QRect unclipped = glyphs.toAlignedRect().adjusted(-reach - 1, -reach - 1, 0, 0);
    if (mainArea.isEmpty() || shadowArea.isEmpty() || mainArea.topLeft() != unclipped.topLeft() ||
        shadowArea.topLeft() != unclipped.topLeft() + QPoint(shadowDx_, shadowDy_))
        return false;
    // Taken once over both areas, in the text's place.
    const QRect both = mainArea.united(shadowArea.translated(-shadowDx_, -shadowDy_));
    const QImage alpha = CoverPath(mainPath, both);
    if (alpha.isNull())
        return false;
    const auto part = [&](const QRect& area, QPoint moved) {
        SGlyphCoverage coverage;
        coverage.area = area;
        coverage.alpha = alpha.copy(area.translated(-moved).translated(-both.topLeft()));
        return coverage;
    };
    shadow_->Compose(*target, part(shadowArea, QPoint(shadowDx_, shadowDy_)));
    main_->Compose(*target, part(mainArea, QPoint(0, 0)));
    return true;
}

void CTextRender::Draw(QPainter& graphics, CTextPageBase& page)
{
    if (shadowOn_ && shadow_ && main_ && DrawSharingCoverage(graphics, page))
        return;
    if (shadowOn_ && shadow_)
        shadow_->Draw(graphics, page, static_cast<float>(shadowDx_), static_cast<float>(shadowDy_));
    if (main_)
        main_->Draw(graphics, page, 0.0f, 0.0f);
}

QImage CTextRender::Render(CTextPageBase& page, std::uint32_t background)
{
    if (!page.HasRows())
        return {};
    QSize size(0, 0);
    {
        QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter graphics(&scratch);
        if (!Measure(graphics, page, size))
            size = QSize(0, 0);
    }
    if (size.width() <= 0 || size.height() <= 0 || size.width() > MaxPictureSide ||
        size.height() > MaxPictureSide)
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(QColor::fromRgba(background));
    {
        QPainter graphics(&picture);
        graphics.setRenderHint(QPainter::Antialiasing, true);
        graphics.setRenderHint(QPainter::SmoothPixmapTransform, true);
        Draw(graphics, page);
    }
    // Converted here rather than by QImage, which hands larger pictures
    // to its thread pool: on a build's many small pictures the waking of
    // threads costs more than it saves.
    for (int y = 0; y < picture.height(); ++y)
        UnpremultiplyRow(reinterpret_cast<QRgb*>(picture.scanLine(y)), picture.width());
    picture.reinterpretAsFormat(QImage::Format_ARGB32);
    return picture;
}

}  // namespace tandeo
