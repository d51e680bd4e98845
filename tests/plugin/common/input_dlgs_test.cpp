/*
 * Runs the dialogs for unit counts, drive box counts, rack sizes and single cells without a
 * window. A Bench supplies the model and a host that records message boxes, and a RecordingSurface
 * made from the dialog's template holds the controls. OnInitDialog fills the controls from the
 * model, so what a test sets in the model has to be there before it. The tests then change the
 * controls, call the handler by hand, and look at the controls, the model and the help ids of the
 * boxes shown.
 */
#include "plugin/common/input_dlgs.h"

#include "platform/core/dialog_surface.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/library.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/support/recording_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::Column;

namespace {

// Bit 14 of a help id carries the language, so message 16156 is expected as 16156 + 16384 = 32540.
constexpr unsigned EN = 0x4000;

std::vector<std::string> items(const platform::RecordingSurface& s, int id)
{
    std::vector<std::string> out;
    for (int i = 0; i < s.itemCount(id); ++i) out.push_back(s.itemText(id, i));
    return out;
}

std::string selected(const platform::RecordingSurface& s, int id)
{
    // A negative selection means that nothing is selected, so it must not reach itemText as an
    // index.
    return s.selection(id) < 0 ? "(none)" : s.itemText(id, s.selection(id));
}

// Selects by the text shown, so a test does not depend on list positions. It calls no dialog
// handler: a test that needs the reaction calls OnPairCountChange or OnOK afterwards.
void choose(platform::RecordingSurface& s, int id, const std::string& text)
{
    for (int i = 0; i < s.itemCount(id); ++i)
        if (s.itemText(id, i) == text) {
            s.select(id, i);
            return;
        }
    // Marks the test as failed but lets it go on, with the old selection still in place.
    ADD_FAILURE() << "no item " << text << " in " << id;
}

// Row k of the enterprise test model: KVK (step 4 to 16), KVH (4 to 32), KVB (8 to 32), KVJ (4 to 4).
constexpr std::uint16_t ROW_TYPES[] = {TYPE_KVK, TYPE_KVH, TYPE_KVB, TYPE_KVJ};

// Members are built in the order they are declared, and dlg is given both surface and bench.model,
// so it has to stay last.
struct UnitDlgBench {
    UnitDlgBench() : surface(baseUnitDlgTemplate(), platform::BaseUnits{}), dlg(surface, bench.model)
    {
        // Each pair holds a different kind and count, 8 KVH, 16 KVB and 12 KVK, so a list that
        // reads the wrong pair or row shows a wrong number.
        bench.model.m_UnitMap = plugin_testkit::counts({{UnitMapKey(0, 0, TYPE_DKC), 2},
                                                        {UnitMapKey(0, 0, TYPE_KVH), 8},
                                                        {UnitMapKey(1, 0, TYPE_DKC), 2},
                                                        {UnitMapKey(1, 0, TYPE_KVB), 16},
                                                        {UnitMapKey(2, 0, TYPE_DKC), 2},
                                                        {UnitMapKey(2, 0, TYPE_KVK), 12}});
    }
    Bench bench{Column::Voks};
    platform::RecordingSurface surface;
    CBaseUnitDlg dlg;
};

} // namespace

