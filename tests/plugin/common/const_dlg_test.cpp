/*
 * Drives a test subclass of CConstDlg through its handlers without a real window, with scripted
 * windows, file access and message boxes giving the answers a user or a disk would give. A test
 * builds a DlgBench, queues its answers, calls the handlers by hand and then compares message
 * codes, log lines and the model. Answers must be queued before the handler that uses them, and
 * OnInitDialog comes first because it builds the model. The model table holds plain function
 * pointers, so file-scope variables carry settings into those functions and have to be put back
 * after a change.
 */
#include "plugin/common/const_dlg.h"

#include "platform/core/dialog_surface.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/dump_analyze.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/support/recording_surface.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>

using namespace plugin;
using plugin_testkit::CallLog;
using plugin_testkit::Column;
using plugin_testkit::DialogModel;
using plugin_testkit::FakeFrame;
using plugin_testkit::ReadStep;
using plugin_testkit::ScriptedIo;
using plugin_testkit::TestAnalyzer;

namespace {

// Height given to new physical views. It sits at file scope because fakePhysical is passed as a
// plain function and has no other way to receive a setting. Change it before the dialog creates
// its views; the bench destructor puts 42 back.
std::string startHeight = "42";

ILogicalView* fakeLogical(IViewFrame& frame, CConstCtrl&)
{
    // The cast is unchecked, so this factory works with FakeFrame objects and no other kind of
    // frame.
    auto& f = static_cast<FakeFrame&>(frame);
    auto view = std::make_shared<plugin_testkit::RecordingLogicalView>(f.log, 8);
    ILogicalView* p = view.get();
    // The frame's entry holds the shared pointer, which keeps the view alive after this function
    // returns the raw one. Once the entry is removed, the returned pointer may dangle.
    f.views.emplace_back(p, view);
    return p;
}

IPhysicalView* fakePhysical(IViewFrame& frame, CConstCtrl&)
{
    auto& f = static_cast<FakeFrame&>(frame);
    auto view = std::make_shared<plugin_testkit::RecordingPhysicalView>(f.log, 10);
    // Heights are filled before the view is handed over, so the first fit check already sees them.
    view->heights.fill(startHeight);
    IPhysicalView* p = view.get();
    f.views.emplace_back(p, view);
    return p;
}

// Counts over the whole process and not per bench, so a test that reads it sets it to zero first.
int wiringRuns = 0;
int runWiring(CConstCtrl&, void*)
{
    ++wiringRuns;
    return 0;
}

std::unique_ptr<CConstCtrl> makeModel()
{
    return std::make_unique<DialogModel>(fakeLogical, fakePhysical);
}
std::unique_ptr<CDumpAnalyze> makeAnalyzer()
{
    return std::make_unique<TestAnalyzer>();
}

// Wiring callback copied into both model rows whenever the table is asked for. While it is null,
// the wiring button answers with message 0x3FFF.
DiagramDialogRun tableWiring = nullptr;

class TestDlg : public CConstDlg {
public:
    using CConstDlg::CConstDlg;
    const ModelTableRow* GetModelTable() const override
    {
        // The rows are written again on each call, so a later change of tableWiring reaches the
        // dialog at its next lookup.
        table[0] = {0x100, makeModel, tableWiring, nullptr, makeAnalyzer};
        // This row has no analyzer factory, which is what makes a dump start of model 0x100101 end
        // with 3.
        table[1] = {0x100101, makeModel, tableWiring, nullptr, nullptr};
        table[2] = {0, nullptr, nullptr, nullptr, nullptr};
        return table;
    }
    // Mutable because the const GetModelTable fills it. The returned pointer leads into the dialog
    // object and is good for as long as the dialog lives.
    mutable ModelTableRow table[3];
};

// Writes a log line before giving each answer, so tests can check which dialogs came up, how often
// and in what order, even when the answer is a cancel.
class FakeWindows : public plugin_testkit::ScriptedWindows {
public:
    std::optional<std::string> chooseFileToOpen(const std::string& folder, const std::string& name) override
    {
        log.push_back("open " + folder + " " + name);
        return next();
    }
    std::optional<std::string> chooseFileToSave(const std::string& folder, const std::string& name) override
    {
        log.push_back("save " + folder + " " + name);
        return next();
    }
    // Takes one queued number per call. 0 and 3 are orders to this fake and not dialog results:
    // both rewrite the heights and return 1. Other numbers are returned as they are, such as 2 for
    // a cancel, and an empty queue returns 1 with the heights left alone.
    int runRackSizeDialog(CConstCtrl&, int templateId) override
    {
        log.push_back("rack size " + std::to_string(templateId));
        if (rackAnswers.empty()) return 1;
        const int a = rackAnswers.front();
        rackAnswers.pop_front();
        if (a == 0) { // OK with heights too low for anything
            // The heights belong to physical views, so the frame name is tested before the
            // unchecked cast; a logical view cast this way would be undefined behaviour.
            for (auto& f : frames)
                for (auto& v : f->views)
                    if (f->name == "phys")
                        static_cast<plugin_testkit::RecordingPhysicalView*>(v.second.get())->heights.fill("1");
            return 1;
        }
        if (a == 3) { // OK with room again
            // Writes the literal 42 and not startHeight, so the rack has room again whatever
            // height the test began with.
            for (auto& f : frames)
                for (auto& v : f->views)
                    if (f->name == "phys")
                        static_cast<plugin_testkit::RecordingPhysicalView*>(v.second.get())->heights.fill("42");
            return 1;
        }
        return a;
    }
    int runBaseDriveDialog(CConstCtrl&, int templateId) override
    {
        log.push_back("base drive " + std::to_string(templateId));
        return 1;
    }
    int runBaseUnitDialog(CConstCtrl&, int pairs) override
    {
        log.push_back("base unit " + std::to_string(pairs));
        return 1;
    }
    void repaint() override { log.push_back("repaint"); }

