// A stub plug-in for the log-input tests, built under the plug-ins' names. Like
// the real ones, started with "*" it reads "nelktemp" under the host's program
// folder and deletes it afterwards. It appends one line per call to the file
// "stub_calls.txt" in the program folder:
//   code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat
// (the files found under nelktemp/dkc200/config and others, sorted), and returns
// the number in the program folder's file "stub_result", else 2.
#include "plugin/abi/plugin_abi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string startPath;

} // namespace

void SetConstFilePath(const char* path)
{
    if (path != nullptr) startPath = path;
}

int DoConstDlg(int, int modelCode, CAppSettings* settings, PluginHost* app)
{
    namespace fs = std::filesystem;
    const std::string folder = app->programFolder();
    const std::string path = startPath;
    startPath.clear();
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* sub : {"nelktemp/dkc200/config", "nelktemp/dkc200/others"})
        for (const auto& e : fs::directory_iterator(folder + sub, ec)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ",") + f;
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(modelCode));
    std::ofstream(folder + "stub_calls.txt", std::ios::app)
        << "code=" << code << " path=" << path << " language=" << settings->m_Language << " files=" << list << "\n";
    if (path == "*") fs::remove_all(folder + "nelktemp", ec);
    std::ifstream steer(folder + "stub_result");
    int result = 0;
    return steer >> result ? result : 2;
}

const char* GetConstFilePath()
{
    return "";
}
