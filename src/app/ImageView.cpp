/*
 * Draws a scroll area whose extent is the picture size times the zoom, rounded half up; the scaled
 * frame is centred in any direction where it is smaller than the viewport. Each repaint fills the
 * surround, then draws a cached frame picture (the background plus the stretched picture, composed
 * in device pixels), then the overlay. The cache is rebuilt after Redraw, or when its device-pixel
 * size no longer matches the extent. UpdateScrollBars follows changes of zoom, picture size and
 * viewport, so that the bar ranges match the extent.
 */
#include "app/ImageView.h"

#include "source/LineStyle.h"

#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tandeo {

namespace {

// ARGB values: opaque dark grey around the frame, and half-transparent white for the dotted
// safe-area outlines.
constexpr QRgb SurroundColor = 0xFF555555;
constexpr QRgb SafeAreaColor = 0x80FFFFFF;
// Pixels per scroll-bar arrow step; the wheel moves a few of these.
constexpr int ScrollStep = 20;

int RoundHalfUp(double value)
{
    // For non-negative values 2.5 gives 3 and 2.4 gives 2; a negative value is truncated toward
    // zero instead.
    return static_cast<int>(value + 0.5);
}

}  // namespace

// ---------------------------------------------------------------------------
// CImageView

CImageView::CImageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    UpdateScrollBars();
}

void CImageView::SetPicture(const QImage* picture)
{
    picture_ = picture;
    // A null picture has no size worth taking; the view keeps its extent.
    if (picture != nullptr && !picture->isNull() && picture->size() != PictureSize()) {
        SetPictureSize(picture->size());
    }
    // The view redraws even for the same pointer, because the frame cache holds the old pixels.
    Redraw();
}

void CImageView::SetZoom(float zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0.0f) {
        return;
    }
    // Any explicit zoom ends fitting. When fitting was on, even an equal factor goes on to update
    // the scroll bars, the size hint and the drawing.
    const bool wasFit = fit_;
    fit_ = false;
    if (zoom == zoom_ && !wasFit) {
        return;
    }
    zoom_ = zoom;
    UpdateScrollBars();
    updateGeometry();
    Redraw();
}

void CImageView::SetFitToWindow()
{
    fit_ = true;
    Fit();
}

void CImageView::Fit()
{
    const QSize client = viewport()->size();
    if (client.isEmpty() || pictureWidth_ <= 0 || pictureHeight_ <= 0) {
        return;
    }
    // The smaller ratio fits both directions. A 1920 by 1080 picture in an 800 by 600 viewport
    // gives min(0.4167, 0.5556) = 0.4167, which is an 800 by 450 extent.
    const double zoom = std::min(static_cast<double>(client.width()) / pictureWidth_,
                                 static_cast<double>(client.height()) / pictureHeight_);
    // An unchanged zoom returns without a scroll-bar update or a redraw; resizeEvent updates the
    // bars itself.
    if (zoom <= 0.0 || static_cast<float>(zoom) == zoom_) {
        return;
    }
    zoom_ = static_cast<float>(zoom);
    UpdateScrollBars();
    Redraw();
}

void CImageView::ShowArea(const QRect& area)
{
    if (area.isEmpty()) {
        return;
    }
    const QRect frame = FrameRect();
    // The area, in picture pixels, is mapped to scrolled coordinates with the start floored and
    // the size ceiled. For example, x 10 at zoom 0.5 in a frame at 40 starts at 45.
    const QRect shown(frame.x() + static_cast<int>(std::floor(area.x() * zoom_)),
                      frame.y() + static_cast<int>(std::floor(area.y() * zoom_)),
                      static_cast<int>(std::ceil(area.width() * zoom_)),
                      static_cast<int>(std::ceil(area.height() * zoom_)));
    QScrollBar* bars[] = {horizontalScrollBar(), verticalScrollBar()};
    const int starts[] = {shown.left(), shown.top()};
    const int lengths[] = {shown.width(), shown.height()};
    const int clients[] = {viewport()->width(), viewport()->height()};
    for (int i = 0; i < 2; ++i) {
        const int value = bars[i]->value();
        // Each direction is handled on its own, and a bar moves only when the span is not wholly
        // inside [value, value + client].
        const bool inSight = starts[i] >= value && starts[i] + lengths[i] <= value + clients[i];
        if (!inSight) {
            // Centred; a part larger than the view shows its start.
            const int centred = starts[i] + lengths[i] / 2 - clients[i] / 2;
            // setValue clamps to the bar's range, so an area near the ends is not exactly centred.
            bars[i]->setValue(lengths[i] > clients[i] ? starts[i] : centred);
        }
    }
}

