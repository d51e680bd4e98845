// The message-box operation every window-owning object offers: show a text with
// a box type, return the button pressed. The wx layer shows real boxes.
#pragma once

#include <string_view>

namespace platform {

// Box types as the program passes them: buttons in the low nibble, icon above.
namespace box {
inline constexpr unsigned OK = 0x00;
inline constexpr unsigned OK_CANCEL = 0x01;
inline constexpr unsigned YES_NO_CANCEL = 0x03;
inline constexpr unsigned YES_NO = 0x04;
inline constexpr unsigned ICON_STOP = 0x10;
inline constexpr unsigned ICON_QUESTION = 0x20;
inline constexpr unsigned ICON_EXCLAMATION = 0x30;
inline constexpr unsigned ICON_INFORMATION = 0x40;
} // namespace box

// Buttons a box returns.
namespace button {
inline constexpr int OK = 1;
inline constexpr int CANCEL = 2;
inline constexpr int YES = 6;
inline constexpr int NO = 7;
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
