// Feeds arbitrary shared-memory images to the configuration step of every
// extractor class, through memory: byte 0 picks the model type, then each
// image is one byte of index (dkcsm%02x), three bytes of length and its bytes.
#include "dumpconv/extract_config.h"
#include "dumpconv/extract_io.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // New types go at the end, so that the seeds keep their types.
    static const uint32_t kTypes[] = {1, 2, 3, 21, 31, 32, 11, 14, 15};
    if (size < 1) return 0;
    const uint32_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    dmpcnv::MemoryImageSource source;
    size_t at = 1;
    while (at + 4 <= size) {
        char name[16];
        std::snprintf(name, sizeof name, "dkcsm%02x.dmp", unsigned(data[at] % 16));
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8 | size_t(data[at + 3]) << 16;
        at += 4;
        if (length > size - at) length = size - at;
        source.images[name].assign(data + at, data + at + length);
        at += length;
    }
    dmpcnv::DmpcnvOptions options;
    options.switches = dmpcnv::kSwSharedMemory;
    options.makeConfig = true;
    dmpcnv::MemoryConfigSink sink(false);
    auto extractor = dmpcnv::CreateExtractConfig(options, type);
    extractor->setIo(&sink, &source);
    extractor->MakeConfigFiles();
    return 0;
}
