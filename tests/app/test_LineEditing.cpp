// Editing lines in a page's list as a user does: double click a cell, type,
// Enter or Esc; the fade boxes; the picture-line and delete commands.

#include "app/ImageView.h"
#include "app/ListEditors.h"
#include "app/MainFrame.h"
#include "app/SupListView.h"
#include "app/SupView.h"
#include "app/TandeoApp.h"
#include "app/TandeoView.h"
#include "platform/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowRecordedMessages.h"
#include "support/WindowTestBase.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace tandeo {

// Each test opens a generated script in the bottom-right page through the open command and the
// scripted file dialog. It then drives the page's list with synthetic mouse and key events and
// checks both the page's source lines and the list rows built from them.
class TLineEditing : public QObject, CWindowTestBase {
    Q_OBJECT

private:
    CSupView* Page() const { return app_->View()->BottomRight(); }
    QTreeWidget* List() const { return Page()->list->List(); }
    // Line reads the page's source directly, so a script must be open and i must lie between 0 and
    // the line count minus one.
    const SSubLine& Line(int i) const { return Page()->source->lines[std::size_t(i)]; }

    // A script of `count` lines, two seconds apart, one second long.
    QString Script(int count)
    {
        // Line i+1 runs from 2i+1 to 2i+2 seconds and reads "Line n". With count 3 the lines are
        // 1–2 s, 3–4 s and 5–6 s. The two-digit seconds field holds this pattern only for counts
        // up to 49.
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString("%1\n00:00:%2,000 --> 00:00:%3,000\nLine %1\n\n")
                        .arg(i + 1)
                        .arg(2 * i + 1, 2, 10, QChar('0'))
                        .arg(2 * i + 2, 2, 10, QChar('0'));
        // The count is in the file name, so scripts of different sizes written in one test do not
        // overwrite each other.
        const QString path = dir_->filePath(QString("lines%1.srt").arg(count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return path;
    }
    void OpenScript(int count)
    {
        // The answer is queued before the command fires, since the open command takes the next
        // queued answer as the chosen file.
        dialogs_->OpenAnswers.push_back(Script(count));
        Frame()->Action(CmdOpenBottomRight)->trigger();
        QVERIFY(Page()->source);
    }
    QString Picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(qRgba(255, 255, 0, 255));
        // The size is in the file name, so each data row writes its own picture.
        const QString path = dir_->filePath(QString("pic%1x%2.png").arg(w).arg(h));
        image.save(path);
        return path;
    }
    // Press, release, the second press that the platform reports as a
    // double click, release.
    void DoubleClick(QPoint at)
    {
        QWidget* viewport = List()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // The double-click event is built and sent directly. That way it arrives after the first
        // click's release and before the last release, which is the order in which the list sees a
        // real double click.
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at),
                          viewport->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &twice);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Double clicks the cell as a user does and gives back its editor.
    CListEditBase* Edit(int row, int column)
    {
        QTreeWidgetItem* item = List()->topLevelItem(row);
        QRect cell = List()->visualItemRect(item);
        // The point is the middle of the column's header section in viewport coordinates, at the
        // row's vertical centre, so the click lands inside the cell.
        const int x =
            List()->header()->sectionViewportPosition(column) + List()->columnWidth(column) / 2;
        const QPoint at(x, cell.center().y());
        DoubleClick(at);
        // Columns 1 and 2, start and end, open the time editor; every other column is looked up in
        // the number editor. Null comes back when that editor is missing or hidden, which is how a
        // refused double click shows.
        CListEditBase* editor = column == 1 || column == 2
                                    ? static_cast<CListEditBase*>(Page()->list->TimeEditor())
                                    : static_cast<CListEditBase*>(Page()->list->NumberEditor());
        return editor && editor->isVisible() ? editor : nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(Prepare());
        Start();
        Frame()->activateWindow();
    }
    void cleanup() { Release(); }

