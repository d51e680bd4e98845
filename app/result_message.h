#pragma once
// The one mapping from the model's result codes to message texts that every
// configuration dialog shows: a text per code, some with drive-box display
// names inserted, anything unknown as the system error.
#include "platform/core/message_host.h"

namespace editor {

// The Japanese text id of a result code (English: + 1024).
int resultTextId(int code);

// Shows the text of a result code with the error icon and an OK button.
void showResultMessage(platform::MessageHost& host, int language, int code);

} // namespace editor
