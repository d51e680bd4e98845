// A stand-in plug-in for the tests: the real protocol through the boundary
// header only. The start path steers it:
//   "result=N"       DoConstDlg returns N;
//   "switch=N,path"  returns N | 0x1000000 and offers path back;
//   "ask=TEXT"       shows TEXT through the host's message boxes (owned by its
//                    main window; -1 without one), offers the host's program
//                    folder back and returns the button pressed;
//   "names"          offers back "language|controller name|unit code|OVERSEAS"
//                    of the controller row it was given, read through the
//                    settings block, and returns the language.
// Otherwise it offers back what the host passed and returns 2; the enterprise
// model started from defaults switches to the newer family's MH4 with a path.
// Built without DoConstDlg when STAND_IN_WITHOUT_DIALOG is set.
#include "plugin/abi/plugin_abi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string startPath;
std::string returnedPath;

[[maybe_unused]] bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

} // namespace

void SetConstFilePath(const char* path)
{
    if (path != nullptr) startPath = path;
}

#ifndef STAND_IN_WITHOUT_DIALOG
int DoConstDlg(int ctlRow, int modelCode, CAppSettings* settings, PluginHost* app)
{
    const std::string path = startPath;
    startPath.clear();
    // What the host handed over, for the tests to check.
    returnedPath = "seen " + std::to_string(ctlRow) + " " + std::to_string(modelCode) + " " +
                   std::to_string(settings->m_Language) + " " + app->programFolder() + " " + path;
    if (startsWith(path, "result=")) return std::atoi(path.c_str() + 7);
    if (startsWith(path, "switch=")) {
        const char* comma = std::strchr(path.c_str(), ',');
        returnedPath = comma ? comma + 1 : "";
        return static_cast<int>(std::strtol(path.c_str() + 7, nullptr, 0)) | 0x1000000;
    }
    if (startsWith(path, "ask=")) {
        if (app->mainWindow() == nullptr) return -1;
        returnedPath = app->programFolder();
        return app->DoMessageBox(path.substr(4), 0x21, 0x23014001);
    }
    if (path == "names") {
        const CtlNameRow& row = settings->m_CtlTable[ctlRow];
        char out[128];
        std::snprintf(out, sizeof out, "%d|%s|%s|%s", settings->m_Language, row.DispName->c_str(), row.Code,
                      settings->m_MarketTable[1].Value->c_str());
        returnedPath = out;
        return settings->m_Language;
    }
    if (path.empty() && modelCode == 0x100) {
        returnedPath = "/data/mh4.csv";
        return 0x100104 | 0x1000000;
    }
    return 2;
}
#endif

const char* GetConstFilePath()
{
    return returnedPath.c_str();
}
