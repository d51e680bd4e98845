// The newer family's views over its model classes: the two logical views'
// tables, the CHB rows of each variant and the physical view's five racks.
#include "plugin/kelda/const_kelda_views.h"

#include "plugin/common/chb_setting_dlg.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/kelda/const_ctrl_kelda.h"
#include "tests/plugin/kelda/kelda_bench.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

using namespace plugin;
using namespace plugin::kelda;
using kelda_test::KeldaBench;

namespace {

// Joins a built model with its two views. The logical view class is a parameter because MH4 has
// its own; the physical one is the same for the whole family.
template <class View>
struct Views {
    Views(int code, plugin_testkit::Counts counts) : bench(code)
    {
        EXPECT_TRUE(bench.build(counts));
        logical = std::make_unique<View>(*bench.model, session);
        physical = std::make_unique<CConstPhysiKELDAView>(*bench.model, session);
        // Both pointers are in the model before either view gets its initial update, so the model
        // knows both views by the time they start filling themselves.
        bench.model->m_pLogiView = logical.get();
        bench.model->m_pPhysiView = physical.get();
        physical->OnInitialUpdate();
        logical->OnInitialUpdate();
    }
    // The views are destroyed before the bench, because they are declared after it. Clearing the
    // pointers first keeps the model from holding addresses of views that are gone.
    ~Views()
    {
        bench.model->m_pLogiView = nullptr;
        bench.model->m_pPhysiView = nullptr;
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        // Column 2 holds the label, such as "1A/2A".
        for (const auto& r : logical->chbList().rows) out.push_back(r.text[2]);
        return out;
    }
    KeldaBench bench;
    UnitDragSession session;
    std::unique_ptr<View> logical;
    std::unique_ptr<CConstPhysiKELDAView> physical;
};

// Four KVJ are the most that HN accepts.
const plugin_testkit::Counts HN = {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 4}};

TEST(KeldaLogicalView, HnShowsOneNamedRowAndFiveEmptyOnes)
{
    Views<CConstLogiKELDAView> v(MODEL_HN, HN);
    EXPECT_EQ(v.logical->staticText(12573), "KVJ");
    // Counts boxes, not units: the list holds eight halves for these four KVJ.
    EXPECT_EQ(v.logical->staticText(CConstLogiKELDAView::countId(0)), "4");
    for (int r = 1; r < 6; ++r) {
        EXPECT_EQ(v.logical->staticText(12573 + r), "");
        EXPECT_EQ(v.logical->staticText(CConstLogiKELDAView::countId(r)), "");
    }
    EXPECT_EQ(v.labels(), (std::vector<std::string>{"1A/2A", "1B/2B", "1C/2C", "1D/2D"}));
    // The item data is the slot number, here equal to the row.
    for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(v.logical->chbList().rows[c].itemData, c);
    const auto& cols = v.logical->chbList().columns;
    // The second column has width 0 and so takes no room.
    EXPECT_EQ((std::array{cols[0].width, cols[1].width, cols[2].width, cols[3].width}), (std::array{70, 0, 75, 173}));
}

TEST(KeldaLogicalView, ChbRowsPerVariant)
{
    struct Case {
        int code;
        plugin_testkit::Counts counts;
        std::vector<std::string> labels;
    };
    // The labels follow the offset tables of the models. MN and SN have 0,0,2, so their second row
    // is C and not B; S1N has the same table but a single CHB, so it stops after the first row.
    const Case cases[] = {
        {MODEL_MN, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}}, {"1A/2A", "1C/2C"}},
        {MODEL_SN, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}}, {"1A/2A", "1C/2C"}},
        {MODEL_S1N, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}}, {"1A/2A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Views<CConstLogiKELDAView> v(c.code, c.counts);
        EXPECT_EQ(v.labels(), c.labels);
    }
}

