// The LAN dialog's controller over a recording surface: widening per pair,
// title and check buttons, the toggles' effect on the selection, keys, and
// the model's flags left alone.
#include "plugin/voks/lan_dlg.h"

#include "platform/core/dialog_surface.h"
#include "plugin/common/library.h"
#include "tests/plugin/voks/voks_bench.h"
#include "tests/support/recording_surface.h"

#include <gtest/gtest.h>

#include <map>

using namespace plugin;
using plugin_testkit::Counts;
using voks_test::VoksBench;

namespace {

// Replaces the real windows with maps the tests can read and write. Repaints are counted per pane
// id, with 0 standing for the dialog as a whole, and a button that was never set reads as
// unchecked. createPane notes the pane even when it is told to fail.
class FakeWindows : public LanDlgWindows {
public:
    bool createPane(int id, LanPane& pane) override
    {
        panes[id] = &pane;
        return !failPanes;
    }
    void repaintPane(int id) override { ++repaints[id]; }
    void repaint() override { ++repaints[0]; }
    void setCheck(int id, int state) override { checks[id] = state; }
    int getCheck(int id) const override
    {
        const auto it = checks.find(id);
        return it == checks.end() ? 0 : it->second;
    }

    std::map<int, LanPane*> panes;
    std::map<int, int> repaints;
    std::map<int, int> checks;
    bool failPanes = false;
};

// Units per pair, keyed by pair and type. Pair 0 alone brings the two KVN boxes, pair 1 adds eight
// KVB, and pair 2 has just its DKCs.
const Counts PAIR0 = {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVN), 2}};
const Counts PAIR1 = {{UnitMapKey(1, 0, TYPE_DKC), 2}, {UnitMapKey(1, 0, TYPE_KVB), 8}};
const Counts PAIR2 = {{UnitMapKey(2, 0, TYPE_DKC), 2}};

// Joins the first n sets. With 0 the map is empty, and anything above 3 gives the same as 3.
UnitCountMap pairs(int n)
{
    UnitCountMap map;
    for (const Counts* c : {&PAIR0, &PAIR1, &PAIR2}) {
        if (n-- <= 0) break;
        for (const auto& [key, count] : *c) map[key.value] = count;
    }
    return map;
}

// Lets a test choose the title variant directly instead of building a configuration that leads to
// it.
class TitledModel : public voks::CConstCtrlVOKS {
public:
    int GetTitleVariant() const override { return variant; }
    int variant = 0;
};

// A dialog with its model, surface and windows. The flags and the unit list are in place before
// the controller is built. dlg is declared last so that it is destroyed first: its end clears the
// selection in bench.model, which must still exist then.
struct Dialog {
    explicit Dialog(int pairCount, std::uint8_t twoCtl = 0, std::uint8_t svp = 0)
        : surface(lanDlgTemplate(), platform::BaseUnits{})
    {
        bench.model.m_pUnitList = bench.model.BuildDefault(pairs(pairCount));
        bench.model.m_b2Ctl = twoCtl;
        bench.model.m_bSvp = svp;
        dlg = std::make_unique<CLanVOKSDlg>(surface, windows, bench.model);
    }
    int width(int id) const { return surface.rect(id).w; }
    // A click on a front box's place or a rear DKC's cell, relative to its cell.
    bool clickFront(int place, int x, int y)
    {
        // The view expects pane coordinates, so the cell's origin is added. Tests can then name a
        // spot inside a box wherever the layout puts it.
        const CUnitStatic& c = dlg->m_pFrontView->m_Cells[place];
        return dlg->m_pFrontView->OnLButtonUp({c.m_Rect.x + x, c.m_Rect.y + y});
    }
    bool clickRear(int column, int entry, int x, int y)
    {
        const CUnitStatic& c = dlg->m_pRearView->m_Cells[column][entry];
        return dlg->m_pRearView->OnLButtonUp({c.m_Rect.x + x, c.m_Rect.y + y});
    }
    CConstData* selected() const { return bench.model.m_Selected.unit; }

