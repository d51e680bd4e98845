/*
 * Holds the plug-in's shared state and turns string ids into texts and message boxes. An id gets
 * its language bits from languageId, pluginText finds the text, and messageBox sends the formatted
 * result to the host.
 */
#include "plugin/common/library.h"

#include "platform/core/message_host.h"
#include "plugin/common/texts.h"

namespace plugin {

std::string ConstFilePath;
PluginHost* HostApplication = nullptr;
int PluginLanguage = 1;
int PluginScalePercent = 100;

std::uint32_t MakeErrorCode(int kind, int column, int reason, int line)
{
    const std::uint32_t high =
        0x2000u | (static_cast<std::uint32_t>(kind) & 0xF) << 8 | (static_cast<std::uint32_t>(column) & 0xFF);
    const std::uint32_t low =
        (static_cast<std::uint32_t>(reason) << 12 | (static_cast<std::uint32_t>(line) & 0xFFF)) & 0xFFFF;
    return high << 16 | low;
}

namespace {

unsigned languageId(int id)
{
    // Ids must stay below 0x4000 to leave the language bit free: 0x100 becomes 0x4100 in English.
    return static_cast<unsigned>(id) | static_cast<unsigned>(PluginLanguage) << LANGUAGE_BIT_SHIFT;
}

// Without a host (no dialog has run yet) the library's own box answers.
int messageBox(const std::string& text, unsigned style, unsigned helpId)
{
    if (HostApplication != nullptr) return HostApplication->DoMessageBox(text, style, helpId);
    return platform::runningHost().DoMessageBox(text, style, helpId);
}

} // namespace

std::string loadString(int id)
{
    return std::string(pluginText(languageId(id)));
}

int ShowMessage(int id, unsigned style, platform::FormatArgs args)
{
    const unsigned helpId = languageId(id);
    return messageBox(platform::format(pluginText(helpId), args), style, helpId);
}

int ShowMessageWithCode(int id, unsigned style, std::uint32_t code, platform::FormatArgs args)
{
    const unsigned textId = languageId(id);
    // Without a host the text id takes the place of the code.
    const unsigned helpId = HostApplication != nullptr ? code : textId;
    return messageBox(platform::format(pluginText(textId), args), style, helpId);
}

void showSystemError()
{
    ShowMessage(IDS_SYSTEM_ERROR, STYLE_ERROR);
}

} // namespace plugin