TEST(PluginBaseUnitDlg, ListsByStepAndThePairsInUse)
{
    UnitDlgBench b;
    b.dlg.OnInitDialog();
    EXPECT_EQ(b.surface.caption(), "Number of Unit");
    // The arguments are pair and row. Row 0 goes in steps of 4 up to 16 and row 2 in steps of 8 up
    // to 32, which makes five items each, with the 0 in front.
    EXPECT_EQ(items(b.surface, CBaseUnitDlg::listId(0, 0)), (std::vector<std::string>{"0", "4", "8", "12", "16"}));
    EXPECT_EQ(items(b.surface, CBaseUnitDlg::listId(0, 2)), (std::vector<std::string>{"0", "8", "16", "24", "32"}));
    EXPECT_EQ(items(b.surface, CBaseUnitDlg::PAIR_LIST), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(selected(b.surface, CBaseUnitDlg::PAIR_LIST), "1"); // the Base command starts at one pair
    EXPECT_EQ(selected(b.surface, CBaseUnitDlg::listId(0, 1)), "8");
    EXPECT_TRUE(b.surface.isEnabled(CBaseUnitDlg::listId(0, 1)));
    // The model has 16 KVB in the second pair, but its list stays disabled while one pair is
    // chosen.
    EXPECT_FALSE(b.surface.isEnabled(CBaseUnitDlg::listId(1, 2)));
    EXPECT_EQ(b.surface.text(CBaseUnitDlg::kindLabelId(1)), "KVH");
    // Pair p owns the controllers 2p and 2p + 1, so index 2 gives 4/5.
    EXPECT_EQ(b.surface.text(CBaseUnitDlg::pairCaptionId(2)), "DKC-4/5");
}

TEST(PluginBaseUnitDlg, TwoCtlOffersOnePair)
{
    UnitDlgBench b;
    // Set before OnInitDialog, because the pair list is filled there.
    b.bench.model.m_b2Ctl = 1;
    b.dlg.OnInitDialog();
    EXPECT_EQ(items(b.surface, CBaseUnitDlg::PAIR_LIST), std::vector<std::string>{"1"});
}

TEST(PluginBaseUnitDlg, FewerPairsClearTheirListsAndMorePairsRestoreTheStoredCounts)
{
    UnitDlgBench b;
    // Chosen before OnInitDialog, so all three pairs start with their stored counts.
    b.dlg.m_nPairCount = 3;
    b.dlg.OnInitDialog();
    EXPECT_EQ(selected(b.surface, CBaseUnitDlg::listId(1, 2)), "16");
    choose(b.surface, CBaseUnitDlg::listId(1, 2), "24"); // shown, never stored
    choose(b.surface, CBaseUnitDlg::PAIR_LIST, "1");
    b.dlg.OnPairCountChange();
    // Pairs are counted from 0, so these are the second and third, which drop out when one pair is
    // chosen.
    for (int p : {1, 2})
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(selected(b.surface, CBaseUnitDlg::listId(p, k)), "0") << p << "/" << k;
            EXPECT_FALSE(b.surface.isEnabled(CBaseUnitDlg::listId(p, k)));
        }
    choose(b.surface, CBaseUnitDlg::PAIR_LIST, "3");
    b.dlg.OnPairCountChange();
    EXPECT_EQ(b.dlg.m_nPairCount, 3);
    // The value comes back from the model's map, which still has 16; the 24 was lost when the list
    // was cleared.
    EXPECT_EQ(selected(b.surface, CBaseUnitDlg::listId(1, 2)), "16");
    EXPECT_EQ(selected(b.surface, CBaseUnitDlg::listId(2, 0)), "12");
    EXPECT_TRUE(b.surface.isEnabled(CBaseUnitDlg::listId(2, 0)));
}

TEST(PluginBaseUnitDlg, AStoredCountThatIsNotOfferedSelectsZero)
{
    UnitDlgBench b;
    // KVH goes in steps of 4, so the list has 4 and 8 but no 6. The selection falls back to 0, not
    // to a neighbour.
    b.bench.model.m_UnitMap[UnitMapKey(0, 0, TYPE_KVH).value] = 6;
    b.dlg.OnInitDialog();
    EXPECT_EQ(selected(b.surface, CBaseUnitDlg::listId(0, 1)), "0");
}

