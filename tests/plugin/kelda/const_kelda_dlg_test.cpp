// The newer family's configuration dialog without windows: its variant table,
// the hidden buttons, starts, taking over files of the other variants and the
// path handed back to nelk.
#include "platform/core/dialog_surface.h"
#include "plugin/common/config_io.h"
#include "plugin/common/csv_file.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"
#include "plugin/kelda/kelda_variants.h"
#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/support/files.h"
#include "tests/support/recording_surface.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

using namespace plugin;
using namespace plugin::kelda;
using plugin_testkit::CallLog;
using plugin_testkit::FakeFrame;

namespace {

// The help ids expected in these tests carry this bit on top of their number, with PluginLanguage
// set to 1 by the bench. 0x3FFF therefore arrives as 0x7FFF.
constexpr unsigned EN = 0x4000;

// Takes the place of the real view factory in the variant table. It writes the model's code into
// the log, so a test can tell which model a view was made for and when. The cast relies on the
// frames being FakeFrame objects.
ILogicalView* fakeLogical(IViewFrame& frame, CConstCtrl& model)
{
    auto& f = static_cast<FakeFrame&>(frame);
    auto view = std::make_shared<plugin_testkit::RecordingLogicalView>(f.log, 8);
    f.log.push_back("logi view of " + std::to_string(model.m_nModelCode));
    // The frame keeps the owning pointer next to the raw one, so the pointer returned below stays
    // valid as long as the frame holds that entry.
    f.views.emplace_back(view.get(), view);
    return view.get();
}

// Works like the logical factory but logs no line for the creation, which is why the expected logs
// name a new logical view and no new physical one.
IPhysicalView* fakePhysical(IViewFrame& frame, CConstCtrl&)
{
    auto& f = static_cast<FakeFrame&>(frame);
    auto view = std::make_shared<plugin_testkit::RecordingPhysicalView>(f.log, 5);
    f.views.emplace_back(view.get(), view);
    return view.get();
}

class FakeWindows : public plugin_testkit::ScriptedWindows {
public:
    // Open and save draw on the same script of answers, so a test that uses both has to queue the
    // paths in the order of the calls.
    std::optional<std::string> chooseFileToOpen(const std::string&, const std::string&) override { return next(); }
    std::optional<std::string> chooseFileToSave(const std::string&, const std::string&) override { return next(); }
    int runRackSizeDialog(CConstCtrl&, int templateId) override
    {
        // The template id goes into the log because the size of the dialog depends on the model;
        // the dump test looks for 7685.
        log.push_back("rack size " + std::to_string(templateId));
        return 1;
    }
    int runBaseDriveDialog(CConstCtrl&, int) override { return 1; }
    int runBaseUnitDialog(CConstCtrl&, int) override { return 1; }
    void repaint() override {}
};

// The dialog over the real configuration file and dump reader, in a program
// folder of its own.
struct KeldaDlgBench {
    // Nothing is started here: the dialog gets its code, settings and start path, and the test
    // calls OnInitDialog itself. In between it can still switch kinds off or write the files and
    // dumps that the start reads.
    explicit KeldaDlgBench(int modelCode, std::string start = "")
        : surface(constDlgTemplate(), platform::BaseUnits{}),
          dlg(surface, windows, io, variantTable<fakeLogical, fakePhysical>())
    {
        // A global pointer to a member of this bench. The destructor sets it back to null so that
        // it doesn't outlive the host, and for the same reason two benches shouldn't live at once.
        HostApplication = &host;
        PluginLanguage = 1;
        dlg.m_nModelCode = modelCode;
        dlg.m_pSettings = settings.get();
        dlg.m_strFilePath = std::move(start);
    }
    ~KeldaDlgBench() { HostApplication = nullptr; }

