// The converter's log: one time-stamped line per event, written only while
// the process-wide log switch is on. The file is emptied by the first line of
// the process and appended to after that, also under another path.
#pragma once

#include <ctime>
#include <string>

namespace dmpcnv {

void WriteDmpcnvLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

void DmpcnvSetLogSwitch(bool on, const std::string& path);
bool DmpcnvLogEnabled();

// The "Win32Err=%u,errno=%d,msg=%s" fields for the error number err.
std::string DmpcnvErrorFields(int err);

// For tests: a fixed clock, and the state of a fresh process.
using LogClock = timespec (*)();
void setLogClockForTest(LogClock clock);
void resetProcessStateForTest();

} // namespace dmpcnv
