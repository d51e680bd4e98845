// Library-wide state of a plug-in (one copy per loaded library), its message
// helpers and the error-location code shown in nelk's code line.
#pragma once

#include "platform/core/format.h"
#include "plugin/abi/plugin_abi.h"
#include "plugin/common/text_ids.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace plugin {

inline constexpr unsigned STYLE_ERROR = 0x10;    // error icon, OK
inline constexpr unsigned STYLE_QUESTION = 0x21; // question icon, OK and Cancel
inline constexpr int LANGUAGE_BIT_SHIFT = 14;    // English text = Japanese id + 0x4000

extern std::string ConstFilePath;   // start path for the next dialog; a switch's file afterwards
extern PluginHost* HostApplication; // where every message box goes
extern int PluginLanguage;          // 0 Japanese, 1 English
extern int PluginScalePercent;      // screen dpi * 100 / 96

// A refusal that has already been reported; the handler that started the
// operation catches it and shows nothing more.
class UserException : public std::exception {
public:
    const char* what() const noexcept override { return "refusal already reported"; }
};

// 0x2000 | kind << 8 | column in the high half; reason << 12 | line in the low
// half, cut to 16 bits (only the low 4 bits of the reason survive).
std::uint32_t MakeErrorCode(int kind, int column, int reason, int line);

// The text of a string id in the current language (empty when missing).
std::string loadString(int id);

// Shows string `id` formatted with `args` as a box of `style`; 1 OK, 2 Cancel.
int ShowMessage(int id, unsigned style, platform::FormatArgs args = {});
// The same with the error-location code in the code line.
int ShowMessageWithCode(int id, unsigned style, std::uint32_t code, platform::FormatArgs args = {});
// The system-error message (0x3FFF, error icon).
void showSystemError();

// Runs a handler; whatever escapes shows the system error and the dialog stays.
template <class F>
void guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        showSystemError();
    }
}

} // namespace plugin
