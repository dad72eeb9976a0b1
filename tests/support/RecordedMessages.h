#pragma once
// Records what the code under test tells the user, and answers its
// questions. Core code is handed it as its message sink; the window's tests
// install it as the window's messages (WindowRecordedMessages.h).

#include "platform/UserMessages.h"

#include <QString>

#include <vector>

namespace tandeo {

class CRecordedMessages : public CUserMessages {
public:
    CRecordedMessages() = default;
    CRecordedMessages(const CRecordedMessages&) = delete;
    CRecordedMessages& operator=(const CRecordedMessages&) = delete;

    void Show(const QString& text, EMessageKind kind) override
    {
        Shown.push_back(text);
        Kinds.push_back(kind);
    }
    bool AskOkCancel(const QString& caption, const QString& text) override
    {
        Asked.push_back(caption + "|" + text);
        return AnswerOk;
    }

    ESaveAnswer AskSaveDiscardCancel(const QString& text) override
    {
        Asked.push_back("Save?|" + text);
        return SaveAnswer;
    }

    std::vector<QString> Shown;
    std::vector<EMessageKind> Kinds;
    std::vector<QString> Asked;  // caption|text
    bool AnswerOk = true;
    // Tests that close a window with edits let them go unless they say.
    ESaveAnswer SaveAnswer = ESaveAnswer::Discard;
};

}  // namespace tandeo
