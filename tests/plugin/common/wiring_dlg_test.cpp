// The cable-figure dialog without windows: its start in both languages, a
// failed start, sizing to the diagram against a work area, the per-DKC
// counts, the buttons, the layout on resize and the rack-caption strip.
#include "platform/core/canvas.h"
#include "platform/core/dialog_surface.h"
#include "plugin/common/input_dlgs.h"
#include "plugin/common/library.h"
#include "plugin/common/wiring_dlg.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/plugin/common/kit/wiring_kit.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_surface.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace plugin;
using plugin_testkit::CallLog;
using plugin_testkit::FakeWiringWindows;
using plugin_testkit::StubFigure;

namespace {

// The base dialog over a stub view; the view table, when given, names
// factories that are only compared.
std::unique_ptr<CWiringView> viewA()
{
    // Null is enough here, because TestDlg::CreateFigure stores the factory and does not call it.
    return nullptr;
}

// Replaces the creation of the figure: the factory the dialog picked is kept in made for
// comparison, and a StubFigure on the shared log is returned in its place. Set table and failInit
// before OnInitDialog, which is when they take effect.
class TestDlg : public CWiringDlg {
public:
    TestDlg(platform::DialogSurface& s, WiringDlgWindows& w, CallLog& log, WiringViewFactory view)
        : CWiringDlg(s, w, view), log(log)
    {}
    const WiringViewRow* GetViewTable() const override { return table; }

    // Borrowed from the test, so the array must exist for as long as the dialog looks views up in
    // it.
    const WiringViewRow* table = nullptr;
    CallLog& log;
    WiringViewFactory made = nullptr;
    StubFigure* figure = nullptr;
    bool failInit = false;

protected:
    std::unique_ptr<WiringFigure> CreateFigure(WiringViewFactory factory) override
    {
        made = factory;
        auto f = std::make_unique<StubFigure>(log);
        // Copied before the figure is returned, because the stub throws from OnInitialUpdate,
        // which the dialog calls later.
        f->failInit = failInit;
        // Ownership goes to the caller; this is a plain pointer that is valid while the dialog
        // keeps the figure.
        figure = f.get();
        return f;
    }
};

// The enterprise model of the kit with its series and title variant.
class TitledModel : public plugin_testkit::TestModel {
public:
    TitledModel() : TestModel(plugin_testkit::Column::Voks) {}
    int GetTitleVariant() const override { return variant; }
    std::string GetSeriesName() const override { return "VOKS 9"; }
    // Can be changed between calls, and SetupControls picks up the new value for the caption.
    int variant = 0;
};

// Holds a dialog with all it points to. The order of the members matters: dlg takes references to
// surface, windows and windows.log, so it is declared after them and destroyed first. The model is
// not initialized; the fields the dialog needs are filled in by hand.
struct DlgBench {
    explicit DlgBench(int language = 1, WiringViewFactory view = viewA)
        : settings(language), surface(wiringDlgTemplate(), platform::BaseUnits{}),
          dlg(surface, windows, windows.log, view)
    {
        HostApplication = &host;
        PluginLanguage = language;
        settings.setKvnName("HUB-X");
        model.m_pSettings = settings.get();
        model.m_nModelCode = 0x100;
        // The list is empty but present, so add() can append to it and a dialog without units
        // counts zero.
        model.m_pUnitList = std::make_unique<UnitList>();
        dlg.m_pConstCtrl = &model;
    }
    // The globals are reset before the members are destroyed, so no later test finds a pointer to
    // this host.
    ~DlgBench()
    {
        HostApplication = nullptr;
        PluginLanguage = 1;
    }
    // A unit of the list: a controller or hub box by its number, a drive box by its DKC.
    void add(std::uint16_t type, int number)
    {
        auto u = std::make_unique<CConstData>();
        u->m_Type = type;
        // The cast keeps 16 bits, so 0xFFFF, used below as a number outside the DKC range, arrives
        // unchanged.
        u->m_Number = static_cast<std::uint16_t>(number);
        model.m_pUnitList->push_back(std::move(u));
    }
    std::vector<unsigned> boxes() const { return host.helpIds(); }

    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    TitledModel model;
    platform::RecordingSurface surface;
    FakeWiringWindows windows;
    TestDlg dlg;
};

// The help id of the English text: the string id with the language bit 0x4000 set.
constexpr unsigned SYSTEM_ERROR_EN = IDS_SYSTEM_ERROR | 0x4000;

} // namespace

