/*
 * Runs one plug-in dialog from a shared library and reports how that went. The library name is
 * first turned into a file name, then the file is loaded and its entry points are looked up by
 * name. The outcome separates a missing file from one that cannot be used, and its other fields
 * count only as far as the call got.
 */
#include "app/plugin_call.h"

#include "platform/core/ascii.h"
#include "platform/core/library.h"
#include "platform/core/program_folder.h"

std::string pluginFileName(const std::string& libName)
{
    // The ending is matched in any case: "disk.DLL" becomes "disk.so". Other names pass unchanged.
    if (platform::endsWithNoCase(libName, ".dll")) return libName.substr(0, libName.size() - 4) + ".so";
    return libName;
}

PluginOutcome LibraryPluginCaller::call(const std::string& libName, int ctlRow, int modelCode, CAppSettings* settings,
                                        PluginHost* app, const std::string& startPath)
{
    PluginOutcome out;
    out.fileName = pluginFileName(libName);
    platform::Library lib =
        platform::Library::loadFrom(folder_.empty() ? platform::programFolder() : folder_, out.fileName);
    if (lib.status() == platform::Library::Status::NotFound) {
        out.status = PluginOutcome::Status::notFound;
        return out;
    }
    if (!lib.loaded()) {
        out.status = PluginOutcome::Status::failed;
        return out;
    }
    const auto setPath = lib.function<SetConstFilePathFn>(SET_CONST_FILE_PATH_NAME);
    const auto run = lib.function<DoConstDlgFn>(DO_CONST_DLG_NAME);
    const auto getPath = lib.function<GetConstFilePathFn>(GET_CONST_FILE_PATH_NAME);
    // Only the dialog function is required; a library without either path function still runs.
    if (run == nullptr) {
        out.status = PluginOutcome::Status::failed;
        return out;
    }
    if (setPath != nullptr) setPath(startPath.c_str());
    out.result = run(ctlRow, modelCode, settings, app);
    out.status = PluginOutcome::Status::ran;
    if (getPath != nullptr) {
        // Valid only until the library is unloaded: copied now.
        const char* p = getPath();
        // Set even for a null path, which becomes empty text, so the caller can tell it from a
        // library that has no such function.
        out.pathReturned = true;
        out.path = p != nullptr ? p : "";
    }
    lib.unload();
    return out;
}
