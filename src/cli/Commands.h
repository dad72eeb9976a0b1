#pragma once
// The `tandeo` subcommands. Each takes the arguments after its name, writes
// its results to `out` and its complaints to `err`, and returns the exit
// status.

#include "platform/UserMessages.h"

#include <QStringList>

#include <iosfwd>

namespace tandeo {

// What a command's exit status says.
constexpr int ExitDone = 0;
constexpr int ExitUsage = 1;    // an unknown command or option, a bad argument, no display
constexpr int ExitFailed = 2;   // unreadable or malformed input, a refused or failed build
constexpr int ExitStopped = 3;  // the user stopped the build (Ctrl-C); no output is left
// `verify` alone: the stream was read but breaks a rule of the decoder model.
constexpr int ExitRuleBroken = 1;

// True when the arguments ask for the subcommand's help.
inline bool WantsHelp(const QStringList& args)
{
    return args.contains("--help") || args.contains("-h");
}

// `tandeo inspect FILE`: one line per segment and a summary; 2 when the file
// cannot be read or is malformed.
int RunInspect(const QStringList& args, std::ostream& out, std::ostream& err);

// `tandeo verify [--strict] FILE`: runs the stream through the decoder
// model; 0 when every hard rule holds, 1 when a rule fails, 2 when the file
// cannot be read.
int RunVerify(const QStringList& args, std::ostream& out, std::ostream& err);

// The subcommands that read scripts tell the user what the reading, the
// drawing and the build have to say through `messages`, and ask there
// about the style names a script lacks.

// `tandeo script FILE`: reads a subtitle script as a source does and prints
// what was read; 2 when it cannot be read.
int RunScript(const QStringList& args, std::ostream& out, std::ostream& err,
              CUserMessages& messages);

// `tandeo list FILE`: opens a script as a source does and prints its line
// list; 2 when it cannot be opened.
int RunList(const QStringList& args, std::ostream& out, std::ostream& err, CUserMessages& messages);

// `tandeo build ...`: builds the stream of one or two scripts; ExitDone,
// ExitStopped (Ctrl-C), ExitFailed when it failed or was refused.
int RunBuild(const QStringList& args, std::ostream& out, std::ostream& err,
             CUserMessages& messages);

// `tandeo render FILE LINE -o OUT.png ...`: the preview of one line.
int RunRender(const QStringList& args, std::ostream& out, std::ostream& err,
              CUserMessages& messages);

// The whole command line, subcommand first.
int RunCommandLine(const QStringList& args, std::ostream& out, std::ostream& err,
                   CUserMessages& messages);
// The same with the messages printed to standard error, as the program
// prints them.
int RunCommandLine(const QStringList& args, std::ostream& out, std::ostream& err);

}  // namespace tandeo
