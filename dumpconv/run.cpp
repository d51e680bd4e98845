/*
 * Runs the converter's entry points, each returning 0, or -1 with the code in errorCode. A
 * conversion checks its arguments, binds the libraries, builds the options, sets the log switch,
 * and then makes the dump files, the configuration and the archive in that order, stopping at the
 * first failure. Steps report failure through the process-wide last error, which is reset at the
 * start of a run and read back here.
 */
#include "dumpconv/run.h"

#include "dumpconv/archive.h"
#include "dumpconv/data_manager.h"
#include "dumpconv/dump_writer.h"
#include "dumpconv/error.h"
#include "dumpconv/extract_config.h"
#include "dumpconv/log.h"

#include <cstring>

namespace dmpcnv {
namespace {

int failWith(int* errorCode, int code)
{
    // errorCode may be null; the caller then learns only of the failure.
    if (errorCode) *errorCode = code;
    return -1;
}

} // namespace

int RunCheckSystemDump(const char* dumpPath, int* modelType, int* errorCode)
{
    DmpcnvSetLastError(kNormalEnd);
    if (!dumpPath || !modelType) {
        DmpcnvSetLastError(kEssentialOption);
        return failWith(errorCode, kEssentialOption);
    }
    CDataManager reader(nullptr, nullptr, 0);
    bool ok = reader.Open(dumpPath) && reader.ReadFileHeader();
    reader.Close();
    // modelType is written only on success, so the caller's value survives a failure.
    if (!ok) return failWith(errorCode, DmpcnvGetLastError());
    *modelType = int(reader.GetModelType());
    return 0;
}

int RunConvertSystemDump(const char* dumpPath, const char* outputFolder, int flags, const char* archivePath,
                         const char* logPath, int* errorCode, LibraryLoader& loader)
{
    DmpcnvSetLastError(kNormalEnd);
    const bool wantsArchive = (uint32_t(flags) & 0x1000000u) != 0;
    const bool wantsLog = (uint32_t(flags) & 0x2000000u) != 0;
    // Checked here because BuildDmpcnvOptions turns a null path into an empty one without
    // complaint.
    if (!dumpPath || !outputFolder || (wantsArchive && !archivePath) || (wantsLog && !logPath)) {
        DmpcnvSetLastError(kEssentialOption);
        return failWith(errorCode, kEssentialOption);
    }

    ZlibLibrary zlib;
    // The result is not tested: a dump without zlib records converts without the library.
    zlib.Bind(loader);
    Tar32Library tar32;
    tar32.Bind(loader);
    const DmpcnvOptions options = BuildDmpcnvOptions(dumpPath, outputFolder, flags, archivePath, logPath);

    if (options.archive && !tar32.bound()) return failWith(errorCode, kTar32Load);
    // Set before the quoting check so that a refusal is logged, and set on each run, so a run
    // without the log flag turns off what an earlier one turned on.
    DmpcnvSetLogSwitch(options.log, options.logPath);
    // A name the archiver's quoting cannot carry is refused before anything is written.
    if (options.archive && (!CanQuoteForTar(ResolveArchivePath(options)) ||
                            !CanQuoteForTar(options.outputFolder.empty() ? "." : options.outputFolder))) {
        DmpcnvSetLastError(kIllegalOption);
        WriteDmpcnvLog("!!! Error !!! Illegal option set.(archive=%s)", options.archivePath.c_str());
        return failWith(errorCode, kIllegalOption);
    }

    DmpcnvContext context;
    // The context only points to these locals, which must outlive MakeDumpFiles.
    context.options = &options;
    context.zlib = &zlib;
    const bool dumped = MakeDumpFiles(context);
    if (!dumped) return failWith(errorCode, DmpcnvGetLastError());

    if (options.makeConfig) {
        // The model type comes from the context, so this must follow MakeDumpFiles.
        std::unique_ptr<CExtractConfig> extractor = CreateExtractConfig(options, context.modelType);
        if (!extractor || !extractor->MakeConfigFiles()) return failWith(errorCode, DmpcnvGetLastError());
    }
    if (options.archive && !MakeArchive(options, tar32)) {
        // A failed step is never reported as "Normal End.".
        if (DmpcnvGetLastError() == kNormalEnd) DmpcnvSetLastError(kWriteFile);
        return failWith(errorCode, DmpcnvGetLastError());
    }
    return 0;
}

void RunGetDmpcnvVersion(char* buffer)
{
    // The text has 13 characters and its terminator, so the buffer needs at least 14 bytes.
    if (buffer) std::memcpy(buffer, "Version 3.9.1", 14);
}

} // namespace dmpcnv
