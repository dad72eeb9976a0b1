// Undo and redo: every kind of edit of a page's lines and style is taken
// back exactly and done again, on the page shown, from the Edit menu and
// the keyboard; the title marks edits not yet saved.

#include "app/MainFrame.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "app/TandeoView.h"
#include "support/WindowTestBase.h"

#include <QApplication>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace tandeo {

namespace {

const QString Bottom = QStringLiteral(TANDEO_SAMPLES_DIR "/bottom-en.srt");
const QString Top = QStringLiteral(TANDEO_SAMPLES_DIR "/top-zh.srt");

// One kind of edit per data row; Make performs each one and SetUp prepares it.
enum EEdit {
    EditStart,
    EditEnd,
    EditX,
    EditY,
    FadeBox,
    ForcedBox,
    FadeAll,
    FadeNone,
    AppendPicture,
    InsertPicture,
    DeleteLine,
    DeleteLastLine,
    ChangeStyle,
};

}  // namespace

// CWindowTestBase supplies the app, its frame, the scripted dialogs and messages, and Start, Open
// and Out.
class TEditHistory : public QObject, CWindowTestBase {
    Q_OBJECT

private:
    CSupView* Page(int tab) const { return app_->View()->Page(tab); }

    // Everything a line holds that an edit can change, and what the list
    // shows of it.
    static QStringList State(CSupView* page)
    {
        // One string per line, built from the source's fields and every column the list shows,
        // then the row count and selection; two snapshots differ if an undo restores the data but
        // not the display, or the reverse.
        QStringList state;
        QTreeWidget* list = page->list->List();
        for (std::size_t i = 0; i < page->source->lines.size(); ++i) {
            const SSubLine& l = page->source->lines[i];
            QStringList row;
            for (int c = 0; c < list->columnCount(); ++c)
                row << list->topLevelItem(int(i))->text(c);
            state << QString("%1-%2 %3,%4 f%5 F%6 ok%7 e%8 %9 | %10")
                         .arg(l.start)
                         .arg(l.end)
                         .arg(l.posX)
                         .arg(l.posY)
                         .arg(l.fade)
                         .arg(l.forced)
                         .arg(l.timingOk)
                         .arg(l.entryIndex)
                         .arg(l.imageFile, row.join('|'));
        }
        state << QString("rows %1 selected %2")
                     .arg(list->topLevelItemCount())
                     .arg(page->list->selectedRow);
        return state;
    }

    QString Picture()
    {
        // A 64 x 32 yellow picture in the test's output folder, given to the open dialog by the
        // picture edits.
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(qRgba(255, 255, 0, 255));
        const QString path = Out("picture.png");
        image.save(path);
        return path;
    }

    // What the page must hold for the edit to change something.
    void SetUp(EEdit edit, CSupView* page)
    {
        // Row 2 for most edits; for DeleteLastLine the last row, so the delete removes the final
        // line.
        page->list->SelectRow(edit == DeleteLastLine ? int(page->source->lines.size()) - 1 : 2);
        // Fade none changes nothing unless lines fade, so every line is faded first and the
        // history marked clean, making that the saved state one undo must return to.
        if (edit == FadeNone) {
            Frame()->Action(CmdFadeAll)->trigger();
            page->history->setClean();
        }
    }

