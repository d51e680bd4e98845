/*
 * Formats one log line per call and opens, writes and closes the file each time, so no handle
 * stays open between events. The switch, the path and the first-line flag are shared by the whole
 * process; DmpcnvSetLogSwitch must turn logging on before a line is kept. The clock can be
 * replaced, which makes stamps repeatable in tests.
 */
#include "dumpconv/log.h"

#include "dumpconv/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace dmpcnv {
namespace {

bool g_logSwitch = false;
std::string g_logPath;
bool g_firstLine = true;
LogClock g_clock = nullptr;

timespec now()
{
    if (g_clock) return g_clock();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[512];
    // The first pass consumes a copy of the arguments, because args is needed again when the text
    // is too long. 511 characters still fit with the terminator; 512 take the second pass.
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string text(size_t(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

void WriteDmpcnvLog(const char* format, ...)
{
    if (!g_logSwitch) return;
    timespec ts = now();
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char stamp[64];
    // tm counts years from 1900 and months from 0; 123456789 ns is printed as 123 ms.
    std::snprintf(stamp, sizeof stamp, "%4d/%02d/%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(ts.tv_nsec / 1000000));
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    const char* mode = g_firstLine ? "w" : "a";
    g_firstLine = false;
    FILE* f = std::fopen(g_logPath.c_str(), mode);
    if (!f) return; // the line is lost; a log must never stop a conversion
    std::fprintf(f, "%s - %s\n", stamp, message.c_str());
    std::fclose(f);
}

void DmpcnvSetLogSwitch(bool on, const std::string& path)
{
    g_logSwitch = on;
    // Switching off leaves the path as it was.
    if (on) g_logPath = path;
}

bool DmpcnvLogEnabled()
{
    return g_logSwitch;
}

std::string DmpcnvErrorFields(int err)
{
    char text[512];
    // On this platform the system's last error number is errno itself.
    std::snprintf(text, sizeof text, "Win32Err=%u,errno=%d,msg=%s", unsigned(err), err, std::strerror(err));
    return text;
}

void setLogClockForTest(LogClock clock)
{
    g_clock = clock;
}

void resetProcessStateForTest()
{
    g_logSwitch = false;
    g_logPath.clear();
    g_firstLine = true;
    g_clock = nullptr;
    DmpcnvSetLastError(kNormalEnd);
}

} // namespace dmpcnv
