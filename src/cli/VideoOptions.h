#pragma once
// The video sizes, frame rates and palette matrices as the command line
// names them, and its code pages.

#include "builder/FormatNames.h"
#include "platform/CodePages.h"

#include <QString>

#include <optional>
#include <string>

namespace tandeo {

// A Windows code page number we decode ("936", "1251"); -1 otherwise.
inline int CodePageOf(const QString& text)
{
    bool number = false;
    const int codePage = text.toInt(&number);
    if (!number || codePage == CodePageDefault || !IsKnownCodePage(codePage))
        return -1;
    return codePage;
}

inline std::string UnknownCodePage(const char* command, const QString& value)
{
    return std::string("tandeo ") + command + ": unknown code page " + value.toStdString() +
           " (a Windows code page number such as 936, 950, 932, 1251 or 1256)\n";
}

}  // namespace tandeo
