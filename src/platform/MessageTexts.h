#pragma once
// The texts the window and the command line tell the user, in one place,
// each in the language of the interface (the command line installs no
// translation and stays in English).

#include <QString>
#include <QStringList>

#include <vector>

namespace tandeo {

// "<path>\nwas built successfully."
QString BuiltMessage(const QString& outputPath);

// A file and what went wrong with it: "<path>\r\n<reason>", one message
// for one failure, whether the file was read or written.
QString FileMessage(const QString& path, const QString& reason);

// Reasons a file cannot be read.
QString SyntaxErrorReason(int lineNumber);  // "Syntax error at line 42!"
QString ReadErrorReason();                  // "read error! "
QString UnknownFormatReason();              // "Unknown subtitle format! "
QString EmptySubtitleReason();              // "Subtitle is empty! "
QString OpenFileErrorReason();              // "Open file error! ", a picture line
QString ImageOpenErrorReason();             // "Image open error! ", a texture

// Reasons a file cannot be written.
QString NotARegularFileReason();  // "Not a regular file"
QString FileUnwritableReason();   // "The file cannot be written."

// What the readers recovered from: "line 12: <what>", and the one they all
// share.
QString ReadWarningText(int line, const QString& what);
QString NegativeTimeWarning(int line);  // "line 12: negative time clamped to 0"
// The last line of a list cut short: "... and 3 more".
QString MoreNotShownText(qsizetype more);

// The question for an entry whose style the script does not have, which
// is then drawn in "Default", and the caption it is asked under.
QString UnknownStyleQuestion(const QString& style);
QString WarningCaption();  // "Warning"

// A line that cannot be drawn: "<cause>\nLine: <line>", the line 1-based.
QString LineFailureMessage(const QString& cause, int line);
QString FontTooBigReason();                           // bigger than the frame
QString LineNotMeasuredReason();                      // "The line cannot be measured."
QString LineNotDrawnReason(const QString& why);       // "The line cannot be drawn: <why>."
QString PictureNotMadeReason(int width, int height);  // no memory for the picture

// Why one line keeps a build from starting.
enum class ETimingFault {
    EndsBeforeItStarts,
    HasNoLength,
    OverlapsTheLineBefore,
    Marked,  // marked bad by an earlier check that no longer applies
};

struct STimingFault {
    QString page;  // "Top/Left" or "Bottom/Right"
    int line = 0;  // 1-based, as the list numbers it
    ETimingFault fault = ETimingFault::EndsBeforeItStarts;
};

// "Top/Left line 12: ends before it starts".
QString TimingFaultText(const STimingFault& fault);

// The refusal of a build with `count` lines of bad times: the script's
// path, the count, then the first faults one per line and how many more.
QString TimingRefusalMessage(const QString& path, int count,
                             const std::vector<STimingFault>& first);

// The names of the two pages.
QString TopLeftPageName();
QString BottomRightPageName();

// Projects: why one cannot be read or written (each goes with the path
// through FileMessage), and the question before unsaved work goes.
QString NotAProjectReason();        // "not a Tandeo project"
QString NewerProjectReason();       // "made by a newer version of Tandeo"
QString ProjectUnreadableReason();  // "cannot be read"
QString ProjectUnwritableReason();  // "cannot be written"
// A project line naming an entry its script no longer has.
QString MissingEntryReason(const QString& page, int line, int entry);
QString UnsavedChangesQuestion();  // "Save the changes to the project?"

// Why a build does not start.
QString DirectionConflictMessage();        // the two pages set different directions
QString FadeWithTwoSubtitlesMessage();     // fades with lines on both pages
QString UnsupportedOutputFormatMessage();  // "Output format is not supported! "
// A frame size and rate a disc does not have: "720x576 at 29.97 is not a
// Blu-ray format", "1920x1080 at 59.94 is only allowed on UHD discs".
QString NotBluRayFormatMessage(int width, int height, const QString& rate);
QString UhdOnlyFormatMessage(int width, int height, const QString& rate);
// A line ending after the last time a stream can hold; times as clock text.
QString LineTooLateMessage(const QString& path, int line, const QString& end, const QString& limit);

// What a build changed so that players can decode the stream: the count
// of changes, then `shown` (the first ones) one per line and how many more.
QString AdjustmentReportMessage(qsizetype count, const QStringList& shown);
// The two lanes of the stream, and one line of a lane: "Top/left line 3".
QString TopLeftLaneName();
QString BottomRightLaneName();
QString LaneLineText(const QString& lane, int line);
QString BothLinesText(const QString& first, const QString& second);  // "<a> and <b>"
// One change: `who` names the lines, `at` the time; `ms` is the delay.
QString ShownLaterText(const QString& who, const QString& at, double ms);
QString TakenOffLaterText(const QString& who, const QString& at, double ms);
QString SentAsOnePictureText(const QString& who, const QString& at);
QString ShownTogetherText(const QString& who, const QString& at, int frames);
QString NotShownText(const QString& who, const QString& at);

// What a repair of overlapping lines changed in the script at `path`, one
// change a line. Lines are 1-based, times as the script writes them.
QString OverlapRepairMessage(const QString& path, const QStringList& changes);
// "line 1: ends at 00:00:02,500 where line 2 starts (trimmed)".
QString TrimmedLineText(int line, const QString& at, int next);
// "line 3: shown with line 1, line 2 from <from> to <until> (joined)"; the
// second when the line was to be trimmed but starts `ms` after `previous`.
QString JoinedLineText(int line, const std::vector<int>& with, const QString& from,
                       const QString& until);
QString TooSoonJoinedLineText(int line, int ms, int previous, const std::vector<int>& with,
                              const QString& from, const QString& until);

// Why a source cannot be exported; `why` is the system's reason.
QString NoScriptToExportReason();
QString FileNotCreatedReason(const QString& why);
QString FileNotWrittenReason(const QString& why);
QString FileNotSavedReason(const QString& why);

}  // namespace tandeo
