/*
 * Loads real shared libraries from the test output folders and checks what passes between them and
 * the program: start values go in, and a result, a path and message requests come back. The stub
 * libraries take instructions through the path argument, such as "result=3", so one library can
 * play many parts. The last test puts the main dialog on top of the real caller and follows a
 * switch from one library to another.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/nelk_dlg.h"
#include "app/plugin_call.h"
#include "app/texts.h"
#include "app_fixture.h"
#include "model/messages.h"
#include "model/settings.h"
#include "tests/support/manual_timer_host.h"
#include "tests/support/recording_surface.h"

namespace {

const std::string plugins = NELK_TEST_BIN_DIR "plugins/";
// Holds a library that loads but lacks the DoConstDlg export.
const std::string noDialog = NELK_TEST_BIN_DIR "plugins_nodialog/";

class PluginCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeIni(folder.path() + "nelk.ini");
        ASSERT_EQ(model::OpenIniFile(settings, folder.path()), 0);
        model::SetLanguage(settings, 0);
    }
    // Creates a caller for the given folder and makes one call with control row 15. The caller is
    // gone when this returns, so the outcome must own whatever it carries.
    PluginOutcome call(const std::string& from, const std::string& lib, const std::string& path, int code = 0x100)
    {
        LibraryPluginCaller caller(from);
        return caller.call(lib, 15, code, &settings, &host, path);
    }

    model::ProgramSettingsScope programSettings_;
    TempFolder folder;
    CAppSettings settings;
    FakeHost host;
};

} // namespace

// The extension is matched in either case, and a name that already ends in .so passes through
// unchanged.
TEST(PluginFileName, DllBecomesSo)
{
    EXPECT_EQ(pluginFileName("NELK_VOKS.dll"), "NELK_VOKS.so");
    EXPECT_EQ(pluginFileName("NELK_KELDA.DLL"), "NELK_KELDA.so");
    EXPECT_EQ(pluginFileName("x.so"), "x.so");
}

// The stub puts the values it received into the path it returns, so one comparison covers the
// whole handover. Code 0x100101 appears there in decimal, as 1048833.
TEST_F(PluginCall, HandsOverTheStartAndCopiesThePathBack)
{
    const PluginOutcome o = call(plugins, "NELK_KELDA.dll", "/data/a.csv", 0x100101);
    ASSERT_EQ(o.status, PluginOutcome::Status::ran);
    EXPECT_EQ(o.result, 2);
    EXPECT_EQ(o.fileName, "NELK_KELDA.so");
    // The library is unloaded by now; the text was copied before.
    ASSERT_TRUE(o.pathReturned);
    EXPECT_EQ(o.path, "seen 15 1048833 0 /opt/nelk/ /data/a.csv");
}

// Negative results must survive as well as positive ones. The switch instruction returns 0x1000000
// plus the given code, so 0x100104 comes back as 0x1100104, together with the path after the
// comma.
TEST_F(PluginCall, EveryResultComesBack)
{
    struct Case {
        std::string path;
        int result;
        std::string returned;
    } cases[] = {
        {"result=2", 2, ""},
        {"result=3", 3, ""},
        {"result=4", 4, ""},
        {"result=-1", -1, ""},
        {"switch=0x100104,/data/mh4.csv", 0x1100104, "/data/mh4.csv"},
    };
    for (const auto& c : cases) {
        const PluginOutcome o = call(plugins, "NELK_KELDA.dll", c.path, 0x100100);
        EXPECT_EQ(o.result, c.result) << c.path;
        // An empty text in the table means that the path is not compared.
        if (!c.returned.empty()) {
            EXPECT_EQ(o.path, c.returned) << c.path;
        }
    }
}

TEST_F(PluginCall, PluginMessagesGoThroughTheHost)
{
    host.window = &host;
    // The scripted answer 2 travels back through the plug-in and becomes its result.
    host.boxes.answers = {2};
    const PluginOutcome o = call(plugins, "NELK_VOKS.dll", "ask=from the plug-in");
    EXPECT_EQ(o.result, 2);
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_EQ(host.boxes.shown[0].text, "from the plug-in");
    EXPECT_EQ(host.boxes.shown[0].type, 0x21u);
    EXPECT_EQ(host.boxes.shown[0].helpId, 0x23014001u);

    // Without a main window to own it, the plug-in shows nothing.
    host.window = nullptr;
    host.boxes.shown.clear();
    EXPECT_EQ(call(plugins, "NELK_VOKS.dll", "ask=from the plug-in").result, -1);
    EXPECT_TRUE(host.boxes.shown.empty());
}

// A file that does not exist is reported as notFound. One that exists but cannot be used, because
// it is no library or lacks the export, is reported as failed. The dialog shows a different
// message for each.
TEST_F(PluginCall, MissingLibraryMissingExportAndBrokenFile)
{
    EXPECT_EQ(call(folder.path(), "NELK_KELDA.dll", "").status, PluginOutcome::Status::notFound);
    EXPECT_EQ(call(noDialog, "NELK_KELDA.dll", "").status, PluginOutcome::Status::failed);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next call tries to load it.
    std::ofstream(folder.path() + "NELK_VOKS.so") << "not a library";
    EXPECT_EQ(call(folder.path(), "NELK_VOKS.dll", "").status, PluginOutcome::Status::failed);
}

namespace {

struct NoEditor : EditorLauncher {
    std::vector<int> codes;
    void OpenModel(int code, const std::string&, const CUnitNameSettings&, int) override { codes.push_back(code); }
};

} // namespace

// The main dialog over real libraries: a switch to a hidden row, the
// messages for a missing library and one without DoConstDlg.
TEST_F(PluginCall, MainDialogDrivesRealLibraries)
{
    // SetUp() has already read an ini file with no row hidden and chosen language 0, so the
    // settings are read again here with MH4 hidden and the language set to 1.
    model::programSettings().reset();
    writeIni(folder.path() + "nelk.ini", {{"CE21", "off"}});
    ASSERT_EQ(model::OpenIniFile(settings, folder.path()), 0);
    model::SetLanguage(settings, 1);
    SetMessageContext(&host, 1);
    StringTableTexts texts;
    NoEditor editor;
    platform::ManualTimerHost t1, t2;
    struct Case {
        std::string from;
        int expected;
        std::vector<std::string> messages;
    } cases[] = {
        {plugins, 2, {}},
        {folder.path(), -1, {"NELK_VOKS.so file loading has failed."}},
        {noDialog, 3, {"System error has occurred. Exit the tool and execute it once again."}},
    };
    // No entry is selected by hand, so the dialog opens the first one, whose library is NELK_VOKS.
    // In the stub folder it answers with a switch. In the other two folders the first load already
    // fails, which gives -1 or 3.
    for (const auto& c : cases) {
        host.boxes.shown.clear();
        platform::RecordingSurface surface(CNELKDlg::Template(), {6, 13});
        LibraryPluginCaller caller(c.from);
        CNELKDlg dlg(surface, texts, &settings, {caller, editor, host, t1, t2, "nelk"});
        dlg.OnInitDialog();
        // The enterprise stub switches to MH4, whose row is hidden; MH4 closes with 2.
        EXPECT_EQ(dlg.OpenSelectedModel(), c.expected) << c.from;
        std::vector<std::string> messages;
        for (const auto& m : host.boxes.shown) messages.push_back(m.text);
        EXPECT_EQ(messages, c.messages) << c.from;
    }
    // The host belongs to the fixture and is about to be destroyed, so the context must not keep
    // pointing at it.
    SetMessageContext(nullptr, 1);
}
