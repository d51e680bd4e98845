// The newer family's cable-figure dialog without windows: the view of each
// model code, also once the configuration dialog took over another variant's
// file, and the panel reduced to one DKC without hub boxes.
#include "platform/core/dialog_surface.h"
#include "plugin/common/config_io.h"
#include "plugin/common/csv_file.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/entry.h"
#include "plugin/common/input_dlgs.h"
#include "plugin/common/library.h"
#include "plugin/kelda/kelda_variants.h"
#include "plugin/kelda/wiring_kelda_dlg.h"
#include "plugin/kelda/wiring_kelda_view.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/plugin/common/kit/wiring_kit.h"
#include "tests/support/recording_surface.h"

#include <gtest/gtest.h>

#include <optional>

using namespace plugin;
using namespace plugin::kelda;
using plugin_testkit::CallLog;

namespace {

// The help id the host should receive for the system error while Bench keeps PluginLanguage at 1:
// the string's id with bit 0x4000 set.
constexpr unsigned SYSTEM_ERROR_EN = IDS_SYSTEM_ERROR | 0x4000;

// The dialog over a stub view; it keeps which factory the table gave.
class KeldaWiringDlg : public CWiringKELDADlg {
public:
    using CWiringKELDADlg::CWiringKELDADlg;
    // Stays null until the dialog asks for a figure, so null after OnInitDialog proves that the
    // dialog stopped before that step.
    WiringViewFactory made = nullptr;
    CallLog log;

protected:
    // Keeps the factory without calling it, so a test compares plain function pointers and no real
    // figure is built.
    std::unique_ptr<WiringFigure> CreateFigure(WiringViewFactory factory) override
    {
        made = factory;
        return std::make_unique<plugin_testkit::StubFigure>(log);
    }
};

// One headless run of the dialog over a model.
struct WiringRun {
    // The dialog is declared last because its constructor takes the surface and the windows, which
    // must exist before it and outlive it. The model has to be set before OnInitDialog, and it
    // must outlive the run, since only its address is kept.
    explicit WiringRun(CConstCtrl& model) : surface(wiringDlgTemplate(), platform::BaseUnits{}), dlg(surface, windows)
    {
        dlg.m_pConstCtrl = &model;
        dlg.OnInitDialog();
    }
    platform::RecordingSurface surface;
    plugin_testkit::FakeWiringWindows windows;
    KeldaWiringDlg dlg;
};

// What the configuration dialog's wiring button last ran.
std::optional<WiringViewFactory> lastView;
// Together with lastView this carries the outcome of recordingWiringRun to the test. That function
// is handed over as a template argument, so it has no object to store results in.
int lastModelCode = 0;

int recordingWiringRun(CConstCtrl& model, void*)
{
    WiringRun run(model);
    lastView = run.dlg.made;
    lastModelCode = model.m_nModelCode;
    // A dialog that got through OnInitDialog has not ended and has no result yet, so IDCANCEL is
    // returned as if it had just been closed.
    return run.surface.ended() ? run.surface.result() : IDCANCEL;
}

// Hands out a static view, so the pointer stays valid after the call. Every call returns the same
// view, and its log goes on growing.
ILogicalView* noLogical(IViewFrame&, CConstCtrl&)
{
    static plugin_testkit::CallLog log;
    static plugin_testkit::RecordingLogicalView view(log, 8);
    return &view;
}

IPhysicalView* noPhysical(IViewFrame&, CConstCtrl&)
{
    static plugin_testkit::CallLog log;
    static plugin_testkit::RecordingPhysicalView view(log, 5);
    return &view;
}

class NoFrame : public DiagramFrame {
public:
    void activateView() override {}
    void destroyView(const void*) override {}
    void recalcLayout() override {}
};

// Answers what the configuration dialog would ask of real windows. Opening a file yields whatever
// the test put in chosen, where an empty optional means no file. Saving never yields a path.
class FakeConstWindows : public ConstDlgWindows {
public:
    DiagramFrame& createFrame(int) override { return frame; }
    std::optional<std::string> chooseFileToOpen(const std::string&, const std::string&) override { return chosen; }
    std::optional<std::string> chooseFileToSave(const std::string&, const std::string&) override { return {}; }
    int runRackSizeDialog(CConstCtrl&, int) override { return 1; }
    int runBaseDriveDialog(CConstCtrl&, int) override { return 1; }
    int runBaseUnitDialog(CConstCtrl&, int) override { return 1; }
    // Calls the given function at once with a null second argument; this is how OnWiring reaches
    // recordingWiringRun.
    int runDiagramDialog(DiagramDialogRun run, CConstCtrl& model) override { return run(model, nullptr); }
    void postLoadStartFile() override {}
    void repaint() override {}
    void setCheck(int, int) override {}
    int getCheck(int) const override { return 0; }

    NoFrame frame;
    std::optional<std::string> chosen;
};

// Installs its own host as the global HostApplication and removes it on destruction. Only one
// Bench may therefore live at a time, and it must outlive the models and dialogs that use its host
// and settings.
struct Bench {
    Bench()
    {
        HostApplication = &host;
        PluginLanguage = 1;
    }
    ~Bench() { HostApplication = nullptr; }
    // A model of the variant as the configuration dialog makes it.
    std::unique_ptr<CConstCtrl> model(int code)
    {
        // The model is built as Hn whatever the code is, and only m_nModelCode is changed
        // afterwards. The view a dialog opens for it thus shows what the dialog makes of the code,
        // not of the model's class.
        auto m = std::make_unique<plugin_testkit::TestModel>(plugin_testkit::Column::Hn);
        m->m_nModelCode = code;
        m->m_pSettings = settings.get();
        m->m_pUnitList = std::make_unique<UnitList>();
        return m;
    }

    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
};

} // namespace

