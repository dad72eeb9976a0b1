/*
 * Implements the verify command. It checks one stream file against the decoder model, prints the
 * model's report and a passes or fails line, and maps the outcome to an exit code.
 */
#include "Commands.h"

#include "pgs/DecoderModel.h"

#include <ostream>

namespace tandeo {

namespace {

const char* const VerifyUsage =
    "usage: tandeo verify [--strict] FILE\n"
    "  Runs a .sup stream, or a .pes stream with its .mui index, through a model of\n"
    "  a Blu-ray graphics decoder and prints every rule it breaks and the figures.\n"
    "  exit status: 0 every hard rule holds, 1 a rule fails (authoring rules only\n"
    "  with --strict), 2 the file cannot be read.\n";

}  // namespace

int RunVerify(const QStringList& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << VerifyUsage;
        return ExitDone;
    }
    QStringList files = args;
    // --strict may appear anywhere and any number of times; removeAll strips every occurrence so
    // only the path should remain.
    const bool strict = files.removeAll("--strict") > 0;
    if (files.size() != 1 || files.front().startsWith("--")) {
        err << VerifyUsage;
        return ExitUsage;
    }
    const QString& path = files.front();
    SModelReport report;
    std::string error;
    if (!CheckStreamFile(path, report, error)) {
        err << "tandeo verify: " << path.toStdString() << ": " << error << '\n';
        return ExitFailed;
    }
    out << FormatModelReport(report);
    // With strict, the authoring rules count toward failure as well, as the usage text says; the
    // report is printed either way.
    const bool passes = report.Passes(strict);
    out << (passes ? "passes\n" : "fails\n");
    return passes ? ExitDone : ExitRuleBroken;
}

}  // namespace tandeo
