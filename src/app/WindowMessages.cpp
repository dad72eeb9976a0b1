/*
 * Holds the installed message sink in a pointer that starts at, and falls back to, a standard
 * error one.
 */
#include "app/WindowMessages.h"

namespace tandeo {

namespace {

CStandardErrorMessages StandardError;
CUserMessages* Current = &StandardError;

}  // namespace

CUserMessages& WindowMessages()
{
    return *Current;
}

void SetWindowMessages(CUserMessages* messages)
{
    Current = messages ? messages : &StandardError;
}

}  // namespace tandeo