    // Looks the model up again on each call, because a Load can replace it; a reference kept
    // across OnLoad may point to a model that is gone. The pointer isn't checked, so call this
    // after OnInitDialog.
    CConstCtrl& model() { return *dlg.m_pConstCtrl; }
    std::string layout()
    {
        std::string out;
        for (const auto& u : *model().m_pUnitList) out += plugin_testkit::describe(*u) + "\n";
        return out;
    }
    // Writes the default configuration of a variant (or these counts) as a file.
    std::string writeFile(const std::string& name, int modelCode, plugin_testkit::Counts counts = {})
    {
        std::unique_ptr<CConstCtrl> m;
        // Runs to the end row, the one without createModel. A code that isn't in the table leaves
        // m null for the lines below, so pass one of the five variant codes.
        for (const ModelTableRow* row = variantTable(); row->createModel != nullptr; ++row)
            if (row->modelCode == modelCode) m = row->createModel();
        // Row, code and settings have to be in place before Initialize, which works out from the
        // settings which kinds are on. BuildDefault comes after it, when m_UnitMap holds the
        // default counts; an empty counts argument selects those.
        m->m_nCtlRow = ModelCodeToCtlRow(modelCode);
        m->m_nModelCode = modelCode;
        m->m_pSettings = settings.get();
        m->Initialize();
        m->m_pUnitList = m->BuildDefault(counts.size() != 0 ? plugin_testkit::counts(counts) : m->m_UnitMap);
        const std::string path = program.folder.file(name);
        CCsvFileOperation file(*m);
        // A failed write is reported here, but the path is returned all the same, so a later load
        // in the test may fail as a consequence.
        EXPECT_EQ(file.WriteFile(path), 0);
        return path;
    }

    plugin_testkit::ProgramFolder program;
    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    platform::RecordingSurface surface;
    FakeWindows windows;
    PluginConfigurationIo io;
    // Declared last because it holds references to the surface, the windows and the io above.
    // Members are built in this order and destroyed in reverse, so the dialog goes before the
    // things it uses, and the program folder goes last.
    CConstKELDADlg dlg;
};

} // namespace

TEST(KeldaDialog, EachVariantStartsWithItsTitleNoteAndHiddenButtons)
{
    const std::string note = "        Restrictions apply to mounting KVF.\n        For details, see NELK User's Guide.";
    struct Case {
        int code;
        const char* title;
        bool note;
    };
    // The three variants with a note are those with a bare title; HN and MH4 have "Configuration"
    // in theirs and keep the note hidden.
    const Case cases[] = {
        {MODEL_HN, "JOVA F4 Configuration", false},
        {MODEL_MN, "JOVA F3", true},
        {MODEL_SN, "JOVA F2", true},
        {MODEL_S1N, "JOVA F1", true},
        {MODEL_MH4, "JOVA F5 Configuration", false},
    };
    const int hidden[] = {cid::CREATE,  cid::LOGI_EDIT, cid::PHYS_EDIT, cid::PAIR_2CTL, cid::SVP,
                          cid::LAN,     cid::RACK_ADD,  cid::RACK_DEL,  cid::SINGLE,    cid::DUAL,
                          cid::HDD_OFF, cid::HDD_ON,    cid::DKB_OFF,   cid::DKB_ON};
    for (const Case& c : cases) {
        KeldaDlgBench b(c.code);
        b.dlg.OnInitDialog();
        EXPECT_FALSE(b.surface.ended()) << c.title;
        EXPECT_EQ(b.surface.caption(), c.title);
        EXPECT_EQ(b.surface.isShown(cid::NOTE), c.note) << c.title;
        if (c.note) {
            EXPECT_EQ(b.surface.text(cid::NOTE), note) << c.title;
        }
        for (const int id : hidden) EXPECT_FALSE(b.surface.isShown(id)) << c.title << " " << id;
        for (const int id : {cid::LOAD, cid::SAVE, cid::BASE, cid::RESET, cid::CLOSE, cid::WIRING})
            EXPECT_TRUE(b.surface.isShown(id)) << c.title << " " << id;
        // Equal colours mean that edit mode doesn't stand out, in keeping with the hidden edit
        // buttons.
        EXPECT_EQ(b.dlg.m_colorEdit, b.dlg.m_colorNormal);
        EXPECT_EQ(b.model().m_nModelCode, c.code);
        // Right after the start the base list and the current list hold the same number of units.
        EXPECT_EQ(b.model().m_pBaseList->size(), b.model().m_pUnitList->size());
        EXPECT_TRUE(b.host.boxes.shown.empty()) << c.title;
    }
}

