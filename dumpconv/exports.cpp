// The converter's exported functions: one call at a time, and nothing
// thrown ever leaves the library.
#define DMPCNV_BUILDING_LIBRARY
#include "dumpconv/dmpcnv.h"

#include "dumpconv/error.h"
#include "dumpconv/run.h"

#include <mutex>
#include <new>

namespace {

// Serialises the guarded calls, which share the process-wide last error. The mutex is not
// recursive, so a guarded body must not call a guarded export again.
std::mutex g_callLock;

template <typename F>
int guarded(int* errorCode, F&& body)
{
    try {
        std::lock_guard<std::mutex> lock(g_callLock);
        return body();
    } catch (...) {
        // Whatever was thrown, not just a failed allocation, is reported as code 20, with -1 as
        // the result.
        dmpcnv::DmpcnvSetLastError(dmpcnv::kInsufficientMemory);
        if (errorCode) *errorCode = dmpcnv::kInsufficientMemory;
        return -1;
    }
}

} // namespace

extern "C" DMPCNV_API int CheckSystemDump(const char* dumpPath, int* modelType, int* errorCode)
{
    return guarded(errorCode, [&] { return dmpcnv::RunCheckSystemDump(dumpPath, modelType, errorCode); });
}

extern "C" DMPCNV_API int ConvertSystemDump(const char* dumpPath, const char* outputFolder, int flags,
                                            const char* archivePath, const char* logPath, int* errorCode)
{
    return guarded(errorCode, [&] {
        // Built inside the guarded body, so an exception from its construction is caught too; it
        // lives until the run returns.
        dmpcnv::SystemLibraryLoader loader;
        return dmpcnv::RunConvertSystemDump(dumpPath, outputFolder, flags, archivePath, logPath, errorCode, loader);
    });
}

// Runs outside the guard: no lock is taken and no error code is filled.
extern "C" DMPCNV_API void GetDmpcnvVersion(char* buffer)
{
    dmpcnv::RunGetDmpcnvVersion(buffer);
}
