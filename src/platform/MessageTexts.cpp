/*
 * Builds every user-facing message text of core code. Each function wraps a source string marked
 * with QT_TRANSLATE_NOOP in the "Messages" context, so that translation tools can extract it. It
 * then translates the string at run time through Text and fills its placeholders with arg. Some
 * functions compose others: FileMessage puts a path above a reason, TimingRefusalMessage lists
 * TimingFaultText lines, and AdjustmentReportMessage ends with MoreNotShownText.
 */
#include "platform/MessageTexts.h"

#include <QCoreApplication>

namespace tandeo {

namespace {

// The context passed here must match the one given to QT_TRANSLATE_NOOP; otherwise the catalogue
// lookup misses and the untranslated source text comes back.
QString Text(const char* text)
{
    return QCoreApplication::translate("Messages", text);
}

}  // namespace

QString BuiltMessage(const QString& outputPath)
{
    // The newline puts the path on a line of its own, above the words.
    return Text(QT_TRANSLATE_NOOP("Messages", "%1\nwas built successfully.")).arg(outputPath);
}

QString FileMessage(const QString& path, const QString& reason)
{
    // This text is not translated, and it separates with "\r\n" rather than "\n": "a.srt" with
    // "read error! " gives "a.srt\r\nread error! ".
    return QStringLiteral("%1\r\n%2").arg(path, reason);
}

QString SyntaxErrorReason(int lineNumber)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Syntax error at line %1!")).arg(lineNumber);
}

QString ReadErrorReason()
{
    // The source text, trailing space included, is the lookup key, so changing it in any way
    // leaves existing translations unused.
    return Text(QT_TRANSLATE_NOOP("Messages", "read error! "));
}

QString UnknownFormatReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Unknown subtitle format! "));
}

QString EmptySubtitleReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Subtitle is empty! "));
}

QString OpenFileErrorReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Open file error! "));
}

QString ImageOpenErrorReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Image open error! "));
}

QString NotARegularFileReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Not a regular file"));
}

QString FileUnwritableReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The file cannot be written."));
}

QString ReadWarningText(int line, const QString& what)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "line %1: %2")).arg(QString::number(line), what);
}

QString NegativeTimeWarning(int line)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "line %1: negative time clamped to 0")).arg(line);
}

QString MoreNotShownText(qsizetype more)
{
    // Note the leading "... "; TimingRefusalMessage uses a different "and %1 more" key without it.
    return Text(QT_TRANSLATE_NOOP("Messages", "... and %1 more")).arg(more);
}

QString UnknownStyleQuestion(const QString& style)
{
    // The adjacent literals join at compile time into one key, so translators see the whole
    // question.
    return Text(QT_TRANSLATE_NOOP("Messages", "Unknown style found: \"%1\", changed to "
                                              "\"Default\"!\n\nPress Cancel to ignore further "
                                              "warnings."))
        .arg(style);
}

QString WarningCaption()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Warning"));
}

QString LineFailureMessage(const QString& cause, int line)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1\nLine: %2")).arg(cause, QString::number(line));
}

QString FontTooBigReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Font is too big. Subtitle cannot be fully shown! "));
}

QString LineNotMeasuredReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The line cannot be measured."));
}

QString LineNotDrawnReason(const QString& why)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The line cannot be drawn: %1.")).arg(why);
}

QString PictureNotMadeReason(int width, int height)
{
    // Each chained arg fills the lowest remaining placeholder: 1920 and 1080 give "No picture of
    // 1920 x 1080 pixels can be made."
    return Text(QT_TRANSLATE_NOOP("Messages", "No picture of %1 x %2 pixels can be made."))
        .arg(width)
        .arg(height);
}

QString TopLeftPageName()
{
    // Capitalised "Left", whereas TopLeftLaneName uses "left"; the two are separate keys and are
    // translated apart.
    return Text(QT_TRANSLATE_NOOP("Messages", "Top/Left"));
}

QString BottomRightPageName()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Bottom/Right"));
}