    void Make(EEdit edit, CSupView* page)
    {
        CSupListView* list = page->list;
        switch (edit) {
        // Columns 1 to 4 are start, end, X and Y; row 1 is edited each time.
        case EditStart: list->OnEndLabelEdit(1, 1, "00:00:09:50"); break;
        case EditEnd: list->OnEndLabelEdit(1, 2, "00:00:01:00"); break;
        case EditX: list->OnEndLabelEdit(1, 3, "300"); break;
        case EditY: list->OnEndLabelEdit(1, 4, "40"); break;
        case FadeBox: list->List()->topLevelItem(1)->setCheckState(ColumnFade, Qt::Checked); break;
        case ForcedBox:
            list->List()->topLevelItem(1)->setCheckState(ColumnForced, Qt::Checked);
            break;
        case FadeAll: Frame()->Action(CmdFadeAll)->trigger(); break;
        case FadeNone: Frame()->Action(CmdFadeNone)->trigger(); break;
        case AppendPicture:
            dialogs_->OpenAnswers.push_back(Picture());
            Frame()->Action(CmdAppendImage)->trigger();
            break;
        case InsertPicture:
            dialogs_->OpenAnswers.push_back(Picture());
            Frame()->Action(CmdInsertImage)->trigger();
            break;
        case DeleteLine: Frame()->Action(CmdDelete)->trigger(); break;
        case DeleteLastLine: Frame()->Action(CmdDelete)->trigger(); break;
        case ChangeStyle: {
            CSupPropertyView* grid = page->grid;
            // Both values change before onStyleChanged, which records them as one step; the undo
            // below expects Location back at 100.
            grid->style.Location = 333;
            grid->style.text.OutlineThickness = 9;
            grid->onStyleChanged();
            break;
        }
        }
    }

private slots:
    // Each test gets a fresh app from Prepare, released afterwards.
    void init() { QVERIFY(Prepare()); }
    void cleanup() { Release(); }