TEST(KeldaDialog, StartsThatEndWithThree)
{
    struct Case {
        const char* what;
        int code;
        std::string start;
    };
    // Three different reasons with one outcome: no kind left to offer, a "*" start without an
    // analyzer in the variant's row, and a code that has no row at all.
    const Case cases[] = {
        {"every kind of MN off", MODEL_MN, ""},
        {"a dump start of MN, which has no dump reader", MODEL_MN, "*"},
        {"a code of the other library", 0x100, ""},
    };
    for (const Case& c : cases) {
        KeldaDlgBench b(c.code, c.start);
        // Two cases use MN, so the empty start path picks out the first. Rows 0, 1, 5 and 7 are
        // the four kinds MN offers, and with all of them off initializing fails.
        if (c.code == MODEL_MN && c.start.empty())
            for (const int row : {0, 1, 5, 7}) b.settings.switchOffBox(row);
        b.dlg.OnInitDialog();
        EXPECT_TRUE(b.surface.ended()) << c.what;
        EXPECT_EQ(b.surface.result(), RESULT_NOT_STARTED) << c.what;
        // Compares the whole list, so a second message would fail the test as well.
        EXPECT_EQ(b.host.helpIds(), std::vector<unsigned>{0x3FFF | EN}) << c.what;
    }
}

TEST(KeldaDialog, LoadingAnotherVariantsFileSwitchesTheModel)
{
    KeldaDlgBench b(MODEL_HN);
    // Written before the dialog starts, with a model of its own. Three KVB are enough to show the
    // MN path rule in the loaded layout.
    const std::string mn =
        b.writeFile("mn.csv", MODEL_MN, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 3}});
    b.dlg.OnInitDialog();
    // Drops what the start logged, so that what remains belongs to the switch alone.
    b.windows.log.clear();
    b.windows.chosen = {mn};
    b.dlg.OnLoad();
    EXPECT_TRUE(b.host.boxes.shown.empty());
    EXPECT_EQ(b.model().m_nModelCode, MODEL_MN);
    EXPECT_EQ(b.dlg.m_nModelCode, MODEL_HN); // the opening code stays
    EXPECT_EQ(b.surface.caption(), "JOVA F3");
    EXPECT_TRUE(b.surface.isShown(cid::NOTE));
    // The MN views come in the same frames; the HN views go.
    const CallLog expected = {"logi view of " + std::to_string(MODEL_MN), "logi destroy", "phys destroy", "logi layout",
                              "phys layout"};
    CallLog frames;
    // Keeps the lines about creating, destroying and laying out views. Other entries may come or
    // go without breaking the test, but the order of these counts: the new logical view exists
    // before the old views are destroyed, and the layout follows at the end.
    for (const std::string& line : b.windows.log)
        if (line.rfind("logi view", 0) == 0 || line.find("destroy") != std::string::npos ||
            line.find("layout") != std::string::npos)
            frames.push_back(line);
    EXPECT_EQ(frames, expected);
    const std::string loaded = b.layout();
    // The KVB take p0/d0, p2/d0 and p0/d1 as #50, #51 and #52. Finding the third at depth 1 shows
    // that the positions are those of MN, not of HN.
    EXPECT_NE(loaded.find("KVB #52 p0/d1"), std::string::npos) << loaded;

    // Reset returns to the loaded file; Close ends with 2.
    ASSERT_TRUE(b.model().InsertUnits({0, 4, 8}, 0, 0, TYPE_KVB) == 0);
    // The fourth box just inserted has to disappear again, so the layout must equal the text taken
    // after the load.
    b.dlg.OnReset();
    EXPECT_EQ(b.layout(), loaded);
    b.dlg.OnCloseButton();
    EXPECT_EQ(b.surface.result(), RESULT_CLOSED);
}

