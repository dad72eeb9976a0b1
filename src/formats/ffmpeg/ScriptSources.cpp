/*
 * Turns a path into an opened script. A trailing "#N" on the path picks stream N of a file. Plain
 * files go first to the script's own readers. Video files, numbered tracks and files those readers
 * turn away as no known format go to the FFmpeg reader, and the codec of its track names the
 * script's source. The list of known formats also builds the open-file filter.
 */
#include "ScriptSources.h"

#include "platform/MessageTexts.h"

#include <QFileInfo>
#include <QStringList>

namespace tandeo {

namespace {

bool IsAddress(const QString& path)
{
    return path.startsWith("http://", Qt::CaseInsensitive) ||
           path.startsWith("https://", Qt::CaseInsensitive);
}

}  // namespace

void SplitTrackPath(const QString& path, QString& file, int& track)
{
    file = path;
    track = -1;
    // An address or a file that really exists is taken whole, so a file named "a.srt#2" is never
    // split.
    if (IsAddress(path) || QFileInfo::exists(path))
        return;
    const qsizetype hash = path.lastIndexOf(u'#');
    // This catches both no '#' (-1) and a '#' in first place, which would leave no file name.
    if (hash <= 0)
        return;
    const QString number = path.mid(hash + 1);
    // At most six digits keeps toInt well inside int range.
    if (number.isEmpty() || number.size() > 6)
        return;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return;
    }
    // "movie.mkv#3", with movie.mkv on disk, gives file "movie.mkv" and track 3; with no such file
    // the path stays whole and track stays -1.
    const QString prefix = path.left(hash);
    if (!QFileInfo(prefix).isFile())
        return;
    file = prefix;
    track = number.toInt();
}

SScriptOpen OpenSubtitleScript(CSimpleTextSubtitle& script, const QString& path,
                               CMessageSink& messages, std::int32_t charSet)
{
    SScriptOpen result;
    int track = -1;
    SplitTrackPath(path, result.file, track);

    // Video files go straight to FFmpeg: our text readers would only walk
    // through the whole of their bytes to turn them away.
    if (track < 0 && !LooksLikeContainer(result.file)) {
        if (script.OpenScriptFile(result.file, charSet, "", messages))
            return result;
        switch (script.readFailure) {
        case CSimpleTextSubtitle::EReadFailure::CannotOpen:
            result.failure = SScriptOpen::EFailure::CannotOpen;
            return result;
        case CSimpleTextSubtitle::EReadFailure::SyntaxError:
            result.failure = SScriptOpen::EFailure::SyntaxError;
            result.error = SyntaxErrorReason(script.syntaxErrorLine);
            return result;
        // Any other failure, such as a format the readers do not know, falls through to FFmpeg,
        // unless the path is an address.
        default: break;
        }
        if (IsAddress(result.file)) {
            result.failure = SScriptOpen::EFailure::UnknownFormat;
            return result;
        }
    }

    result.fromMedia = ReadMediaSubtitles(result.file, track, script);
    if (!result.fromMedia.read) {
        script.Clear();
        result.error = result.fromMedia.error;
        // An empty error means FFmpeg did not know the file either, so it counts as an unknown
        // format.
        result.failure = result.error.isEmpty() ? SScriptOpen::EFailure::UnknownFormat
                                                : SScriptOpen::EFailure::MediaError;
        return result;
    }
    result.media = true;
    std::string codec;
    // The chosen stream's codec names the source; it stays empty if no listed track has that
    // index.
    for (const SMediaTrack& each : result.fromMedia.tracks) {
        if (each.index == result.fromMedia.chosen)
            codec = each.codec;
    }
    script.FinishScript(ScriptNameFromPath(result.file), ETimingMode::Milliseconds,
                        result.fromMedia.byteText ? ETextEncoding::Ascii : ETextEncoding::Utf8,
                        result.file.toStdString(),
                        "FFmpeg " + result.fromMedia.format + " (" + codec + ")", charSet);
    return result;
}

const std::vector<SScriptFormat>& ScriptFormats()
{
    // The order here is the order of the filter's entries.
    static const std::vector<SScriptFormat> formats{
        {"SubRip", "*.srt"},
        {"SubStation Alpha", "*.ass;*.ssa"},
        {"WebVTT", "*.vtt"},
        {"MicroDVD, SubViewer", "*.sub"},
        {"TMPlayer, MPL2 and other timed lines", "*.txt;*.mpl"},
        {"SAMI", "*.smi;*.sami"},
        {"YouTube SBV", "*.sbv"},
        {"TTML, DFXP, timed text XML", "*.ttml;*.dfxp;*.xml"},
        {"LRC lyrics", "*.lrc"},
        {"Text tracks of video files", "*.mkv;*.mp4;*.webm;*.mov;*.m4v"},
    };
    return formats;
}

QString SubtitleFileFilter()
{
    QStringList all;
    for (const SScriptFormat& format : ScriptFormats())
        all << QString::fromLatin1(format.Patterns);
    const QString every = all.join(u';');
    // The first entry joins every pattern, as in "Subtitle
    // files(*.srt;*.ass;...)|*.srt;*.ass;...|". Each format then adds its own
    // "Name(patterns)|patterns|" pair.
    QString filter = QString("Subtitle files(%1)|%1|").arg(every);
    for (const SScriptFormat& format : ScriptFormats())
        filter += QString("%1(%2)|%2|")
                      .arg(QString::fromLatin1(format.Name), QString::fromLatin1(format.Patterns));
    return filter + "All files(*.*)|*.*||";
}

}  // namespace tandeo
