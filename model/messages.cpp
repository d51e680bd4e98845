#include "model/messages.h"

#include "model/settings.h"
#include "resources/strings.h"

namespace {

struct MessageContext {
    platform::MessageHost* app = nullptr;
    int language = LANGUAGE_ENGLISH; // messages before the choice are English
};

MessageContext& context()
{
    static MessageContext c;
    return c;
}

} // namespace

void SetMessageContext(platform::MessageHost* app, int language)
{
    context() = {app, language};
}

int GetLanguage()
{
    return context().language;
}

int ShowMessageById(unsigned n, unsigned type, platform::FormatArgs args)
{
    const unsigned language = context().language == LANGUAGE_JAPANESE ? 0u : 1u;
    const unsigned number = n | (language << MESSAGE_LANGUAGE_BIT);
    const std::string text = platform::format(resources::text(number), args);
    platform::MessageHost& host = context().app != nullptr ? *context().app : platform::runningHost();
    return host.DoMessageBox(text, type, number);
}

int ShowSystemError()
{
    return ShowMessageById(SYSTEM_ERROR_MESSAGE, platform::box::IconStop | platform::box::Ok);
}