TEST(KeldaDialog, FilesOfOtherModelsAndFamilies)
{
    KeldaDlgBench b(MODEL_MH4);
    // The first field is the model code: 256 is 0x100, a code of the other library, and comes back
    // in the dialog's result below. The 3 of the second file is refused with a message.
    const std::string voks = b.program.folder.write("voks.csv", "256,0,0,0,0,0,0\r\n");
    const std::string nelk = b.program.folder.write("nelk.csv", "3,0,0,0,0,0,0\r\n");
    b.dlg.OnInitDialog();
    const std::string defaults = b.layout();

    // The refused file goes first, because the dialog stays open after it. Loading the other one
    // ends the dialog.
    b.windows.chosen = {nelk};
    b.dlg.OnLoad();
    EXPECT_EQ(b.host.helpIds(), std::vector<unsigned>{16135 | EN});
    EXPECT_FALSE(b.surface.ended());
    EXPECT_EQ(b.layout(), defaults);

    b.windows.chosen = {voks};
    b.dlg.OnLoad();
    EXPECT_TRUE(b.surface.ended());
    // The result joins the foreign model code with the switch bit, and the path stays in
    // m_strFilePath, so the caller learns both which model to open and with which file.
    EXPECT_EQ(b.surface.result(), 0x100 | RESULT_SWITCH_BIT);
    EXPECT_EQ(b.dlg.m_strFilePath, voks);
}

TEST(KeldaDialog, AStartFileOfAnotherVariantIsNotTakenOver)
{
    KeldaDlgBench b(MODEL_HN);
    // Set after construction because writeFile needs the bench's own folder to exist.
    b.dlg.m_strFilePath = b.writeFile("mn.csv", MODEL_MN);
    b.dlg.OnInitDialog();
    const std::string defaults = b.layout();
    // The start file is loaded in a step after OnInitDialog, so the layout saved above is still
    // the plain default. The same kind of file that OnLoad takes over is refused here: one
    // message, and model, layout and dialog stay as they were.
    b.dlg.OnShowWindow();
    b.dlg.OnLoadStartFile();
    EXPECT_EQ(b.host.helpIds(), std::vector<unsigned>{0x3FFF | EN});
    EXPECT_EQ(b.model().m_nModelCode, MODEL_HN);
    EXPECT_EQ(b.layout(), defaults);
    EXPECT_FALSE(b.surface.ended());
}

