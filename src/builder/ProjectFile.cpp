/*
 * Saves and loads a project as an INI file through QSettings: a "Project" group holds the format
 * name, the version and the frame choices, and each page has a source group with the script path
 * and an array of edited lines, while each page's style is written and read by its own Save and
 * Load under PageSection. WriteProject builds the whole file under a temporary name in the
 * target's folder and renames it over the target only when every step succeeded. ReadProject fills
 * a scratch SProject and moves it into the caller's only after every group checked out, so a
 * failed read leaves the caller's project unchanged. OpenProjectSource reopens a page's script and
 * puts the saved lines in place of the script's own, refusing any line whose entry the script no
 * longer has.
 */
#include "builder/ProjectFile.h"

#include "builder/FormatNames.h"
#include "platform/MessageTexts.h"
#include "source/TextSub.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>

namespace tandeo {

namespace {

// ReadProject requires exactly this text under Project/Format; any other value makes the file not
// a project.
const QString FormatName = QStringLiteral("Tandeo project");
// ReadProject accepts a Version up to this value and refuses higher ones as newer.
constexpr int FormatVersion = 1;

QString SourceGroup(int page)
{
    // Appending "Source" keeps the page's lines and path in a group apart from the style keys
    // saved under PageSection(page) itself.
    return PageSection(page) + QStringLiteral("Source");
}

void WriteLines(QSettings& file, const std::vector<SSubLine>& lines, const QDir& folder)
{
    file.beginWriteArray(QStringLiteral("Lines"), static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SSubLine& line = lines[i];
        file.setArrayIndex(static_cast<int>(i));
        // A text line is stored by its entry in the script and a picture line by its file; the
        // picture is stored both absolute and relative so ResolvePath can still find it after the
        // folder moves.
        if (line.imageFile.isEmpty())
            file.setValue(QStringLiteral("Entry"), line.entryIndex);
        else {
            file.setValue(QStringLiteral("Picture"), line.imageFile);
            file.setValue(QStringLiteral("PictureRelative"),
                          folder.relativeFilePath(line.imageFile));
        }
        file.setValue(QStringLiteral("Start"), line.start);
        file.setValue(QStringLiteral("End"), line.end);
        file.setValue(QStringLiteral("X"), line.posX);
        file.setValue(QStringLiteral("Y"), line.posY);
        // Flags are written as 1 or 0 so that Number can read them back.
        file.setValue(QStringLiteral("Fade"), line.fade ? 1 : 0);
        file.setValue(QStringLiteral("Forced"), line.forced ? 1 : 0);
    }
    file.endArray();
}

// A whole number, or nothing: a hand-edited project gets no made-up zeros.
std::optional<std::int32_t> Number(const QSettings& file, const QString& key)
{
    bool ok = false;
    // The text is trimmed before conversion, so " 12 " gives 12, while an empty, missing or
    // non-numeric value gives nullopt.
    const int value = file.value(key).toString().trimmed().toInt(&ok);
    return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

// A path kept in the project: relative to the project's folder when that
// names a file, else as it was written.
QString ResolvePath(const QDir& folder, const QString& relative, const QString& absolute)
{
    // An empty relative path, as written for a page without a source or for a text line, keeps the
    // absolute value, which may be empty too.
    if (relative.isEmpty())
        return absolute;
    const QString beside = QDir::cleanPath(folder.absoluteFilePath(relative));
    // "FILE#N" names a track of FILE.
    const qsizetype hash = beside.lastIndexOf(u'#');
    // For example, "clip.mkv#2" beside the project is taken when "clip.mkv" exists there and the
    // absolute path does not exist, even though no file is literally named "clip.mkv#2".
    const bool found = QFileInfo::exists(beside) || (hash > 0 && !QFileInfo::exists(absolute) &&
                                                     QFileInfo::exists(beside.left(hash)));
    return found ? beside : absolute;
}

bool ReadLines(QSettings& file, std::vector<SSubLine>& lines, const QDir& folder)
{
    const int count = file.beginReadArray(QStringLiteral("Lines"));
    bool ok = count >= 0;
    for (int i = 0; ok && i < count; ++i) {
        file.setArrayIndex(i);
        SSubLine line;
        line.imageFile =
            ResolvePath(folder, file.value(QStringLiteral("PictureRelative")).toString(),
                        file.value(QStringLiteral("Picture")).toString());
        const auto entry = Number(file, QStringLiteral("Entry"));
        const auto start = Number(file, QStringLiteral("Start"));
        const auto end = Number(file, QStringLiteral("End"));
        const auto x = Number(file, QStringLiteral("X"));
        const auto y = Number(file, QStringLiteral("Y"));
        const auto fade = Number(file, QStringLiteral("Fade"));
        // Start, End, X, Y and Fade are required for every line, and a text line also needs an
        // Entry of 0 or more; the first line that fails stops the loop and makes ReadProject
        // reject the file.
        ok = start && end && x && y && fade &&
             (line.imageFile.isEmpty() ? entry && *entry >= 0 : true);
        if (!ok)
            break;
        // Picture lines store no Entry, so they get 0.
        line.entryIndex = line.imageFile.isEmpty() ? *entry : 0;
        line.start = *start;
        line.end = *end;
        line.posX = *x;
        line.posY = *y;
        // Any nonzero value counts as on; for example, a hand-edited 2 is read as 1.
        line.fade = *fade != 0 ? 1 : 0;
        // Absent in projects saved before lines could be forced.
        line.forced = Number(file, QStringLiteral("Forced")).value_or(0) != 0 ? 1 : 0;
        lines.push_back(line);
    }
    // Called even after a break, so that the caller's endGroup matches its beginGroup.
    file.endArray();
    return ok;
}

}  // namespace

bool WriteProject(const QString& path, const SProject& project, QString& error)
{
    const QFileInfo target(path);
    // The temporary file sits in the target's own folder so that the later rename stays within one
    // file system.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.XXXXXX") +
                             QLatin1String(ProjectExtension));
    if (!temporary.open()) {
        error = ProjectUnwritableReason();
        return false;
    }
    // Readable by others, as a file saved in place would be.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString written = temporary.fileName();
    // The handle is closed because the style saves and QSettings below open the file again by its
    // name.
    temporary.close();
    const QDir folder = target.absoluteDir();
    bool ok = true;
    for (int page = 0; page < 2; ++page)
        ok = project.pages[static_cast<std::size_t>(page)].style.Save(PageSection(page), written) &&
             ok;
    {
        // Scoped so that QSettings has finished with the file before it is renamed.
        QSettings file(written, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Project"));
        file.setValue(QStringLiteral("Format"), FormatName);
        file.setValue(QStringLiteral("Version"), FormatVersion);
        file.setValue(QStringLiteral("VideoSize"), VideoSizeName(project.videoSizeIndex));
        file.setValue(QStringLiteral("FrameRate"), FrameRateName(project.frameRateIndex));
        file.setValue(QStringLiteral("Matrix"), MatrixChoiceName(project.matrix));
        file.endGroup();
        for (int page = 0; page < 2; ++page) {
            const SProjectPage& source = project.pages[static_cast<std::size_t>(page)];
            file.beginGroup(SourceGroup(page));
            file.setValue(QStringLiteral("Path"), source.sourcePath);
            file.setValue(QStringLiteral("RelativePath"),
                          source.sourcePath.isEmpty() ? QString()
                                                      : folder.relativeFilePath(source.sourcePath));
            WriteLines(file, source.lines, folder);
            file.endGroup();
        }
        // Flushing here lets status() report a write error before the rename is attempted.
        file.sync();
        ok = ok && file.status() == QSettings::NoError;
    }
    // Replaces the old project in one step.
    if (!ok || std::rename(QFile::encodeName(written).constData(),
                           QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // On any failure the temporary file is removed, so no hidden file is left beside the
        // target.
        QFile::remove(written);
        error = ProjectUnwritableReason();
        return false;
    }
    return true;
}

bool ReadProject(const QString& path, SProject& project, QString& error, CMessageSink& messages)
{
    const QFileInfo info(path);
    // Checked first because QSettings on its own would read a missing file as an empty one.
    if (!info.isFile() || !info.isReadable()) {
        error = ProjectUnreadableReason();
        return false;
    }
    SProject read;
    {
        QSettings file(path, QSettings::IniFormat);
        if (file.status() != QSettings::NoError) {
            error = ProjectUnreadableReason();
            return false;
        }
        file.beginGroup(QStringLiteral("Project"));
        if (file.value(QStringLiteral("Format")).toString() != FormatName) {
            error = NotAProjectReason();
            return false;
        }
        const auto version = Number(file, QStringLiteral("Version"));
        // A missing or non-numeric Version is refused with the same reason as a newer one.
        if (!version || *version > FormatVersion) {
            error = NewerProjectReason();
            return false;
        }
        const int size = VideoSizeIndexOf(file.value(QStringLiteral("VideoSize")).toString());
        const int rate = FrameRateIndexOf(file.value(QStringLiteral("FrameRate")).toString());
        const auto matrix = MatrixChoiceOf(file.value(QStringLiteral("Matrix")).toString());
        file.endGroup();
        // Each name must map to a known choice; an unknown name gives -1 or an empty optional.
        if (size < 0 || rate < 0 || !matrix) {
            error = NotAProjectReason();
            return false;
        }
        read.videoSizeIndex = size;
        read.frameRateIndex = rate;
        read.matrix = *matrix;
        for (int page = 0; page < 2; ++page) {
            SProjectPage& source = read.pages[static_cast<std::size_t>(page)];
            file.beginGroup(SourceGroup(page));
            source.sourcePath = ResolvePath(info.absoluteDir(),
                                            file.value(QStringLiteral("RelativePath")).toString(),
                                            file.value(QStringLiteral("Path")).toString());
            // A page without a Lines array reads as a page with no lines.
            const bool linesRead = ReadLines(file, source.lines, info.absoluteDir());
            file.endGroup();
            if (!linesRead) {
                error = NotAProjectReason();
                return false;
            }
        }
    }
    // Styles are loaded once the INI reader is closed; their problems go to `messages` and do not
    // fail the read.
    for (int page = 0; page < 2; ++page)
        read.pages[static_cast<std::size_t>(page)].style.Load(messages, PageSection(page), path);
    // This is the only place the caller's project is changed.
    project = std::move(read);
    return true;
}

std::unique_ptr<CTextSub> OpenProjectSource(const SProject& project, int page,
                                            const SSourceStyle* style, CMessageSink& messages,
                                            QString& error)
{
    // `page` must be 0 or 1, because the array is indexed without a check.
    const SProjectPage& kept = project.pages[static_cast<std::size_t>(page)];
    std::unique_ptr<CTextSub> source =
        OpenSubtitleSource(kept.sourcePath, style, messages, project.frameRateIndex);
    // `error` is left unset here; OpenSubtitleSource has already told the user.
    if (!source)
        return nullptr;
    // When there is no engine the count is 0, so any text line fails the check below.
    const std::size_t entries = source->Engine() ? source->Engine()->entries.size() : 0;
    std::vector<SSubLine> lines = kept.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SSubLine& line = lines[i];
        // A negative entryIndex becomes a huge unsigned value and fails too. With 10 entries,
        // entryIndex 10 fails and is reported as entry 11 of line i+1, both counted from 1.
        if (line.imageFile.isEmpty() && static_cast<std::size_t>(line.entryIndex) >= entries) {
            error = MissingEntryReason(page == 0 ? TopLeftPageName() : BottomRightPageName(),
                                       static_cast<int>(i) + 1, line.entryIndex + 1);
            return nullptr;
        }
        // Each line points at the new source, which owns these lines once they are moved in.
        line.source = source.get();
    }
    source->lines = std::move(lines);
    // Timings are checked only after the saved lines have replaced the script's own.
    source->CheckTimings();
    return source;
}

}  // namespace tandeo
