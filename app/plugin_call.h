#pragma once
// NELK's side of the plug-in protocol: one opening of a plug-in model loads
// the library from the program folder, hands it the start path, runs its
// dialog, takes the path back and unloads it again.
#include <string>
#include <string_view>

#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"

// NELK's application object as the plug-ins and NELK's own messages see it:
// one message-box operation serves both.
class NelkHost : public PluginHost, public platform::MessageHost {
public:
    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override = 0;
};

struct PluginOutcome {
    enum class Status { ran, notFound, failed };
    Status status = Status::failed;
    int result = 0; // DoConstDlg's result when it ran
    bool pathReturned = false;
    std::string path;     // GetConstFilePath's text, copied before unloading
    std::string fileName; // the library file looked for
};

class PluginCaller {
public:
    virtual ~PluginCaller() = default;
    virtual PluginOutcome call(const std::string& libName, int ctlRow, int modelCode, CAppSettings* settings,
                               PluginHost* app, const std::string& startPath) = 0;
};

// The library file of a library name: "X.dll" is loaded as "X.so".
std::string pluginFileName(const std::string& libName);

// Loads from a folder (the program folder when empty) with the platform loader.
class LibraryPluginCaller : public PluginCaller {
public:
    explicit LibraryPluginCaller(std::string folder = {}) : folder_(std::move(folder)) {}
    PluginOutcome call(const std::string& libName, int ctlRow, int modelCode, CAppSettings* settings, PluginHost* app,
                       const std::string& startPath) override;

private:
    std::string folder_;
};
