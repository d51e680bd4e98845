/*
 * Formats the values in use and writes the one trace line of a failed operation.
 */
#include "model/model_guard.h"

#include <cstdarg>
#include <cstdio>

#include "model/trace_log.h"

namespace model {

std::string traceValues(const char* format, ...)
{
    // vsnprintf stays within this buffer, so longer text is cut to 255 characters.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void traceException(const char* className, const char* method, const std::string& values)
{
    std::string line = className;
    line += "::";
    line += method;
    line += "  exception.";
    line += values;
    TraceLog(line);
}

} // namespace model
