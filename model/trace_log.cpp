#include "model/trace_log.h"

#include "platform/core/trace.h"

void TraceLog(std::string_view line)
{
    platform::trace::write(line);
}
