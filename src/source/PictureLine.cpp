/*
 * Loads a picture file and turns it into one subtitle line's image at the request's video size.
 * ReadPicture reads the whole file into memory, rejects cut-off files and gives GIFs their palette
 * back. LoadImageLine then fixes the reference frame and picks a scale of at most 2. It either
 * scales with keying (ScalePicture) or redraws palette glyphs as outlined shapes (RedrawPicture),
 * and scales when the redraw gives a null image. FindKeyColour and FindInkedRect supply the
 * transparent colour and the crop.
 */
#include "PictureLine.h"

#include "pgs/VideoFormats.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace tandeo {

namespace {

// ARGB values with full alpha in the top byte; RedrawPicture searches the palette for one of them,
// as an exact match, to use as the glyph colour.
constexpr QRgb OpaqueWhite = 0xFFFFFFFF;
constexpr QRgb OpaqueBlue = 0xFF0000FF;

// Sizes here are "x * scale + 0.5, truncated".
int Scaled(int size, float scale)
{
    // For example, size 3 at scale 1.5 gives 4.5 + 0.5 = 5, and size 1 at scale 0.4 gives 0.9, so
    // 0, which the callers reject as smaller than 1.
    return static_cast<int>(static_cast<float>(size) * scale + 0.5f);
}

bool HasPalette(const QImage& picture)
{
    // These are the formats whose pixels are palette indices, so pixelIndex and colorTable mean
    // something for them.
    const QImage::Format format = picture.format();
    return format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
           format == QImage::Format_MonoLSB;
}

// Qt reads a cut-off JPEG, BMP or GIF without complaint and fills the
// missing part with grey or black; such a file must fail instead.
bool LooksComplete(const QByteArray& bytes, const QByteArray& format)
{
    if (format == "jpeg") {
        // The end-of-image marker after the last scan.
        const qsizetype scan = bytes.lastIndexOf("\xFF\xDA");
        // A file with no scan marker at all fails too, because lastIndexOf gives -1.
        return scan >= 0 && bytes.indexOf("\xFF\xD9", scan) > scan;
    }
    if (format == "gif")
        return bytes.endsWith(';');
    // Offsets follow the BMP headers: pixel data offset at 10 and header size at 14. A 12-byte
    // header has 16-bit width and height, and any other header has 32-bit signed ones. A BMP under
    // 34 bytes is left to Qt.
    if (format == "bmp" && bytes.size() >= 34) {
        const auto at = [&](int offset) {
            return reinterpret_cast<const uchar*>(bytes.data()) + offset;
        };
        const quint32 pixels = qFromLittleEndian<quint32>(at(10));
        const quint32 header = qFromLittleEndian<quint32>(at(14));
        qint64 width = 0, height = 0, depth = 0, compression = 0;
        if (header == 12) {
            width = qFromLittleEndian<quint16>(at(18));
            height = qFromLittleEndian<quint16>(at(20));
            depth = qFromLittleEndian<quint16>(at(24));
        } else {
            width = qFromLittleEndian<qint32>(at(18));
            // A negative height marks rows stored top-down, so only its size counts.
            height = qAbs(static_cast<qint64>(qFromLittleEndian<qint32>(at(22))));
            depth = qFromLittleEndian<quint16>(at(28));
            compression = qFromLittleEndian<quint32>(at(30));
        }
        // Run-length coded bitmaps have no fixed size; plain ones must hold
        // every row.
        if (compression != 0 && compression != 3)
            return true;
        // Rows are padded to 4 bytes: width 10 at depth 24 gives (240 + 31) / 32 * 4 = 32 bytes.
        const qint64 stride = (width * depth + 31) / 32 * 4;
        const qint64 available = bytes.size() - static_cast<qint64>(pixels);
        // Pixel data that starts past the end of the file fails. A zero or negative row size (from
        // a zero or negative width or depth) passes, and Qt is left to judge it.
        if (available < 0 || stride <= 0)
            return available >= 0;
        // By division: a forged header's row size times its height does
        // not fit 64 bits.
        return height <= available / stride;
    }
    return true;
}

// Qt hands GIF frames over as true colour; the glyph redrawing needs the
// palette back. Pictures with more colours than a palette holds stay as
// they are.
QImage WithPalette(const QImage& picture)
{
    // Entries go in the order colours are first met, alpha included, found by linear search. A
    // 257th distinct colour abandons the conversion.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> palette;
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            qsizetype index = palette.indexOf(in[x]);
            if (index < 0) {
                if (palette.size() == 256)
                    return picture;
                index = palette.size();
                palette.append(in[x]);
            }
            out[x] = static_cast<uchar>(index);
        }
    }
    indexed.setColorTable(palette);
    return indexed;
}