TEST(KeldaDialog, HnStartsFromADumpAndRefusesAShortOne)
{
    namespace fixture = nelktemp_fixture;
    // The empty string stands for a complete dump. The other three runs shorten one file each, so
    // each file is shown to be needed.
    for (const char* cut : {"", "dkc200/config/reseqp.dat", "dkc200/config/dkcprp.dat", "dkc200/config/lmcpt.dat"}) {
        KeldaDlgBench b(MODEL_HN, "*");
        fixture::Dump dump;
        dump.layout = fixture::Layout::Hn;
        dump.dkcs = {0};
        dump.boxes[0] = dump.boxes[1] = fixture::fieldOf(TYPE_KVJ);
        dump.serial = 77;
        dump.chb[0] = 'D';
        if (*cut != '\0') dump.cut[cut] = 1;
        // Has to be on disk before OnInitDialog, which reads the dump during the start.
        fixture::write(b.program.folder.path(), dump);
        b.dlg.OnInitDialog();
        // Checked before the cases part ways: the dump is removed whether it was accepted or
        // refused.
        EXPECT_TRUE(b.program.dumpGone()) << cut;
        if (*cut != '\0') {
            EXPECT_TRUE(b.surface.ended()) << cut;
            EXPECT_EQ(b.surface.result(), RESULT_DUMP_REFUSED) << cut;
            EXPECT_EQ(b.host.helpIds(), std::vector<unsigned>{16176 | EN}) << cut;
            // A refused start has already ended the dialog, so the model checks below apply to the
            // complete dump only.
            continue;
        }
        EXPECT_FALSE(b.surface.ended());
        EXPECT_TRUE(b.host.boxes.shown.empty());
        // Five racks at most: the smaller rack-size dialog.
        EXPECT_NE(std::find(b.windows.log.begin(), b.windows.log.end(), "rack size 7685"), b.windows.log.end());
        // The serial 77 of the dump comes back as the last digits of the DKC's box code.
        EXPECT_EQ(b.model().m_pUnitList->front()->m_BoxCode, "400077");
        EXPECT_EQ(b.model().m_pUnitList->size(), 5u); // the DKC and two KVJ of two halves
        // The letter 'D' written for the first CHB above is read as kind 4.
        EXPECT_EQ(b.model().m_BaseChbKinds[0][0][0], 4);
        EXPECT_EQ(b.model().m_bBase2Ctl, 0); // HN dumps have no pair mode
    }
}

namespace {

// The dialog as DoConstDlg runs it: one Load of the chosen file, then Close.
class LoadOnceDialog : public IConstDialog {
public:
    // The bench brings settings of its own, which are replaced by those handed to doConstDlgBody.
    // With no file chosen the script stays empty, and the file dialog counts as cancelled.
    explicit LoadOnceDialog(const DialogStart& start) : bench(start.modelCode)
    {
        bench.dlg.m_pSettings = start.settings;
        if (!chosen.empty()) bench.windows.chosen = {chosen};
    }
    // Asks after each step whether the dialog has ended. A foreign file ends it inside OnLoad, and
    // pressing Close after that could replace the switch result with the plain closed one.
    int run() override
    {
        bench.dlg.OnInitDialog();
        if (!bench.surface.ended()) bench.dlg.OnLoad();
        if (!bench.surface.ended()) bench.dlg.OnCloseButton();
        return bench.surface.result();
    }
    std::string filePath() const override { return bench.dlg.m_strFilePath; }

    // Static because the factory receives nothing but the DialogStart; the test leaves the path
    // here before it calls doConstDlgBody.
    static inline std::string chosen;
    KeldaDlgBench bench;
};

std::unique_ptr<IConstDialog> createLoadOnce(const DialogStart& start)
{
    return std::make_unique<LoadOnceDialog>(start);
}

} // namespace

TEST(KeldaDialog, AnEnterpriseFileIsHandedBackToNelk)
{
    // A folder of the test's own, since the one in the bench goes away with the dialog while the
    // path is still compared afterwards.
    testing_support::TempFolder folder;
    const std::string voks = folder.write("voks.csv", "256,0,0,0,0,0,0\r\n");
    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    const DialogHook hook{createLoadOnce, [] { return 96; }};
    LoadOnceDialog::chosen = voks;
    // 0x1000100 is the model code 0x100 together with the switch bit 0x1000000.
    EXPECT_EQ(doConstDlgBody(hook, 16, MODEL_HN, settings.get(), &host), 0x1000100);
    EXPECT_EQ(std::string(getConstFilePathBody()), voks);
    LoadOnceDialog::chosen.clear(); // the file dialog cancelled: closed
    EXPECT_EQ(doConstDlgBody(hook, 16, MODEL_HN, settings.get(), &host), RESULT_CLOSED);
    // The second run must not leave the path of the first one behind: after a plain close the
    // answer is empty.
    EXPECT_EQ(std::string(getConstFilePathBody()), "");
}
