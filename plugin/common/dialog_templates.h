// The plug-ins' dialog templates: control ids, kinds and places in dialog
// units, in the font of the current language.
#pragma once

#include "platform/core/dialog_template.h"

namespace plugin {

// The configuration dialog (642 x 434).
platform::DialogTemplate constDlgTemplate();

} // namespace plugin