    std::deque<int> rackAnswers;
};

// Holds the dialog and everything it refers to. The dialog is declared last because it is built
// from the surface, windows and io above it; members are destroyed in reverse order, so it also
// goes first.
struct DlgBench {
    explicit DlgBench(std::string start = "", int modelCode = 0x100)
        : surface(constDlgTemplate(), platform::BaseUnits{}), dlg(surface, windows, io)
    {
        // The dialog finds its message host and language through globals, so these are set before
        // a handler runs. Two benches alive at once would share them, and the first one destroyed
        // would clear the host of the other.
        HostApplication = &host;
        PluginLanguage = 1;
        // OnSave proposes this folder, and the save test expects it in the log.
        TheApp.m_HelpFilePath = "/opt/nelk/";
        dlg.m_nModelCode = modelCode;
        dlg.m_pSettings = settings.get();
        dlg.m_strFilePath = std::move(start);
    }
    // The body runs before the members are destroyed, so the dialog's own destructor already finds
    // a null host. Resetting the height here also covers tests that a failed ASSERT leaves early.
    ~DlgBench()
    {
        HostApplication = nullptr;
        startHeight = "42";
    }
    // Follows the dialog's pointer on each call, so after a switch of variant it gives the new
    // model. It needs a model to exist, so it belongs after a successful OnInitDialog.
    CConstCtrl& model() { return *dlg.m_pConstCtrl; }
    std::vector<unsigned> shown() const { return host.helpIds(); }
    std::string layout() const
    {
        std::string out;
        for (const auto& u : *dlg.m_pConstCtrl->m_pUnitList) out += plugin_testkit::describe(*u) + "\n";
        return out;
    }

    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    platform::RecordingSurface surface;
    FakeWindows windows;
    ScriptedIo io;
    TestDlg dlg;
};

// Language bit in message codes: language 1 shifted left by 14 is 0x4000. The dialog's own codes
// used here lie below that, so the OR acts as an addition: 16156 | EN is 32540. Codes that come
// from a file read, such as 0x24011002, are expected without it.
constexpr unsigned EN = 0x4000;

} // namespace

