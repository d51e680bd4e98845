/*
 * Translates the caller's flag bits and paths into DmpcnvOptions; a null path leaves its string
 * empty.
 */
#include "dumpconv/options.h"

namespace dmpcnv {

DmpcnvOptions BuildDmpcnvOptions(const char* dumpPath, const char* outputFolder, int flags, const char* archivePath,
                                 const char* logPath)
{
    DmpcnvOptions o;
    uint32_t f = uint32_t(flags);
    // Flags 0x3 give 0x60, which is kSwWevDumps and kSwSharedMemory.
    o.switches = (f & 0x1FFu) << 5;
    // Bit 12 turns the shared-memory switch on too, yet configWanted() stays false through
    // sharedMemoryOnly.
    if (f & 0x1000u) o.switches |= kSwSharedMemory;
    o.sharedMemoryOnly = (f & 0x1000u) != 0;
    o.makeConfig = (f & 0x10000u) != 0;
    if (dumpPath) o.dumpPath = dumpPath;
    if (outputFolder) o.outputFolder = outputFolder;
    if (f & 0x1000000u) {
        o.archive = true;
        if (archivePath) o.archivePath = archivePath;
    }
    if (f & 0x2000000u) {
        o.log = true;
        if (logPath) o.logPath = logPath;
    }
    return o;
}

} // namespace dmpcnv
