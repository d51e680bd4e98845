// The switches of one conversion, built from the caller's arguments.
#pragma once

#include <cstdint>
#include <string>

namespace dmpcnv {

// Bits of the switch word: caller flag bit n (0 to 8) sets bit n + 5.
enum Switch : uint32_t {
    kSwWevDumps = 1u << 5,
    kSwSharedMemory = 1u << 6,
    kSwDkcpm = 1u << 7,
    kSwDkclm = 1u << 8,
    kSwSys = 1u << 9,
    kSwLcp = 1u << 10,
    kSwSas = 1u << 11,
    kSwCheckDumps = 1u << 12,
    kSwRapid = 1u << 13,
};

struct DmpcnvOptions {
    uint32_t switches = 0;
    std::string dumpPath;
    std::string outputFolder;
    bool archive = false;
    std::string archivePath;
    bool log = false;
    std::string logPath;
    bool makeConfig = false;
    bool sharedMemoryOnly = false;

    bool on(Switch s) const { return (switches & s) != 0; }
    // The configuration folder and files exist only for full shared-memory dumps.
    bool configWanted() const { return on(kSwSharedMemory) && !sharedMemoryOnly; }
};

// Null paths are the caller's to check; the archive and log paths are read
// only when their flag is set.
DmpcnvOptions BuildDmpcnvOptions(const char* dumpPath, const char* outputFolder, int flags, const char* archivePath,
                                 const char* logPath);

// Converter model type ids from the dump's file header.
inline bool isVoksianType(uint32_t t)
{
    return t == 21;
}
inline bool isTessin4BType(uint32_t t)
{
    return t >= 31 && t <= 34;
}

} // namespace dmpcnv
