/*
 * Prints every message and question to standard error for the command line. Adds a helper that
 * raises one OK/Cancel warning for each unknown style name.
 */
#include "UserMessages.h"

#include "platform/MessageTexts.h"

#include <cstdio>

namespace tandeo {

void CStandardErrorMessages::Show(const QString& text, EMessageKind)
{
    // The message kind is ignored, and text goes out in the local 8-bit encoding.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool CStandardErrorMessages::AskOkCancel(const QString& caption, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    // Answering OK lets command-line runs carry on past every question.
    return true;
}

CUserMessages::ESaveAnswer CStandardErrorMessages::AskSaveDiscardCancel(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Cancel keeps unsaved work rather than discarding it unasked.
    return ESaveAnswer::Cancel;
}

void AskAboutUnknownStyles(CUserMessages& user, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // The first false answer skips the names still left.
        if (!user.AskOkCancel(WarningCaption(), UnknownStyleQuestion(QString::fromStdString(name))))
            return;
    }
}

}  // namespace tandeo