QString TimingFaultText(const STimingFault& fault)
{
    QString what;
    // Each fault kind picks its own phrase, which then goes into the line built below.
    switch (fault.fault) {
    case ETimingFault::EndsBeforeItStarts:
        what = Text(QT_TRANSLATE_NOOP("Messages", "ends before it starts"));
        break;
    case ETimingFault::HasNoLength:
        what = Text(QT_TRANSLATE_NOOP("Messages", "has no length (it ends when it starts)"));
        break;
    case ETimingFault::OverlapsTheLineBefore:
        what = Text(QT_TRANSLATE_NOOP("Messages", "starts before the line before it ends"));
        break;
    case ETimingFault::Marked: what = Text(QT_TRANSLATE_NOOP("Messages", "has bad times")); break;
    }
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 line %2: %3"))
        .arg(fault.page)
        .arg(fault.line)
        .arg(what);
}

QString TimingRefusalMessage(const QString& path, int count, const std::vector<STimingFault>& first)
{
    // `count` is the total number of faults; `first` holds only those listed by name.
    QString text =
        Text(QT_TRANSLATE_NOOP("Messages", "%1\n%2 timing error(s) found, please fix first!"))
            .arg(path)
            .arg(count);
    for (const STimingFault& fault : first)
        text += QLatin1Char('\n') + TimingFaultText(fault);
    // With count 25 and 10 faults listed, "and 15 more" is added; when every fault is listed,
    // nothing is added.
    const int more = count - static_cast<int>(first.size());
    if (more > 0)
        text += QLatin1Char('\n') + Text(QT_TRANSLATE_NOOP("Messages", "and %1 more")).arg(more);
    return text;
}

QString NotAProjectReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "not a Tandeo project"));
}

QString NewerProjectReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "made by a newer version of Tandeo"));
}

QString ProjectUnreadableReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "cannot be read"));
}

QString ProjectUnwritableReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "cannot be written"));
}

QString MissingEntryReason(const QString& page, int line, int entry)
{
    return Text(QT_TRANSLATE_NOOP("Messages",
                                  "%1 line %2 names entry %3, which its script no longer has"))
        .arg(page)
        .arg(line)
        .arg(entry);
}

QString UnsavedChangesQuestion()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The project has changes that are not saved. "
                                              "Save them first?"));
}

QString DirectionConflictMessage()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The directions of the two subtitles conflict! "));
}

QString FadeWithTwoSubtitlesMessage()
{
    return Text(QT_TRANSLATE_NOOP(
        "Messages", "Sorry, two subtitles together do not support fade effects yet! "));
}

QString UnsupportedOutputFormatMessage()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Output format is not supported! "));
}

QString NotBluRayFormatMessage(int width, int height, const QString& rate)
{
    // The rate arrives as text already formatted by the caller and is inserted as it stands.
    return Text(QT_TRANSLATE_NOOP("Messages", "%1x%2 at %3 is not a Blu-ray format"))
        .arg(QString::number(width), QString::number(height), rate);
}

QString UhdOnlyFormatMessage(int width, int height, const QString& rate)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1x%2 at %3 is only allowed on UHD discs"))
        .arg(QString::number(width), QString::number(height), rate);
}

QString LineTooLateMessage(const QString& path, int line, const QString& end, const QString& limit)
{
    // The line break stays out of the catalogue, which stores a carriage
    // return as a byte element that not every reader of it takes.
    return FileMessage(
        path, Text(QT_TRANSLATE_NOOP("Messages", "Line %1 ends at %2, after %3, the last time a "
                                                 "stream can hold. "))
                  .arg(QString::number(line), end, limit));
}

