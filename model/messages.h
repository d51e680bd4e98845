// The program-wide message helpers: they remember the application object and
// the language, and show string-table messages through its message boxes.
#pragma once

#include "platform/core/format.h"
#include "platform/core/message_host.h"

inline constexpr unsigned SYSTEM_ERROR_MESSAGE = 0x3FFF;
inline constexpr unsigned MESSAGE_LANGUAGE_BIT = 14; // English texts have n | 0x4000

// Stores the application object (null: the running one) and the language.
void SetMessageContext(platform::MessageHost* app, int language);
int GetLanguage();

// Shows text n | language << 14, printf-style formatted with `args`, with that
// number as the help id; returns the button pressed.
int ShowMessageById(unsigned n, unsigned type, platform::FormatArgs args = {});

// The system-error message, stop icon, OK button.
int ShowSystemError();
