#pragma once
// The font faces the dialogs name, mapped to faces a Debian system has:
// Japanese gothic faces to IPA Gothic (fonts-ipafont-gothic), "Courier New"
// to Liberation Mono (fonts-liberation2), UI faces to Liberation Sans; texts
// too wide for their cells take Nimbus Sans Narrow (fonts-urw-base35).
#include <string>
#include <string_view>

namespace platform {

// The Debian face for a face the dialogs name; an unknown face is returned
// unchanged, so fontconfig can still find or substitute it.
std::string fontFaceFor(std::string_view face);
// The face every text too wide in its own face narrows to.
std::string narrowFace();

} // namespace platform