TEST(KeldaLogicalView, Mh4CountsPerDomainAndTotal)
{
    Views<CConstLogiKELDAMH4View> v(
        MODEL_MH4, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}, {UnitMapKey(0, 1, TYPE_KVB), 5}});
    CConstLogiKELDAMH4View& l = *v.logical;
    // The row of a kind depends on which kinds the model offers, so it is looked up by name. The
    // check after the loop is fatal because -1 would give wrong control ids.
    int kvb = -1;
    for (int r = 0; r < 6; ++r)
        if (l.staticText(12573 + r) == "KVB") kvb = r;
    ASSERT_GE(kvb, 0);
    EXPECT_EQ(l.staticText(CConstLogiKELDAMH4View::countId(0, kvb)), "2");
    EXPECT_EQ(l.staticText(CConstLogiKELDAMH4View::countId(1, kvb)), "5");
    // Column 2 is the total of both domains, 2 + 5 = 7.
    EXPECT_EQ(l.staticText(CConstLogiKELDAMH4View::countId(2, kvb)), "7");
    EXPECT_EQ(l.staticText(12569), v.bench.model->GetDomainCaption(0));
    EXPECT_EQ(l.staticText(12570), v.bench.model->GetDomainCaption(1));
    // A box on no domain's paths is counted nowhere.
    for (auto& u : *v.bench.model->m_pUnitList)
        if (u->isDriveBox() && u->m_Path == 4) u->m_Path = 9;
    // The five KVB of the option loop sit on paths 4, 5, 6, 7 and again 4. Moving path 4 to 9
    // takes two of them out, so the domain drops to 3 and the total to 5 once the view counts
    // again.
    l.UpdateView();
    EXPECT_EQ(l.staticText(CConstLogiKELDAMH4View::countId(1, kvb)), "3");
    EXPECT_EQ(l.staticText(CConstLogiKELDAMH4View::countId(2, kvb)), "5");
}

TEST(KeldaPhysicalView, FiveRacksShownNeverGreen)
{
    Views<CConstLogiKELDAView> v(MODEL_HN, HN);
    CConstPhysiKELDAView& p = *v.physical;
    // Racks count from 0, so 4 is the fifth and last visible one and 5 the first hidden.
    EXPECT_TRUE(p.grid().find(physicalCellId(4, 0))->shown);
    EXPECT_FALSE(p.grid().find(physicalCellId(5, 0))->shown);
    EXPECT_FALSE(p.grid().find(6173 + 32 * 9)->shown);
    EXPECT_EQ(p.scrollWidth(), CConstPhysiView::FORM_WIDTH - 5 * CConstPhysiView::PITCH);
    // Even with an edit mode set in the model, painting must leave the background inactive.
    v.bench.model->m_nEditMode = 2;
    platform::RecordingCanvas canvas;
    p.paint(canvas);
    EXPECT_EQ(p.grid().background, VIEW_INACTIVE);
    EXPECT_FALSE(p.isShownCell(physicalCellId(5, 0)));
}

TEST(KeldaChbDialog, SetsTheSlotOfBothCtlsOfDkc0)
{
    Views<CConstLogiKELDAView> v(MODEL_HN, HN);
    ChbList& list = v.logical->chbList();
    // The dialog works on the rows selected in the list, so slot 2 has to be clicked before it is
    // created.
    list.click(2, false);
    CCHBSettingDlg dlg(*v.bench.model, list);
    dlg.OnInitDialog(100, 20, 16);
    EXPECT_EQ(dlg.rowColumns[0].width, 0) << "one DKC: no CBX Pair column";
    EXPECT_EQ(dlg.rowColumns[1].width, 182);
    ASSERT_FALSE(dlg.kinds.empty());
    EXPECT_TRUE(dlg.OnOK(0));
    const int k = dlg.kinds[0].second;
    // The whole array is compared with one that is zero except for slot 2 of both CTLs, so a write
    // to any other slot fails too.
    ChbKinds expected{};
    expected[0][0][2] = expected[0][1][2] = static_cast<std::uint8_t>(k);
    EXPECT_EQ(v.bench.model->m_ChbKinds, expected);
    // Both CTLs now have the same kind. Setting CTL 1 to kind 4 below makes them differ, which
    // works as long as the first kind offered isn't 4 itself.
    EXPECT_FALSE(v.logical->typeMismatch(2));
    // A mismatch between the two CTLs of the slot colours that row's Type.
    v.bench.model->m_ChbKinds[0][1][2] = 4;
    EXPECT_TRUE(v.logical->typeMismatch(2));
}

} // namespace
