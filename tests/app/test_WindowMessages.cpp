// What the window tells the user and when: a missing page font, the build's
// progress, the question when the window is closed during a build, the
// titles of the open dialogs.

#include "app/MainFrame.h"
#include "app/ProgressWnd.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "platform/FontFamilies.h"
#include "support/WindowTestBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

namespace tandeo {

namespace {

// The bottom source comes from the fixtures directory, the top one from the samples.
const QString Bottom = QStringLiteral(TANDEO_FIXTURES_DIR "/sintel/sintel_en.srt");
const QString Top = QStringLiteral(TANDEO_SAMPLES_DIR "/top-zh.srt");

// Returns the first visible progress window among the top-level widgets, or nullptr while none is
// up, which the build test polls for.
CProgressWnd* ShownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CProgressWnd*>(w); progress && progress->isVisible())
            return progress;
    return nullptr;
}

}  // namespace

// As in the other window tests, init and cleanup wrap every slot, so each starts from a freshly
// prepared window.
class TWindowMessages : public QObject, CWindowTestBase {
    Q_OBJECT

private:
    CSupView* Page(int tab) const { return app_->View()->Page(tab); }

private slots:
    void init() { QVERIFY(Prepare()); }
    void cleanup() { Release(); }

    // "Sans Serif" is what the font chooser offers where Arial is missing:
    // the line still shows and builds, and the user hears of it once.
    void aMissingPageFontStillDrawsAndIsNamedOnce()
    {
        TakeFontSubstitutions();
        Start();
        Open(CmdOpenBottomRight, Bottom);
        QVERIFY(Page(0)->source);
        // The font name is set directly on the page's grid style, so the next line drawn asks for
        // the missing family.
        Page(0)->grid->style.text.FontName = QStringLiteral("Sans Serif");
        // Cleared so that only messages raised by drawing and building are counted.
        messages_->Shown.clear();
        Page(0)->list->SelectRow(1);
        // Selecting a row draws it; a non-empty ink box means the substitute font still produced
        // pixels. Both rows draw, yet only one font message may appear.
        QVERIFY(!InkBox(*Page(0)->framePicture).isEmpty());
        Page(0)->list->SelectRow(2);
        QVERIFY(!InkBox(*Page(0)->framePicture).isEmpty());
        QCOMPARE(messages_->Shown.size(), std::size_t(1));
        QVERIFY2(messages_->Shown[0].startsWith("Font \"Sans Serif\" is not installed; \""),
                 qPrintable(messages_->Shown[0]));
        const QString out = Out("sans.sup");
        // Queues out as the save dialog's answer, so Build writes there without user input.
        dialogs_->SaveAnswers.push_back({out, 0});
        Frame()->Action(CmdBuild)->trigger();
        QVERIFY(QFile::exists(out));
        QCOMPARE(messages_->Shown.back(), out + "\nwas built successfully.");
        // Two messages in all: the build adds only its success line and does not repeat the font
        // warning.
        QCOMPARE(messages_->Shown.size(), std::size_t(2));
    }

