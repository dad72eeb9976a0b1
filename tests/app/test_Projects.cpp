// Projects in the window: what is saved comes back after a restart, the
// title names the project and marks unsaved changes, work about to go is
// asked about, the command line builds a saved project into the very
// stream the window builds, and a page's edited lines export as a script.

#include "app/ImageView.h"
#include "app/MainFrame.h"
#include "app/ProjectDocument.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "app/TandeoView.h"
#include "builder/ProjectFile.h"
#include "platform/MessageTexts.h"
#include "source/TextSub.h"
#include "support/RunTandeo.h"
#include "support/WindowTestBase.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>
#include <QtTest>

namespace tandeo {

namespace {

// Samples opened in most tests: Bottom goes to page 0 through the bottom/right command and Top to
// page 1 through the top/left one.
const QString Bottom = QStringLiteral(TANDEO_SAMPLES_DIR "/bottom-en.srt");
const QString Top = QStringLiteral(TANDEO_SAMPLES_DIR "/top-zh.srt");

using ESaveAnswer = CUserMessages::ESaveAnswer;

// Reads a whole file, or gives an empty array when it cannot be opened, so a missing file and an
// empty file read alike.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One string per line of the page's source, holding entry index, start and end, position, fade and
// image file, so whole pages can be compared before a save and after a reload; a page with no
// source gives an empty list.
QStringList Lines(const CSupView* page)
{
    QStringList lines;
    if (page->source)
        for (const SSubLine& l : page->source->lines)
            lines << QString("%1 %2-%3 %4,%5 f%6 %7")
                         .arg(l.entryIndex)
                         .arg(l.start)
                         .arg(l.end)
                         .arg(l.posX)
                         .arg(l.posY)
                         .arg(l.fade)
                         .arg(l.imageFile);
    return lines;
}

}  // namespace

// Start, Stop, Open, Pick, Out, Prepare and Release come from CWindowTestBase, whose dialogs_ and
// messages_ hold the scripted answers and keep what was asked and shown.
class TProjects : public QObject, CWindowTestBase {
    Q_OBJECT

private:
    CSupView* Page(int tab) const { return app_->View()->Page(tab); }
    CProjectDocument* Project() const { return app_->Project(); }

    // Both samples open, and an edit of every kind on the bottom page
    // (a build refuses faded lines beside a second source).
    void OpenAndEdit(bool fade)
    {
        Open(CmdOpenBottomRight, Bottom);
        Open(CmdOpenTopLeft, Top);
        CSupListView* list = Page(0)->list;
        // Column 1 holds a start time and column 2 an end: the export test reads 00:00:00:50 back
        // as start 500, and the unsaved-work test reads 00:00:09:90 back as end 9900.
        list->OnEndLabelEdit(1, 1, "00:00:04:20");
        list->OnEndLabelEdit(2, 3, "300");
        if (fade)
            list->List()->topLevelItem(3)->setCheckState(0, Qt::Checked);
        list->SelectRow(0);
        Frame()->Action(CmdDelete)->trigger();
        // The style is changed on the block and then reported through onStyleChanged; after the
        // reload this 150 is checked both in the block and in the Overall item.
        Page(1)->grid->style.Location = 150;
        Page(1)->grid->onStyleChanged();
        // Index 2 of each list; after a reload, video size index 2 shows as a 1280 by 720 frame
        // picture.
        Pick(Frame()->VideoSizeList(), 2);
        Pick(Frame()->FrameRateList(), 2);
    }

    // Queues the path as the answer to the next save dialog, then saves through Save Project As,
    // so the window names this project from now on.
    QString SaveAs(const QString& name)
    {
        const QString path = Out(name);
        dialogs_->SaveAnswers.push_back({path, 0});
        Frame()->Action(CmdSaveProjectAs)->trigger();
        return path;
    }

private slots:
    void init() { QVERIFY(Prepare()); }
    void cleanup() { Release(); }

