/*
 * Provides a CSubBase test source whose lines come from STestLine specs. The constructor turns
 * each spec into an SSubLine that points back at this source. GetLineImage draws a line's picture
 * at once, while PrepareLineImage returns a CDrawing that draws the same DrawTestPicture later.
 * Requests counts calls to both methods, so a test can see how often pictures were asked for. A
 * spec can make its line give an empty image or fail: the direct path then returns false with no
 * text, and the prepared drawing reports FailureText.
 */
#pragma once
// A source for builder tests: every line is drawn as an anti-aliased
// rounded box of its own colour with a dark outline on a transparent
// background, so its pictures carry hundreds of colours like rendered text.

#include "source/SubBase.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <memory>
#include <vector>

namespace tandeo {

// One test line: its times, the picture size, the fill colour, and switches for an empty picture,
// a drawing failure and the fade flag.
struct STestLine {
    std::int32_t start = 0;
    std::int32_t end = 0;
    int width = 400;
    int height = 60;
    QRgb colour = qRgb(255, 255, 255);
    bool noPicture = false;  // the line shows nothing
    bool fails = false;      // the source cannot draw the line
    bool fade = false;
};

// The box is inset by 3.5 px so the 3 px outline, centred on the path, keeps a 2 px clear margin;
// the corner radius is a quarter of the height, 15 px for the default 60. Painting happens in
// premultiplied format and the result is converted to plain ARGB32.
inline QImage DrawTestPicture(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(3.5, 3.5, width - 7, height - 7), height / 4.0, height / 4.0);
    painter.setPen(QPen(QColor(20, 20, 20), 3));
    painter.setBrush(QColor(colour));
    painter.drawPath(box);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

class CPictureSource : public CSubBase {
public:
    // Each spec becomes one SSubLine in order, with entryIndex set to the spec's position; posX
    // and posY keep their defaults until a test sets them. rowCount is what GetRowCount reports,
    // whatever its argument.
    explicit CPictureSource(std::vector<STestLine> specs, int rowCount = 1)
        : Specs(std::move(specs)), Rows(rowCount)
    {
        for (std::size_t i = 0; i < Specs.size(); ++i) {
            SSubLine line;
            line.source = this;
            line.entryIndex = static_cast<std::int32_t>(i);
            line.start = Specs[i].start;
            line.end = Specs[i].end;
            line.fade = Specs[i].fade ? 1 : 0;
            lines.push_back(line);
        }
    }

    bool Load(const QString&, CMessageSink&) override { return true; }
    int GetRowCount(int) override { return Rows; }

    // index must lie within Specs, or at() throws. The position is read from lines at the time of
    // the call. A failing line returns false and leaves request untouched.
    bool GetLineImage(int index, SLineRequest& request, CMessageSink&) override
    {
        ++Requests;
        const STestLine& spec = Specs.at(static_cast<std::size_t>(index));
        if (spec.fails)
            return false;
        request.image =
            spec.noPicture ? QImage() : DrawTestPicture(spec.width, spec.height, spec.colour);
        request.posX = lines[static_cast<std::size_t>(index)].posX;
        request.posY = lines[static_cast<std::size_t>(index)].posY;
        return true;
    }

    // Drawn on the build's worker threads, like a text line: a failing line
    // fails there, with FailureText.
    std::unique_ptr<CLineDrawing> PrepareLineImage(int index, const SLineRequest&) override
    {
        ++Requests;
        class CDrawing : public CLineDrawing {
        public:
            // The drawing copies the spec and the line's position when it is prepared, so later
            // changes to lines do not reach a drawing already handed out.
            CDrawing(STestLine spec, int index, QPoint at) : spec_(spec), index_(index), at_(at) {}
            bool Draw(SLineRequest& request, QString& failure) override
            {
                if (spec_.fails) {
                    failure = FailureText(index_);
                    return false;
                }
                request.image = spec_.noPicture
                                    ? QImage()
                                    : DrawTestPicture(spec_.width, spec_.height, spec_.colour);
                request.posX = at_.x();
                request.posY = at_.y();
                return true;
            }

        private:
            STestLine spec_;
            int index_;
            QPoint at_;
        };
        const SSubLine& line = lines.at(static_cast<std::size_t>(index));
        return std::make_unique<CDrawing>(Specs.at(static_cast<std::size_t>(index)), index,
                                          QPoint(line.posX, line.posY));
    }

    static QString FailureText(int index)
    {
        return QString("line %1 cannot be drawn").arg(index + 1);
    }

    std::vector<STestLine> Specs;
    int Rows;
    // Incremented by GetLineImage and by PrepareLineImage, not by Draw.
    int Requests = 0;
};

}  // namespace tandeo
