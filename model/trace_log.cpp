/*
 * Both overloads end in platform::trace::write; only the formatting one asks listening() first.
 */
#include "model/trace_log.h"

#include "platform/core/trace.h"

void TraceLog(std::string_view line)
{
    platform::trace::write(line);
}

void TraceLog(std::string_view format, platform::FormatArgs args)
{
    if (platform::trace::listening()) platform::trace::write(platform::format(format, args));
}
