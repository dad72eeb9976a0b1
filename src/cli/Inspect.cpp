/*
 * Implements `tandeo inspect`: prints one line for every segment the reader returned, even when
 * reading stopped on an error, and then either the error with ExitFailed or a summary with
 * ExitDone.
 */
#include "Commands.h"

#include "pgs/StreamDump.h"
#include "pgs/StreamReader.h"

#include <ostream>

namespace tandeo {

int RunInspect(const QStringList& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << "usage: tandeo inspect FILE\n";
        return ExitDone;
    }
    if (args.size() != 1) {
        err << "usage: tandeo inspect FILE\n";
        return ExitUsage;
    }
    const QString& path = args.front();
    const SStreamContent content = ReadStreamFile(path);
    for (const SReadSegment& segment : content.Segments)
        out << DumpSegmentLine(segment) << '\n';
    if (!content.Ok()) {
        // Flushed first, so the segment lines come before the error when both streams reach the
        // same terminal.
        out.flush();
        err << "tandeo inspect: " << path.toStdString() << ": " << content.Error << '\n';
        return ExitFailed;
    }
    out << DumpSummary(content) << '\n';
    return ExitDone;
}

}  // namespace tandeo