    void everyEditIsUndoneAndRedone_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("start time") << int(EditStart);
        QTest::newRow("end time") << int(EditEnd);
        QTest::newRow("X") << int(EditX);
        QTest::newRow("Y") << int(EditY);
        QTest::newRow("fade box") << int(FadeBox);
        QTest::newRow("forced box") << int(ForcedBox);
        QTest::newRow("fade all") << int(FadeAll);
        QTest::newRow("fade none") << int(FadeNone);
        QTest::newRow("append a picture") << int(AppendPicture);
        QTest::newRow("insert a picture") << int(InsertPicture);
        QTest::newRow("delete") << int(DeleteLine);
        QTest::newRow("delete the last line") << int(DeleteLastLine);
        QTest::newRow("style") << int(ChangeStyle);
    }

    void everyEditIsUndoneAndRedone()
    {
        QFETCH(int, edit);
        Start();
        Open(CmdOpenBottomRight, Bottom);
        CSupView* page = Page(0);
        SetUp(EEdit(edit), page);
        // Even for FadeNone, setClean in SetUp leaves the window unmodified here.
        QVERIFY(!Frame()->isWindowModified());
        const QStringList before = State(page);
        const SSourceStyle styleBefore = page->grid->style;
        Make(EEdit(edit), page);
        const QStringList after = State(page);
        const SSourceStyle styleAfter = page->grid->style;
        // The edit must change the lines, the list or the style, or undoing it would prove
        // nothing.
        QVERIFY(after != before || !(styleAfter == styleBefore));
        QVERIFY(Frame()->isWindowModified());
        QVERIFY(Frame()->Action(CmdUndo)->isEnabled());

        Frame()->Action(CmdUndo)->trigger();
        QCOMPARE(State(page), before);
        QVERIFY(page->grid->style == styleBefore);
        // The grid's shown text must follow the restored style, not only the style value.
        if (edit == ChangeStyle)
            QCOMPARE(page->grid->Item("Location", "Overall")->text(1), QString("100"));
        // Undoing back to the clean state removes the modified mark.
        QVERIFY(!Frame()->isWindowModified());

        Frame()->Action(CmdRedo)->trigger();
        QCOMPARE(State(page), after);
        QVERIFY(page->grid->style == styleAfter);
        QVERIFY(Frame()->isWindowModified());
    }

    // Each value the grid takes from the user is one undo step and marks
    // the window modified; a value it refuses is none.
    void gridEntriesAreOneUndoStepEach()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        CSupView* page = Page(0);
        CSupPropertyView* grid = page->grid;
        const SSourceStyle before = grid->style;
        const int steps = page->history->count();
        CProperty* overall = grid->Item("Location", "Overall");
        CProperty* type = grid->Item("Brush", "Type");
        CProperty* fadeIn = grid->Item("Fade", "In duration(%)");

        // The grid refuses "-5": no step is recorded and the field shows the old value again.
        grid->EnterText(overall, "-5");
        QCOMPARE(page->history->count(), steps);
        QCOMPARE(overall->Text(), QString::number(before.Location));
        QVERIFY(!Frame()->isWindowModified());

        // Three accepted values make three steps; the fade-in of 150 is stored as 100.
        QVERIFY(grid->EnterText(overall, "140"));
        QVERIFY(grid->PickOption(type, int(EBrushType::Hatch)));
        QVERIFY(grid->EnterText(fadeIn, "150"));
        QCOMPARE(page->history->count(), steps + 3);
        QVERIFY(Frame()->isWindowModified());
        QCOMPARE(grid->style.FiDuration, 100);

        // Steps come back in reverse order: first only the fade-in returns.
        Frame()->Action(CmdUndo)->trigger();
        QCOMPARE(grid->style.FiDuration, before.FiDuration);
        QCOMPARE(grid->style.text.BrushType, EBrushType::Hatch);
        Frame()->Action(CmdUndo)->trigger();
        QCOMPARE(grid->style.text.BrushType, before.text.BrushType);
        QCOMPARE(type->Text(), QString("Solid"));
        // With the brush back to Solid, the second colour is disabled again.
        QVERIFY(!grid->Item("Brush", "Color2")->IsEnabled());
        QCOMPARE(grid->style.Location, 140);
        Frame()->Action(CmdUndo)->trigger();
        QVERIFY(grid->style == before);
        QCOMPARE(overall->Text(), QString::number(before.Location));
        QVERIFY(!Frame()->isWindowModified());
    }

    // Ctrl+Z and Ctrl+Shift+Z reach the page shown, and only it.
    void keysUndoThePageShown()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        Open(CmdOpenTopLeft, Top);
        // Shown and active so that the key sequences reach the window's shortcuts.
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
        app_->View()->setCurrentWidget(Page(0));
        const QStringList bottom = State(Page(0));
        // Page 0 gets a delete and page 1 an X of 120 on row 0, each while its page is shown.
        Page(0)->list->SelectRow(0);
        Frame()->Action(CmdDelete)->trigger();
        app_->View()->setCurrentWidget(Page(1));
        const QStringList top = State(Page(1));
        Page(1)->list->OnEndLabelEdit(0, 3, "120");
        const QStringList topEdited = State(Page(1));

        QTest::keySequence(Frame(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(State(Page(1)), top);
        // Page 0's delete stays: the keys undid only the page shown.
        QVERIFY(State(Page(0)) != bottom);
        QTest::keySequence(Frame(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(State(Page(1)), topEdited);

        app_->View()->setCurrentWidget(Page(0));
        QTest::keySequence(Frame(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // The last string, row count and selection, is left out; only the lines must be back.
        QCOMPARE(State(Page(0)).mid(0, bottom.size() - 1), bottom.mid(0, bottom.size() - 1));
        QCOMPARE(State(Page(1)), topEdited);
    }

    // Opening another source starts its page's history afresh: there is
    // nothing of the old lines to take back.
    void aNewSourceHasNoHistory()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        Page(0)->list->SelectRow(0);
        Frame()->Action(CmdDelete)->trigger();
        QVERIFY(Page(0)->history->canUndo());
        // Discard answers the question about unsaved edits, so the new source opens.
        messages_->SaveAnswer = CUserMessages::ESaveAnswer::Discard;
        Open(CmdOpenBottomRight, Top);
        QVERIFY(!Page(0)->history->canUndo());
        QVERIFY(!Frame()->isWindowModified());
    }
};

}  // namespace tandeo

// QTEST_MAIN builds main with the application object the window tests need and runs every slot.
QTEST_MAIN(tandeo::TEditHistory)
#include "test_EditHistory.moc"
