// A plug-in for the tests of NELK's side of the protocol. The start path
// steers it: "result=N" makes DoConstDlg return N, "switch=N,path" returns
// N | 0x1000000 and offers path back, "ask" shows a box through the host and
// returns its answer. The enterprise model started from defaults switches
// to the newer family's MH4 with a path. Built without DoConstDlg when STUB_WITHOUT_DIALOG is set.
#include "model/app_settings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string startPath;
std::string returnedPath;

} // namespace

STUB_EXPORT void SetConstFilePath(const char* path)
{
    if (path != nullptr)
        startPath = path;
}

#ifndef STUB_WITHOUT_DIALOG
STUB_EXPORT int DoConstDlg(int ctlRow, int modelCode, CAppSettings* settings, NelkHost* app)
{
    const std::string path = startPath;
    startPath.clear();
    // What the host handed over, for the tests to check.
    returnedPath = "seen " + std::to_string(ctlRow) + " " + std::to_string(modelCode) + " "
        + std::to_string(settings->m_Language) + " " + app->programFolder() + " " + path;
    if (path.rfind("result=", 0) == 0)
        return std::atoi(path.c_str() + 7);
    if (path.rfind("switch=", 0) == 0) {
        const char* comma = std::strchr(path.c_str(), ',');
        returnedPath = comma ? comma + 1 : "";
        return static_cast<int>(std::strtol(path.c_str() + 7, nullptr, 0)) | 0x1000000;
    }
    if (path.empty() && modelCode == 0x100) {
        returnedPath = "/data/mh4.csv";
        return 0x100104 | 0x1000000;
    }
    if (path == "ask")
        return app->DoMessageBox("from the plug-in", 0x21, 0x23014001);
    return 2;
}
#endif

STUB_EXPORT const char* GetConstFilePath()
{
    return returnedPath.c_str();
}

// The exports have the types nelk binds them by.
static_assert(std::is_same_v<decltype(&SetConstFilePath), SetConstFilePathFn>);
static_assert(std::is_same_v<decltype(&GetConstFilePath), GetConstFilePathFn>);
#ifndef STUB_WITHOUT_DIALOG
static_assert(std::is_same_v<decltype(&DoConstDlg), DoConstDlgFn>);
#endif