TEST(PluginBaseUnitDlg, OkTakesAFreshMapOnlyWhenTheModelBuildsIt)
{
    UnitDlgBench b;
    b.dlg.OnInitDialog();
    choose(b.surface, CBaseUnitDlg::listId(0, 1), "4");
    EXPECT_TRUE(b.dlg.OnOK());
    // The new map has an entry for each of the four rows, even where the count is 0, and two KVN
    // for which the dialog has no list. The comparison covers the zero entries too, so leaving
    // them out would fail.
    const UnitCountMap expected = plugin_testkit::counts({{UnitMapKey(0, 0, TYPE_DKC), 2},
                                                          {UnitMapKey(0, 0, TYPE_KVK), 0},
                                                          {UnitMapKey(0, 0, TYPE_KVH), 4},
                                                          {UnitMapKey(0, 0, TYPE_KVB), 0},
                                                          {UnitMapKey(0, 0, TYPE_KVJ), 0},
                                                          {UnitMapKey(0, 0, TYPE_KVN), 2}});
    EXPECT_EQ(b.bench.model.m_UnitMap, expected) << "the second and third pair are gone";
    EXPECT_EQ(b.bench.model.GetPairsInUse(), 1);

    // Refused: the model's map stays.
    b.bench.setHeights({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
    // Ten racks of height 1 cannot take 32 boxes, so the build fails and a message is shown.
    choose(b.surface, CBaseUnitDlg::listId(0, 1), "32");
    EXPECT_FALSE(b.dlg.OnOK());
    // Still the map of the first OK, with 4 KVH and not the 32 just chosen.
    EXPECT_EQ(b.bench.model.m_UnitMap, expected);
    EXPECT_EQ(b.bench.host.helpIds(), std::vector<unsigned>{16156 | EN});
}

TEST(PluginBaseDriveDlg, OnePairModelsCountPerDomain)
{
    Bench bench(Column::Mh4);
    // The map starts with drive boxes in domain 1 alone and without a controller, so the entries
    // checked after OnOK for domain 0 come from the dialog.
    bench.model.m_UnitMap = plugin_testkit::counts({{UnitMapKey(0, 1, TYPE_KVF), 4}});
    platform::RecordingSurface surface(baseDriveDlgTemplate(6915), platform::BaseUnits{});
    CBaseDriveDlg dlg(surface, bench.model, 6915);
    dlg.OnInitDialog();
    EXPECT_EQ(surface.caption(), "Number of Drive Box");
    EXPECT_TRUE(surface.isShown(CBaseDriveDlg::labelId(1)));
    EXPECT_FALSE(surface.isShown(CBaseDriveDlg::labelId(4)));
    EXPECT_EQ(selected(surface, CBaseDriveDlg::listId(1, 1)), "4");
    EXPECT_EQ(selected(surface, CBaseDriveDlg::listId(1, 0)), "0");
    choose(surface, CBaseDriveDlg::listId(0, 0), "1");
    EXPECT_TRUE(dlg.OnOK());
    // No controller was chosen or stored before; OnOK adds the one that this model needs.
    EXPECT_EQ(countOf(bench.model.m_UnitMap, UnitMapKey(0, 0, TYPE_DKC)), 1u);
    EXPECT_EQ(countOf(bench.model.m_UnitMap, UnitMapKey(0, 0, bench.model.m_DriveBoxInfo[0].type())), 1u);
    // A list that was not touched writes back the count it was opened with.
    EXPECT_EQ(countOf(bench.model.m_UnitMap, UnitMapKey(0, 1, TYPE_KVF)), 4u);
}

// The window manager cuts a title wider than the window: the dialog widens
// to its title, its controls moved over to stay centred.
TEST(PluginRackSizeDlg, WidensUntilItsTitleFitsWithItsControlsCentred)
{
    // The short name is the normal case, while the long one makes the title wider than the
    // template.
    for (const char* series : {"JOVA", "JOVA D1 series of a rather long name"}) {
        SCOPED_TRACE(series);
        Bench bench(Column::Voks, 3);
        // The caption is made from this name, so it has to be set before OnInitDialog.
        bench.settings.setCtlName(bench.model.m_nCtlRow, series);
        platform::RecordingSurface surface(rackSizeDlgTemplate(7685), platform::BaseUnits{});
        const platform::Size before = surface.clientSize();
        std::vector<platform::Rect> places;
        const std::vector<int> ids = {CRackSizeDlg::labelId(0), CRackSizeDlg::fieldId(2), IDOK, IDCANCEL};
        // Taken before OnInitDialog, which may move the controls.
        for (const int id : ids) places.push_back(surface.rect(id));
        CRackSizeDlg dlg(surface, bench.model, 7685);
        dlg.OnInitDialog();
        const int title = surface.captionWidth(surface.caption());
        const platform::Size after = surface.clientSize();
        // The window grows when the title needs it but never shrinks to a shorter one.
        EXPECT_EQ(after.w, std::max(before.w, title));
        EXPECT_EQ(after.h, before.h);
        // Half the growth goes to the left, rounded down: 41 pixels more would move the controls
        // by 20. Without growth dx is 0 and they must stay where they were.
        const int dx = (after.w - before.w) / 2;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            platform::Rect moved = places[i];
            moved.x += dx;
            EXPECT_EQ(surface.rect(ids[i]), moved) << ids[i];
        }
    }
}

TEST(PluginRackSizeDlg, RowsHeightsAndTheLimit)
{
    Bench bench(Column::Voks, 3);
    // The second rack has an empty height, not a 0, to show how the dialog reads it.
    bench.setHeights({"40", "", "42"});
    platform::RecordingSurface surface(rackSizeDlgTemplate(7685), platform::BaseUnits{});
    CRackSizeDlg dlg(surface, bench.model, 7685);
    dlg.OnInitDialog();
    EXPECT_EQ(surface.caption(), "JOVA D1 Rack size");
    EXPECT_EQ(surface.text(CRackSizeDlg::labelId(2)), "Rack3");
    EXPECT_EQ(surface.text(CRackSizeDlg::fieldId(1)), "0"); // an empty box reads 0
    EXPECT_TRUE(surface.isShown(CRackSizeDlg::fieldId(2)));
    // The template has fields for more racks than the three in use; those left over are hidden.
    EXPECT_FALSE(surface.isShown(CRackSizeDlg::fieldId(3)));
    EXPECT_FALSE(surface.isShown(CRackSizeDlg::unitId(4)));

    surface.setText(CRackSizeDlg::fieldId(0), "30");
    surface.setText(CRackSizeDlg::fieldId(1), "55");
    // Empties the call log, so that the log read after OnOK holds that call's work alone.
    bench.take();
    // The racks are taken in order: 30 is stored, then 55 is over the limit of 54 and stops the
    // rest. A refused OnOK therefore does not leave the model untouched.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(bench.host.helpIds(), std::vector<unsigned>{16138 | EN});
    EXPECT_EQ(bench.host.boxes.shown[0].text, "The rack size exceeds the maximum value 54.");
    EXPECT_EQ(bench.model.m_nRackHeight[0], 30) << "the racks before keep their new heights";
    EXPECT_EQ(bench.take(), (plugin_testkit::CallLog{"phys height 0=30"}));

    // An empty field is no error and is stored as height 0.
    surface.setText(CRackSizeDlg::fieldId(1), "");
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(bench.model.m_nRackHeight[1], 0);

    // The answers are used in order: 2 keeps the dialog open, 1 lets it close.
    bench.host.boxes.answers = {2, 1};
    EXPECT_FALSE(dlg.OnCancel());
    EXPECT_TRUE(dlg.OnCancel());
    EXPECT_EQ(bench.host.helpIds().back(), 16178 | EN);
}

namespace {

// Builds the units first, since the dialog works on placed units and not just on counts. The
// surface is a member and is replaced by each open, so only the dialog opened last matches what it
// shows.
struct SelectBench {
    explicit SelectBench(plugin_testkit::Counts counts, Column column = Column::Voks) : bench(column)
    {
        EXPECT_TRUE(plugin_testkit::build(bench, counts));
    }
    CUnitSelectDlg open(CConstData* unit)
    {
        // Replaced before the dialog is made, so nothing of an earlier dialog is left in the
        // lists.
        surface = platform::RecordingSurface(unitSelectDlgTemplate(), platform::BaseUnits{});
        CUnitSelectDlg dlg(surface, bench.model, place, unit);
        dlg.OnInitDialog();
        return dlg;
    }
    // Searches rack 0 only and returns null for an empty place. The unit still belongs to the
    // model's list, so the pointer must not be used after that unit is removed.
    CConstData* unitAt(int slot, int half = 0)
    {
        for (auto& u : *bench.model.m_pUnitList)
            if (u->m_Rack == 0 && u->m_Slot == slot && u->m_Half == half) return u.get();
        return nullptr;
    }
    Bench bench;
    platform::RecordingSurface surface;
    // Rack 0, slot 12: the cell in which the insert test later looks for the new unit.
    Place place{0, 12, 0};
};

const plugin_testkit::Counts ONE_PAIR = {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 8}};

} // namespace

