// Fixtures of the shell tests: a temporary folder, the default ini file with
// some values changed, a host that records its boxes.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/plugin_call.h"
#include "tests/support/recording_message_host.h"
#include "tests/support/temp_folder.h"

using testing_support::TempFolder;

// The default ini file with each "KEY=value" line of `changes` replaced.
inline void writeIni(const std::string& file, const std::map<std::string, std::string>& changes = {})
{
    std::ifstream in(NELK_SOURCE_DIR "/resources/nelk.ini");
    std::ofstream out(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            auto it = changes.find(line.substr(0, eq));
            if (it != changes.end()) line = it->first + "=" + it->second;
        }
        out << line << "\r\n";
    }
}

class FakeHost : public NelkHost {
public:
    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override
    {
        return boxes.DoMessageBox(text, type, helpId);
    }
    std::string programFolder() const override { return folder; }
    void* mainWindow() const override { return window; }

    platform::RecordingMessageHost boxes;
    std::string folder = "/opt/nelk/";
    void* window = nullptr;
};
