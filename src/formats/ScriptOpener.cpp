/*
 * Opens a script file or download, tries every reader in a fixed order from the same start
 * position, and finishes the script with the first reader that accepts. Control runs from
 * OpenScriptFile to ReadScript, through the reader loop, to FinishScript, which records where the
 * script came from. FinishScript then reads the ".style" side file, makes sure Default exists and
 * moves entries with unknown style names to it. A reader that rejects the text without adding
 * entries is undone by rewinding and clearing. One that rejects after adding entries ends the read
 * with a syntax error and a line number. The warnings gathered in readWarnings are shown as one
 * message at the end.
 */
#include "Readers.h"
#include "SimpleTextSubtitle.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"

#include <QStringList>

namespace tandeo {

namespace {

// Scripts fetched from an address, and their side files, are cut off here.
constexpr std::int64_t MaxDownloadSize = 1048576;

}  // namespace

// "movie.en.srt" names its script "en", "movie.srt" "movie".
std::string ScriptNameFromPath(const QString& path)
{
    // Backslashes become slashes first, so Windows-style paths split at the same places.
    QString name = path;
    name.replace('\\', '/');
    // The last dot in the path ends the stem; then the last slash and the last dot cut the front.
    // "C:\subs\movie.en.srt" gives "C:/subs/movie.en", then "movie.en", then "en". A path with no
    // dot gives an empty name.
    const qsizetype dot = name.lastIndexOf('.');
    name = dot >= 0 ? name.left(dot) : QString();
    name = name.mid(name.lastIndexOf('/') + 1);
    name = name.mid(name.lastIndexOf('.') + 1);
    return name.toStdString();
}

namespace {

// What the readers recovered from, in one message: a damaged file must not
// bring up a box per line.
void ShowReadWarnings(const std::vector<QString>& warnings, CMessageSink& messages)
{
    constexpr std::size_t MaxShown = 20;
    if (warnings.empty())
        return;
    QStringList shown;
    // With 25 warnings the message holds the first 20 lines and one more from MoreNotShownText(5).
    for (std::size_t i = 0; i < warnings.size() && i < MaxShown; ++i)
        shown << warnings[i];
    if (warnings.size() > MaxShown)
        shown << MoreNotShownText(static_cast<qsizetype>(warnings.size() - MaxShown));
    messages.Show(shown.join('\n'), EMessageKind::Warning);
}

}  // namespace

const std::vector<SScriptReader>& ScriptReaders()
{
    // Built once, on the first call; ReadScript keeps the first reader that accepts, so this order
    // decides between formats whose lines look alike.
    static const std::vector<SScriptReader> readers{
        {"SubRip", ReadSubRip, ETimingMode::Milliseconds},
        {"braced time lines", ReadBracedTimeLines, ETimingMode::Milliseconds},
        // Before SubViewer, which would take its milliseconds for hundredths.
        {"YouTube SBV", ReadSbv, ETimingMode::Milliseconds},
        {"SubViewer", ReadSubViewer, ETimingMode::Milliseconds},
        {"MicroDVD", ReadMicroDvd, ETimingMode::Frames},
        {"time-prefixed lines", ReadTimePrefixedLines, ETimingMode::Milliseconds},
        {"SubStation Alpha", ReadSubStationScript, ETimingMode::Milliseconds},
        {"key=value script", ReadKeyValueScript, ETimingMode::Milliseconds},
        {"XML timed text", ReadTimedText, ETimingMode::Milliseconds},
    };
    return readers;
}

int CountLinesBetween(CTextFile& file, std::int64_t from, std::int64_t to)
{
    file.Seek(from, ESeekOrigin::Start);
    std::string line;
    int count = 0;
    // The first line read is not counted. After a reader stops at the end of its third line, lines
    // two and three are counted while the position is still before `to`, giving 2, and ReadScript
    // adds 1 to make 3.
    if (!file.ReadLineNarrow(line))
        return count;
    while (file.GetPosition() < to && file.ReadLineNarrow(line))
        ++count;
    return count;
}

bool CSimpleTextSubtitle::OpenScriptFile(const QString& path, std::int32_t charSet,
                                         const std::string& scriptName, CMessageSink& messages)
{
    // Clearing here too leaves the script empty when the file cannot be opened.
    Clear();
    CWebTextFile file(MaxDownloadSize);
    if (!file.Open(path)) {
        readFailure = EReadFailure::CannotOpen;
        return false;
    }
    const bool read = ReadScript(
        file, charSet, scriptName.empty() ? ScriptNameFromPath(path) : scriptName, messages);
    file.Close();
    return read;
}

bool CSimpleTextSubtitle::ReadScript(CTextFile& file, std::int32_t charSet,
                                     const std::string& scriptName, CMessageSink& messages)
{
    // Clear leaves readerName and readFailure alone, so they are reset here; `start` is where
    // every reader begins.
    Clear();
    readerName.clear();
    readFailure = EReadFailure::NoFailure;
    const std::int64_t start = file.GetPosition();
    for (const SScriptReader& reader : ScriptReaders()) {
        const bool accepted = reader.Read(file, *this, charSet);
        // Entries mean the reader recognised its format, so no later reader is tried and the
        // partial script is dropped.
        if (!accepted && !entries.empty()) {
            const int line = CountLinesBetween(file, start, file.GetPosition());
            Clear();
            readFailure = EReadFailure::SyntaxError;
            syntaxErrorLine = line + 1;
            return false;
        }
        if (!accepted) {
            // Rewinding and clearing give the next reader the same start and an empty script,
            // including no warnings from the rejected reader.
            file.Seek(start, ESeekOrigin::Start);
            Clear();
            continue;
        }

        // Kept for EntryText, which decodes byte-valued entries with this report's code page.
        encodingReport = file.encodingReport;
        FinishScript(scriptName, reader.TimingMode, file.encoding, file.GetFilePath().toStdString(),
                     reader.Name, charSet);
        ShowReadWarnings(readWarnings, messages);
        return true;
    }
    readFailure = EReadFailure::UnknownFormat;
    return false;
}

void CSimpleTextSubtitle::FinishScript(const std::string& scriptName, ETimingMode mode,
                                       ETextEncoding encoding, const std::string& filePath,
                                       const std::string& reader, std::int32_t charSet)
{
    name = scriptName;
    timingMode = mode;
    sourceEncoding = encoding;
    path = filePath;
    readerName = reader;
    readFailure = EReadFailure::NoFailure;
    NotifyChanged();

    // A side file may add styles (and lines) to any script.
    CWebTextFile side(MaxDownloadSize);
    // The side file is the script's path plus ".style"; the result of reading it is not checked,
    // so the script stands either way.
    const bool hasSide = side.Open(QString::fromStdString(path) + ".style");
    if (hasSide)
        ReadSubStationScript(side, *this, charSet);
    // Default is made before unknown names are replaced, so the entries moved to it name a style
    // that exists.
    EnsureDefaultStyle(charSet);
    ReplaceUnknownStyles();
    if (hasSide)
        side.Close();
}

}  // namespace tandeo