    VoksBench bench;
    platform::RecordingSurface surface;
    FakeWindows windows;
    std::unique_ptr<CLanDlg> dlg;
};

} // namespace

// The dialog without pairs gives the base sizes. Growth goes by two pairs at a time, 333 for one
// or two and 666 for three, while the rear view still counts one column per pair. The panes, their
// headings and the dialog widen together, and the close button moves right by the same amount.
TEST(LanDialog, GrowsByOneColumnForOneOrTwoPairsAndTwoForThree)
{
    Dialog none(0);
    none.dlg->OnInitDialog();
    const int dialog = none.surface.clientSize().w, pane = none.width(lanid::FRONT_PLACE);
    const int close = none.surface.rect(lanid::CLOSE).x;
    EXPECT_EQ(pane, LAN_FRONT_FORM.w);
    EXPECT_EQ(none.surface.rect(lanid::FRONT_PLACE).h, LAN_FRONT_FORM.h);
    EXPECT_EQ(none.surface.rect(lanid::REAR_PLACE).h, LAN_REAR_FORM.h);
    for (const auto& [count, growth] : {std::pair{1, 333}, std::pair{2, 333}, std::pair{3, 666}}) {
        Dialog d(count);
        d.dlg->OnInitDialog();
        SCOPED_TRACE(count);
        EXPECT_EQ(d.dlg->growth(), growth);
        EXPECT_EQ(d.surface.clientSize().w, dialog + growth);
        for (int id : {lanid::FRONT_PLACE, lanid::REAR_PLACE, lanid::FRONT_HEADING, lanid::REAR_HEADING})
            EXPECT_EQ(d.width(id), pane + growth) << id;
        EXPECT_EQ(d.surface.rect(lanid::CLOSE).x, close + growth);
        EXPECT_EQ(d.dlg->m_pRearView->paneSize().w, pane + growth);
        EXPECT_EQ(d.dlg->m_pRearView->m_nColumns, count);
        EXPECT_EQ(d.windows.panes.size(), 2u);
    }
}