    void typingATime_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("start");
        // The eight digits fill hh, mm, ss and hundredths in turn, so "00000250" gives
        // 00:00:02:50, or 2500 ms. A tens digit above 5 in seconds or minutes is held at 5:
        // "00009000" becomes 00:00:50:00 (50000 ms), and "00700000" becomes 00:50:00:00 (3000000
        // ms).
        QTest::newRow("2.50 s") << "00000250" << 2500;
        QTest::newRow("2.05 s") << "00000205" << 2050;
        QTest::newRow("tens of seconds above 5") << "00009000" << 50000;
        QTest::newRow("tens of minutes above 5") << "00700000" << 3000000;
    }

    void typingATime()
    {
        QFETCH(QString, digits);
        QFETCH(int, start);
        OpenScript(3);
        CListEditBase* editor = Edit(0, 1);
        QVERIFY(editor);
        auto* time = qobject_cast<CTimeEdit*>(editor);
        QVERIFY(time);
        // The editor opens on the line's 1000 ms start, written with hundredths last, with the
        // cursor on the first digit.
        QCOMPARE(time->text(), QString("00:00:01:00"));
        QCOMPARE(time->Position(), 0);
        QTest::keyClicks(time, digits);
        QTest::keyClick(time, Qt::Key_Return);
        QVERIFY(!time->isVisible());
        QCOMPARE(Line(0).start, start);
        QCOMPARE(List()->topLevelItem(0)->text(1), TimeTextOf(start));
    }

    void timeEditorKeys()
    {
        OpenScript(2);
        auto* time = qobject_cast<CTimeEdit*>(Edit(0, 1));
        QVERIFY(time);
        QTest::keyClick(time, Qt::Key_0);
        QTest::keyClick(time, Qt::Key_0);
        QCOMPARE(time->Position(), 3);  // the colon is stepped over
        // Digits sit at positions 0, 1, 3, 4, 6, 7, 9 and 10. Right moves to the next digit and
        // stops at 10; Left walks back and stops at 0.
        for (int want : {4, 6, 7, 9, 10, 10}) {
            QTest::keyClick(time, Qt::Key_Right);
            QCOMPARE(time->Position(), want);
        }
        for (int want : {9, 7, 6, 4, 3, 1, 0, 0}) {
            QTest::keyClick(time, Qt::Key_Left);
            QCOMPARE(time->Position(), want);
        }
        QTest::keyClick(time, Qt::Key_End);
        QCOMPARE(time->Position(), 10);
        QTest::keyClick(time, Qt::Key_Home);
        QCOMPARE(time->Position(), 0);
        // Letters, Delete and Backspace change nothing.
        const QString before = time->text();
        QTest::keyClicks(time, "ab");
        QTest::keyClick(time, Qt::Key_Delete);
        QTest::keyClick(time, Qt::Key_Backspace);
        QCOMPARE(time->text(), before);
        // Esc: digits typed, the line unchanged.
        QTest::keyClicks(time, "1234");
        QTest::keyClick(time, Qt::Key_Escape);
        QVERIFY(!time->isVisible());
        QCOMPARE(Line(0).start, 1000);
        QCOMPARE(List()->topLevelItem(0)->text(1), QString("00:00:01:00"));
    }

    void anEndRunningIntoTheNextLineMarksIt()
    {
        OpenScript(6);
        const QColor red(255, 37, 0);
        QCOMPARE(List()->topLevelItem(4)->foreground(1).color(), QColor(Qt::black));
        auto* time = qobject_cast<CTimeEdit*>(Edit(3, 2));  // end of line 4
        QVERIFY(time);
        QTest::keyClicks(time, "00001000");  // 00:00:10:00, past line 5's start at 9 s
        QTest::keyClick(time, Qt::Key_Return);
        QCOMPARE(Line(3).end, 10000);
        // The flag and the red colour land on the following line, whose start is overrun, while
        // the edited line keeps its black start.
        QCOMPARE(Line(4).timingOk, std::uint8_t(0));
        QCOMPARE(List()->topLevelItem(4)->foreground(1).color(), red);
        QCOMPARE(List()->topLevelItem(3)->foreground(1).color(), QColor(Qt::black));
        // Lines are not sorted again.
        QCOMPARE(List()->topLevelItem(3)->text(ColumnContents), QString("Line 4"));
    }

    void positionsAreKeptInsideTheFrame()
    {
        OpenScript(2);
        Page()->list->SelectRow(0);
        CListEditBase* editor = Edit(0, 3);
        QVERIFY(qobject_cast<CPointEdit*>(editor));
        // Column 3 is the X position. A position of 0 shows as "auto" and starts selected, so the
        // first digits replace it.
        QCOMPARE(editor->text(), QString("auto"));
        const int width = editor->width();
        QTest::keyClicks(editor, "5000");
        QCOMPARE(editor->text(), QString("5000"));  // typed over the selected text
        QTest::keyClicks(editor, "x-1");
        // Letters and the minus sign are dropped, and the editor must not get narrower as the text
        // grows.
        QCOMPARE(editor->text(), QString("50001"));  // digits only
        QVERIFY(editor->width() >= width);
        QTest::keyClick(editor, Qt::Key_Return);
        // The typed 50001 is stored as 1920, the cap on X.
        QCOMPARE(Line(0).posX, 1920);
        QCOMPARE(List()->topLevelItem(0)->text(3), QString("1920"));

        editor = Edit(0, 3);
        QVERIFY(editor);
        editor->selectAll();
        // Emptying the editor stores 0, which the row shows as "auto" again.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Line(0).posX, 0);
        QCOMPARE(List()->topLevelItem(0)->text(3), QString("auto"));

        // Column 4 is the Y position; Escape drops the typed 2000.
        editor = Edit(0, 4);
        QVERIFY(editor);
        QTest::keyClicks(editor, "2000");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(Line(0).posY, 0);
        // Columns without an editor.
        DoubleClick(QPoint(List()->header()->sectionViewportPosition(5) + 20,
                           List()->visualItemRect(List()->topLevelItem(1)).center().y()));
        // Column 5 takes no editor, so after the double click the time editor must be absent or
        // hidden.
        QVERIFY(!Page()->list->TimeEditor() || !Page()->list->TimeEditor()->isVisible());
    }

    void fadeBoxesAndCommands()
    {
        OpenScript(3);
        QTreeWidgetItem* row = List()->topLevelItem(1);
        row->setCheckState(0, Qt::Checked);  // what a click on the box does
        // Setting the box's check state is enough for the page to write fade 1 into the source
        // line.
        QCOMPARE(Line(1).fade, std::uint8_t(1));
        // Fade All and Fade None set every line's fade flag and keep each row's box in step with
        // it.
        Frame()->Action(CmdFadeAll)->trigger();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(Line(i).fade, std::uint8_t(1));
            QCOMPARE(List()->topLevelItem(i)->checkState(0), Qt::Checked);
        }
        Frame()->Action(CmdFadeNone)->trigger();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(Line(i).fade, std::uint8_t(0));
            QCOMPARE(List()->topLevelItem(i)->checkState(0), Qt::Unchecked);
        }
    }

    void picturePositions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("position");
        // The expected corners are the positions the append command gives each picture. For the
        // 1900-wide picture, X 20 makes it end at 1920, the cap on X.
        QTest::newRow("frame-sized") << QSize(1920, 1080) << QPoint(1, 0);
        QTest::newRow("small") << QSize(400, 100) << QPoint(1424, 54);
        QTest::newRow("nearly as wide") << QSize(1900, 100) << QPoint(20, 54);
    }

    void picturePositions()
    {
        QFETCH(QSize, picture);
        QFETCH(QPoint, position);
        OpenScript(1);
        dialogs_->OpenAnswers.push_back(Picture(picture.width(), picture.height()));
        Frame()->Action(CmdAppendImage)->trigger();
        QCOMPARE(Page()->source->lines.size(), std::size_t(2));
        QCOMPARE(QPoint(Line(1).posX, Line(1).posY), position);
    }

    void insertingAndDeletingLines()
    {
        OpenScript(4);
        Page()->list->SelectRow(2);
        const QString path = Picture(400, 100);
        dialogs_->OpenAnswers.push_back(path);
        Frame()->Action(CmdInsertImage)->trigger();
        // The filter string is checked in its exact pipe-separated form, and no starting folder is
        // passed.
        QCOMPARE(dialogs_->OpenAsked.back().filter,
                 QString("Image file (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|"
                         "All files(*.*)|*.*||"));
        QCOMPARE(dialogs_->OpenAsked.back().initialPath, QString());
        QCOMPARE(List()->topLevelItemCount(), 5);
        QCOMPARE(List()->topLevelItem(2)->text(ColumnContents), path);
        QCOMPARE(List()->topLevelItem(3)->text(ColumnContents), QString("Line 3"));
        // After the insert, the numbers in column 0 run from " #1" to " #5" with no gap.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(List()->topLevelItem(i)->text(0), QString(" #%1").arg(i + 1));
        QCOMPARE(Page()->list->selectedRow, 2);
        QVERIFY(List()->topLevelItem(2)->isSelected());
        // The new line's times start out bad.
        QCOMPARE(List()->topLevelItem(2)->foreground(1).color(), QColor(255, 37, 0));

        // A file that is no picture adds nothing.
        const QString bad = dir_->filePath("bad.png");
        QFile file(bad);
        file.open(QIODevice::WriteOnly);
        file.write("no picture");
        file.close();
        dialogs_->OpenAnswers.push_back(bad);
        Frame()->Action(CmdAppendImage)->trigger();
        // The message is compared character for character, including the carriage return and line
        // feed after the path.
        QCOMPARE(messages_->Shown.back(), bad + "\r\ninvaid image file! ");
        QCOMPARE(List()->topLevelItemCount(), 5);

        // Delete removes the selected picture line, and the row that slides into index 2 stays
        // selected.
        Frame()->Action(CmdDelete)->trigger();
        QCOMPARE(List()->topLevelItemCount(), 4);
        QCOMPARE(List()->topLevelItem(2)->text(ColumnContents), QString("Line 3"));
        QCOMPARE(Page()->list->selectedRow, 2);
        Page()->list->SelectRow(3);
        Frame()->Action(CmdDelete)->trigger();
        QCOMPARE(Page()->list->selectedRow, 2);  // the last line went: the one before it
    }

    void deletingTheOnlyLine()
    {
        OpenScript(1);
        Page()->list->SelectRow(0);
        // Delete is enabled while a row is selected. Once the only line is gone, the commands that
        // need lines turn off, but appending a picture stays on.
        QVERIFY(Frame()->Action(CmdDelete)->isEnabled());
        Frame()->Action(CmdDelete)->trigger();
        QCOMPARE(List()->topLevelItemCount(), 0);
        QCOMPARE(Page()->list->selectedRow, -1);
        QVERIFY(Page()->source->lines.empty());
        QVERIFY(!Frame()->Action(CmdDelete)->isEnabled());
        QVERIFY(!Frame()->Action(CmdFadeAll)->isEnabled());
        QVERIFY(Frame()->Action(CmdAppendImage)->isEnabled());
        // The preview shows no line.
        const QImage& frame = *Page()->framePicture;
        // Every seventh pixel in each direction is sampled; a fully transparent frame means no
        // line is drawn.
        for (int y = 0; y < frame.height(); y += 7)
            for (int x = 0; x < frame.width(); x += 7)
                QCOMPARE(qAlpha(frame.pixel(x, y)), 0);
    }

private:
    // Builds hh:mm:ss:cc from milliseconds, with hundredths last. For example, 3000000 ms is 3000
    // s and gives 00:50:00:00, while 2050 ms gives 00:00:02:05.
    static QString TimeTextOf(int ms)
    {
        const int s = ms / 1000;
        return QString::asprintf("%02d:%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60,
                                 ms % 1000 / 10);
    }
};

}  // namespace tandeo

QTEST_MAIN(tandeo::TLineEditing)
#include "test_LineEditing.moc"
