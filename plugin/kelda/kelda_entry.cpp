// The three exports of NELK_KELDA.so: the newer family's library.
#include "plugin/kelda/kelda_app.h"

namespace plugin::kelda {

// The newer family's dialog comes with the dialogs; until then the library does not start.
DialogHook dialogHook()
{
    return unavailableDialogHook();
}

} // namespace plugin::kelda

NELK_PLUGIN_ENTRY_POINTS(plugin::kelda::dialogHook())
