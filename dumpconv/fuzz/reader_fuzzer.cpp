// Feeds arbitrary bytes to the converter as a system dump: every record
// kind and every switch, so the reader, the decoders and the writers all see
// hostile input. The input lives in a memory file; the output in a scratch folder.
#include "dumpconv/dmpcnv.h"
#include "platform/core/file_io.h"

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const char* scratchFolder()
{
    static const platform::TempFolder folder("dmpcnv-fuzz-");
    if (!folder.made()) std::abort();
    // zlib stays loaded between runs, so that each conversion's own load of
    // it costs no mapping of the library.
    static void* const zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    (void)zlib;
    return folder.path().c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("dump", 0);
    if (fd < 0) return 0;
    platform::writeAll(fd, data, size);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    int type = 0, code = 0;
    CheckSystemDump(path.c_str(), &type, &code);
    // Every dump kind, check dumps included; no configuration, archive or log.
    ConvertSystemDump(path.c_str(), scratchFolder(), 0x1FF, nullptr, nullptr, &code);
    close(fd);
    return 0;
}
