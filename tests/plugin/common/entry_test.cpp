/*
 * Drives doConstDlgBody, the call that runs a plug-in's dialog, with a stub dialog in place of a
 * real one. STUB hands over createStub and stubDpi, and both work on the global script, which says
 * how the dialog behaves and keeps what it was given. The fixture renews script and the stored
 * path before a test and puts the library's globals back after it, so no test here sees what
 * another left. The last test needs no dialog: it compares ModelCodeToCtlRow with the model
 * catalogue.
 */
#include "plugin/common/entry.h"

#include "model/model_catalogue.h"
#include "plugin/common/library.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace plugin;
using plugin_testkit::FakeSettings;
using plugin_testkit::RecordingHost;

namespace {

// What the stub dialog does next, and what it saw.
struct Script {
    int result = RESULT_CLOSED;
    std::string path;
    bool throwOnRun = false;
    bool throwOnCreate = false;
    int dpi = 96;
    // Overwritten by each createStub call, so it shows the latest start.
    DialogStart seen{};
    bool ranAsMainWindow = false;
};
Script script;

class StubDialog : public IConstDialog {
public:
    int run() override
    {
        // Noted while the dialog runs, because m_pMainWnd is null again once doConstDlgBody has
        // returned.
        script.ranAsMainWindow = TheApp.m_pMainWnd == this;
        if (script.throwOnRun) throw std::runtime_error("the dialog failed");
        return script.result;
    }
    std::string filePath() const override { return script.path; }
};

std::unique_ptr<IConstDialog> createStub(const DialogStart& start)
{
    // Recorded before the throw, so a failed creation still shows which start it was given.
    script.seen = start;
    if (script.throwOnCreate) throw std::bad_alloc();
    return std::make_unique<StubDialog>();
}

int stubDpi()
{
    return script.dpi;
}

const DialogHook STUB{createStub, stubDpi};

class PluginEntry : public testing::Test {
protected:
    void SetUp() override
    {
        script = Script{};
        ConstFilePath.clear();
    }
    void TearDown() override
    {
        // The global points at the fixture's own host, which dies with the fixture.
        HostApplication = nullptr;
        PluginLanguage = 1;
        PluginScalePercent = 100;
    }
    FakeSettings settings{0};
    RecordingHost host;
};

} // namespace

TEST_F(PluginEntry, ResultsAndThePathLeftBehind)
{
    struct Case {
        const char* what;
        int result;
        bool throwOnRun, throwOnCreate;
        int expected;
        const char* pathAfter;
    };
    // The stub reports hn.csv in each case, but the path is taken over just for a result with the
    // switch bit: 0x100100 becomes 0x1100100 and returns unchanged. A dialog that was created and
    // ends in another way leaves an empty path, even when it throws.
    const Case cases[] = {
        {"closed", 2, false, false, 2, ""},
        {"not started", 3, false, false, 3, ""},
        {"dump refused", 4, false, false, 4, ""},
        {"a switch to HN", 0x100100 | RESULT_SWITCH_BIT, false, false, 0x1100100, "/home/u/hn.csv"},
        {"the dialog throws", 2, true, false, -1, ""},
        {"creating the dialog throws", 2, false, true, -1, "/start/voks.csv"}, // never taken over
        {"the dialog itself ends with -1", -1, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.result = c.result;
        script.path = "/home/u/hn.csv";
        script.throwOnRun = c.throwOnRun;
        script.throwOnCreate = c.throwOnCreate;
        // Set again for each case, since a run changes the stored path.
        setConstFilePathBody("/start/voks.csv");
        EXPECT_EQ(doConstDlgBody(STUB, 15, 0x100, settings.get(), &host), c.expected) << c.what;
        EXPECT_STREQ(getConstFilePathBody(), c.pathAfter) << c.what;
        EXPECT_EQ(script.seen.startPath, "/start/voks.csv") << c.what;
        EXPECT_EQ(script.seen.modelCode, 0x100) << c.what;
        EXPECT_EQ(script.seen.settings, settings.get()) << c.what;
        EXPECT_EQ(TheApp.m_pMainWnd, nullptr) << c.what;
        ConstFilePath.clear();
    }
}

TEST_F(PluginEntry, TheStartPathStaysUntilSetAndANullKeepsIt)
{
    setConstFilePathBody("/a.csv");
    setConstFilePathBody(nullptr);
    EXPECT_STREQ(getConstFilePathBody(), "/a.csv");
    setConstFilePathBody("");
    EXPECT_STREQ(getConstFilePathBody(), "");
    setConstFilePathBody("*");
    doConstDlgBody(STUB, 0, 0x100, settings.get(), &host);
    EXPECT_EQ(script.seen.startPath, "*");
}

TEST_F(PluginEntry, StoresHostLanguageFolderAndScale)
{
    struct Case {
        int dpi, scale;
    };
    // 96 dpi counts as 100 percent, so 120 gives 120 * 100 / 96 = 125.
    for (const Case c : {Case{96, 100}, Case{120, 125}, Case{144, 150}}) {
        script.dpi = c.dpi;
        doConstDlgBody(STUB, 0, 0x100, settings.get(), &host);
        EXPECT_EQ(PluginScalePercent, c.scale) << c.dpi;
    }
    EXPECT_EQ(HostApplication, &host);
    // TearDown leaves 1 here, so the 0 must come from this test's runs.
    EXPECT_EQ(PluginLanguage, 0);
    EXPECT_EQ(TheApp.m_HelpFilePath, "/opt/nelk/");
    EXPECT_TRUE(script.ranAsMainWindow);
    // A null settings or host pointer ends with -1, the same result as a throwing dialog.
    EXPECT_EQ(doConstDlgBody(STUB, 0, 0x100, nullptr, &host), -1);
    EXPECT_EQ(doConstDlgBody(STUB, 0, 0x100, settings.get(), nullptr), -1);
}

TEST_F(PluginEntry, WithoutItsDialogALibraryShowsTheSystemErrorAndDoesNotStart)
{
    for (const int language : {0, 1}) {
        RecordingHost boxes;
        settings.setLanguage(language);
        EXPECT_EQ(doConstDlgBody(unavailableDialogHook(), 15, 0x100, settings.get(), &boxes), 3);
        // The language sits in bit 14: 0x3FFF for language 0, 0x7FFF for language 1.
        ASSERT_EQ(boxes.helpIds(), std::vector<unsigned>{0x3FFFu | static_cast<unsigned>(language) << 14});
        EXPECT_EQ(boxes.boxes.shown[0].type, 0x10u);
        EXPECT_STREQ(getConstFilePathBody(), "");
        EXPECT_EQ(PluginScalePercent, 100);
    }
}

// A plug-in knows the rows of the codes it serves, as nelk's catalogue has them, and
// of no other code.
TEST(PluginModelRows, AgreeWithNelksCatalogue)
{
    int served = 0;
    for (const model::ModelEntry& entry : model::modelCatalogue()) {
        const int expected = entry.library != nullptr ? entry.controllerRow : model::NO_CONTROLLER_ROW;
        EXPECT_EQ(ModelCodeToCtlRow(entry.code), expected) << std::hex << entry.code;
        served += entry.library != nullptr;
    }
    // Without this count the loop would also pass if no entry named a library.
    EXPECT_EQ(served, 6);
    for (const int code : {24, 0x200, 0x100105, -1}) EXPECT_EQ(ModelCodeToCtlRow(code), 21) << std::hex << code;
}
