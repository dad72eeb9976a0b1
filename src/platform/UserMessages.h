#pragma once
// The front ends' way to the user: the messages of core code and their own,
// an OK/Cancel question, or the question before unsaved work goes. The
// window answers with message boxes, the command line prints to standard
// error and answers OK, tests record the texts. Core code sees only the
// sink this extends.

#include "platform/MessageSink.h"

#include <QString>

#include <string>
#include <vector>

namespace tandeo {

class CUserMessages : public CMessageSink {
public:
    // True when the user answers OK.
    virtual bool AskOkCancel(const QString& caption, const QString& text) = 0;

    // Work that is not saved is about to go: save it first, let it go, or
    // stay where the user was.
    enum class ESaveAnswer { Save, Discard, Cancel };
    virtual ESaveAnswer AskSaveDiscardCancel(const QString& text) = 0;
};

// Everything printed to standard error; questions are answered OK, and
// nothing unsaved is thrown away unasked.
class CStandardErrorMessages : public CUserMessages {
public:
    void Show(const QString& text, EMessageKind kind) override;
    bool AskOkCancel(const QString& caption, const QString& text) override;
    ESaveAnswer AskSaveDiscardCancel(const QString& text) override;
};

// A script named styles it does not have (`names`, as the script model
// reports them); their entries are drawn in "Default" whatever the answer.
// One warning a name, until the user cancels the rest.
void AskAboutUnknownStyles(CUserMessages& user, const std::vector<std::string>& names);

}  // namespace tandeo