TEST(PluginUnitSelectDlg, AnEmptyCellOffersThePairsInUseAndOneMore)
{
    SelectBench b(ONE_PAIR);
    CUnitSelectDlg dlg = b.open(nullptr);
    EXPECT_EQ(b.surface.caption(), "Select Box");
    EXPECT_EQ(items(b.surface, CUnitSelectDlg::PAIR_LIST), (std::vector<std::string>{"DKC-0/1", "DKC-2/3"}));
    // The item data is the pair number with a flag added when the pair does not exist yet; the
    // handler can tell both from the one value.
    EXPECT_EQ(b.surface.itemData(CUnitSelectDlg::PAIR_LIST, 1), 1 | CUnitSelectDlg::NEW_PAIR);
    EXPECT_EQ(items(b.surface, CUnitSelectDlg::KIND_LIST), (std::vector<std::string>{"KVK", "KVH", "KVB", "KVJ"}));
    EXPECT_FALSE(b.surface.isShown(CUnitSelectDlg::DOMAIN_LIST));
    EXPECT_FALSE(b.surface.isShown(CUnitSelectDlg::CODE));
    b.surface.select(CUnitSelectDlg::PAIR_LIST, 1);
    dlg.OnPairChange();
    // A new pair has to begin with its controller, so no drive box is offered for it.
    EXPECT_EQ(items(b.surface, CUnitSelectDlg::KIND_LIST), std::vector<std::string>{"DKC"});
    b.surface.select(CUnitSelectDlg::PAIR_LIST, 0);
    dlg.OnPairChange();
    EXPECT_EQ(items(b.surface, CUnitSelectDlg::KIND_LIST).size(), 4u);

    b.bench.model.m_b2Ctl = 1;
    // The pair list is filled on opening, so the changed model shows only in a dialog opened anew.
    b.open(nullptr);
    EXPECT_EQ(items(b.surface, CUnitSelectDlg::PAIR_LIST), std::vector<std::string>{"DKC-0/1"});
}

