// The plug-in boundary moved to plugin/abi/plugin_abi.h; include that instead.
#pragma once

#include "plugin/abi/plugin_abi.h"
