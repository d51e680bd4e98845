// NELK_KELDA's application object and dialog hook.
#pragma once

#include "plugin/common/entry.h"

namespace plugin::kelda {

// The library's application object is the class library's: the program folder
// and, while DoConstDlg runs, the dialog.
using CKELDAApp = PluginApp;

// How DoConstDlg creates this library's dialog.
DialogHook dialogHook();

} // namespace plugin::kelda