TEST(PluginConstDlg, DefaultStartTitlesTheDialogAndBuildsTheBase)
{
    DlgBench b;
    b.dlg.OnInitDialog();
    EXPECT_FALSE(b.surface.ended());
    EXPECT_EQ(b.surface.caption(), "JOVA D1 Configuration");
    EXPECT_EQ(b.surface.text(cid::LOAD), "Load");
    EXPECT_EQ(b.surface.text(cid::VERSION), "4.4.1.0"); // the Japanese text stands in
    EXPECT_EQ(b.model().m_pBaseList->size(), 10u);      // two DKCs, two KVN, four KVH halves
    // The default start puts the whole base into the unit list, so both hold ten entries. Later
    // tests use this ten as the sign of an untouched configuration.
    EXPECT_EQ(b.model().m_pUnitList->size(), 10u);
    EXPECT_TRUE(b.surface.isShown(cid::LAN));
    EXPECT_FALSE(b.surface.isShown(cid::NOTE));
    EXPECT_TRUE(b.surface.isEnabled(cid::PAIR_2CTL));
    EXPECT_EQ(b.windows.getCheck(cid::SVP), 1); // the SVP flag is clear: duplex
    EXPECT_EQ(b.windows.getCheck(cid::PAIR_2CTL), 0);
    EXPECT_EQ(b.model().m_pHost, &b.dlg);
    EXPECT_TRUE(b.shown().empty());
    b.dlg.OnShowWindow();
    // Without a start path nothing is posted; the start-file test covers the opposite case.
    EXPECT_EQ(std::count(b.windows.log.begin(), b.windows.log.end(), "post load"), 0);
}

// A start path of "*" asks for a dump start. Result 4 stands for a dump refused by the analysis or
// the checks, and 3 for the other failures. A refusing analysis and a cancelled rack-size dialog
// show no message of the dialog's own.
TEST(PluginConstDlg, FailedStartsEndBeforeTheWindowIsShown)
{
    struct Case {
        const char* what;
        std::string start;
        int modelCode;
        std::deque<int> rackAnswers;
        int analyzeResult;
        int pairMode;
        int result;
        std::vector<unsigned> shown;
    };
    const Case cases[] = {
        {"a model the table does not have", "", 0x123, {}, 0, 1, 3, {0x3FFF | EN}},
        {"a dump the analysis refuses", "*", 0x100, {}, -1, 1, 4, {}},
        {"a dump the model's checks refuse", "*", 0x100, {}, 0, 0, 4, {16180 | EN}},
        {"the rack-size dialog cancelled", "*", 0x100, {2}, 0, 1, 3, {}},
        {"a dump start of a row without analyzer", "*", 0x100101, {}, 0, 1, 3, {0x3FFF | EN}},
    };
    for (const Case& c : cases) {
        DlgBench b(c.start, c.modelCode);
        // The dump is read and the rack dialog run inside OnInitDialog, so the whole script has to
        // be in place by now.
        b.windows.rackAnswers = c.rackAnswers;
        b.io.analyzeResult = c.analyzeResult;
        b.io.pairMode = c.pairMode;
        b.dlg.OnInitDialog();
        EXPECT_TRUE(b.surface.ended()) << c.what;
        EXPECT_EQ(b.surface.result(), c.result) << c.what;
        EXPECT_EQ(b.shown(), c.shown) << c.what;
    }
}

TEST(PluginConstDlg, DefaultsThatDoNotFitEndWithThree)
{
    // Set ahead of OnInitDialog, which creates the views with this height. The default units then
    // do not fit: message 16156 tells why, and 0x3FFF follows as the dialog ends. In a dump start
    // the same 16156 leads to another rack-size dialog instead.
    startHeight = "3";
    DlgBench b;
    b.dlg.OnInitDialog();
    EXPECT_EQ(b.surface.result(), 3);
    EXPECT_EQ(b.shown(), (std::vector<unsigned>{16156 | EN, 0x3FFF | EN}));
}

