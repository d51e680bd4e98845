#pragma once
// The font faces the dialogs name, mapped to faces a Debian system has:
// Japanese gothic faces to IPA Gothic (fonts-ipafont-gothic), "Courier New"
// to Liberation Mono (fonts-liberation2), UI faces to Liberation Sans.
#include <string>
#include <string_view>

namespace platform {

// The Debian face for a face the dialogs name; an unknown face is returned
// unchanged, so fontconfig can still find or substitute it.
std::string fontFaceFor(std::string_view face);

} // namespace platform
