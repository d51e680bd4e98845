#include "app/texts.h"

#include "model/messages.h"
#include "resources/strings.h"

namespace {

constexpr unsigned kOpenFileTitle = 1136; // "Open"
constexpr unsigned kSaveFileTitle = 1137; // "Save As"

std::string inLanguage(unsigned id)
{
    return std::string(resources::text(id | static_cast<unsigned>(GetLanguage()) << MESSAGE_LANGUAGE_BIT));
}

} // namespace

std::string openFileTitle()
{
    return inLanguage(kOpenFileTitle);
}

std::string saveFileTitle()
{
    return inLanguage(kSaveFileTitle);
}

int StringTableTexts::language() const
{
    return GetLanguage();
}

std::string StringTableTexts::load(unsigned id) const
{
    return std::string(resources::text(id));
}
