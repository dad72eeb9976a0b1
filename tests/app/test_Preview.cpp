// The preview as the viewer will see the frame: the other script's line of
// the same moment drawn too, the whole frame in the "Fit" zoom, and the
// picked line kept in sight at any zoom.

#include "app/ImageView.h"
#include "app/MainFrame.h"
#include "app/SupListView.h"
#include "app/SupView.h"
#include "app/TandeoView.h"
#include "support/WindowTestBase.h"

#include <QComboBox>
#include <QScrollBar>
#include <QtTest>

namespace tandeo {

namespace {

// The bottom-en script goes into the bottom-right page, tab 0, and top-zh into the top-left page,
// tab 1. Both are read from the samples folder set at build time.
const QString Bottom = QStringLiteral(TANDEO_SAMPLES_DIR "/bottom-en.srt");
const QString Top = QStringLiteral(TANDEO_SAMPLES_DIR "/top-zh.srt");

// The rows of `image` between `from` and `to` that hold ink.
int InkRows(const QImage& image, int from, int to)
{
    int rows = 0;
    for (int y = from; y < to; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                ++rows;
                break;
            }
    }
    return rows;
}

}  // namespace

class TPreview : public QObject, CWindowTestBase {
    Q_OBJECT

private:
    CSupView* Page(int tab) const { return app_->View()->Page(tab); }

private slots:
    void init() { QVERIFY(Prepare()); }
    void cleanup() { Release(); }

    void theOtherScriptsLineOfThatMomentIsDrawnToo()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        Open(CmdOpenTopLeft, Top);
        // Showing both sources is on after the two opens, so the frame for the picked bottom line
        // draws the top page's line as well.
        QVERIFY(Frame()->Action(CmdShowBothSources)->isChecked());
        CSupView* bottom = Page(0);
        app_->View()->setCurrentWidget(bottom);
        bottom->list->SelectRow(1);
        const QImage& frame = *bottom->framePicture;
        const int half = frame.height() / 2;
        QVERIFY(InkRows(frame, half, frame.height()) > 20);
        // The top script's line of that moment, against the top border.
        const SSubLine& picked = bottom->source->lines[1];
        // The moment is the middle of the picked line. Exactly one top line is shown then, and its
        // ink must fall in the upper half.
        const auto shown = Page(1)->LinesShownAt((picked.start + picked.end) / 2);
        QCOMPARE(shown.size(), std::size_t(1));
        QVERIFY(InkRows(frame, 0, half) > 20);

        Frame()->Action(CmdShowBothSources)->trigger();
        QVERIFY(!app_->showBothSources);
        QCOMPARE(InkRows(*bottom->framePicture, 0, half), 0);
        QVERIFY(InkRows(*bottom->framePicture, half, frame.height()) > 20);

        // Kept for the next start.
        Stop();
        // Stopping and starting again must bring back the turned-off setting.
        Start();
        QVERIFY(!Frame()->Action(CmdShowBothSources)->isChecked());
    }

    // Between two lines of the other script nothing of it is drawn.
    void aMomentWithoutTheOtherScriptShowsOnlyThePickedLine()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        Open(CmdOpenTopLeft, Top);
        CSupView* top = Page(1);
        top->source->lines[2].start = 600000;
        top->source->lines[2].end = 601000;
        top->list->SelectRow(2);
        QVERIFY(Page(0)->LinesShownAt(600500).empty());
        const QImage& frame = *top->framePicture;
        QCOMPARE(InkRows(frame, frame.height() / 2, frame.height()), 0);
        QVERIFY(InkRows(frame, 0, frame.height() / 2) > 20);
    }

    void fitShowsTheWholeFrameAndIsTheDefault()
    {
        Start();
        QCOMPARE(Frame()->ViewRatioList()->currentText(), QString("Fit"));
        CSupVideoView* preview = Page(0)->preview;
        QVERIFY(preview->FitsToWindow());
        const QSize client = preview->viewport()->size();
        const QSize shown = preview->ScrollSize();
        QVERIFY(shown.width() <= client.width() && shown.height() <= client.height());
        // Fit must keep the scaled frame inside the viewport while touching it, within one pixel,
        // on at least one side.
        QVERIFY(shown.width() >= client.width() - 1 || shown.height() >= client.height() - 1);
        // It follows the preview's size.
        Frame()->resize(Frame()->width() - 100, Frame()->height() - 100);
        QVERIFY(preview->ScrollSize().width() < shown.width());
        // Index 0 of the ratio list is 100%, so the zoom returns to 1.
        Pick(Frame()->ViewRatioList(), 0);
        QVERIFY(!preview->FitsToWindow());
        QCOMPARE(preview->Zoom(), 1.0f);
    }

    void thePickedLineStaysInSight_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("100%") << 0;
        QTest::newRow("75%") << 1;
        QTest::newRow("Fit") << int(ViewRatioFit);
    }

    void thePickedLineStaysInSight()
    {
        QFETCH(int, ratio);
        Start();
        Open(CmdOpenBottomRight, Bottom);
        // With the other script off, all ink in the frame belongs to the picked line.
        app_->showBothSources = false;
        Pick(Frame()->ViewRatioList(), ratio);
        CSupView* page = Page(0);
        // A bottom line first, then one moved to the top-left corner.
        for (const QPoint at : {QPoint(0, 0), QPoint(10, 10)}) {
            page->source->lines[3].posX = at.x();
            page->source->lines[3].posY = at.y();
            page->list->SelectRow(3);
            CSupVideoView* preview = page->preview;
            const QRect ink = InkBox(*page->framePicture);
            QVERIFY(!ink.isEmpty());
            const float zoom = preview->Zoom();
            const QRect frame = preview->FrameRect();
            // The ink box is mapped from frame pixels to scroll-area coordinates by scaling it
            // with the zoom and adding the frame's offset.
            const QRect shown(frame.x() + int(ink.x() * zoom), frame.y() + int(ink.y() * zoom),
                              int(ink.width() * zoom), int(ink.height() * zoom));
            const QRect visible(preview->horizontalScrollBar()->value(),
                                preview->verticalScrollBar()->value(), preview->viewport()->width(),
                                preview->viewport()->height());
            // A line wider than the viewport only has to overlap it; any other line must lie
            // wholly inside it.
            QVERIFY2(visible.intersects(shown) &&
                         (visible.contains(shown) || shown.width() > visible.width()),
                     qPrintable(QString("line at %1,%2 not in sight at %3,%4")
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(visible.x())
                                    .arg(visible.y())));
        }
    }
};

}  // namespace tandeo

QTEST_MAIN(tandeo::TPreview)
#include "test_Preview.moc"
