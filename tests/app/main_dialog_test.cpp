/*
 * Drives the main dialog without a real window: a recording surface takes the place of the screen,
 * and fakes take the place of the plug-in caller, the editor launcher, the message host and the
 * timers. A test calls open() with a language and ini changes, picks a list entry by model code,
 * triggers a command and reads back what the fakes recorded. Plug-in outcomes are queued
 * beforehand, so a chain of switches from one library to the next can be played through. The
 * message context lives outside the fixture, so open() sets it and TearDown() clears it.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/message_box.h"
#include "app/nelk_dlg.h"
#include "app/texts.h"
#include "app_fixture.h"
#include "model/messages.h"
#include "model/settings.h"
#include "tests/support/manual_timer_host.h"
#include "tests/support/recording_surface.h"

using platform::RecordingSurface;

namespace {

// Answers plug-in calls from a queue, in order, and logs their arguments. A test must queue at
// least as many outcomes as the dialog makes calls, because taking the front of an empty deque is
// undefined behaviour. Outcomes left over afterwards show that the dialog stopped calling too
// early.
struct ScriptedPlugins : PluginCaller {
    struct Call {
        std::string lib;
        int ctlRow, code;
        std::string path;
    };
    std::vector<Call> calls;
    std::deque<PluginOutcome> outcomes;

    PluginOutcome call(const std::string& lib, int ctlRow, int code, CAppSettings*, PluginHost*,
                       const std::string& path) override
    {
        calls.push_back({lib, ctlRow, code, path});
        PluginOutcome o = outcomes.front();
        outcomes.pop_front();
        // Queued outcomes carry no file name, so it is derived from the requested library:
        // NELK_KELDA.dll gives NELK_KELDA.so, the name the "not found" case expects in its
        // message.
        o.fileName = pluginFileName(lib);
        return o;
    }
};

// Builds the outcome of a library that ran. A null path differs from an empty one: ran(3) leaves
// pathReturned false, while ran(2, "") sets it to true with an empty text.
PluginOutcome ran(int result, const char* path = nullptr)
{
    PluginOutcome o;
    o.status = PluginOutcome::Status::ran;
    o.result = result;
    o.pathReturned = path != nullptr;
    o.path = path ? path : "";
    return o;
}

// Builds an outcome with nothing but a status, for a library that was not found or failed to load
// and so has no result or path.
PluginOutcome status(PluginOutcome::Status s)
{
    PluginOutcome o;
    o.status = s;
    return o;
}

struct RecordingLauncher : EditorLauncher {
    std::vector<int> codes;
    std::vector<std::string> texts;
    bool standardBoxWhileOpen = false;
    void OpenModel(int code, const std::string& text, const CUnitNameSettings&, int) override
    {
        codes.push_back(code);
        texts.push_back(text);
        // Sampled during the call, because the dialog is back on custom boxes by the time the test
        // can look.
        standardBoxWhileOpen = !IsCustomMessageBox();
    }
};

// A main dialog over a recording surface, with settings from the default
// ini file changed by `changes`.
class MainDialog : public ::testing::Test {
protected:
    // Builds the dialog afresh from an ini file, and may be called several times in one test. The
    // steps depend on each other: the language is applied to settings already read, and the dialog
    // needs its surface, settings and message context in place before OnInitDialog() fills the
    // list.
    void open(int language, const std::map<std::string, std::string>& changes = {})
    {
        // Settings held program-wide would otherwise carry over from the ini file of an earlier
        // open().
        model::programSettings().reset();
        writeIni(folder.path() + "nelk.ini", changes);
        ASSERT_EQ(model::OpenIniFile(settings, folder.path()), 0);
        model::SetLanguage(settings, language);
        SetMessageContext(&host, language);
        // Base units of 6 x 13 fix the conversion from dialog units, so the pixel positions in the
        // tests do not depend on an installed font.
        surface = std::make_unique<RecordingSurface>(CNELKDlg::Template(), platform::BaseUnits{6, 13});
        dlg =
            std::make_unique<CNELKDlg>(*surface, texts, &settings,
                                       CNELKDlg::Services{plugins, launcher, host, statusTimers, dialogTimers, "nelk"});
        dlg->OnInitDialog();
    }
    // The context points at the fixture's own host, which is destroyed after this.
    void TearDown() override { SetMessageContext(nullptr, 1); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> e;
        for (int i = 0; i < surface->itemCount(CNELKDlg::IDC_MODEL_LIST); ++i)
            e.push_back(surface->itemText(CNELKDlg::IDC_MODEL_LIST, i));
        return e;
    }
    // Selects a list entry by model code. List positions shift when rows are hidden, so the item
    // data of each entry is used to reach its table row. If no visible row has the code, the
    // previous selection stays.
    void selectCode(int code)
    {
        for (int i = 0; i < surface->itemCount(CNELKDlg::IDC_MODEL_LIST); ++i)
            if (dlg->Row(static_cast<std::size_t>(surface->itemData(CNELKDlg::IDC_MODEL_LIST, i))).Code == code)
                surface->select(CNELKDlg::IDC_MODEL_LIST, i);
    }
    const std::vector<platform::RecordingMessageHost::Shown>& shown() const { return host.boxes.shown; }

    model::ProgramSettingsScope programSettings_;
    TempFolder folder;
    CAppSettings settings;
    FakeHost host;
    StringTableTexts texts;
    ScriptedPlugins plugins;
    RecordingLauncher launcher;
    platform::ManualTimerHost statusTimers, dialogTimers;
    std::unique_ptr<RecordingSurface> surface;
    // Declared last so that it is destroyed first, while the surface, settings and services handed
    // to it still exist.
    std::unique_ptr<CNELKDlg> dlg;
};

const std::string systemError = "System error has occurred. Exit the tool and execute it once again.";

} // namespace

// With nothing hidden, the list has 30 entries, and the suffixes tell apart entries of the same
// name, such as the two SORNA XS ones. The first entry is selected on opening, which other tests
// rely on when they select nothing themselves.
TEST_F(MainDialog, ListsEveryModelWithSuffixesInEnglish)
{
    open(1);
    const auto e = entries();
    ASSERT_EQ(e.size(), 30u);
    EXPECT_EQ(e[0], "JOVA D1 series");
    EXPECT_EQ(e[1], "KELDA MH4");
    EXPECT_EQ(e[6], "SORNA XS(2.5\" drive deployment)");
    EXPECT_EQ(e[7], "SORNA XS(3.5\" drive deployment)");
    EXPECT_EQ(e[28], "KORIN");
    EXPECT_EQ(e[29], "KORIN(KVF deployment)");
    EXPECT_EQ(surface->selection(CNELKDlg::IDC_MODEL_LIST), 0);
    EXPECT_EQ(dlg->LogKinds(), 7);
    EXPECT_TRUE(surface->isShown(CNELKDlg::IDC_LOG_INPUT));
    EXPECT_EQ(surface->caption(), "nelk");
    EXPECT_EQ(surface->text(CNELKDlg::IDC_TITLE), "Array Unit Type");
    EXPECT_EQ(surface->text(CNELKDlg::IDC_DISPLAY), "Configuration display");
    EXPECT_EQ(surface->text(CNELKDlg::IDC_LOG_INPUT), "Log input");
    EXPECT_EQ(surface->text(CNELKDlg::IDC_CLOSE), "Close");
    EXPECT_EQ(surface->focus(), CNELKDlg::IDC_DISPLAY);
    EXPECT_EQ(surface->find(CNELKDlg::IDC_MODEL_LIST)->font.face, "Courier New");
    EXPECT_EQ(surface->find(CNELKDlg::IDC_MODEL_LIST)->background, (platform::Rgb{241, 247, 252}));
    EXPECT_EQ(surface->find(CNELKDlg::IDC_STATUS)->background, (platform::Rgb{117, 96, 94}));
    EXPECT_EQ(surface->find(CNELKDlg::IDC_TITLE)->background, (platform::Rgb{135, 138, 135}));
    EXPECT_TRUE(shown().empty());
}

// Renames one model through its Japanese ini key and checks that the suffix is still added to the
// new name. The expected texts are UTF-8 bytes written as escapes.
TEST_F(MainDialog, JapaneseSuffixesAndTexts)
{
    open(0, {{"CJ15", "SORNA XS"}});
    const auto e = entries();
    ASSERT_EQ(e.size(), 30u);
    EXPECT_EQ(e[6],
              "SORNA XS(2.5\xE2\x80\x9D\xE3\x83\x89\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\x96\xE6\x90\xAD\xE8\xBC\x89)");
    EXPECT_EQ(e[0], "JOVA D1\xE3\x82\xB7\xE3\x83\xAA\xE3\x83\xBC\xE3\x82\xBA");
    EXPECT_EQ(surface->text(CNELKDlg::IDC_TITLE), "\xE8\xA3\x85\xE7\xBD\xAE\xE9\x81\xB8\xE6\x8A\x9E");
    EXPECT_EQ(surface->find(CNELKDlg::IDC_TITLE)->font.face, "MS Gothic");
}

// The number in an ini key is the control row plus one: CE16 is row 15, CE4 is row 3 and CE21 is
// row 20. Three keys take out four entries here, because one control row can serve several.
// FindModelItem() gives null for a hidden code.
TEST_F(MainDialog, HiddenNamesLeaveTheirRowsOut)
{
    // The enterprise model off; KORIN and LUMIS share row 3, so both go.
    open(1, {{"CE16", "off"}, {"CE4", "off"}, {"CE21", "off"}});
    const auto e = entries();
    ASSERT_EQ(e.size(), 26u);
    EXPECT_EQ(e.front(), "KELDA HN");
    EXPECT_EQ(e.back(), "TVL MH");
    EXPECT_EQ(dlg->FindModelItem(0x100), nullptr);
    EXPECT_EQ(dlg->FindModelItem(0x100104), nullptr);
    ASSERT_NE(dlg->FindModelItem(0x100100), nullptr);
    EXPECT_EQ(dlg->FindModelItem(0x100100)->CtlRow, 16);
    EXPECT_EQ(dlg->LogKinds(), 7);
}

// Visible rows that take no logs do not count, so LogKinds() drops to 0 although the list is not
// empty. The shift follows from 13/8 pixels per vertical dialog unit: 159 gives 258.4, rounded to
// 258, and 131 gives 212.9, rounded to 213. The status band, the Close button and the client
// height move by the same 45.
TEST_F(MainDialog, NoRowTakingLogsHidesTheButtonAndShortensTheDialog)
{
    open(1, {{"CE1", "off"}, {"CE2", "off"}, {"CE3", "off"}, {"CE16", "off"}, {"CE17", "off"}});
    EXPECT_EQ(dlg->LogKinds(), 0);
    EXPECT_FALSE(surface->isShown(CNELKDlg::IDC_LOG_INPUT));
    // Band top 159 DLU (258 px), panel bottom 131 DLU (213 px): 45 px up.
    EXPECT_EQ(surface->rect(CNELKDlg::IDC_STATUS_BAND).y, 258 - 45);
    EXPECT_EQ(surface->rect(CNELKDlg::IDC_CLOSE).y, 262 - 45);
    EXPECT_EQ(surface->clientSize(), (platform::Size{281, 284 - 45}));
}

// Unlike the previous test, CE1 to CE3 stay on. Their rows contribute just LOG_KIND_DAT, and one
// remaining kind is enough to keep the button.
TEST_F(MainDialog, OnlyTraceRowsKeepTheButton)
{
    open(1, {{"CE16", "off"}, {"CE17", "off"}});
    EXPECT_EQ(dlg->LogKinds(), LOG_KIND_DAT);
    EXPECT_TRUE(surface->isShown(CNELKDlg::IDC_LOG_INPUT));
}

TEST_F(MainDialog, SettingsWithoutTablesEndTheDialogWithTheSystemError)
{
    CAppSettings bare; // SetLanguage never ran
    // This test does not go through open(), so it must set the context itself for the error box to
    // reach the fake host.
    SetMessageContext(&host, 1);
    surface = std::make_unique<RecordingSurface>(CNELKDlg::Template(), platform::BaseUnits{6, 13});
    CNELKDlg d(*surface, texts, &bare, {plugins, launcher, host, statusTimers, dialogTimers, "nelk"});
    d.OnInitDialog();
    EXPECT_TRUE(surface->ended());
    EXPECT_EQ(surface->result(), 3);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, systemError);
}

// A model the program handles itself goes to the launcher and not to a plug-in. Message boxes are
// switched to the standard kind for the duration of the call and back to the custom kind
// afterwards. A double click on the list takes the same route as the display button.
TEST_F(MainDialog, OwnModelOpensTheLauncherBetweenStandardBoxes)
{
    open(1);
    selectCode(5);
    dlg->OnCommand(CNELKDlg::IDC_DISPLAY);
    EXPECT_EQ(launcher.codes, (std::vector<int>{5}));
    EXPECT_EQ(launcher.texts, (std::vector<std::string>{"TVL MH"}));
    EXPECT_TRUE(launcher.standardBoxWhileOpen);
    EXPECT_TRUE(IsCustomMessageBox());
    EXPECT_TRUE(plugins.calls.empty());
    dlg->OnListDoubleClick(CNELKDlg::IDC_MODEL_LIST);
    EXPECT_EQ(launcher.codes.size(), 2u);
}

// A result of 0x1000000 plus a model code asks the dialog to go on with that model: 0x1100104
// leads to code 0x100104, and 0x1000005 to the program's own model 5. The dialog loops until a
// result is no switch. A code without a row, such as 0x999, ends in the system error and 3.
TEST_F(MainDialog, PluginResultsAndSwitches)
{
    using S = PluginOutcome::Status;
    struct Case {
        const char* name;
        int selectedCode;
        std::vector<PluginOutcome> outcomes;
        int expected;
        // Codes appear here in decimal, so 0x100104 reads 1048836. A first call has an empty path,
        // which leaves a trailing space.
        std::vector<std::string> calls; // "lib ctlRow code path"
        std::vector<int> editorCodes;
        std::vector<std::string> messages;
    } cases[] = {
        {"closed", 0x100, {ran(2, "")}, 2, {"NELK_VOKS.dll 15 256 "}, {}, {}},
        {"not started", 0x100101, {ran(3)}, 3, {"NELK_KELDA.dll 17 1048833 "}, {}, {}},
        {"dump refused", 0x100100, {ran(4)}, 4, {"NELK_KELDA.dll 16 1048832 "}, {}, {}},
        {"not found",
         0x100102,
         {status(S::notFound)},
         -1,
         {"NELK_KELDA.dll 18 1048834 "},
         {},
         {"NELK_KELDA.so file loading has failed."}},
        {"load failed", 0x100, {status(S::failed)}, 3, {"NELK_VOKS.dll 15 256 "}, {}, {systemError}},
        {"dialog failed", 0x100, {ran(-1)}, -1, {"NELK_VOKS.dll 15 256 "}, {}, {systemError}},
        // MH4 is hidden below, yet the switch searches the whole table.
        {"switch to hidden",
         0x100,
         {ran(0x1100104, "/data/mh4.csv"), ran(2)},
         2,
         {"NELK_VOKS.dll 15 256 ", "NELK_KELDA.dll 20 1048836 /data/mh4.csv"},
         {},
         {}},
        // A library without GetConstFilePath keeps the previous path.
        {"switch keeps path",
         0x100,
         {ran(0x1100100, "/a.csv"), ran(0x1100100), ran(2)},
         2,
         {"NELK_VOKS.dll 15 256 ", "NELK_KELDA.dll 16 1048832 /a.csv", "NELK_KELDA.dll 16 1048832 /a.csv"},
         {},
         {}},
        {"switch to own", 0x100, {ran(0x1000005, "/x.csv")}, 1, {"NELK_VOKS.dll 15 256 "}, {5}, {}},
        {"switch to no row", 0x100, {ran(0x1000999)}, 3, {"NELK_VOKS.dll 15 256 "}, {}, {systemError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture and open() does not empty these records, so they are cleared
        // by hand.
        plugins.calls.clear();
        launcher.codes.clear();
        host.boxes.shown.clear();
        open(1, {{"CE21", "off"}});
        selectCode(c.selectedCode);
        plugins.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        EXPECT_EQ(dlg->OpenSelectedModel(), c.expected);
        std::vector<std::string> calls;
        for (const auto& k : plugins.calls)
            calls.push_back(k.lib + " " + std::to_string(k.ctlRow) + " " + std::to_string(k.code) + " " + k.path);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(launcher.codes, c.editorCodes);
        std::vector<std::string> messages;
        for (const auto& m : shown()) {
            messages.push_back(m.text);
            EXPECT_EQ(m.type, 0x10u);
        }
        EXPECT_EQ(messages, c.messages);
        // Proves that the dialog made as many calls as the case scripted, with no switch left
        // unfollowed.
        EXPECT_TRUE(plugins.outcomes.empty());
    }
}

// A row passed in takes precedence over the selected entry, which is still the first one, on row
// 15. The path then starts as "*" and not as an empty text.
TEST_F(MainDialog, RowGivenByLogInputStartsWithTheDumpFolder)
{
    open(1);
    plugins.outcomes = {ran(2)};
    ASSERT_NE(dlg->FindModelItem(0x100100), nullptr);
    EXPECT_EQ(dlg->OpenSelectedModel(dlg->FindModelItem(0x100100)), 2);
    ASSERT_EQ(plugins.calls.size(), 1u);
    EXPECT_EQ(plugins.calls[0].path, "*");
    EXPECT_EQ(plugins.calls[0].ctlRow, 16);
}

TEST_F(MainDialog, CloseButtonCloseBoxAndTimerOne)
{
    open(1);
    dlg->OnCommand(CNELKDlg::IDC_CLOSE);
    EXPECT_TRUE(surface->ended());
    EXPECT_EQ(surface->result(), 2);

    open(1);
    dlg->OnCloseBox();
    EXPECT_EQ(surface->result(), 2);

    // The manual timers do nothing by themselves. The handlers pass their ticks to the dialog, as
    // a message loop would.
    statusTimers.setHandler([&](int id) { dlg->OnStatusTimer(id); });
    dialogTimers.setHandler([&](int id) { dlg->OnTimer(id); });
    // The status line is empty at this point, so the text expected below is the message alone.
    dlg->Status().StartBlink(surface->text(CNELKDlg::IDC_STATUS) + "Being analyzing...");
    statusTimers.advance(0);
    EXPECT_EQ(surface->text(CNELKDlg::IDC_STATUS), "Being analyzing...");
    // Timer 1 of the dialog ends the blinking: its handler clears the status text, stops the
    // status timer and stops itself, so that it fires once.
    dialogTimers.startTimer(1, 0);
    dialogTimers.advance(0);
    statusTimers.advance(0);
    EXPECT_EQ(surface->text(CNELKDlg::IDC_STATUS), "");
    EXPECT_FALSE(dialogTimers.running(1));
    EXPECT_EQ(statusTimers.runningCount(), 0u);
}