QSize CImageView::ScrollSize() const
{
    return {RoundHalfUp(pictureWidth_ * static_cast<double>(zoom_)),
            RoundHalfUp(pictureHeight_ * static_cast<double>(zoom_))};
}

QSize CImageView::ShownSize() const
{
    const QSize extent = ScrollSize();
    // Taking the size back through the rounded extent can differ from the picture size: width 3 at
    // zoom 0.5 gives extent 2, and 2 / 0.5 shows as 4.
    return {RoundHalfUp(extent.width() / static_cast<double>(zoom_)),
            RoundHalfUp(extent.height() / static_cast<double>(zoom_))};
}

QRect CImageView::FrameRect() const
{
    const QSize extent = ScrollSize();
    const QSize client = viewport()->size();
    // The leftover is halved with integer division, so an 800 extent in a 1001 viewport starts at
    // 100.
    const int x = extent.width() < client.width() ? (client.width() - extent.width()) / 2 : 0;
    const int y = extent.height() < client.height() ? (client.height() - extent.height()) / 2 : 0;
    return {QPoint(x, y), extent};
}

void CImageView::Redraw()
{
    // Only marks the cache stale; FrameImage rebuilds it at the next paint.
    frameValid_ = false;
    viewport()->update();
}

QImage CImageView::RenderToImage()
{
    // The image is sized in device pixels and tagged with the ratio, so Paint works in the same
    // logical coordinates as it does on the viewport.
    const qreal ratio = viewport()->devicePixelRatioF();
    QImage image((QSizeF(viewport()->size()) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void CImageView::FillSurround(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, QColor::fromRgba(SurroundColor));
}

void CImageView::DrawBackground(QPainter&, const QRect&) {}

void CImageView::DrawOverlay(QPainter&, const QRect&) {}

void CImageView::SetPictureSize(QSize size)
{
    pictureWidth_ = size.width();
    pictureHeight_ = size.height();
    // Fitting is redone first, so the bar ranges set next use the new zoom.
    if (fit_) {
        Fit();
    }
    UpdateScrollBars();
    updateGeometry();
}

void CImageView::DrawStretched(QPainter& painter, const QRect& rect, const QImage& image)
{
    if (image.isNull() || rect.isEmpty()) {
        return;
    }
    // On a screen of two device pixels per pixel the picture is scaled to
    // the device pixels, not drawn at half and doubled.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
    // A picture already at the device size is drawn unscaled. Only its ratio tag is set, and on a
    // copy, so the caller's image keeps its own.
    if (image.size() == pixels) {
        QImage same = image;
        same.setDevicePixelRatio(ratio);
        painter.drawImage(rect.topLeft(), same);
    } else {
        // IgnoreAspectRatio fills the rect exactly, stretching the image when its shape differs.
        QImage scaled = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        painter.drawImage(rect.topLeft(), scaled);
    }
}

void CImageView::paintEvent(QPaintEvent*)
{
    // The widget's backing store is the off-screen surface: what is drawn
    // here reaches the screen in one piece.
    QPainter painter(viewport());
    Paint(painter);
}

void CImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (fit_) {
        Fit();
    }
    UpdateScrollBars();
}

void CImageView::scrollContentsBy(int, int)
{
    // No pixels are moved here. Paint reads the bar values and reuses the cached frame, so
    // scrolling only repaints.
    viewport()->update();
}

QSize CImageView::viewportSizeHint() const
{
    return ScrollSize();
}

void CImageView::UpdateScrollBars()
{
    const QSize extent = ScrollSize();
    const QSize client = viewport()->size();
    QScrollBar* bars[] = {horizontalScrollBar(), verticalScrollBar()};
    const int extents[] = {extent.width(), extent.height()};
    const int clients[] = {client.width(), client.height()};
    for (int i = 0; i < 2; ++i) {
        // The range is the part of the extent that does not fit: a 2000-pixel extent in a
        // 1500-pixel viewport scrolls from 0 to 500, and a smaller extent gives a range of 0.
        bars[i]->setRange(0, std::max(0, extents[i] - clients[i]));
        bars[i]->setPageStep(std::max(1, clients[i]));
        bars[i]->setSingleStep(ScrollStep);
    }
}

void CImageView::Paint(QPainter& painter)
{
    // Shifting the painter by the bar values lets everything below draw in scrolled coordinates.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRect client(offset, viewport()->size());
    // The surround covers both the viewport and the extent, so nothing is left unpainted when the
    // frame is smaller than the view.
    const QRect area = client.united(QRect(QPoint(0, 0), ScrollSize()));

    FillSurround(painter, area);
    const QRect frame = FrameRect();
    if (!frame.isEmpty()) {
        painter.drawImage(frame.topLeft(), FrameImage());
    }
    DrawOverlay(painter, frame);
}

const QImage& CImageView::FrameImage()
{
    const QSize extent = ScrollSize();
    // Composed in device pixels, so that a screen at scale 2 shows the
    // frame sharp.
    const qreal ratio = viewport()->devicePixelRatioF();
    // The frame is rebuilt when it is stale or when its device-pixel size has changed, for example
    // after a zoom or on a screen with another ratio.
    const QSize pixels = (QSizeF(extent) * ratio).toSize();
    if (frameValid_ && frameImage_.size() == pixels) {
        return frameImage_;
    }
    frameImage_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frameImage_.setDevicePixelRatio(ratio);
    frameImage_.fill(Qt::transparent);
    {
        QPainter painter(&frameImage_);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRect rect(QPoint(0, 0), extent);
        DrawBackground(painter, rect);
        if (picture_ != nullptr) {
            DrawStretched(painter, rect, *picture_);
        }
    }
    frameValid_ = true;
    return frameImage_;
}

// ---------------------------------------------------------------------------
// CVideoView

CVideoView::CVideoView(QWidget* parent) : CImageView(parent)
{
    SetPictureSize({1920, 1080});
}

void CVideoView::ShowBackgroundColor(std::uint32_t bgr)
{
    bgColor_ = bgr;
    pictureMode_ = false;
    Redraw();
}

void CVideoView::ShowBackgroundPicture(std::shared_ptr<const QImage> picture)
{
    bgPicture_ = std::move(picture);
    // Picture mode follows whether a picture was given; the colour is kept for when picture mode
    // is left.
    pictureMode_ = bgPicture_ != nullptr;
    Redraw();
}

std::array<QRect, 2> CVideoView::SafeAreaFrames(const QRect& frame)
{
    // Each frame starts a margin share in and spans a share of the frame. For a 1920 by 1080 frame
    // at 0, the outer frame is (96, 54, 1728, 972) and the inner one is (192, 108, 1536, 864).
    const auto inset = [&frame](double margin, double share) {
        return QRect(RoundHalfUp(frame.x() + margin * frame.width()),
                     RoundHalfUp(frame.y() + margin * frame.height()),
                     RoundHalfUp(share * frame.width()), RoundHalfUp(share * frame.height()));
    };
    return {inset(0.05, 0.9), inset(0.1, 0.8)};
}

void CVideoView::DrawBackground(QPainter& painter, const QRect& rect)
{
    if (pictureMode_ && bgPicture_ != nullptr) {
        DrawStretched(painter, rect, *bgPicture_);
        return;
    }
    painter.fillRect(rect, QColor::fromRgb(ColourFromStored(bgColor_)));
}

void CVideoView::DrawOverlay(QPainter& painter, const QRect& rect)
{
    if (rect.isEmpty()) {
        return;
    }
    painter.save();
    // With antialiasing off, the one-pixel dotted line stays on whole pixels instead of blurring
    // across two.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgba(SafeAreaColor), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& safe : SafeAreaFrames(rect)) {
        // An aliased one-pixel outline of QRect(x, y, w, h) covers w + 1
        // columns; the frame is meant to span exactly w.
        painter.drawRect(safe.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

// ---------------------------------------------------------------------------
// CSupVideoView

CSupVideoView::CSupVideoView(QWidget* parent) : CVideoView(parent) {}

void CSupVideoView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    CVideoView::wheelEvent(event);
}

}  // namespace tandeo