TEST(PluginUnitSelectDlg, InsertsTheChosenGroupIntoTheCell)
{
    SelectBench b(ONE_PAIR);
    CUnitSelectDlg dlg = b.open(nullptr);
    choose(b.surface, CUnitSelectDlg::KIND_LIST, "KVK");
    const std::size_t before = b.bench.model.m_pUnitList->size();
    // On a refusal the output lists the help ids shown, which tell why.
    EXPECT_TRUE(dlg.OnOK()) << ::testing::PrintToString(b.bench.host.helpIds());
    EXPECT_GT(b.bench.model.m_pUnitList->size(), before);
    // Stops the test on null, since the next line reads the unit's type.
    ASSERT_NE(b.bench.model.FindUnitAtCell(0, 12), nullptr);
    EXPECT_EQ(b.bench.model.FindUnitAtCell(0, 12)->m_Type, TYPE_KVK);
}

TEST(PluginUnitSelectDlg, BoxCodesArePaddedOrRefused)
{
    struct Case {
        const char* typed;
        bool ends;
        const char* stored;
        std::vector<unsigned> shown;
    };
    // A code is filled up with blanks to 8 characters, so AB12 gets four. An empty code stays
    // empty and does not become 8 blanks. The hyphen is refused, and then the box keeps its old
    // empty code.
    const Case cases[] = {
        {"AB12", true, "AB12    ", {}},
        {"", true, "", {}},
        {"ABCD1234", true, "ABCD1234", {}},
        {"AB-1", false, "", {16152 | EN}},
    };
    for (const Case& c : cases) {
        // A new bench for each case, because the stored code and the recorded boxes would
        // otherwise carry over.
        SelectBench b(ONE_PAIR);
        CConstData* box = b.unitAt(4);
        ASSERT_NE(box, nullptr);
        CUnitSelectDlg dlg = b.open(box);
        EXPECT_EQ(b.surface.text(CUnitSelectDlg::CODE), "");
        EXPECT_EQ(b.surface.focus(), CUnitSelectDlg::CODE);
        b.surface.setText(CUnitSelectDlg::CODE, c.typed);
        EXPECT_EQ(dlg.OnOK(), c.ends) << c.typed;
        // Reads through the pointer taken before OnOK, so the code has to be stored in the
        // existing unit and not in a rebuilt one.
        EXPECT_EQ(box->m_BoxCode, c.stored) << c.typed;
        EXPECT_EQ(b.bench.host.helpIds(), c.shown) << c.typed;
        if (!c.shown.empty()) {
            EXPECT_EQ(b.bench.host.boxes.shown[0].text, "Enter box code within 8-alphanumeric characters.");
        }
    }
}

