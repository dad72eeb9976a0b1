// The window from the keyboard: the standard shortcuts, a mnemonic on
// every menu item, the keys of the line list, Tab between the panes, and
// the keyboard back on the lines after a toolbar list was used.

#include "app/ImageView.h"
#include "app/ListEditors.h"
#include "app/MainFrame.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "support/WindowTestBase.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace tandeo {

namespace {

// Sample subtitle loaded into the bottom/right page; the directory macro and the file name are
// joined by string-literal concatenation.
const QString Bottom = QStringLiteral(TANDEO_SAMPLES_DIR "/bottom-en.srt");

}  // namespace

// Each private slot is one test; QtTest runs init before and cleanup after every one, so each test
// starts on a window that Prepare has just set up and that Release takes down.
class TWindowKeys : public QObject, CWindowTestBase {
    Q_OBJECT

private:
    // Tab 0 is the bottom/right page and tab 1 the top/left page, as pagesFollowTheirKeys shows
    // through the list that gets the focus.
    CSupView* Page(int tab) const { return app_->View()->Page(tab); }
    // The tree widget inside a page's line list, where keys are sent and focus is compared.
    QTreeWidget* List(int tab) const { return Page(tab)->list->List(); }

    // Shortcuts reach only the active window.
    bool Activate()
    {
        // The window must be shown before it can become active; qWaitForWindowActive returns false
        // if activation does not arrive in time, so callers wrap Activate in QVERIFY.
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        return QTest::qWaitForWindowActive(Frame());
    }

private slots:
    void init() { QVERIFY(Prepare()); }
    void cleanup() { Release(); }

