/*
 * Fetches string table texts, with the language taken from the one stored for the message helpers.
 */
#include "app/texts.h"

#include "model/messages.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {

std::string inLanguage(unsigned id)
{
    // The language is placed in its own bits above the base id.
    return std::string(resources::text(id | static_cast<unsigned>(GetLanguage()) << MESSAGE_LANGUAGE_BIT));
}

} // namespace

std::string openFileTitle()
{
    return inLanguage(resources::IDS_OPEN_FILE_TITLE);
}

std::string saveFileTitle()
{
    return inLanguage(resources::IDS_SAVE_FILE_TITLE);
}

int StringTableTexts::language() const
{
    return GetLanguage();
}

std::string StringTableTexts::load(unsigned id) const
{
    // No language is added here, so the id must already include it.
    return std::string(resources::text(id));
}
