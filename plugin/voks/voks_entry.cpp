// The three exports of NELK_VOKS.so: the enterprise model's library.
#include "plugin/common/entry.h"

namespace plugin::voks {

// The enterprise dialog comes with the dialogs; until then the library does not start.
DialogHook dialogHook()
{
    return unavailableDialogHook();
}

} // namespace plugin::voks

NELK_PLUGIN_EXPORT void SetConstFilePath(const char* path)
{
    plugin::setConstFilePathBody(path);
}

NELK_PLUGIN_EXPORT int DoConstDlg(int category, int modelCode, CAppSettings* settings, PluginHost* app)
{
    return plugin::doConstDlgBody(plugin::voks::dialogHook(), category, modelCode, settings, app);
}

NELK_PLUGIN_EXPORT const char* GetConstFilePath()
{
    return plugin::getConstFilePathBody();
}