    // Closing the window during a build asks; Yes stops the build, leaves
    // no file and closes the window, No lets it finish.
    void closingDuringABuildAsks_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("Yes: stop and quit") << true;
        QTest::newRow("No: go on") << false;
    }

    void closingDuringABuildAsks()
    {
        QFETCH(bool, stop);
        Start();
        Open(CmdOpenBottomRight, Bottom);
        Open(CmdOpenTopLeft, Top);
        const QString out = Out("closed.sup");
        dialogs_->SaveAnswers.push_back({out, 0});
        // The answer to the close question: true says Yes and stops the build.
        messages_->AnswerOk = stop;
        bool asked = false;
        QString detail;
        // Once the build is under way, from inside its progress loop.
        std::function<void()> closeOnce = [&] {
            CProgressWnd* progress = ShownProgress();
            if (!progress || progress->DetailText().isEmpty()) {
                QTimer::singleShot(5, closeOnce);
                return;
            }
            detail = progress->DetailText();
            Frame()->close();
            // The question must already be in Asked when close returns.
            asked = !messages_->Asked.empty();
        };
        QTimer::singleShot(0, closeOnce);
        // Cleared after the sources are opened so only messages from the build count.
        messages_->Shown.clear();
        // The checks below run after trigger returns, by which time the build has ended or been
        // stopped and the timer has closed the window.
        Frame()->Action(CmdBuild)->trigger();
        QVERIFY(asked);
        QCOMPARE(messages_->Asked.front(), QString("Tandeo|Stop the build and quit?"));
        QVERIFY2(detail.startsWith("Line "), qPrintable(detail));
        QVERIFY2(detail.contains(" of "), qPrintable(detail));
        // With Yes no output exists and the window is hidden; with No the file is written and the
        // window stays.
        QCOMPARE(QFile::exists(out), !stop);
        QCOMPARE(Frame()->isVisible(), !stop);
        if (stop) {
            QVERIFY(messages_->Shown.empty());
            // The pattern also matches hidden files, so no partial or side file named after the
            // output may remain.
            QVERIFY(
                QDir(dir_->path()).entryList({"closed*"}, QDir::Files | QDir::Hidden).isEmpty());
        } else {
            QCOMPARE(messages_->Shown, std::vector<QString>{out + "\nwas built successfully."});
        }
        // In both cases the application is no longer building when the test ends.
        QVERIFY(!app_->IsBuilding());
    }

    // done counts finished lines and is shown plus one, except that the last row shows 1,000 of
    // 1,000. The estimates fit elapsed / done × lines left: 3000 ms / 200 × 800 = 12 s, and 2000
    // ms / 10 × 990 = 198 s = 3 min 18 s.
    void progressCountsLinesAndTimeLeft_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("text");
        // With nothing done, under a second elapsed, or every line done, the text carries no
        // estimate.
        QTest::newRow("first line, no estimate yet") << 0 << 1433 << qint64(0) << "Line 1 of 1,433";
        QTest::newRow("under a second: no estimate")
            << 100 << 1433 << qint64(900) << "Line 101 of 1,433";
        QTest::newRow("seconds left")
            << 200 << 1000 << qint64(3000) << "Line 201 of 1,000, about 12 s left";
        QTest::newRow("minutes left")
            << 10 << 1000 << qint64(2000) << "Line 11 of 1,000, about 3 min 18 s left";
        QTest::newRow("the last line") << 1000 << 1000 << qint64(5000) << "Line 1,000 of 1,000";
    }

    void progressCountsLinesAndTimeLeft()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(qint64, elapsed);
        QFETCH(QString, text);
        // The US English default locale gives the "1,433" group separator the expected texts use.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(CProgressWnd::LinesText(done, total, elapsed), text);
    }

    // Each open dialog says what it opens.
    void openDialogsSayWhatTheyOpen_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("bottom/right") << int(CmdOpenBottomRight) << "Open Bottom/Right Source";
        QTest::newRow("top/left") << int(CmdOpenTopLeft) << "Open Top/Left Source";
        QTest::newRow("background") << int(CmdBackgroundImage) << "Open Background Picture";
        QTest::newRow("picture line") << int(CmdAppendImage) << "Open Picture Line (Bottom/Right)";
    }

    void openDialogsSayWhatTheyOpen()
    {
        QFETCH(int, command);
        QFETCH(QString, title);
        Start();
        // A picture line is appended to the bottom/right page, so that page gets a source first.
        if (command == CmdAppendImage)
            Open(CmdOpenBottomRight, Bottom);
        // Cleared so the open dialog raised by the command is the only one recorded, and exactly
        // once.
        dialogs_->OpenAsked.clear();
        Frame()->Action(static_cast<ECommand>(command))->trigger();
        QCOMPARE(dialogs_->OpenAsked.size(), std::size_t(1));
        QCOMPARE(dialogs_->OpenAsked.front().title, title);
    }

    // A damaged script is one message that names the file and the line.
    void aBadScriptIsOneMessage()
    {
        const QString path = Out("broken.ass");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Script Info]\nScriptType: v4.00+\n[Events]\n"
                   "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\n[Script Info]\n");
        file.close();
        Start();
        messages_->Shown.clear();
        Open(CmdOpenBottomRight, path);
        // The single message joins path and line with "\r\n", and the page is left with no source.
        QCOMPARE(messages_->Shown, std::vector<QString>{path + "\r\nSyntax error at line 5!"});
        QVERIFY(!Page(0)->source);
    }

    // Styles a script lacks: the window asks about each name until the
    // user cancels, and opens the script with those lines in "Default"
    // whatever the answer.
    void missingStylesAreAskedAboutUntilCancelled_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK: the next name too") << true;
        QTest::newRow("Cancel: no more") << false;
    }

    void missingStylesAreAskedAboutUntilCancelled()
    {
        QFETCH(bool, ok);
        const QString path = Out("styles.ass");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script defines no styles, so "Sign" and "Note" are both unknown, one per dialogue
        // line.
        file.write("[Script Info]\nScriptType: v4.00+\n[Events]\n"
                   "Dialogue: 0,0:00:01.00,0:00:02.00,Sign,,0,0,0,,a\n"
                   "Dialogue: 0,0:00:03.00,0:00:04.00,Note,,0,0,0,,b\n");
        file.close();
        Start();
        // AnswerOk answers each warning: OK goes on to the next unknown name, Cancel stops the
        // questions.
        messages_->AnswerOk = ok;
        messages_->Asked.clear();
        messages_->Shown.clear();
        Open(CmdOpenBottomRight, path);
        const QString tail =
            "\", changed to \"Default\"!\n\nPress Cancel to ignore further warnings.";
        // Asked records each question as its title, a bar, then the text.
        std::vector<QString> asked{"Warning|Unknown style found: \"Sign" + tail};
        if (ok)
            asked.push_back("Warning|Unknown style found: \"Note" + tail);
        QCOMPARE(messages_->Asked, asked);
        QVERIFY(messages_->Shown.empty());
        // With either answer the script opens with both lines, every engine entry in the "Default"
        // style, and nothing is shown besides the questions.
        QVERIFY(Page(0)->source);
        QCOMPARE(Page(0)->source->lines.size(), std::size_t(2));
        for (const STSEntry& entry : Page(0)->source->Engine()->entries)
            QCOMPARE(entry.style, std::string("Default"));
    }
};

}  // namespace tandeo

QTEST_MAIN(tandeo::TWindowMessages)
#include "test_WindowMessages.moc"
