// Projects on disk: everything the window edits comes back as it was
// saved, a folder moved with its scripts still opens, and files that are
// not projects (or not ours to read) are refused with the reason.

#include "builder/ProjectFile.h"
#include "platform/MessageTexts.h"
#include "source/TextSub.h"
#include "support/RecordedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tandeo {

namespace {

// Returns the path once the text is written, or an empty string when the file cannot be opened.
QString WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return path;
}

// Three entries, One, Two and Three, each one second long and two seconds apart.
const QByteArray Script = "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n"
                          "2\n00:00:03,000 --> 00:00:04,000\nTwo\n\n"
                          "3\n00:00:05,000 --> 00:00:06,000\nThree\n\n";

// What a line keeps in a project.
std::string Describe(const std::vector<SSubLine>& lines)
{
    // Each line gives one row with its picture's file name or entry, entry index, times, position,
    // fade and forced mark, so lists compare as strings and print readably; picture lines compare
    // by file name only, so a moved folder still matches.
    std::string text;
    for (const SSubLine& l : lines)
        text +=
            QString("%1 %2 %3-%4 %5,%6 f%7 F%8\n")
                .arg(l.imageFile.isEmpty() ? QString("entry") : QFileInfo(l.imageFile).fileName())
                .arg(l.entryIndex)
                .arg(l.start)
                .arg(l.end)
                .arg(l.posX)
                .arg(l.posY)
                .arg(l.fade)
                .arg(l.forced)
                .toStdString();
    return text;
}

class ProjectFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets the script and an 8 by 8 picture in its own temporary folder.
        ASSERT_TRUE(dir.isValid());
        script = WriteText(dir.filePath("film.srt"), Script);
        picture = dir.filePath("logo.png");
        QImage(8, 8, QImage::Format_ARGB32).save(picture);
    }

    // A project as a user leaves it: the middle line deleted, a picture
    // line added, times, positions, fades and forced marks edited, both
    // styles changed.
    SProject Edited()
    {
        SProject project;
        project.videoSizeIndex = 2;
        project.frameRateIndex = 3;
        project.matrix = EMatrixChoice::Bt601;
        project.pages[0].style.Location = 77;
        project.pages[0].style.text.FontName = "DejaVu Sans";
        project.pages[1].style.text.OutlineThickness = 7;
        project.pages[1].style.text.ShadowOffset = {-3, 5};
        project.pages[1].style.FiDuration = 40;
        project.pages[1].style.Forced = true;
        project.pages[1].style.Brightness = 70;
        project.pages[1].sourcePath = script;
        std::unique_ptr<CTextSub> source =
            OpenSubtitleSource(script, &project.pages[1].style, messages, 3);
        EXPECT_TRUE(source);
        source->RemoveLine(1);
        source->lines[0].start = 1230;
        source->lines[0].posX = 400;
        source->lines[1].fade = 1;
        source->lines[1].forced = 1;
        source->lines[1].posY = 20;
        // The picture line lands at index 2, after Three, and its times are then set to follow
        // Three's 5000 to 6000.
        source->InsertImageLine(picture, QPoint(50, 60), -1);
        source->lines[2].start = 7000;
        source->lines[2].end = 8000;
        // Only the edited lines are kept; the source itself is destroyed when Edited returns.
        project.pages[1].lines = source->lines;
        return project;
    }

    QTemporaryDir dir;
    QString script;
    QString picture;
    CRecordedMessages messages;
};

TEST_F(ProjectFileTest, KeepsEveryEditTheStylesAndTheFrame)
{
    // The project is written and read back through the same path, and every page's style and lines
    // must match what was saved.
    const SProject saved = Edited();
    const QString path = dir.filePath("film.tandeo");
    QString error;
    ASSERT_TRUE(WriteProject(path, saved, error)) << error.toStdString();

    SProject read;
    ASSERT_TRUE(ReadProject(path, read, error, messages)) << error.toStdString();
    EXPECT_EQ(read.videoSizeIndex, 2);
    EXPECT_EQ(read.frameRateIndex, 3);
    EXPECT_EQ(read.matrix, EMatrixChoice::Bt601);
    // Styles compare with their own ==, and lines compare through Describe, for both pages.
    for (std::size_t page = 0; page < 2; ++page) {
        EXPECT_TRUE(read.pages[page].style == saved.pages[page].style) << page;
        EXPECT_EQ(Describe(read.pages[page].lines), Describe(saved.pages[page].lines));
    }
    // Page 0 was never given a script, so its path must come back empty.
    EXPECT_TRUE(read.pages[0].sourcePath.isEmpty());
    EXPECT_EQ(read.pages[1].sourcePath, script);

    // Opened as a source: the project's lines, checked, not the script's.
    std::unique_ptr<CTextSub> source =
        OpenProjectSource(read, 1, &read.pages[1].style, messages, error);
    ASSERT_TRUE(source);
    EXPECT_EQ(Describe(source->lines), Describe(saved.pages[1].lines));
    // Even the added picture line points at the new source, and the second line's kept entry index
    // still reads Three, the script's third entry.
    EXPECT_EQ(source->lines[2].source, source.get());
    QString text;
    source->GetLineText(source->lines[1].entryIndex, text);
    EXPECT_EQ(text, "Three");
    // timingOk set on the first line shows the timings were checked on opening.
    EXPECT_EQ(source->lines[0].timingOk, 1);
}

