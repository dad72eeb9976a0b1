#pragma once
// Recorded messages that are the window's messages for as long as they
// live.

#include "app/WindowMessages.h"
#include "support/RecordedMessages.h"

namespace tandeo {

class CWindowRecordedMessages : public CRecordedMessages {
public:
    CWindowRecordedMessages() { SetWindowMessages(this); }
    ~CWindowRecordedMessages() override { SetWindowMessages(nullptr); }
    CWindowRecordedMessages(const CWindowRecordedMessages&) = delete;
    CWindowRecordedMessages& operator=(const CWindowRecordedMessages&) = delete;
};

}  // namespace tandeo