    void savedWorkComesBackAfterARestart()
    {
        Start();
        OpenAndEdit(true);
        QVERIFY(Frame()->isWindowModified());
        const QStringList bottom = Lines(Page(0));
        const QStringList top = Lines(Page(1));
        const SSourceStyle style = Page(1)->grid->style;
        // Saving clears the modified mark and puts the file name in the title.
        const QString path = SaveAs("film.tandeo");
        QCOMPARE(Project()->Path(), path);
        QVERIFY(!Frame()->isWindowModified());
        QCOMPARE(Frame()->windowTitle(), QString("film.tandeo[*] - Tandeo"));
        Stop();
        // Nothing was unsaved at Stop, so no question was asked.
        QVERIFY(messages_->Asked.empty());

        Start();
        // Changed before opening, so the 150 checked after the open must come from the file.
        Page(1)->grid->style.Location = 90;
        dialogs_->OpenAnswers.push_back(path);
        Frame()->Action(CmdOpenProject)->trigger();
        QCOMPARE(dialogs_->OpenAsked.back().title, QString("Open Project"));
        QCOMPARE(Lines(Page(0)), bottom);
        QCOMPARE(Lines(Page(1)), top);
        QVERIFY(Page(1)->grid->style == style);
        QCOMPARE(Page(1)->grid->Item("Location", "Overall")->text(1), QString("150"));
        QCOMPARE(Page(0)->sourcePath, Bottom);
        QCOMPARE(Frame()->VideoSizeList()->currentIndex(), 2);
        QCOMPARE(Frame()->FrameRateList()->currentIndex(), 2);
        QCOMPARE(Page(0)->framePicture->size(), QSize(1280, 720));
        QCOMPARE(Page(0)->frameRateIndex, 2);
        QVERIFY(!Frame()->isWindowModified());
        // A loaded project starts unmodified and with no undo history.
        QVERIFY(!Page(0)->history->canUndo());
        QCOMPARE(Frame()->windowTitle(), QString("film.tandeo[*] - Tandeo"));
        // A setting of the project changed is a change of the project.
        Pick(Frame()->ColourMatrixList(), 1);
        QVERIFY(Frame()->isWindowModified());
    }

    // "tandeo gui FILE...", as the desktop's "Open With" runs it.
    void filesNamedAtStartOpen()
    {
        Start();
        OpenAndEdit(false);
        const QStringList bottom = Lines(Page(0));
        const QString path = SaveAs("film.tandeo");
        Stop();

        Start();
        // A project and a script given together: the project is opened and its pages match what
        // was saved.
        app_->OpenFiles({path, Top});
        QCOMPARE(Project()->Path(), path);
        QCOMPARE(Lines(Page(0)), bottom);
        QCOMPARE(Page(1)->sourcePath, Top);
        Stop();

        // Scripts: the bottom/right page first; a third is not opened.
        Start();
        // Three scripts: the first goes to page 0, the second to page 1, and the third is dropped
        // without a question.
        app_->OpenFiles({Top, Bottom, Top});
        QCOMPARE(Page(0)->sourcePath, Top);
        QCOMPARE(Page(1)->sourcePath, Bottom);
        QVERIFY(messages_->Asked.empty());
    }

    // Each of three actions meets each of three answers; goesOn says the action went ahead, saved
    // says the project file on disk changed.
    void unsavedWorkIsAskedAbout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        for (const char* action : {"quit", "open project", "replace source"}) {
            QTest::addRow("%s, save", action) << action << int(ESaveAnswer::Save) << true << true;
            QTest::addRow("%s, discard", action)
                << action << int(ESaveAnswer::Discard) << true << false;
            QTest::addRow("%s, cancel", action)
                << action << int(ESaveAnswer::Cancel) << false << false;
        }
    }

    void unsavedWorkIsAskedAbout()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        Start();
        Open(CmdOpenBottomRight, Bottom);
        const QString path = SaveAs("film.tandeo");
        const QString other = SaveAs("other.tandeo");
        // Reopening film.tandeo makes it the current, unmodified project before its bytes are
        // taken.
        dialogs_->OpenAnswers.push_back(path);
        Frame()->Action(CmdOpenProject)->trigger();
        const QByteArray before = Bytes(path);
        // Sets row 1's end to 9.90 seconds, read back from the file below as 9900.
        Page(0)->list->OnEndLabelEdit(1, 2, "00:00:09:90");
        const QStringList edited = Lines(Page(0));
        messages_->SaveAnswer = ESaveAnswer(answer);
        // Cleared so that only the question raised by the action is counted.
        messages_->Asked.clear();

