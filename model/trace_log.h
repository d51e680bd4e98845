// TraceLog, the one trace sink every operation hands its entry, exit and error
// lines to; it writes nothing unless a sink is installed (platform/core/trace.h).
#pragma once

#include "platform/core/format.h"

#include <string_view>

void TraceLog(std::string_view line);

// Formats the line printf-style first, only when a sink listens:
// TraceLog("CConstCtrl_Base::Get_Logical_Data, FUNC_OUT, return:%d", {result}).
void TraceLog(std::string_view format, platform::FormatArgs args);
