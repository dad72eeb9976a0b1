#pragma once
// Where the messages of core code go. Core code is handed a sink by whoever
// owns it (the window, the command line, a test) and reports through it,
// each message with its kind; it never asks the user anything and never
// decides how a message reaches the user.

#include <QString>

namespace tandeo {

enum class EMessageKind {
    Information,
    Warning,
    Error,
};

class CMessageSink {
public:
    virtual ~CMessageSink() = default;
    virtual void Show(const QString& text, EMessageKind kind) = 0;
};

}  // namespace tandeo
