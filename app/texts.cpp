#include "app/texts.h"

#include "model/messages.h"
#include "resources/strings.h"

int StringTableTexts::language() const
{
    return GetLanguage();
}

std::string StringTableTexts::load(unsigned id) const
{
    return std::string(resources::text(id));
}
