// TraceLog, the one trace sink every operation hands its entry, exit and error
// lines to; it writes nothing unless a sink is installed (platform/core/trace.h).
#pragma once

#include <string_view>

void TraceLog(std::string_view line);
