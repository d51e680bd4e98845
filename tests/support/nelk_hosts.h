// What the GUI tests of the main dialog give it: an editor launcher that opens
// nothing, a plug-in caller that calls nothing, and a host that records the
// text of every message box and answers OK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/launcher.h"
#include "app/plugin_call.h"
#include "platform/wx/application.h"

namespace testing_support {

struct NoEditor : EditorLauncher {
    void OpenModel(int, const std::string&, const CUnitNameSettings&, int) override {}
};

struct NoPlugins : PluginCaller {
    PluginOutcome call(const std::string&, int, int, CAppSettings*, PluginHost*, const std::string&) override
    {
        return {};
    }
};

// Its program folder is `folder`; the plug-ins' windows have the main window as parent.
struct BoxRecordingHost : NelkHost {
    int DoMessageBox(std::string_view text, unsigned, unsigned) override
    {
        boxes.emplace_back(text);
        return 1;
    }
    std::string programFolder() const override { return folder; }
    void* mainWindow() const override { return platform::wx::Application::mainWindow(); }
    std::string folder;
    std::vector<std::string> boxes;
};

} // namespace testing_support
