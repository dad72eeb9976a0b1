// The preview on a screen of two device pixels per pixel: the frame is
// scaled to the device's pixels, not drawn at half and doubled.

#include "app/ImageView.h"

#include <QApplication>
#include <QtTest>

namespace tandeo {

class TPreviewScale : public QObject {
    Q_OBJECT

private slots:
    void aHalvedFrameKeepsEveryDevicePixel()
    {
        CImageView view;
        view.resize(400, 300);
        view.show();
        QCOMPARE(view.viewport()->devicePixelRatioF(), 2.0);
        // Columns one pixel wide: halved on a scale-2 screen, each still
        // lands on a device pixel of its own.
        QImage stripes(200, 100, QImage::Format_ARGB32);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
        view.SetPicture(&stripes);
        view.SetZoom(0.5f);
        const QImage shot = view.RenderToImage();
        QCOMPARE(shot.size(), QSize(2 * view.viewport()->width(), 2 * view.viewport()->height()));
        const QRect frame = view.FrameRect();
        const int y = 2 * (frame.y() + frame.height() / 2);
        int sharp = 0;
        for (int x = 2 * frame.x() + 4; x < 2 * (frame.x() + frame.width()) - 4; ++x) {
            const int grey = qGray(shot.pixel(x, y));
            sharp += grey < 30 || grey > 225 ? 1 : 0;
        }
        // Drawn at half and doubled, the columns would blend into grey.
        QVERIFY2(sharp > 180, qPrintable(QString::number(sharp)));
    }
};

}  // namespace tandeo

using namespace tandeo;

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TPreviewScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_PreviewScale.moc"
