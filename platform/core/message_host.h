// The message-box operation every window-owning object offers: show a text with
// a box type, return the button pressed. The wx layer shows real boxes.
#pragma once

#include <string_view>

namespace platform {

// Box types as the program passes them: buttons in the low nibble, icon above.
namespace box {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned YesNoCancel = 0x03;
inline constexpr unsigned YesNo = 0x04;
inline constexpr unsigned IconStop = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconExclamation = 0x30;
inline constexpr unsigned IconInformation = 0x40;
} // namespace box

// Buttons a box returns.
namespace button {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace button

class MessageHost {
public:
    virtual ~MessageHost() = default;
    // helpId is the message number the text came from (0 when none).
    virtual int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) = 0;
};

} // namespace platform

namespace platform {

// The running application's host, for messages shown before any context is
// set. Without one, texts go to standard error and the box answers Ok.
MessageHost& runningHost();
void setRunningHost(MessageHost* host);

} // namespace platform
