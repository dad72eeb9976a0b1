#pragma once
// The texts the window and the command line tell the user, in one place,
// each in the language of the interface (the command line installs no
// translation and stays in English).

#include <QString>

#include <vector>

// "<path>\nwas built successfully."
QString BuiltMessage(const QString& outputPath);

// A script that cannot be read: "<path>\r\n<reason>", one message for one
// failure.
QString ReadFailureMessage(const QString& path, const QString& reason);
QString SyntaxErrorReason(int lineNumber);  // "Syntax error at line 42!"
QString ReadErrorReason();                  // "read error! "
QString UnknownFormatReason();              // "Unknown subtitle format! "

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
// through ReadFailureMessage), and the question before unsaved work goes.
QString NotAProjectReason();        // "not a Tandeo project"
QString NewerProjectReason();       // "made by a newer version of Tandeo"
QString ProjectUnreadableReason();  // "cannot be read"
QString ProjectUnwritableReason();  // "cannot be written"
// A project line naming an entry its script no longer has.
QString MissingEntryReason(const QString& page, int line, int entry);
QString UnsavedChangesQuestion();  // "Save the changes to the project?"
