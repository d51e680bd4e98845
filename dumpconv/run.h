// The runs behind the exported functions, with the library loader as a
// parameter so that tests can take zlib or the archiver away.
#pragma once

#include "dumpconv/library.h"

namespace dmpcnv {

int RunCheckSystemDump(const char* dumpPath, int* modelType, int* errorCode);
int RunConvertSystemDump(const char* dumpPath, const char* outputFolder, int flags, const char* archivePath,
                         const char* logPath, int* errorCode, LibraryLoader& loader);
void RunGetDmpcnvVersion(char* buffer);

} // namespace dmpcnv