QImage ReadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Reading from the bytes already loaded lets LooksComplete and the decoder see the same data.
    // Auto-transform is off, so any orientation tag in the file is not applied.
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    QImage picture;
    if (!LooksComplete(bytes, format) || !reader.read(&picture) || picture.isNull() ||
        picture.width() < 1 || picture.height() < 1)
        return QImage();
    // Only GIFs get their palette back. Other true-colour pictures make RedrawPicture return null,
    // so LoadImageLine scales them instead.
    if (format == "gif" && !HasPalette(picture))
        return WithPalette(picture);
    return picture;
}

}  // namespace

QRgb FindKeyColour(const QImage& picture)
{
    const int right = picture.width() - 1;
    const int bottom = picture.height() - 1;
    const std::array<QPoint, 4> at = {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                      QPoint(right, bottom)};
    std::array<QRgb, 4> corners{};
    // Corners are top-left, top-right, bottom-left and bottom-right. An invalid point, as in a
    // null picture, reads as opaque black.
    for (std::size_t i = 0; i < at.size(); ++i)
        corners[i] = picture.valid(at[i]) ? picture.pixel(at[i]) : 0xFF000000;

    QRgb key = corners[0];
    // A transparent top-left corner is the key at once, whatever the other corners hold.
    if (qAlpha(key) == 0)
        return key;
    // The colour that shows up in two corners is the background; the last
    // such pair decides.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            if (corners[j] == corners[i])
                key = corners[i];
        }
    }
    return key;
}

QRect FindInkedRect(const QImage& picture)
{
    if (picture.isNull())
        return QRect();
    const bool indexed = HasPalette(picture);
    // Palette pictures compare indices, so two entries of the same colour count as different.
    const QImage argb = indexed ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    auto value = [&](int x, int y) -> QRgb {
        if (indexed)
            return static_cast<QRgb>(picture.pixelIndex(x, y));
        return reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x];
    };

    const QRgb background = value(0, 0);
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (value(x, y) == background)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return QRect();
    // Both points are inclusive, so a single inked pixel gives a 1×1 rectangle.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage ScalePicture(const QImage& picture, float scale, bool whole)
{
    if (picture.isNull())
        return QImage();
    const QRect source = whole ? picture.rect() : FindInkedRect(picture);
    if (source.isEmpty())
        return QImage();

    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // The key comes from the whole picture's corners, even when only the inked rectangle is
    // scaled.
    const QRgb key = FindKeyColour(argb);
    const int width = Scaled(source.width(), scale);
    const int height = Scaled(source.height(), scale);
    if (width < 1 || height < 1)
        return QImage();
    QImage result(width, height, QImage::Format_ARGB32);
    if (result.isNull())
        return QImage();

    // Nearest neighbour: each new pixel takes the source pixel under its
    // centre.
    for (int y = 0; y < height; ++y) {
        // For example, source height 10 and new height 15: row 14 reads (14.5 × 10 / 15) = 9.67,
        // so source row 9. The min guards against rounding past the last row.
        const int sy =
            source.top() +
            std::min(source.height() - 1, static_cast<int>((y + 0.5) * source.height() / height));
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(sy));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int sx =
                source.left() +
                std::min(source.width() - 1, static_cast<int>((x + 0.5) * source.width() / width));
            const QRgb pixel = in[sx];
            // Bluish black is the usual background of disc subtitles, keyed
            // whatever the corners say.
            const bool bluish = qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) > 64;
            // Keyed pixels become 0, transparent black; all other pixels keep their alpha.
            out[x] = (bluish || pixel == key) ? 0 : pixel;
        }
    }
    return result;
}

