#pragma once
// Fonts of the dialogs as wx fonts, faces mapped to what Debian has.
#include <wx/colour.h>
#include <wx/font.h>

#include "platform/core/canvas.h"

namespace platform::wx {

wxFont makeFont(const FontSpec& spec);

inline wxColour toWx(Rgb c)
{
    return wxColour(c.r, c.g, c.b);
}

} // namespace platform::wx