QString AdjustmentReportMessage(qsizetype count, const QStringList& shown)
{
    // Only a count of exactly 1 takes the singular form; 0 and every larger count take the plural.
    QString text =
        (count == 1
             ? Text(QT_TRANSLATE_NOOP("Messages", "The stream differs from the scripts in %1 "
                                                  "place so that players can decode it:"))
             : Text(QT_TRANSLATE_NOOP("Messages", "The stream differs from the scripts in %1 "
                                                  "places so that players can decode it:")))
            .arg(count);
    for (const QString& line : shown)
        text += QLatin1Char('\n') + line;
    // With count 12 and 5 lines shown, "... and 7 more" is added at the end.
    if (count > shown.size())
        text += QLatin1Char('\n') + MoreNotShownText(count - shown.size());
    return text;
}

QString TopLeftLaneName()
{
    // These lane names label the lines that LaneLineText and the adjustment texts report.
    return Text(QT_TRANSLATE_NOOP("Messages", "Top/left"));
}

QString BottomRightLaneName()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Bottom/right"));
}

QString LaneLineText(const QString& lane, int line)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 line %2")).arg(lane, QString::number(line));
}

QString BothLinesText(const QString& first, const QString& second)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 and %2")).arg(first, second);
}

QString ShownLaterText(const QString& who, const QString& at, double ms)
{
    return Text(
               QT_TRANSLATE_NOOP(
                   "Messages", "%1 at %2: shown %3 ms later, the time a player needs to decode it"))
        .arg(who, at, QString::number(ms, 'f', 1));
}

QString TakenOffLaterText(const QString& who, const QString& at, double ms)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 at %2: taken off %3 ms later, the time a player "
                                              "needs to decode it"))
        .arg(who, at, QString::number(ms, 'f', 1));
}

QString SentAsOnePictureText(const QString& who, const QString& at)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 at %2 overlap on the frame: sent as one picture"))
        .arg(who, at);
}

QString ShownTogetherText(const QString& who, const QString& at, int frames)
{
    // The number 5 is part of the translated text, not a placeholder.
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 at %2: shown together for %3 frames, each change "
                                              "alone would last less than 5"))
        .arg(who, at, QString::number(frames));
}

QString NotShownText(const QString& who, const QString& at)
{
    return Text(QT_TRANSLATE_NOOP("Messages",
                                  "%1 at %2: not shown, it is on screen for less than 5 frames"))
        .arg(who, at);
}

QString OverlapRepairMessage(const QString& path, const QStringList& changes)
{
    // Not translated: the path comes first, then one change per line.
    return QStringLiteral("%1\n%2").arg(path, changes.join(QLatin1Char('\n')));
}

QString TrimmedLineText(int line, const QString& at, int next)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "line %1: ends at %2 where line %3 starts (trimmed)"))
        .arg(QString::number(line), at, QString::number(next));
}

namespace {

// "line 1, line 2".
QString LineList(const std::vector<int>& lines)
{
    QStringList parts;
    for (int line : lines)
        parts << Text(QT_TRANSLATE_NOOP("Messages", "line %1")).arg(line);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString JoinedLineText(int line, const std::vector<int>& with, const QString& from,
                       const QString& until)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "line %1: shown with %2 from %3 to %4 (joined)"))
        .arg(QString::number(line), LineList(with), from, until);
}

QString TooSoonJoinedLineText(int line, int ms, int previous, const std::vector<int>& with,
                              const QString& from, const QString& until)
{
    // All six placeholders are filled by one multi-argument arg call, in order.
    return Text(QT_TRANSLATE_NOOP("Messages", "line %1: starts %2 ms after line %3, too soon to "
                                              "trim; shown with %4 from %5 to %6 (joined)"))
        .arg(QString::number(line), QString::number(ms), QString::number(previous), LineList(with),
             from, until);
}

QString NoScriptToExportReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "There is no script to export."));
}

QString FileNotCreatedReason(const QString& why)
{
    // `why` is appended after the colon exactly as the caller gives it.
    return Text(QT_TRANSLATE_NOOP("Messages", "The file cannot be created: %1")).arg(why);
}

QString FileNotWrittenReason(const QString& why)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The file cannot be written: %1")).arg(why);
}

QString FileNotSavedReason(const QString& why)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The file cannot be saved: %1")).arg(why);
}

}  // namespace tandeo
