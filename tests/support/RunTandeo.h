#pragma once
// The `tandeo` command line run inside the test program.

#include "cli/Commands.h"
#include "platform/UserMessages.h"

#include <QStringList>

#include <sstream>
#include <string>

namespace tandeo {

// The exit status; `errors` gets what the command wrote to standard error,
// `output` what it wrote to standard output. What the command tells the
// user goes to `messages`.
inline int RunTandeo(const QStringList& args, CUserMessages& messages,
                     std::string* errors = nullptr, std::string* output = nullptr)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(args, out, err, messages);
    if (errors)
        *errors = err.str();
    if (output)
        *output = out.str();
    return status;
}

// The same with the messages printed, as the program prints them.
inline int RunTandeo(const QStringList& args, std::string* errors = nullptr,
                     std::string* output = nullptr)
{
    CStandardErrorMessages messages;
    return RunTandeo(args, messages, errors, output);
}

}  // namespace tandeo