    // Commands travel as int in the table and are cast back to ECommand in the test; Help is
    // compared with the platform's standard HelpContents sequence rather than a fixed key.
    void shortcutsTriggerTheirCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Build") << int(CmdBuild) << QKeySequence(Qt::CTRL | Qt::Key_B);
        QTest::newRow("Open project") << int(CmdOpenProject) << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Save project") << int(CmdSaveProject) << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Save project as")
            << int(CmdSaveProjectAs) << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("Exit") << int(CmdExit) << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Help") << int(CmdHelpContents) << QKeySequence(QKeySequence::HelpContents);
        QTest::newRow("Bottom/Right page")
            << int(CmdShowBottomRight) << QKeySequence(Qt::CTRL | Qt::Key_1);
        QTest::newRow("Top/Left page") << int(CmdShowTopLeft) << QKeySequence(Qt::CTRL | Qt::Key_2);
    }

    void shortcutsTriggerTheirCommands()
    {
        QFETCH(int, command);
        QFETCH(QKeySequence, keys);
        Start();
        // The scripted open dialog answers with Bottom, so the open command loads a source before
        // any shortcut is tried.
        dialogs_->OpenAnswers.push_back(Bottom);
        Frame()->Action(CmdOpenBottomRight)->trigger();
        QVERIFY(Activate());
        QAction* action = Frame()->Action(ECommand(command));
        // Checking the binding first tells a wrong shortcut apart from one that is bound but does
        // not fire.
        QCOMPARE(action->shortcut(), keys);
        QSignalSpy triggered(action, &QAction::triggered);
        // The help box waits for the user: close it.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        QTest::keySequence(Frame(), keys);
        // Exactly one emission: if two actions shared the sequence, Qt would treat the shortcut as
        // ambiguous and trigger neither, and the count would be 0.
        QCOMPARE(triggered.size(), 1);
    }

    void pagesFollowTheirKeys()
    {
        Start();
        QVERIFY(Activate());
        // No source is open here; the page keys work on an empty window and also move the keyboard
        // focus into the chosen page's line list.
        QTest::keySequence(Frame(), QKeySequence(Qt::CTRL | Qt::Key_2));
        QCOMPARE(app_->View()->ActivePage(), app_->View()->TopLeft());
        QCOMPARE(QApplication::focusWidget(), List(1));
        QTest::keySequence(Frame(), QKeySequence(Qt::CTRL | Qt::Key_1));
        QCOMPARE(app_->View()->ActivePage(), app_->View()->BottomRight());
        QCOMPARE(QApplication::focusWidget(), List(0));
    }

    // Alt and a letter reach every item, and no two items of one menu share
    // their letter.
    void everyMenuItemHasItsOwnMnemonic()
    {
        Start();
        QStringList faults;
        // Returns the lowercased character after the first single '&', or a null QChar when there
        // is none or the '&' ends the text. Replacing "&&" by "__" keeps the length and positions
        // but hides escaped ampersands: "Fish && &Chips" becomes "Fish __ &Chips", '&' is found at
        // 8, and the result is 'c'.
        const auto letter = [](const QString& text) {
            const qsizetype at = QString(text).replace("&&", "__").indexOf('&');
            return at < 0 || at + 1 >= text.size() ? QChar() : text[at + 1].toLower();
        };
        // Top-level menus only need a letter of their own; they are not compared with each other,
        // only items within one menu are.
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (letter(top->text()).isNull())
                faults << top->text();
            QSet<QChar> used;
            // Every action on the menu bar is taken to own a menu.
            for (QAction* item : top->menu()->actions()) {
                // Separators and submenu entries are skipped, and the items inside submenus are
                // never visited.
                if (item->isSeparator() || item->menu())
                    continue;
                const QChar key = letter(item->text());
                if (key.isNull() || used.contains(key))
                    faults << top->text() + " > " + item->text();
                // A null key also goes into the set, but a second item without a letter is already
                // reported by its own null check.
                used.insert(key);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Each row names the key, the column the cursor is moved to, and the column whose editor
    // should open; F2 on the text column opens the start-time editor, and the two check boxes
    // switch in place instead of opening an editor.
    void listKeysEditTheCurrentCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("editorColumn");  // -1: no editor
        QTest::newRow("F2 on Start") << int(Qt::Key_F2) << int(ColumnStart) << int(ColumnStart);
        QTest::newRow("Enter on End") << int(Qt::Key_Return) << int(ColumnEnd) << int(ColumnEnd);
        QTest::newRow("F2 on X") << int(Qt::Key_F2) << int(ColumnX) << int(ColumnX);
        QTest::newRow("Enter on Y") << int(Qt::Key_Enter) << int(ColumnY) << int(ColumnY);
        QTest::newRow("F2 on the text edits its start")
            << int(Qt::Key_F2) << int(ColumnContents) << int(ColumnStart);
        QTest::newRow("Enter on the fade box switches it")
            << int(Qt::Key_Return) << int(ColumnFade) << -1;
        QTest::newRow("Enter on the forced box switches it")
            << int(Qt::Key_Return) << int(ColumnForced) << -1;
    }

    void listKeysEditTheCurrentCell()
    {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(int, editorColumn);
        Start();
        dialogs_->OpenAnswers.push_back(Bottom);
        Frame()->Action(CmdOpenBottomRight)->trigger();
        QVERIFY(Activate());
        CSupListView* list = Page(0)->list;
        list->SelectRow(2);
        List(0)->setFocus();
        // Left and Right walk the cells of the row.
        QTest::keyClick(List(0), Qt::Key_Home);
        // Home may move the current item, so row 2 is selected again and the current cell is set
        // back to column 0 of row 2 before the walk.
        list->SelectRow(2);
        List(0)->setCurrentIndex(List(0)->model()->index(2, 0));
        // Columns are counted from 0, so pressing Right column times lands on that column index;
        // the two checks below fail if the list wraps or skips a cell.
        for (int c = 0; c < column; ++c)
            QTest::keyClick(List(0), Qt::Key_Right);
        QCOMPARE(List(0)->currentIndex().column(), column);
        QCOMPARE(List(0)->currentIndex().row(), 2);
        // The flags are read before the key so the switched values can be compared afterwards.
        const std::uint8_t fade = Page(0)->source->lines[2].fade;
        const std::uint8_t forced = Page(0)->source->lines[2].forced;
        QTest::keyClick(List(0), Qt::Key(key));
        // Start and End use the time editor, X and Y the number editor; for the -1 rows editor
        // stays null.
        CListEditBase* editor = nullptr;
        if (editorColumn == ColumnStart || editorColumn == ColumnEnd)
            editor = list->TimeEditor();
        else if (editorColumn == ColumnX || editorColumn == ColumnY)
            editor = list->NumberEditor();
        if (editorColumn < 0) {
            // A box switches its own flag and only that.
            QVERIFY(!list->TimeEditor() && !list->NumberEditor());
            const bool onFade = column == ColumnFade;
            // Maps any nonzero flag to 0 and 0 to 1, the value one press of the box must give.
            const auto switched = [](std::uint8_t flag) { return std::uint8_t(flag ? 0 : 1); };
            QCOMPARE(Page(0)->source->lines[2].fade, onFade ? switched(fade) : fade);
            QCOMPARE(Page(0)->source->lines[2].forced, onFade ? forced : switched(forced));
            return;
        }
        // The editor must sit on row 2 in the expected column and hold the keyboard focus, so
        // typing goes straight into it.
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->Row(), 2);
        QCOMPARE(editor->Column(), editorColumn);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
    }

    void deleteKeyRemovesTheLineOnlyFromTheList()
    {
        Start();
        dialogs_->OpenAnswers.push_back(Bottom);
        Frame()->Action(CmdOpenBottomRight)->trigger();
        QVERIFY(Activate());
        // Delete on row 1 of the focused list must take exactly one line from both the source and
        // the tree.
        const std::size_t count = Page(0)->source->lines.size();
        Page(0)->list->SelectRow(1);
        List(0)->setFocus();
        QTest::keyClick(List(0), Qt::Key_Delete);
        QCOMPARE(Page(0)->source->lines.size(), count - 1);
        QCOMPARE(List(0)->topLevelItemCount(), int(count - 1));
        // In the style grid the key is the grid's own.
        Page(0)->grid->Grid()->setFocus();
        // Delete in the grid must leave the source at the count the first delete left.
        QTest::keyClick(Page(0)->grid->Grid(), Qt::Key_Delete);
        QCOMPARE(Page(0)->source->lines.size(), count - 1);
    }

    void tabGoesFromTheListToThePreviewToTheStyle()
    {
        Start();
        QVERIFY(Activate());
        // The focus chain runs from the list to the preview to the style grid; each Tab is sent to
        // whatever widget holds the focus at that moment.
        List(0)->setFocus();
        QCOMPARE(QApplication::focusWidget(), List(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Page(0)->preview));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Page(0)->grid->Grid()));
    }

    void aToolbarListGivesTheKeyboardBack()
    {
        Start();
        QVERIFY(Activate());
        QComboBox* sizes = Frame()->VideoSizeList();
        sizes->setFocus();
        // setCurrentIndex alone does not emit activated, which QComboBox sends only on a user
        // choice, so the test emits it by hand to act as a pick from the list.
        sizes->setCurrentIndex(2);
        emit sizes->activated(2);
        // QTRY_COMPARE polls until the focus reaches the list, so the handover may happen after
        // the event loop runs.
        QTRY_COMPARE(QApplication::focusWidget(), List(0));
        // The arrow keys now move in the list, not through the sizes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The size list staying at index 2 shows that the Down key went to the line list.
        QCOMPARE(sizes->currentIndex(), 2);
    }
};

}  // namespace tandeo

// QTEST_MAIN builds the QApplication and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tandeo::TWindowKeys)
#include "test_WindowKeys.moc"