// The 2CTL check follows the model's flag only while the button is enabled: two pairs with the
// flag at 1 show it unchecked. The SVP check is the reverse of m_bSvp, so 0 in the model is a
// checked button.
TEST(LanDialog, TwoCtlButtonOnlyWithOnePairAndChecksFromTheModel)
{
    struct Case {
        int pairs;
        std::uint8_t twoCtl, svp;
        bool enabled;
        int twoCtlCheck, svpCheck;
    };
    const Case cases[] = {
        {1, 0, 0, true, 0, 1},  {1, 1, 1, true, 1, 0},  {2, 1, 0, false, 0, 1},
        {3, 1, 1, false, 0, 0}, {0, 1, 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        Dialog d(c.pairs, c.twoCtl, c.svp);
        d.dlg->OnInitDialog();
        SCOPED_TRACE(testing::Message() << c.pairs << " pairs, 2CTL " << int(c.twoCtl) << " SVP " << int(c.svp));
        EXPECT_EQ(d.surface.isEnabled(lanid::TWO_CTL), c.enabled);
        EXPECT_EQ(d.windows.getCheck(lanid::TWO_CTL), c.twoCtlCheck);
        EXPECT_EQ(d.windows.getCheck(lanid::SVP), c.svpCheck);
    }
}

TEST(LanDialog, CaptionsAndTitleInBothLanguages)
{
    for (int language : {1, 0}) {
        Dialog d(1);
        // The language is switched after the dialog is built, so the texts have to follow the
        // value that holds when OnInitDialog runs.
        PluginLanguage = language;
        d.dlg->OnInitDialog();
        const std::string series = d.bench.model.GetSeriesName();
        if (language == 1) {
            EXPECT_EQ(d.surface.caption(), series + " LAN Connection");
            EXPECT_EQ(d.surface.text(lanid::TWO_CTL), "2CBX-2CTL configuration");
            EXPECT_EQ(d.surface.text(lanid::CLOSE), "End");
            EXPECT_EQ(d.surface.text(lanid::FRONT_HEADING), "Front");
        } else {
            EXPECT_EQ(d.surface.caption(), series + "LAN接続図");
            EXPECT_EQ(d.surface.text(lanid::TWO_CTL), "2CBK-2CTL configuration");
            EXPECT_EQ(d.surface.text(lanid::REAR_HEADING), "背面");
            EXPECT_EQ(d.surface.text(lanid::CLOSE), "閉じる");
        }
        EXPECT_EQ(d.surface.text(lanid::SVP), "SVP Duplication");
    }
    // The language is global. Later tests expect English texts, so it is put back.
    PluginLanguage = 1;
}

// Variants 1 to 3 add their text straight after the series name without a space, and variant 4
// adds nothing.
TEST(LanDialog, TitleVariantsAndTheSeriesNameAlone)
{
    const char* titles[] = {" LAN Connection", "(2.5\" drive deployment) LAN Connection",
                            "(3.5\" drive deployment) LAN Connection", "(KVF deployment) LAN Connection", ""};
    for (int variant = 0; variant < 5; ++variant) {
        VoksBench bench;
        // Built by hand, since Dialog uses the bench's own model, whose variant can't be chosen.
        // The settings still belong to the bench, which therefore has to outlive this model.
        TitledModel model;
        model.m_pSettings = bench.settings.get();
        model.m_nCtlRow = 15;
        model.variant = variant;
        model.Initialize();
        model.m_pUnitList = model.BuildDefault(pairs(1));
        platform::RecordingSurface surface(lanDlgTemplate(), platform::BaseUnits{});
        FakeWindows windows;
        CLanVOKSDlg dlg(surface, windows, model);
        dlg.UpdateTitle();
        EXPECT_EQ(surface.caption(), model.GetSeriesName() + titles[variant]) << variant;
    }
}

// The failure is reported in a box, and the dialog ends from within OnInitDialog with a result
// that differs from the 2 of a normal close.
TEST(LanDialog, AFailedPaneEndsTheDialogWith3)
{
    Dialog d(1);
    d.windows.failPanes = true;
    d.dlg->OnInitDialog();
    EXPECT_TRUE(d.surface.ended());
    EXPECT_EQ(d.surface.result(), 3);
    EXPECT_EQ(d.bench.lastText(), "System error has occurred. Exit the tool and execute it once again.");
}

// The dialog starts with SVP checked and both KVN boxes shown. Unchecking hides KVN #1, so a
// selection on it would point at a box no longer drawn. It moves to KVN #0 as a whole box, without
// carrying over the port.
TEST(LanDialog, UncheckingSvpDuplicationMovesAKvn1SelectionToKvn0)
{
    Dialog d(1);
    d.dlg->OnInitDialog();
    ASSERT_TRUE(d.clickFront(1, 290, 10)); // KVN #1, DKC 0's port
    CConstData* kvn1 = d.selected();
    ASSERT_EQ(kvn1->m_Number, 1);
    // A real button changes its check before the command arrives, so the test sets the state first
    // and then sends OnCommand.
    d.windows.checks[lanid::SVP] = 0;
    d.dlg->OnCommand(lanid::SVP);
    ASSERT_EQ(d.selected(), d.dlg->m_pFrontView->m_Units[0].get());
    EXPECT_FALSE(lansel::hasHubPort(*d.selected())) << "the whole box";
    EXPECT_FALSE(d.dlg->m_pFrontView->isShown(1));
    EXPECT_EQ(d.dlg->m_pFrontView->m_Cells[0].m_nState, 255);
    EXPECT_GE(d.windows.repaints[lanid::FRONT_PLACE], 1);
    EXPECT_GE(d.windows.repaints[lanid::REAR_PLACE], 1);

    // A controller's CTL 1 choice is dropped too; CTL 0 stays.
    d.windows.checks[lanid::SVP] = 1;
    ASSERT_TRUE(d.clickRear(0, 1, 200, 20)); // DKC 1, CTL 1
    EXPECT_EQ(lansel::chosenCtl(*d.selected()), 1);
    d.windows.checks[lanid::SVP] = 0;
    d.dlg->OnCommand(lanid::SVP);
    EXPECT_FALSE(lansel::hasChosenCtl(*d.selected()));
    d.windows.checks[lanid::SVP] = 1;
    // In a rear cell y = 90 falls in CTL 0's area and y = 20 in CTL 1's. CTL 0 remains valid
    // without duplication, so this choice survives the command.
    ASSERT_TRUE(d.clickRear(0, 1, 200, 90)); // CTL 0
    d.windows.checks[lanid::SVP] = 0;
    d.dlg->OnCommand(lanid::SVP);
    EXPECT_TRUE(lansel::hasChosenCtl(*d.selected()));
}

// With 2CTL checked, a DKC keeps only the CTL whose number equals its own modulo 2. DKC 1 keeps
// CTL 1 (y = 20) and loses CTL 0 (y = 90), and DKC 0 the other way round. One pair is used because
// the button is disabled with any other number.
TEST(LanDialog, CheckingTwoCtlDropsACtlChoiceOtherThanTheDkcsParity)
{
    struct Case {
        int entry; // DKC 0 is entry 0, DKC 1 entry 1
        int y;     // CTL 0 or CTL 1's area
        bool kept;
    };
    const Case cases[] = {{0, 90, true}, {0, 20, false}, {1, 20, true}, {1, 90, false}};
    for (const Case& c : cases) {
        Dialog d(1);
        d.dlg->OnInitDialog();
        ASSERT_TRUE(d.clickRear(0, c.entry, 200, c.y));
        ASSERT_TRUE(lansel::hasChosenCtl(*d.selected()));
        d.windows.checks[lanid::TWO_CTL] = 1;
        d.dlg->OnCommand(lanid::TWO_CTL);
        EXPECT_EQ(lansel::hasChosenCtl(*d.selected()), c.kept) << c.entry << " " << c.y;
    }
}

// The checks are a view setting: the dialog reads the model's flags at the start but must not
// write them back, nor touch the base flags.
TEST(LanDialog, ModelFlagsUnchangedByAnyToggling)
{
    for (std::uint8_t twoCtl : {0, 1})
        for (std::uint8_t svp : {0, 1}) {
            Dialog d(1, twoCtl, svp);
            d.dlg->OnInitDialog();
            d.clickFront(0, 290, 10);
            // Over the two rounds 2CTL flips four times and SVP twice, so both end where they
            // began. The single SVP flip further down then leaves the button different from the
            // model, which is when a write-back would show.
            for (int round = 0; round < 2; ++round)
                for (int id : {lanid::TWO_CTL, lanid::SVP, lanid::TWO_CTL}) {
                    d.windows.checks[id] ^= 1;
                    d.dlg->OnCommand(id);
                }
            d.clickRear(0, 1, 200, 20);
            d.windows.checks[lanid::SVP] ^= 1;
            d.dlg->OnCommand(lanid::SVP);
            EXPECT_EQ(d.bench.model.m_b2Ctl, twoCtl);
            EXPECT_EQ(d.bench.model.m_bSvp, svp);
            EXPECT_EQ(d.bench.model.m_bBase2Ctl, 0);
            EXPECT_EQ(d.bench.model.m_bBaseSvp, 0);
        }
}

// Selecting a DKC lowers unrelated cells to 80 and leaves connected ones at 255. With no selection
// the checked cells are back at 255, so the state tells whether the views were updated along with
// the model.
TEST(LanDialog, ClicksOutsideThePanesAndF1ClearTheSelection)
{
    Dialog d(1);
    d.dlg->OnInitDialog();
    ASSERT_TRUE(d.clickRear(0, 0, 10, 10));
    // KVN #1 has a port for DKC 0, so it stays at full strength while that DKC is selected.
    EXPECT_EQ(d.dlg->m_pFrontView->m_Cells[1].m_nState, 255);
    d.dlg->OnLButtonUp();
    EXPECT_EQ(d.bench.model.m_Selected.kind, SelectedUnit::Kind::None);
    EXPECT_EQ(d.dlg->m_pRearView->m_Cells[0][1].m_nState, 255);
    ASSERT_TRUE(d.clickRear(0, 0, 10, 10));
    EXPECT_EQ(d.dlg->m_pRearView->m_Cells[0][1].m_nState, 80);
    EXPECT_FALSE(d.dlg->OnKey(LanKeyPlace::rear, DialogKey::f2)) << "F2 reaches the dialog and goes on";
    EXPECT_EQ(d.bench.model.m_Selected.kind, SelectedUnit::Kind::Unit);
    d.dlg->OnKey(LanKeyPlace::front, DialogKey::f1);
    EXPECT_EQ(d.bench.model.m_Selected.kind, SelectedUnit::Kind::None);
    EXPECT_EQ(d.dlg->m_pRearView->m_Cells[0][1].m_nState, 255);
    // The selection goes with the dialog: the model never keeps a pointer into its copies.
    ASSERT_TRUE(d.clickRear(0, 0, 10, 10));
    // The selected unit is a copy owned by the dialog's views and is freed here, so a pointer left
    // in the model would dangle.
    d.dlg.reset();
    EXPECT_EQ(d.bench.model.m_Selected.kind, SelectedUnit::Kind::None);
}

// F8 repaints the front and F12 the rear whichever pane has the focus, F4 repaints the whole
// dialog, and F1 clears the selection. Escape is swallowed so that it doesn't close the dialog.
// Keys without a role give none and are passed on.
TEST(LanDialog, KeysGoWhereTheyBelong)
{
    using P = LanKeyPlace;
    using A = LanKeyAction;
    struct Case {
        P place;
        DialogKey key;
        A action;
    };
    const Case cases[] = {
        {P::dialog, DialogKey::escape, A::swallow},
        {P::front, DialogKey::escape, A::swallow},
        {P::dialog, DialogKey::f1, A::clearSelection},
        {P::rear, DialogKey::f1, A::clearSelection},
        {P::dialog, DialogKey::f4, A::repaintDialog},
        {P::front, DialogKey::f4, A::repaintDialog},
        {P::dialog, DialogKey::f8, A::repaintFront},
        {P::rear, DialogKey::f8, A::repaintFront},
        {P::front, DialogKey::f8, A::repaintFront},
        {P::dialog, DialogKey::f12, A::repaintRear},
        {P::front, DialogKey::f12, A::repaintRear},
        {P::rear, DialogKey::f12, A::repaintRear},
        {P::dialog, DialogKey::f5, A::none},
        {P::rear, DialogKey::f9, A::none},
        {P::front, DialogKey::f2, A::none},
        {P::dialog, DialogKey::enter, A::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(routeLanKey(c.place, c.key), c.action)
            << static_cast<int>(c.place) << " F" << static_cast<int>(c.key) - static_cast<int>(DialogKey::f1) + 1;
    Dialog d(1);
    d.dlg->OnInitDialog();
    EXPECT_TRUE(d.dlg->OnKey(LanKeyPlace::dialog, DialogKey::escape));
    d.dlg->OnKey(LanKeyPlace::rear, DialogKey::f8);
    // Exactly one: neither the start of the dialog nor Escape asks for a front repaint, so the
    // count comes from F8 pressed in the rear pane.
    EXPECT_EQ(d.windows.repaints[lanid::FRONT_PLACE], 1);
}

// The button and the window's close box must give the same cancel result, 2. Each needs its own
// dialog, because the first one has already ended.
TEST(LanDialog, EndAndTheCloseBoxCancel)
{
    Dialog d(1);
    d.dlg->OnInitDialog();
    d.dlg->OnCommand(lanid::CLOSE);
    EXPECT_EQ(d.surface.result(), 2);
    Dialog e(1);
    e.dlg->OnInitDialog();
    e.dlg->OnClose();
    EXPECT_EQ(e.surface.result(), 2);
}
