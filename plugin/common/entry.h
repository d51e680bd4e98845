// What the three exports of a plug-in do, for any library: each library hands
// in its dialog hook and exports these bodies with C linkage.
#pragma once

#include "plugin/abi/plugin_abi.h"

#include <memory>
#include <string>

namespace plugin {

// Bit of a result that asks nelk to open another model with ConstFilePath.
inline constexpr int RESULT_SWITCH_BIT = 0x1000000;
inline constexpr int RESULT_CLOSED = 2;
inline constexpr int RESULT_NOT_STARTED = 3;
inline constexpr int RESULT_DUMP_REFUSED = 4;
inline constexpr int RESULT_FAILED = -1;

// The configuration dialog as the entry sees it: started from a model code,
// the settings and a start path, run modally, asked for its file after a switch.
class IConstDialog {
public:
    virtual ~IConstDialog() = default;
    virtual int run() = 0;                    // the end code is the library's result
    virtual std::string filePath() const = 0; // the other family's file after a switch
};

struct DialogStart {
    int modelCode;
    CAppSettings* settings;
    std::string startPath; // "", "*" or a configuration file
    void* owner;           // nelk's main window
};

// One library's dialog: how to create it and the screen's vertical dpi
// (96 without a screen).
struct DialogHook {
    std::unique_ptr<IConstDialog> (*create)(const DialogStart& start);
    int (*screenDpi)();
};

// The library's own application object: the program folder and, while the
// dialog runs, the dialog.
struct PluginApp {
    std::string m_HelpFilePath;
    IConstDialog* m_pMainWnd = nullptr;
};
extern PluginApp TheApp;

// A hook for a library whose dialog cannot start: the system-error message, result 3.
DialogHook unavailableDialogHook();

int scalePercentOf(int dpi);
// The controller row of a plug-in model's code (21 for any other code).
int ModelCodeToCtlRow(int code);

void setConstFilePathBody(const char* path) noexcept;
int doConstDlgBody(const DialogHook& hook, int category, int modelCode, CAppSettings* settings,
                   PluginHost* app) noexcept;
const char* getConstFilePathBody() noexcept;

} // namespace plugin

// Defines a library's three exports over the bodies above; `hook` is an
// expression giving the library's DialogHook.
#define NELK_PLUGIN_ENTRY_POINTS(hook)                                                                                 \
    void SetConstFilePath(const char* path)                                                                            \
    {                                                                                                                  \
        plugin::setConstFilePathBody(path);                                                                            \
    }                                                                                                                  \
    int DoConstDlg(int category, int modelCode, CAppSettings* settings, PluginHost* app)                               \
    {                                                                                                                  \
        return plugin::doConstDlgBody((hook), category, modelCode, settings, app);                                     \
    }                                                                                                                  \
    const char* GetConstFilePath()                                                                                     \
    {                                                                                                                  \
        return plugin::getConstFilePathBody();                                                                         \
    }