// The styles sit under the keys of the settings store, so a project is a
// settings file too.
TEST_F(ProjectFileTest, StylesReadAsSettings)
{
    const SProject saved = Edited();
    const QString path = dir.filePath("film.tandeo");
    QString error;
    ASSERT_TRUE(WriteProject(path, saved, error));
    SSourceStyle bottom;
    // Load is given the project path and PageSection(1), and the result must equal the saved
    // bottom style.
    bottom.Load(messages, PageSection(1), path);
    EXPECT_TRUE(bottom == saved.pages[1].style);
}

TEST_F(ProjectFileTest, AFolderMovedWithItsScriptsStillOpens)
{
    QString error;
    ASSERT_TRUE(WriteProject(dir.filePath("film.tandeo"), Edited(), error));
    QTemporaryDir moved;
    // The project, the script and the picture are copied to a new folder and the originals
    // deleted, so the read can only find them beside the moved project.
    for (const char* name : {"film.tandeo", "film.srt", "logo.png"})
        ASSERT_TRUE(QFile::copy(dir.filePath(name), moved.filePath(name)));
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::remove(picture));

    SProject read;
    ASSERT_TRUE(ReadProject(moved.filePath("film.tandeo"), read, error, messages));
    EXPECT_EQ(read.pages[1].sourcePath, moved.filePath("film.srt"));
    EXPECT_EQ(read.pages[1].lines[2].imageFile, moved.filePath("logo.png"));
}

TEST_F(ProjectFileTest, ALineNamingAMissingEntryIsRefused)
{
    SProject project = Edited();
    project.pages[1].lines[1].entryIndex = 9;
    QString error;
    EXPECT_FALSE(OpenProjectSource(project, 1, &project.pages[1].style, messages, error));
    EXPECT_EQ(error, "Bottom/Right line 2 names entry 10, which its script no longer has");
}

TEST_F(ProjectFileTest, RefusesWhatIsNotAProjectOfOurs)
{
    struct SCase {
        const char* name;
        QByteArray text;  // empty: no file at all
        QString reason;
    };
    // Each case must fail with its own reason and leave the caller's project alone, which is
    // checked through videoSizeIndex, set to 4 beforehand.
    const SCase cases[] = {
        {"missing", {}, ProjectUnreadableReason()},
        {"settings", "[Top]\nFontSize=40\n", NotAProjectReason()},
        {"newer",
         "[Project]\nFormat=Tandeo project\nVersion=2\nVideoSize=1920x1080\nFrameRate=25\n"
         "Matrix=auto\n",
         NewerProjectReason()},
        {"unknown size",
         "[Project]\nFormat=Tandeo project\nVersion=1\nVideoSize=999x1\nFrameRate=25\n"
         "Matrix=auto\n",
         NotAProjectReason()},
        {"a line without its times",
         "[Project]\nFormat=Tandeo project\nVersion=1\nVideoSize=1920x1080\nFrameRate=25\n"
         "Matrix=auto\n[BottomSource]\nPath=x.srt\nLines\\size=1\nLines\\1\\Entry=0\n",
         NotAProjectReason()},
    };
    for (const SCase& c : cases) {
        const QString path = dir.filePath(QString(c.name) + ".tandeo");
        // Empty text writes no file, which gives the missing case.
        if (!c.text.isEmpty())
            WriteText(path, c.text);
        SProject project;
        project.videoSizeIndex = 4;
        QString error;
        EXPECT_FALSE(ReadProject(path, project, error, messages)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_EQ(project.videoSizeIndex, 4) << c.name;
    }
}

// A project that cannot be written leaves the one before it as it was and
// no stray file beside it.
TEST_F(ProjectFileTest, AFailedWriteKeepsTheOldProject)
{
    const QString path = dir.filePath("film.tandeo");
    QString error;
    ASSERT_TRUE(WriteProject(path, Edited(), error));
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The folder is listed with hidden files before the failing writes, so any temporary file they
    // leave would show in the second listing.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The parent folders do not exist, so the write fails with the unwritable reason.
    EXPECT_FALSE(WriteProject(dir.filePath("no/such/folder/film.tandeo"), Edited(), error));
    EXPECT_EQ(error, ProjectUnwritableReason());
    // A folder where the file would go cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.tandeo"));
    EXPECT_FALSE(WriteProject(dir.filePath("taken.tandeo"), Edited(), error));
    QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(after, files);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The project written first still holds the same bytes.
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace

}  // namespace tandeo