QImage RedrawPicture(const QImage& picture, float scale)
{
    if (!HasPalette(picture))
        return QImage();
    // White glyphs are the shape, unless white is the background.
    const QRgb target = picture.pixel(0, 0) == OpaqueWhite ? OpaqueBlue : OpaqueWhite;

    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    const QList<QRgb> palette = picture.colorTable();
    const auto entry = std::find(palette.begin(), palette.end(), target);
    if (entry != palette.end()) {
        const int index = static_cast<int>(entry - palette.begin());
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width();) {
                if (picture.pixelIndex(x, y) != index) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < picture.width() && picture.pixelIndex(x, y) == index)
                    ++x;
                // Each run of the glyph index becomes a one-pixel-high rectangle. Winding fill
                // merges touching rectangles into one area.
                shape.addRect(start, y, x - start, 1);
            }
        }
    }

    // The canvas is drawn at s times the source size, twice the scale and at most 4, then smoothly
    // scaled down to Scaled(box, scale).
    const qreal s = std::min(2.0 * scale, 4.0);
    // With no glyph pixels the shape is empty, and the result is a transparent box of the margin
    // alone, not a null image.
    const QRect bounds = shape.isEmpty() ? QRect() : shape.boundingRect().toAlignedRect();
    // This moves the glyphs 2 source pixels in from the canvas corner, and the box grows by 2 on
    // each side to hold the border.
    shape.translate(2 - bounds.left(), 2 - bounds.top());
    const int boxWidth = bounds.width() + 4;
    const int boxHeight = bounds.height() + 4;

    // For example, a box 20 wide at scale 1.5 gives s = 3, a canvas 60 wide and a result 30 wide.
    QImage canvas(static_cast<int>(boxWidth * s + 0.5), static_cast<int>(boxHeight * s + 0.5),
                  QImage::Format_ARGB32_Premultiplied);
    const int width = Scaled(boxWidth, scale);
    const int height = Scaled(boxHeight, scale);
    if (canvas.isNull() || width < 1 || height < 1)
        return QImage();
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(s, s);
        // The pen width is in canvas pixels, hence divided by the scale.
        const qreal penWidth = std::max(3.0 * s, 2.0);
        // The stroke is centred on the outline, and the fill drawn after it covers its inner half.
        // At scale 2 (s = 4) the pen is 12 canvas pixels, which is 3 source pixels, so a 1.5
        // source-pixel border shows outside, or 3 output pixels.
        painter.strokePath(shape, QPen(QColor(0, 0, 0), penWidth / s));
        painter.fillPath(shape, QColor(255, 255, 255));
    }

    const QImage result =
        canvas.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Converting from premultiplied gives the same format ScalePicture returns.
    return result.convertToFormat(QImage::Format_ARGB32);
}

bool LoadImageLine(const QString& path, SLineRequest& request, CSubBase::SFrameRect& imageFrame,
                   CMessageSink& messages)
{
    // Cleared first, so every early return leaves the line showing nothing.
    request.image = QImage();
    if (request.videoSizeIndex < 0 || request.videoSizeIndex >= VideoSizeCount)
        return false;
    const QImage picture = ReadPicture(path);
    if (picture.isNull()) {
        messages.Show(FileMessage(path, OpenFileErrorReason()), EMessageKind::Error);
        return false;
    }

    const SVideoSize& video = VideoSizeAt(request.videoSizeIndex);
    const bool placed = request.posX != 0 || request.posY != 0;
    // Only a zero-width or zero-height frame is filled in, so the first picture line's frame holds
    // for the later ones.
    if (imageFrame.right - imageFrame.left == 0) {
        imageFrame.left = 0;
        imageFrame.right = placed ? picture.width() : video.Width;
    }
    if (imageFrame.bottom - imageFrame.top == 0) {
        imageFrame.top = 0;
        imageFrame.bottom = placed ? picture.height() : video.Height;
    }

    const double frameArea = static_cast<double>(imageFrame.right - imageFrame.left) *
                             static_cast<double>(imageFrame.bottom - imageFrame.top);
    const double area = static_cast<double>(picture.width()) * picture.height();
    // A picture covering at most 90% of the frame keeps its whole area; a larger one is cropped to
    // its inked rectangle.
    const bool whole = area <= 0.9 * frameArea;
    // For example, a frame 720 wide on 1920 video gives 2.67, capped at 2.
    const float scale = std::min(static_cast<float>(video.Width) /
                                     static_cast<float>(imageFrame.right - imageFrame.left),
                                 2.0f);

    // Redrawing needs a scale above 1.1 and picture mode 0. True is returned even when the
    // resulting image is null.
    if (scale <= 1.1f || request.pictureMode != 0) {
        request.image = ScalePicture(picture, scale, whole);
    } else {
        request.image = RedrawPicture(picture, scale);
        if (request.image.isNull())
            request.image = ScalePicture(picture, scale, whole);
    }
    return true;
}

}  // namespace tandeo