TEST(PluginUnitSelectDlg, EmptyOnlyForWhatMayGo)
{
    // Sixteen drive boxes, so that the first and the last are different units.
    SelectBench b({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 16}});
    // Opens the dialog on a unit and returns the kinds it offers. The surface keeps that dialog's
    // state, which the isEnabled and isShown checks after each call rely on.
    auto kinds = [&](CConstData* unit) {
        b.open(unit);
        return items(b.surface, CUnitSelectDlg::KIND_LIST);
    };
    CConstData* first = b.unitAt(4);
    CConstData* last = nullptr;
    // Has no break, so last ends as the final match in list order, not the first.
    for (auto& u : *b.bench.model.m_pUnitList)
        if (u->isDriveBox() && u->m_Link >= 0) last = u.get();
    const auto firstKinds = kinds(first);
    EXPECT_EQ(std::count(firstKinds.begin(), firstKinds.end(), "Empty"), 0) << "a box that is not the last";
    const auto lastKinds = kinds(last);
    EXPECT_EQ(lastKinds.back(), "Empty");
    EXPECT_TRUE(b.surface.isEnabled(CUnitSelectDlg::KIND_LIST));
    const auto dkcKinds = kinds(b.bench.model.FindController(0));
    EXPECT_EQ(dkcKinds.size(), 1u) << "the first pair's controller stays";
    EXPECT_FALSE(b.surface.isEnabled(CUnitSelectDlg::PAIR_LIST));

    // This unit is not in the model's list; the dialog gets its type, name and number from the
    // object itself.
    CConstData kvn;
    kvn.m_Type = TYPE_KVN;
    kvn.m_TypeName = "KVN";
    kvn.m_Number = 0;
    EXPECT_EQ(kinds(&kvn).size(), 1u);
    EXPECT_FALSE(b.surface.isShown(CUnitSelectDlg::PAIR_LIST));
    EXPECT_FALSE(b.surface.isEnabled(CUnitSelectDlg::KIND_LIST));

    // Empty removes the unit.
    CUnitSelectDlg dlg = b.open(last);
    // The pointer last is still good here, since the dialogs before it were opened but never
    // confirmed.
    choose(b.surface, CUnitSelectDlg::KIND_LIST, "Empty");
    const std::size_t before = b.bench.model.m_pUnitList->size();
    EXPECT_TRUE(dlg.OnOK());
    // Checks only for fewer units, because more than the one box may go with its row.
    EXPECT_LT(b.bench.model.m_pUnitList->size(), before) << "the box's depth row goes";
}
