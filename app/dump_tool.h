#pragma once
// The dump side of the log input, without windows: the kind of the chosen
// file, the libraries it needs, the converter's check of a system dump, the
// unpacking into "nelktemp" under the program folder on a worker thread, the
// model found in the unpacked files, and the refusal messages.
#include <cstdint>
#include <functional>
#include <string>

#include "app/plugin_call.h"
#include "platform/core/library.h"
#include "platform/core/worker.h"

// The system-dump converter as the log input calls it.
class DumpConverter {
public:
    virtual ~DumpConverter() = default;
    virtual int CheckSystemDump(const std::string& dumpPath, int* modelType, int* errorCode) = 0;
    // No archive, no log.
    virtual int ConvertSystemDump(const std::string& dumpPath, const std::string& outputFolder, int flags,
                                  int* errorCode) = 0;
};

// libdmpcnv, which nelk links.
DumpConverter& linkedDumpConverter();

// What a CDumpTool reaches outside itself.
struct DumpToolServices {
    NelkHost& app; // the program folder, the main window and the message boxes
    DumpConverter& converter;
    platform::WorkerRunner& worker;
    // Whether the zlib library the converter binds loads; empty: the system's libz.so.1.
    std::function<bool()> zlibLoads;
};

class CDumpTool {
public:
    enum : int { KindArchive = 1, KindSystemDump = 2, KindTrace = 3 };
    // Dump results: 0 ready (served), 1 unsupported, 2 unit type not identified,
    // 3 not a dump, -1 loading failed.
    static constexpr int CONVERT_FLAGS = 0x10002; // shared-memory dumps and configuration files
    static constexpr const char* TEMP_FOLDER_NAME = "nelktemp";

    explicit CDumpTool(DumpToolServices services);
    virtual ~CDumpTool() = default;
    CDumpTool(const CDumpTool&) = delete;
    CDumpTool& operator=(const CDumpTool&) = delete;

    // The kind by the text after the last "." of the path: "tgz" 1, "dmp" 2,
    // "dat" 3 (any case), other 0; -1 without a ".".
    int SetDumpFile(const std::string& path);
    // The kind's library: tar32.so is kept with its Tar; libz.so.1 and
    // UNLHA32.so only have to load.
    bool LoadArchiverDll();
    // Where to install the library that did not load.
    void ShowArchiverDllError();
    int IdentifyByConverter();
    // Unpacks into a new "nelktemp" on the worker and identifies the model;
    // "nelktemp" is gone again unless the result is 0.
    int UnpackAndIdentify();
    // The worker's body: 0, 3 (not a dump archive) or -1.
    int UnpackThreadProc();
    int IdentifyModel();
    bool ReadSysOptFlag() const;
    int CheckExtractedFiles() const;
    int GetPluginModelCode() const;
    void ShowDumpError(int type);
    // Removes "nelktemp" under the program folder: a folder with everything in
    // it, a link as a link; links inside are never followed.
    void DeleteTempFolder();

    // The model code as its 8 characters, trailing blanks cut.
    std::string ModelCodeText() const;
    // The library file a kind needs ("tar32.so", "libz.so.1", "UNLHA32.so").
    static std::string ArchiverFileName(int kind);

    using TarFunction = int (*)(void* window, const char* commandLine, char* output, unsigned int outputSize);

    int Kind = 0;
    std::string DumpPath;
    std::string TempFolder; // program folder + "nelktemp", no trailing "/"
    platform::Library m_Archiver;
    TarFunction m_Tar = nullptr;
    std::uint32_t ModelCode[2] = {0, 0}; // characters 1-4 and 5-8, the first in the highest byte

private:
    void setModelCode(const std::string& code);
    std::string configFile(const char* name) const;

    DumpToolServices m_Services;
    void* m_MainWindow = nullptr; // Tar's window, taken before the worker starts
};