TEST(KeldaWiringDialog, EachModelCodeOpensItsView)
{
    struct Case {
        int code;
        WiringViewFactory view;
    };
    const Case cases[] = {
        {MODEL_HN, CreateWiringKELDAView},    {MODEL_MN, CreateWiringKELDA2UView}, {MODEL_SN, CreateWiringKELDA2UView},
        {MODEL_S1N, CreateWiringKELDAS1View}, {MODEL_MH4, CreateWiringKELDAView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Bench b;
        auto m = b.model(c.code);
        WiringRun run(*m);
        EXPECT_FALSE(run.surface.ended());
        EXPECT_EQ(run.dlg.made, c.view);
        EXPECT_TRUE(b.host.boxes.shown.empty());
    }
    // A code without a row: the system error, then 3.
    Bench b;
    // The wiring tests list the family's codes as 0x100100 to 0x100104, so this is the first code
    // past them.
    auto m = b.model(0x100105);
    WiringRun run(*m);
    EXPECT_EQ(run.dlg.made, nullptr);
    EXPECT_EQ(b.host.helpIds(), std::vector<unsigned>{SYSTEM_ERROR_EN});
    EXPECT_EQ(run.surface.result(), 3);
}

TEST(KeldaWiringDialog, ThePanelKeepsOneDkcAndTheDriveBoxCounts)
{
    Bench b;
    auto m = b.model(MODEL_HN);
    WiringRun run(*m);
    for (int id : hiddenWiringControls()) EXPECT_FALSE(run.surface.isShown(id)) << id;
    std::vector<int> shown = {wid::GROUP,        wid::ALL_DKCS, wid::dkcButton(0),
                              wid::dbCounter(0), wid::CLOSE,    wid::DB_CORNER};
    // Counts through the control ids, so DB_HEADING to DB_SYSTEM_RACK must stay consecutive; an id
    // put between them would be expected on the panel too.
    for (int id = wid::DB_HEADING; id <= wid::DB_SYSTEM_RACK; ++id) shown.push_back(id);
    for (int id : shown) EXPECT_TRUE(run.surface.isShown(id)) << id;
    // The KVN count rows stay hidden and read 0.
    for (int id = wid::KVN_SELECTED_TOTAL; id <= wid::KVN_SYSTEM_RACK; ++id) EXPECT_EQ(run.surface.text(id), "0");
    // Covers every DKC's counter, not just that of the one DKC left on the panel.
    for (int n = 0; n < wid::DKC_COUNT; ++n) EXPECT_EQ(run.surface.text(wid::kvnCounter(n)), "0");
    // Both cable kinds stay drawn, so DKC-0 draws its drive-box cables.
    EXPECT_EQ(run.windows.getCheck(wid::DB), 1);
    EXPECT_EQ(run.windows.getCheck(wid::KVN), 1);
}

TEST(KeldaWiringDialog, AnHnDialogThatTookOverAnSnFileOpensTheSnView)
{
    Bench b;
    plugin_testkit::ProgramFolder program;
    // An SN configuration file of the real SN model.
    std::unique_ptr<CConstCtrl> sn;
    // The table ends at a row whose createModel is null. If no row had MODEL_SN, sn would stay
    // null and the next line would dereference it.
    for (const ModelTableRow* row = variantTable(); row->createModel != nullptr; ++row)
        if (row->modelCode == MODEL_SN) sn = row->createModel();
    // Row, code and settings go in before Initialize, and the unit list is built last from
    // m_UnitMap, so the file is written from a complete default configuration.
    sn->m_nCtlRow = ModelCodeToCtlRow(MODEL_SN);
    sn->m_nModelCode = MODEL_SN;
    sn->m_pSettings = b.settings.get();
    sn->Initialize();
    sn->m_pUnitList = sn->BuildDefault(sn->m_UnitMap);
    const std::string path = program.folder.file("sn.csv");
    CCsvFileOperation file(*sn);
    ASSERT_EQ(file.WriteFile(path), 0);

    platform::RecordingSurface surface(constDlgTemplate(), platform::BaseUnits{});
    FakeConstWindows windows;
    PluginConfigurationIo io;
    // The table gets stub diagram views, and the wiring button gets recordingWiringRun in place of
    // the real dialog.
    CConstKELDADlg dlg(surface, windows, io, variantTable<noLogical, noPhysical, noLogical, recordingWiringRun>());
    dlg.m_nModelCode = MODEL_HN;
    dlg.m_pSettings = b.settings.get();
    dlg.OnInitDialog();
    ASSERT_FALSE(surface.ended());
    windows.chosen = path;
    dlg.OnLoad();
    // Loading must really have replaced the HN model, otherwise the view check below would say
    // nothing about a takeover.
    ASSERT_EQ(dlg.m_pConstCtrl->m_nModelCode, MODEL_SN);
    // Cleared first, so that a value afterwards can only come from this press of the wiring
    // button.
    lastView.reset();
    dlg.OnWiring();
    EXPECT_TRUE(b.host.boxes.shown.empty());
    ASSERT_TRUE(lastView.has_value());
    EXPECT_EQ(*lastView, CreateWiringKELDA2UView);
    EXPECT_EQ(lastModelCode, MODEL_SN);
}
