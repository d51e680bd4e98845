/*
 * Keeps the message host and language in the program settings and shows numbered texts with them.
 * SetMessageContext should run first, since each message reads both values afresh.
 */
#include "model/messages.h"

#include "model/settings.h"
#include "resources/strings.h"

void SetMessageContext(platform::MessageHost* app, int language)
{
    model::programSettings().MessageApp = app;
    model::programSettings().MessageLanguage = language;
}

int GetLanguage()
{
    return model::programSettings().MessageLanguage;
}

int ShowMessageById(unsigned n, unsigned type, platform::FormatArgs args)
{
    const model::ProgramSettings& settings = model::programSettings();
    // Every language other than Japanese gets the English texts.
    const unsigned language = settings.MessageLanguage == LANGUAGE_JAPANESE ? 0u : 1u;
    // n must stay below 0x4000 to leave the language bit free: 0x3FFF becomes 0x7FFF in English.
    const unsigned number = n | (language << MESSAGE_LANGUAGE_BIT);
    const std::string text = platform::format(resources::text(number), args);
    platform::MessageHost& host = settings.MessageApp != nullptr ? *settings.MessageApp : platform::runningHost();
    return host.DoMessageBox(text, type, number);
}

int ShowSystemError()
{
    return ShowMessageById(SYSTEM_ERROR_MESSAGE, platform::box::ICON_STOP | platform::box::OK);
}