TEST(PluginConstDlg, DumpStartAsksRackSizesUntilTheConfigurationFits)
{
    DlgBench b("*");
    b.io.pairMode = 2;
    // The first answer fills the heights with 1, so the fit check shows 16156 and the dialog comes
    // again. The second fills them with 42 and the check passes, which gives two dialogs and one
    // message.
    b.windows.rackAnswers = {0, 3};
    b.dlg.OnInitDialog();
    // Stops the test here on failure, since the checks below reach into a model that a failed
    // start need not have.
    ASSERT_FALSE(b.surface.ended()) << b.surface.result();
    EXPECT_EQ(std::count(b.windows.log.begin(), b.windows.log.end(), "rack size 7690"), 2);
    EXPECT_EQ(b.shown(), (std::vector<unsigned>{16156 | EN}));
    // The "*" is used up by the start, so it cannot be taken for a file path later.
    EXPECT_TRUE(b.dlg.m_strFilePath.empty());
    EXPECT_EQ(b.model().m_pUnitList->front()->m_BoxCode, "501234");
    EXPECT_EQ(b.model().m_ChbKinds[0][0][0], 1);
    EXPECT_EQ(b.model().m_ChbKinds[1][1][3], 2);
    // Follows from pairMode 2 in the script, and the 2CTL box below is checked to match.
    EXPECT_EQ(b.model().m_bBase2Ctl, 1);
    EXPECT_EQ(b.model().m_bBaseSvp, 0);
    EXPECT_EQ(b.windows.getCheck(cid::PAIR_2CTL), 1);
    // The box shows the inverse of the flag: m_bBaseSvp is 0, so it is checked.
    EXPECT_EQ(b.windows.getCheck(cid::SVP), 1);
}

// OnInitDialog leaves the start file alone and OnShowWindow posts a request for it. No message
// loop runs here, so the test calls OnLoadStartFile itself where the posted message would arrive.
TEST(PluginConstDlg, StartFileIsReadAfterTheWindowIsShown)
{
    struct Case {
        const char* what;
        // Each step scripts one read: its result, then the model code found in the file, then the
        // error code to show. {-1, 0, 0x24011002} is thus a refused file with its message.
        std::deque<ReadStep> steps;
        std::deque<std::optional<std::string>> chosen;
        std::vector<unsigned> shown;
        // The path is emptied unless the dialog ends to switch libraries; then it names the file
        // that the other library has to open.
        std::string pathAfter;
        // 0 means the dialog stays open. A switch ends it with the wanted model code and
        // RESULT_SWITCH_BIT joined in one number.
        int ended;
    };
    const Case cases[] = {
        {"a good file", {{0}}, {}, {}, "", 0},
        {"a refused file, then the file dialog cancelled", {{-1, 0, 0x24011002}}, {std::nullopt}, {0x24011002}, "", 0},
        {"a broken read", {{-2}}, {}, {0x3FFF | EN}, "", 0},
        {"refused, then a file of the other library",
         {{-1, 0, 0x24011002}, {2, 0x100101}},
         {std::string("/data/kelda.csv")},
         {0x24011002},
         "/data/kelda.csv",
         0x100101 | RESULT_SWITCH_BIT},
    };
    for (const Case& c : cases) {
        DlgBench b("/data/start.csv");
        b.dlg.OnInitDialog();
        b.dlg.OnShowWindow();
        EXPECT_EQ(b.windows.log.back(), "post load") << c.what;
        b.io.steps = c.steps;
        b.windows.chosen = c.chosen;
        b.dlg.OnLoadStartFile();
        // The first read takes the start path itself; a file dialog comes into play after a
        // refusal.
        EXPECT_EQ(b.io.reads.front(), "/data/start.csv") << c.what;
        EXPECT_EQ(b.shown(), c.shown) << c.what;
        EXPECT_EQ(b.dlg.m_strFilePath, c.pathAfter) << c.what;
        EXPECT_EQ(b.surface.ended() ? b.surface.result() : 0, c.ended) << c.what;
    }
}

