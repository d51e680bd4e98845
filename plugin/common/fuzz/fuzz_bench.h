// What the plug-ins' fuzzers share: nelk's name tables with display names
// equal to the internal names, a host that answers every box with OK, and a
// program folder of their own.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "platform/core/file_io.h"
#include "plugin/abi/plugin_abi.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"

namespace plugin_fuzz {

struct Names {
    Names()
    {
        for (int r = 0; r < 21; ++r) {
            ctl[r] = CTL_NAME_TABLE[r];
            ctlNames[r] = ctl[r].Name;
            ctl[r].DispName = &ctlNames[r];
        }
        for (int r = 0; r < 10; ++r) {
            box[r] = DRIVE_BOX_NAME_TABLE[r];
            boxNames[r] = box[r].Name;
            box[r].DispName = &boxNames[r];
        }
        kvn = KVN_NAME_TABLE;
        kvnName = kvn.Name;
        kvn.DispName = &kvnName;
        settings.m_Language = 1;
        settings.m_CtlTable = ctl;
        settings.m_DriveBoxTable = box;
        settings.m_KvnTable = &kvn;
    }
    CtlNameRow ctl[21];
    BoxNameRow box[10];
    BoxNameRow kvn;
    std::string ctlNames[21];
    std::string boxNames[10];
    std::string kvnName;
    CAppSettings settings;
};

class QuietHost : public PluginHost {
public:
    std::string programFolder() const override { return {}; }
    void* mainWindow() const override { return nullptr; }
    int DoMessageBox(std::string_view, unsigned, unsigned) override { return 1; }
};

// The host and the program folder of every message and dump folder, in English.
struct Bench {
    explicit Bench(const char* prefix) : folder(prefix)
    {
        if (!folder.made()) std::abort();
        plugin::HostApplication = &host;
        plugin::PluginLanguage = 1;
        plugin::TheApp.m_HelpFilePath = folder.path();
    }
    platform::TempFolder folder;
    Names names;
    QuietHost host;
};

} // namespace plugin_fuzz