TEST(WiringDialog, StartsInOrderWithTheCaptionsOfItsLanguage)
{
    struct Case {
        int language;
        const char* title;
        const char* close;
        const char* selected;
        const char* rackToRack;
        bool headingsCentred;
    };
    const Case cases[] = {
        {1, "VOKS 9 Cable Figure", "End", "Selected Parts", "Rack To Rack", false},
        {0, "VOKS 9配線図", "閉じる", "選択", "ラック間パス", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        DlgBench b(c.language);
        // Taken before the start, because OnInitDialog widens the count cells by one pixel and the
        // check below needs the old width.
        const platform::Rect before = b.surface.rect(wid::DB_SELECTED);
        b.dlg.OnInitDialog();
        EXPECT_FALSE(b.surface.ended());
        EXPECT_TRUE(b.boxes().empty());
        EXPECT_EQ(b.surface.caption(), c.title);
        EXPECT_EQ(b.surface.background(), CWiringDlg::BACKGROUND);
        EXPECT_EQ(b.surface.text(wid::CLOSE), c.close);
        EXPECT_EQ(b.surface.text(wid::ALL_DKCS), "All DKCs");
        EXPECT_EQ(b.surface.text(wid::DB), "DB");
        EXPECT_EQ(b.surface.text(wid::dkcButton(0)), "DKC-0");
        EXPECT_EQ(b.surface.text(wid::dkcButton(5)), "DKC-5");
        // The host's KVN name on the button and over its count block.
        EXPECT_EQ(b.surface.text(wid::KVN), "HUB-X");
        EXPECT_EQ(b.surface.text(wid::KVN_HEADING), "HUB-X");
        EXPECT_EQ(b.surface.text(wid::DB_SELECTED), c.selected);
        EXPECT_EQ(b.surface.text(wid::KVN_SELECTED), c.selected);
        EXPECT_EQ(b.surface.text(wid::KVN_RACK_TO_RACK), c.rackToRack);
        EXPECT_EQ(b.surface.text(wid::DB_SELECTED_TOTAL), "0");
        EXPECT_EQ(b.dlg.IsCentredVertically(wid::DB_SELECTED), c.headingsCentred);
        EXPECT_EQ(b.dlg.IsCentredVertically(wid::KVN_SELECTED), c.headingsCentred);
        EXPECT_TRUE(b.dlg.IsCentredVertically(wid::DB_SYSTEM));
        // Count cells: the static colours and one more pixel to the right.
        EXPECT_EQ(b.surface.rect(wid::DB_SELECTED).w, before.w + 1);
        EXPECT_EQ(b.surface.control(wid::DB_SYSTEM_RACK).background, CWiringDlg::STATIC_BACKGROUND);
        EXPECT_EQ(b.surface.control(wid::dbCounter(3)).background, CWiringDlg::STATIC_BACKGROUND);
        // The start checks the button for all DKCs and both path buttons, while the single DKC
        // buttons stay off.
        for (int id : {wid::ALL_DKCS, wid::DB, wid::KVN}) EXPECT_EQ(b.windows.getCheck(id), 1) << id;
        EXPECT_EQ(b.windows.getCheck(wid::dkcButton(0)), 0);
        // The template's view is 723 x 517: 999 + 15 + (1000 - 723) + 4 across, 517 + (700 - 517) + 4 down.
        const CallLog expected = {"view init", "view window " + platform::toString(b.surface.rect(wid::VIEW)),
                                  "strip window 3 racks", "size 1295x704", "focus view"};
        // The whole log is compared, so the order counts too: the figure is initialized before its
        // window is made, the strip takes its 3 racks from the figure, and the focus moves after
        // the resize. The height stays at the view's 517 because the used height of 400 is
        // smaller.
        EXPECT_EQ(b.windows.log, expected);
        EXPECT_EQ(b.dlg.made, viewA);
    }
}

TEST(WiringDialog, ATitleVariantWithoutItsTextShowsTheSeriesName)
{
    DlgBench b;
    // Variant 4 has no title text of its own here, so the caption falls back to the bare series
    // name.
    b.model.variant = 4;
    b.dlg.OnInitDialog();
    EXPECT_EQ(b.surface.caption(), "VOKS 9");
    b.model.variant = 2;
    // Called again on a started dialog to show that the caption follows the model's current
    // variant.
    b.dlg.SetupControls();
    EXPECT_EQ(b.surface.caption(), "VOKS 9(3.5\" drive deployment) Cable Figure");
}

TEST(WiringDialog, AFailedStartShowsTheSystemErrorAndEndsWithThree)
{
    // The model's code is 0x100, so the 0x200 row does not match and the search runs to the
    // closing zero row.
    const WiringViewRow table[] = {{0x200, viewA}, {0, nullptr}};
    struct Case {
        const char* what;
        const WiringViewRow* table;
        bool failInit;
    };
    const Case cases[] = {
        {"model code not in the view table", table, false},
        {"no view table", nullptr, false},
        {"view refuses its layout", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null factory sends the dialog to the view table, as the first two cases need. The
        // third case gets a factory, so that the start goes as far as the figure's own failure.
        DlgBench b(1, c.failInit ? viewA : nullptr);
        b.dlg.table = c.table;
        b.dlg.failInit = c.failInit;
        b.dlg.OnInitDialog();
        EXPECT_EQ(b.boxes(), std::vector<unsigned>{SYSTEM_ERROR_EN});
        EXPECT_TRUE(b.surface.ended());
        EXPECT_EQ(b.surface.result(), CWiringDlg::END_FAILED);
        EXPECT_EQ(b.dlg.m_nEndCode, 3);
        // The window keeps its first size, which shows that the failure stopped the start before
        // the resize.
        EXPECT_EQ(b.windows.window, (platform::Size{1000, 700})) << "not sized";
    }
}

TEST(WiringDialog, TheViewTableGivesTheViewOfTheModelCode)
{
    DlgBench b(1, nullptr);
    // With no factory given to the constructor, the row whose code equals the model's 0x100
    // supplies it.
    const WiringViewRow table[] = {{0x100, viewA}, {0, nullptr}};
    b.dlg.table = table;
    b.dlg.OnInitDialog();
    EXPECT_FALSE(b.surface.ended());
    EXPECT_EQ(b.dlg.made, viewA);
}

TEST(WiringDialog, SizesItselfToTheDiagramWithinTheWorkArea)
{
    // Dialog 1000 x 700 around a view of 800 x 600; scroll bars 15 / 16.
    struct Case {
        const char* what;
        platform::Size diagram;
        int used;
        platform::Size area;
        platform::Size expected;
    };
    const Case cases[] = {
        {"fits; taller than used: vertical bar, the view's height", {999, 1370}, 400, {1600, 1200}, {1218, 704}},
        {"fits; the used height taller than the view", {999, 1370}, 900, {1600, 1200}, {1218, 1004}},
        {"used height the whole diagram: one less, no bar", {999, 1370}, 1370, {1600, 1600}, {1203, 1473}},
        {"used beyond the diagram", {999, 900}, 901, {1600, 1600}, {1203, 1005}},
        {"cut in width: the height grows by the horizontal bar", {3330, 1370}, 400, {1600, 1200}, {1600, 720}},
        {"cut in height with the vertical bar counted", {999, 1370}, 1300, {1600, 1000}, {1218, 1000}},
        {"cut in height: the width grows by the vertical bar", {999, 1370}, 1370, {1600, 1000}, {1218, 1000}},
        {"cut both ways: the width stays at the work area", {3330, 1370}, 1370, {1600, 1000}, {1600, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog takes 200 x 100 around the view, and 4 are added each way. The first case is
        // 999 + 200 + 4 = 1203 plus the 15 of the vertical bar, by 600 + 100 + 4 = 704. With the
        // used height equal to the diagram, 1370 - 1 + 104 = 1473 and no bar is added. A size
        // above the work area is cut to it, and the bar this calls for widens the other side, as
        // in 704 + 16 = 720.
        WiringSizeInput in;
        in.diagram = c.diagram;
        in.usedHeight = c.used;
        in.dialog = {1000, 700};
        in.view = {800, 600};
        in.workArea = c.area;
        in.vScrollWidth = 15;
        in.hScrollHeight = 16;
        EXPECT_EQ(wiringDialogSize(in), c.expected);
    }
    // Overlay bars take no room.
    WiringSizeInput overlay{{999, 1370}, 400, {1000, 700}, {800, 600}, {1600, 1200}, 0, 0};
    // With both bar sizes 0 the first case loses its 15: 1203 instead of 1218.
    EXPECT_EQ(wiringDialogSize(overlay), (platform::Size{1203, 704}));
}

TEST(WiringDialog, PanelCountsPerDkc)
{
    struct Unit {
        std::uint16_t type;
        int number;
    };
    struct Case {
        const char* what;
        std::vector<Unit> units;
        bool twoCtl;
        int kvnCells;
        // Entries left out are zero, so {4} expects 4 for DKC-0 and nothing for the others.
        std::array<int, 6> db, kvn;
    };
    const Case cases[] = {
        {"two boxes per DKC, two KVN cells",
         {{TYPE_DKC, 0}, {TYPE_DKC, 1}, {TYPE_KVB, 0}, {TYPE_KVB, 0}, {TYPE_KVB, 1}, {TYPE_KVB, 1}},
         false,
         2,
         {4, 4, 0, 0, 0, 0},
         {8, 8, 0, 0, 0, 0}},
        {"2CTL: two boxes show 0, none stays 0, three show 2",
         {{TYPE_DKC, 0},
          {TYPE_DKC, 1},
          {TYPE_DKC, 2},
          {TYPE_KVB, 0},
          {TYPE_KVB, 0},
          {TYPE_KVB, 2},
          {TYPE_KVB, 2},
          {TYPE_KVB, 2},
          {TYPE_KVB, 2}},
         true,
         3,
         {0, 0, 4, 0, 0, 0},
         {6, 6, 6, 0, 0, 0}},
        {"2CTL: one box never goes below 0", {{TYPE_DKC, 0}, {TYPE_KVB, 0}}, true, 0, {0, 0, 0, 0, 0, 0}, {}},
        {"a box whose DKC has no controller adds nothing", {{TYPE_DKC, 0}, {TYPE_KVB, 3}}, false, 1, {}, {4}},
        {"units of a DKC outside 0..5 add nothing",
         {{TYPE_DKC, 6}, {TYPE_KVB, 6}, {TYPE_DKC, 0xFFFF}, {TYPE_KVN, 0}},
         false,
         1,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgBench b;
        for (const Unit& u : c.units) b.add(u.type, u.number);
        b.model.m_b2Ctl = c.twoCtl ? 1 : 0;
        // A drive box adds 2 to the DB count of its DKC, and a KVN cell adds 4 to each DKC that
        // has a controller. With 2CTL the DB count drops by 4 but not below 0, and a cell adds 2:
        // four boxes give 8 - 4 = 4, one box gives 0, and three cells give 6.
        const DkcCounts counts = countDkcCables(b.model, c.kvnCells);
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(counts.db[n], c.db[n]) << "DB of DKC-" << n;
            EXPECT_EQ(counts.kvn[n], c.kvn[n]) << "KVN of DKC-" << n;
        }
        // Counting also numbers the list from 0. add() does not set m_Index, so the last of six
        // units shows 5 because of the call.
        EXPECT_EQ(b.model.m_pUnitList->back()->m_Index, static_cast<int>(c.units.size()) - 1);
    }
    // The counters show them.
    DlgBench b;
    // One box gives 2, and the stub's two KVN cells give 2 * 4 = 8. DKC-0 has no controller and
    // stays at 0.
    b.add(TYPE_DKC, 1);
    b.add(TYPE_KVB, 1);
    b.dlg.OnInitDialog();
    EXPECT_EQ(b.surface.text(wid::dbCounter(1)), "2");
    EXPECT_EQ(b.surface.text(wid::kvnCounter(1)), "8");
    EXPECT_EQ(b.surface.text(wid::kvnCounter(0)), "0");
}

TEST(WiringDialog, ButtonsReachTheView)
{
    DlgBench b;
    b.add(TYPE_DKC, 0);
    b.dlg.OnInitDialog();
    // Drops the calls made by the start, so that the log holds just what the buttons cause.
    b.windows.log.clear();
    // A unit is selected beforehand so that the check below can see the commands clear it.
    b.model.m_Selected = {SelectedUnit::Kind::Unit, b.model.m_pUnitList->front().get()};

    b.dlg.OnCommand(wid::dkcButton(3));
    // The fake window does not toggle a button by itself, so the test sets the new state before
    // sending the command. The handler reads it and passes it on: DB is path 0, KVN is path 1.
    b.windows.checks[wid::DB] = 0;
    b.dlg.OnCommand(wid::DB);
    b.windows.checks[wid::KVN] = 1;
    b.dlg.OnCommand(wid::KVN);
    b.dlg.OnCommand(wid::ALL_DKCS);
    const CallLog expected = {"select dkc 3", "repaint", "path 0 off", "repaint",
                              "path 1 on",    "repaint", "select all", "repaint"};
    EXPECT_EQ(b.windows.log, expected);
    EXPECT_EQ(b.model.m_Selected.kind, SelectedUnit::Kind::None);
    EXPECT_TRUE(b.boxes().empty());

    // A handler's failure shows the system error; the dialog stays.
    b.dlg.OnCommand(wid::dkcButton(5));
    // The stub throws for DKC 5. The dialog turns the exception into one message box and stays
    // open, and b's host still receives it because no second bench exists yet.
    EXPECT_EQ(b.boxes(), std::vector<unsigned>{SYSTEM_ERROR_EN});
    EXPECT_FALSE(b.surface.ended());

    // Close and the close box end with IDCANCEL.
    for (int id : {wid::CLOSE, IDCANCEL}) {
        // A fresh bench for each way of closing. It takes over the global host and clears it on
        // leaving, so b must not be expected to show messages after this loop.
        DlgBench c;
        c.dlg.OnInitDialog();
        c.dlg.OnCommand(id);
        EXPECT_EQ(c.surface.result(), IDCANCEL);
    }
}

TEST(WiringDialog, TheViewCountersAndDkcButtonsThroughTheLink)
{
    DlgBench b;
    b.dlg.OnInitDialog();
    b.dlg.setCounter(wid::DB_SELECTED_TOTAL, 12);
    // A negative number is shown with its sign and is not raised to 0.
    b.dlg.setCounter(wid::KVN_SYSTEM_RACK, -1);
    EXPECT_EQ(b.surface.text(wid::DB_SELECTED_TOTAL), "12");
    EXPECT_EQ(b.surface.text(wid::KVN_SYSTEM_RACK), "-1");

    // One radio group: the checked one goes, the named one comes; 0 names none.
    b.dlg.checkDkcButton(wid::dkcButton(2));
    EXPECT_EQ(b.windows.getCheck(wid::ALL_DKCS), 0);
    EXPECT_EQ(b.windows.getCheck(wid::dkcButton(2)), 1);
    // Zero matches no button, so the old check is removed and no new one is set.
    b.dlg.checkDkcButton(0);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(b.windows.getCheck(wid::dkcButton(n)), 0);
    EXPECT_EQ(b.windows.getCheck(wid::ALL_DKCS), 0);
    EXPECT_EQ(b.windows.getCheck(wid::DB), 1) << "the path buttons are not of the group";
}

TEST(WiringDialog, LaysItsControlsOutOnResize)
{
    // The template's places are kept as the base for the sums below, and reading them before the
    // start avoids any change it makes.
    DlgBench b;
    const platform::Size client = b.surface.clientSize();
    const platform::Rect view = b.surface.rect(wid::VIEW), strip = b.surface.rect(wid::STRIP);
    const platform::Rect group = b.surface.rect(wid::GROUP), close = b.surface.rect(wid::CLOSE);
    const platform::Rect button = b.surface.rect(wid::dkcButton(0));
    b.dlg.OnSize({client.w + 50, client.h + 50}); // before the start: nothing moves
    EXPECT_EQ(b.surface.rect(wid::VIEW), view);
    b.dlg.OnInitDialog();
    // Growth is measured from the template's client size: 100 across and 40 down, with nothing
    // left over from the earlier call. The view takes both, the strip moves down and widens, the
    // group gets taller, the close button moves down, and the DKC buttons stay.
    b.dlg.OnSize({client.w + 100, client.h + 40});
    EXPECT_EQ(b.surface.rect(wid::VIEW), (platform::Rect{view.x, view.y, view.w + 100, view.h + 40}));
    EXPECT_EQ(b.surface.rect(wid::STRIP), (platform::Rect{strip.x, strip.y + 40, strip.w + 100, strip.h}));
    EXPECT_EQ(b.surface.rect(wid::GROUP), (platform::Rect{group.x, group.y, group.w, group.h + 40}));
    EXPECT_EQ(b.surface.rect(wid::CLOSE), (platform::Rect{close.x, close.y + 40, close.w, close.h}));
    EXPECT_EQ(b.surface.rect(wid::dkcButton(0)), button);
    // The child windows must be given the same places as their controls, or the figure and strip
    // would be drawn beside their frames.
    EXPECT_EQ(b.windows.viewPlace, b.surface.rect(wid::VIEW));
    EXPECT_EQ(b.windows.stripPlace, b.surface.rect(wid::STRIP));
}

TEST(WiringDialog, TheStripCaptionsEachRackInItsBand)
{
    for (int language : {1, 0}) {
        // Set directly since no bench is used here, and put back to 1 at the end so that later
        // tests start in English.
        PluginLanguage = language;
        CWiringSubView strip;
        // Three racks over 999 pixels make bands of 333. "Rack1" is 5 * 7 = 35 wide, so it starts
        // at (333 - 35) / 2 = 149, and the next captions follow 333 further on. The Japanese
        // caption has four characters, 28 pixels, and starts at 152.
        strip.SetView(3, 999);
        EXPECT_EQ(strip.GetScrollSize(), (platform::Size{999, 0}));
        platform::RecordingCanvas canvas; // 7 pixels a character, 15 high
        strip.OnDraw(canvas, 20);
        std::vector<std::string> texts;
        for (const std::string& op : canvas.ops())
            if (op.rfind("text ", 0) == 0) texts.push_back(op);
        const std::vector<std::string> expected =
            language == 1
                ? std::vector<std::string>{"text 149,0 \"Rack1\"", "text 482,0 \"Rack2\"", "text 815,0 \"Rack3\""}
                : std::vector<std::string>{"text 152,0 \"ラック1\"", "text 485,0 \"ラック2\"",
                                           "text 818,0 \"ラック3\""};
        EXPECT_EQ(texts, expected);
        // The background has to be the first operation, since a later fill would cover the
        // captions.
        EXPECT_EQ(canvas.ops().front(), "fill 0,0 999x20 #6E6F6E");
    }
    PluginLanguage = 1;
}