        if (action == "quit") {
            Frame()->close();
            QCOMPARE(Frame()->isVisible(), !goesOn);
        } else if (action == "open project") {
            dialogs_->OpenAnswers.push_back(other);
            Frame()->Action(CmdOpenProject)->trigger();
            QCOMPARE(Project()->Path(), goesOn ? other : path);
        } else {
            Open(CmdOpenBottomRight, Top);
            QCOMPARE(Page(0)->sourcePath, goesOn ? Top : Bottom);
        }
        // Exactly one question, whatever the answer.
        QCOMPARE(messages_->Asked, std::vector<QString>{"Save?|" + UnsavedChangesQuestion()});
        QCOMPARE(Bytes(path) != before, saved);
        // A cancelled action leaves the edit on the page.
        if (!goesOn)
            QCOMPARE(Lines(Page(0)), edited);
        if (saved) {
            SProject read;
            QString error;
            QVERIFY(ReadProject(path, read, error, *messages_));
            // The edit made on the window's page 0 is read back from pages[1] of the file.
            QCOMPARE(read.pages[1].lines[1].end, 9900);
        }
    }

    // Without a project, saving asks for its name; cancelling that keeps
    // the window open and the work in it.
    void savingUntitledWorkAsksForAName()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        // With no project, the title names the source script.
        QCOMPARE(Frame()->windowTitle(), Bottom + "[*] - Tandeo");
        Page(0)->list->OnEndLabelEdit(0, 3, "200");
        QVERIFY(Frame()->isWindowModified());
        messages_->SaveAnswer = ESaveAnswer::Save;
        Frame()->close();
        // No name is queued for the save dialog yet; the close is given up and the window stays.
        QVERIFY(Frame()->isVisible());
        // The name offered is the script's folder and base name with the project extension.
        QCOMPARE(dialogs_->SaveAsked.back().initialPath,
                 QFileInfo(Bottom).absolutePath() + "/bottom-en.tandeo");
        dialogs_->SaveAnswers.push_back({Out("named.tandeo"), 0});
        Frame()->close();
        QVERIFY(!Frame()->isVisible());
        QVERIFY(QFile::exists(Out("named.tandeo")));
    }

    // The command line builds a saved project into the stream the window
    // builds from the same pages.
    void theCommandLineBuildsTheProjectAsTheWindowDoes()
    {
        Start();
        OpenAndEdit(false);
        const QString project = SaveAs("film.tandeo");
        dialogs_->SaveAnswers.push_back({Out("window.sup"), 0});
        Frame()->Action(CmdBuild)->trigger();
        // If the build wrote nothing, the last shown message is printed.
        QVERIFY2(QFile::exists(Out("window.sup")), qPrintable(messages_->Shown.back()));
        // The command line reads the window's settings for what is not a
        // page style.
        app_->SaveSettings();
        std::string errors;
        // Builds from the saved project with the settings just saved, into line.sup; errors
        // collects the command's error text for the failure message.
        const int status = RunTandeo({"build", "--project", project, "--settings",
                                      Out("Tandeo.ini"), "-o", Out("line.sup"), "--quiet"},
                                     &errors);
        QVERIFY2(status == 0, errors.c_str());
        QCOMPARE(Bytes(Out("line.sup")), Bytes(Out("window.sup")));
        // Bytes gives an empty array for a missing file, so the size check keeps two missing
        // outputs from passing as equal.
        QVERIFY(Bytes(Out("line.sup")).size() > 1000);
    }

    void exportWritesThePageAsEdited()
    {
        Start();
        Open(CmdOpenBottomRight, Bottom);
        // Line count before the delete; the exported script must hold one fewer.
        const std::size_t count = Page(0)->source->lines.size();
        Page(0)->list->OnEndLabelEdit(0, 1, "00:00:00:50");
        Page(0)->list->SelectRow(1);
        Frame()->Action(CmdDelete)->trigger();
        // The name has no extension; with 1 as the answer's second value, the file is written as
        // edited.ass.
        dialogs_->SaveAnswers.push_back({Out("edited"), 1});
        Frame()->Action(CmdExportSource)->trigger();
        QVERIFY(QFile::exists(Out("edited.ass")));
        SSourceStyle style;
        std::unique_ptr<CTextSub> back = OpenSubtitleSource(Out("edited.ass"), &style, *messages_);
        QVERIFY(back);
        QCOMPARE(back->lines.size(), count - 1);
        QCOMPARE(back->lines[0].start, 500);
        // Exporting is not saving: the edits are still unsaved.
        QVERIFY(Frame()->isWindowModified());
    }
};

}  // namespace tandeo

QTEST_MAIN(tandeo::TProjects)
#include "test_Projects.moc"
