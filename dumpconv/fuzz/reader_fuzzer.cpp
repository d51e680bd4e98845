// Feeds arbitrary bytes to the converter as a system dump: every record
// kind and every switch, so the reader, the decoders and the writers all see
// hostile input. The input lives in a memory file; the output in a scratch folder.
#include "dumpconv/dmpcnv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A plain buffer, not a std::string: the clean-up runs at exit, after the
// destructors of function-local statics.
char g_folder[] = "/tmp/dmpcnv_fuzz_XXXXXX";

const char* scratchFolder() {
    static const bool made = [] {
        if (!mkdtemp(g_folder)) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_folder, ec);
        });
        return true;
    }();
    (void)made;
    return g_folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("dump", 0);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    int type = 0, code = 0;
    CheckSystemDump(path.c_str(), &type, &code);
    // Every dump kind, check dumps included; no configuration, archive or log.
    ConvertSystemDump(path.c_str(), scratchFolder(), 0x1FF, nullptr, nullptr, &code);
    close(fd);
    return 0;
}
