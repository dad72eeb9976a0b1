#pragma once
// The window's way to the user, shared by every part of the window: its
// message boxes while it runs, standard error otherwise. The window hands
// it to the core code it calls; tests install their own, which record the
// texts and answer the questions.

#include "platform/UserMessages.h"

namespace tandeo {

CUserMessages& WindowMessages();

// Installs `messages` (not owned); nullptr goes back to standard error.
void SetWindowMessages(CUserMessages* messages);

}  // namespace tandeo