TEST(PluginConstDlg, LoadResults)
{
    struct Case {
        const char* what;
        std::deque<ReadStep> steps;
        // Number of paths the file dialog can hand out. Three are queued even where one is enough,
        // so an unwanted retry would get a path and show up as an extra read.
        int choices;
        std::vector<unsigned> shown;
        int reads;
        int ended;
        bool loaded;
    };
    const Case cases[] = {
        {"0: loaded", {{0}}, 3, {}, 1, 0, true},
        {"-1: its code, then the dialog again", {{-1, 0, 0x23014001}, {0}}, 3, {0x23014001}, 2, 0, true},
        {"3: another model", {{3}}, 3, {16135 | EN}, 1, 0, false},
        {"-2: system error", {{-2}}, 3, {0x3FFF | EN}, 1, 0, false},
        {"2: the other library", {{2, 0x100101}}, 3, {}, 1, 0x100101 | RESULT_SWITCH_BIT, false},
        {"the file dialog cancelled", {}, 0, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        DlgBench b;
        b.dlg.OnInitDialog();
        b.io.steps = c.steps;
        for (int i = 0; i < c.choices; ++i) b.windows.chosen.push_back("/data/f" + std::to_string(i) + ".csv");
        // A leftover error code is planted so that the check for 0 below proves OnLoad clears it
        // in each outcome, a cancelled dialog included.
        b.model().m_dwErrorCode = 0x2300;
        b.dlg.OnLoad();
        EXPECT_EQ(b.shown(), c.shown) << c.what;
        EXPECT_EQ(static_cast<int>(b.io.reads.size()), c.reads) << c.what;
        EXPECT_EQ(b.surface.ended() ? b.surface.result() : 0, c.ended) << c.what;
        // The scripted file leaves nine units and the default start has ten, so the size tells
        // whether the load replaced the configuration or left it as it was.
        EXPECT_EQ(b.model().m_pUnitList->size(), c.loaded ? 9u : 10u) << c.what;
        EXPECT_EQ(b.model().m_dwErrorCode, 0u) << c.what;
        if (c.ended != 0) {
            EXPECT_EQ(b.dlg.m_strFilePath, "/data/f0.csv") << c.what;
        }
    }
}

TEST(PluginConstDlg, LoadOfAnotherVariantSwitchesModelAndViews)
{
    DlgBench b;
    b.dlg.OnInitDialog();
    // Kept for comparing addresses; the switch may destroy the object, so it must not be
    // dereferenced afterwards.
    const CConstCtrl* old = b.dlg.m_pConstCtrl.get();
    b.windows.chosen = {std::string("/data/mn.csv"), std::string("/data/mn2.csv")};
    // Result 1 reports another variant of this library, so the same file is read again into a
    // model of that variant. Here mn.csv gives 1 and then fails with -1, the file dialog supplies
    // mn2.csv, and that gives 1 and then 0. Hence each path appears twice among the reads.
    b.io.steps = {{1, 0x100101}, {-1, 0, 0x24011002}, {1, 0x100101}, {0}};
    // Drops the lines from OnInitDialog, so the counts below cover this load alone.
    b.windows.log.clear();
    b.dlg.OnLoad();
    EXPECT_EQ(b.shown(), (std::vector<unsigned>{0x24011002}));
    EXPECT_NE(b.dlg.m_pConstCtrl.get(), old);
    EXPECT_EQ(b.model().m_nModelCode, 0x100101);
    // The dialog keeps the code it was started with; the code of the loaded variant lives in the
    // model.
    EXPECT_EQ(b.dlg.m_nModelCode, 0x100);
    EXPECT_EQ(b.io.reads, (std::vector<std::string>{"/data/mn.csv", "/data/mn.csv", "/data/mn2.csv", "/data/mn2.csv"}));
    // The refused file's views went; the old views went once the new model held.
    EXPECT_EQ(std::count(b.windows.log.begin(), b.windows.log.end(), "logi destroy"), 2);
    EXPECT_EQ(std::count(b.windows.log.begin(), b.windows.log.end(), "logi activate"), 0);
    EXPECT_EQ(b.windows.frames[0]->views.size(), 1u);
    EXPECT_EQ(b.windows.frames[1]->views.size(), 1u);
    EXPECT_EQ(b.windows.log.back(), "phys layout");
}

// The proposed name is the display name, an underscore and the box code without its trailing
// blanks. A code that is empty or all blanks drops the underscore as well, and a slash, which
// would split the path, becomes an underscore.
TEST(PluginConstDlg, SaveProposesNameAndBoxCode)
{
    struct Case {
        const char* display;
        const char* boxCode;
        const char* name;
    };
    const Case cases[] = {
        {"JOVA", "AB12  ", "JOVA_AB12.csv"},
        {"JOVA", "", "JOVA.csv"},
        {"A/B", "  ", "A_B.csv"},
    };
    for (const Case& c : cases) {
        DlgBench b;
        b.settings.setCtlName(15, c.display);
        b.dlg.OnInitDialog();
        // Changed after the start, so the test also shows that OnSave takes the box code from the
        // model when it is called.
        b.model().FindController(0)->m_BoxCode = c.boxCode;
        b.dlg.OnSave();
        EXPECT_EQ(b.windows.log.back(), std::string("save /opt/nelk/ ") + c.name);
    }
}

TEST(PluginConstDlg, SaveAsksBeforeOverwritingAndRetriesAFailedWrite)
{
    testing_support::TempFolder dir;
    // A real file on disk, because the overwrite question depends on whether the chosen path
    // exists.
    const std::string existing = dir.write("old.csv", "old");
    DlgBench b;
    b.dlg.OnInitDialog();
    // The first choice is declined at the overwrite question with 2. The second is accepted with
    // 1, but its write fails. The third is a new path, which raises no question, and fails too;
    // the fourth is written. That makes two 16132 and two 16133 messages, and three writes for
    // four choices.
    b.windows.chosen = {existing, existing, dir.file("new.csv"), dir.file("new.csv")};
    b.host.boxes.answers = {2, 1};
    b.io.writeResults = {-1, -1, 0};
    b.io.writeCode = 0;
    b.dlg.OnSave();
    EXPECT_EQ(b.shown(), (std::vector<unsigned>{16132 | EN, 16132 | EN, 16133 | EN, 16133 | EN}));
    EXPECT_EQ(b.io.writes.size(), 3u);
    EXPECT_EQ(b.host.boxes.shown[0].type, STYLE_QUESTION);
}

TEST(PluginConstDlg, BaseResetAndOptionButtons)
{
    DlgBench b;
    b.dlg.OnInitDialog();
    b.dlg.OnBase();
    EXPECT_EQ(b.windows.log.back(), "base unit 1");

    // Takes one unit away so that a reset can be seen: nine means it was declined, ten that the
    // base came back.
    b.model().m_pUnitList->pop_back();
    // One answer is queued, for the first reset. The second finds the queue empty and gets the
    // host's default answer, which lets the reset go ahead.
    b.host.boxes.answers = {2};
    b.dlg.OnReset();
    EXPECT_EQ(b.model().m_pUnitList->size(), 9u);
    b.dlg.OnReset();
    EXPECT_EQ(b.model().m_pUnitList->size(), 10u);
    EXPECT_EQ(b.shown(), (std::vector<unsigned>{16131 | EN, 16131 | EN}));

    for (auto& dkc : b.model().m_ChbKinds)
        for (auto& ctl : dkc) ctl = {1, 2, 3, 1};
    // The handler reads the box and does not toggle it, so the test sets the state a click would
    // have left.
    b.windows.setCheck(cid::PAIR_2CTL, 1);
    b.dlg.OnPair2Ctl();
    EXPECT_EQ(b.model().m_b2Ctl, 1);
    for (int dkc = 0; dkc < 6; ++dkc)
        for (int ctl = 0; ctl < 2; ++ctl) {
            using Slots = std::array<std::uint8_t, 4>;
            // With 2CTL on, an even DKC keeps the slots of controller 0 and an odd one those of
            // controller 1; the other controller is emptied. For DKC 3, 3 & 1 is 1, so controller
            // 1 keeps {1, 2, 3, 1} and controller 0 becomes all zeros.
            const Slots expected = ctl == (dkc & 1) ? Slots{1, 2, 3, 1} : Slots{};
            EXPECT_EQ(b.model().m_ChbKinds[dkc][ctl], expected) << dkc << "/" << ctl;
        }
    b.windows.setCheck(cid::PAIR_2CTL, 0);
    b.dlg.OnPair2Ctl();
    EXPECT_EQ(b.model().m_b2Ctl, 0);

    // The flag is the inverse of the box: unchecked sets m_bSvp to 1, checked sets it to 0.
    b.windows.setCheck(cid::SVP, 0);
    b.dlg.OnSingleSvp();
    EXPECT_EQ(b.model().m_bSvp, 1);
    b.windows.setCheck(cid::SVP, 1);
    b.dlg.OnSingleSvp();
    EXPECT_EQ(b.model().m_bSvp, 0);
}

TEST(PluginConstDlg, TwoCtlIsDisabledFromTwoPairsInUse)
{
    DlgBench b;
    b.dlg.OnInitDialog();
    auto second = std::make_unique<CConstData>(*b.model().FindController(1));
    second->m_Number = 2; // the first DKC of the second pair
    b.model().m_pUnitList->push_back(std::move(second));
    // The unit was pushed straight into the list, past the dialog, so the button states have to be
    // refreshed by hand.
    b.dlg.UpdateOptionButtons();
    EXPECT_EQ(b.model().GetPairsInUse(), 2);
    EXPECT_FALSE(b.surface.isEnabled(cid::PAIR_2CTL));
}

TEST(PluginConstDlg, CloseAsksAndEndsWithTwo)
{
    DlgBench b;
    b.dlg.OnInitDialog();
    // The single queued answer 2 declines the first question and the dialog stays open. The second
    // call gets the host's default answer and ends it. Both ways of closing ask the same 16143.
    b.host.boxes.answers = {2};
    b.dlg.OnCloseButton();
    EXPECT_FALSE(b.surface.ended());
    b.dlg.OnClose();
    EXPECT_EQ(b.surface.result(), 2);
    EXPECT_EQ(b.shown(), (std::vector<unsigned>{16143 | EN, 16143 | EN}));
}

TEST(PluginConstDlg, FiguresCheckFirstAndNeedTheirDialogs)
{
    wiringRuns = 0;
    {
        DlgBench b;
        b.dlg.OnInitDialog();
        b.dlg.OnWiring();
        b.dlg.OnLan();
        EXPECT_EQ(b.shown(), (std::vector<unsigned>{0x3FFF | EN, 0x3FFF | EN}));
    }
    // Set before the next bench starts, so its table rows carry the callback. The LAN figure still
    // has none, which leaves one 0x3FFF message.
    tableWiring = runWiring;
    {
        DlgBench b;
        b.dlg.OnInitDialog();
        b.dlg.OnWiring();
        EXPECT_EQ(wiringRuns, 1);
        b.dlg.OnLan();
        EXPECT_EQ(b.shown(), (std::vector<unsigned>{0x3FFF | EN}));
        // Units above the rack's height: the check refuses before any figure.
        for (auto& u : *b.model().m_pUnitList) u->m_Slot = static_cast<std::int16_t>(u->m_Slot + 24);
        // Forgets the earlier LAN message, so the comparison below sees the refusal alone.
        b.host.boxes.shown.clear();
        b.dlg.OnWiring();
        // Still one run: the configuration check comes before the callback, so a refused layout
        // does not reach it.
        EXPECT_EQ(wiringRuns, 1);
        EXPECT_EQ(b.shown(), (std::vector<unsigned>{16155 | EN}));
    }
    // The table of later tests reads this variable too.
    tableWiring = nullptr;
}

// Escape and Enter are swallowed because standard dialog handling would turn them into Cancel and
// OK. F5 to F8 go to the logical view and F9 to F12 to the physical one. The routing is a static
// function, so no bench is needed.
TEST(PluginConstDlg, KeysOfTheDialog)
{
    EXPECT_EQ(CConstDlg::PreTranslateKey(DialogKey::escape), KeyRoute::swallow);
    EXPECT_EQ(CConstDlg::PreTranslateKey(DialogKey::enter), KeyRoute::swallow);
    EXPECT_EQ(CConstDlg::PreTranslateKey(DialogKey::f4), KeyRoute::repaintAndPass);
    for (DialogKey k : {DialogKey::f5, DialogKey::f6, DialogKey::f7, DialogKey::f8})
        EXPECT_EQ(CConstDlg::PreTranslateKey(k), KeyRoute::toLogical);
    for (DialogKey k : {DialogKey::f9, DialogKey::f10, DialogKey::f11, DialogKey::f12})
        EXPECT_EQ(CConstDlg::PreTranslateKey(k), KeyRoute::toPhysical);
    for (DialogKey k : {DialogKey::f1, DialogKey::f2, DialogKey::f3, DialogKey::other})
        EXPECT_EQ(CConstDlg::PreTranslateKey(k), KeyRoute::pass);
}
