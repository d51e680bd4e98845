// What the GUI tests of the plug-ins' dialogs set up: the library's host and
// language, a settings block, scripted configuration files and a file chooser.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

namespace testing_support {

// Chooses no file.
class NoChooser : public plugin::FileChooser {
public:
    std::optional<std::string> open(wxWindow*, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> save(wxWindow*, const std::string&, const std::string&) override { return {}; }
};

// The library's message boxes go to `host` while it lives.
template <class Chooser = NoChooser>
struct PluginScreen {
    explicit PluginScreen(int language) : settings(language)
    {
        plugin::HostApplication = &host;
        plugin::PluginLanguage = language;
    }
    ~PluginScreen() { plugin::HostApplication = nullptr; }
    plugin::DialogStart start(int code, std::string path = "")
    {
        return {code, settings.get(), std::move(path), nullptr};
    }

    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    plugin_testkit::ScriptedIo io;
    Chooser chooser;
};

} // namespace testing_support
