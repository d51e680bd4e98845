// The LAN figure's panes over the enterprise model: the hub and CTL rules,
// places, hit tests into the selection bytes, shading, and what the drawing
// controls paint.
#include "plugin/voks/lan_static.h"
#include "plugin/voks/lan_views.h"

#include "platform/core/canvas.h"
#include "tests/plugin/voks/voks_bench.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

using namespace plugin;
using plugin_testkit::Counts;
using voks_test::VoksBench;

namespace {

// Builds a small enterprise model, lays the linked front and rear LAN panes over it and checks the
// cabling rules, unit places, clicks, shading and painted output. Most pane tests make a Figure,
// which edits the model before the panes take their copies of the units. A click then writes the
// selection bytes of a copy and points the model's selection at that copy, and both panes shade
// and draw from it. Painting goes to a recording canvas, whose operations are compared as text.
// Coordinates passed to clicks are pane coordinates, so tests add an offset to a cell's corner.
struct Options : LanFigureOptions {
    // Not explicit, so the case tables can write {true, false} for 2CTL on and SVP single. The
    // defaults are one CTL rule and a duplicated SVP.
    Options(bool twoCtl = false, bool svp = true) : twoCtl(twoCtl), svp(svp) {}
    bool IsTwoCtlChecked() const override { return twoCtl; }
    bool IsSvpDuplicationChecked() const override { return svp; }
    bool twoCtl;
    bool svp;
};

// Entries map a key to a count. The first key argument is the pair, so two pairs give DKCs 0 to 3
// and three pairs give DKCs 0 to 5, while both KVNs belong to the entry for pair 0.
const Counts ONE_PAIR = {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVN), 2}};
const Counts TWO_PAIRS = {{UnitMapKey(0, 0, TYPE_DKC), 2},
                          {UnitMapKey(0, 0, TYPE_KVN), 2},
                          {UnitMapKey(1, 0, TYPE_DKC), 2},
                          {UnitMapKey(1, 0, TYPE_KVB), 8}};
const Counts THREE_PAIRS = {{UnitMapKey(0, 0, TYPE_DKC), 2},
                            {UnitMapKey(0, 0, TYPE_KVN), 2},
                            {UnitMapKey(1, 0, TYPE_DKC), 2},
                            {UnitMapKey(1, 0, TYPE_KVB), 8},
                            {UnitMapKey(2, 0, TYPE_DKC), 2}};

// Finds the model's own record, not a pane's copy, and returns null when type and number match
// nothing. The edits dereference the result at once, so they may name only units that the default
// list holds under their current type and number. The list keeps ownership.
CConstData* unitOf(CConstCtrl& model, std::uint16_t type, int number)
{
    for (auto& u : *model.m_pUnitList)
        if (u->m_Type == type && u->m_Number == number) return u.get();
    return nullptr;
}

// The enterprise model with both panes over it; `edit` changes the list first.
struct Figure {
    // The edit has to run before the panes are built, because they copy the units and a later
    // change to the list would not reach those copies. The panes get the options member and not
    // the argument, so a test can change f.options afterwards and see it in the next paint.
    explicit Figure(Counts entries, Options o = {}, const std::function<void(CConstCtrl&)>& edit = {}) : options(o)
    {
        bench.model.m_pUnitList = bench.model.BuildDefault(plugin_testkit::counts(entries));
        if (edit) edit(bench.model);
        front = std::make_unique<CLanFrontView>(bench.model, options);
        rear = std::make_unique<CLanRearView>(bench.model, options);
        // Each pane needs the other, as a click in one shades the other. The links are plain
        // pointers and neither pane owns its partner.
        front->m_pOtherView = rear.get();
        rear->m_pOtherView = front.get();
        front->m_PaneSize = {LAN_FRONT_FORM.w + 333, LAN_FRONT_FORM.h};
        rear->m_PaneSize = {LAN_REAR_FORM.w + 333, LAN_REAR_FORM.h};
        front->OnInitialUpdate();
        rear->OnInitialUpdate();
    }
    // A click leaves the selection pointing at a copy owned by a pane. This body runs before the
    // members are destroyed, so the model is not left holding a pointer to a freed unit.
    ~Figure() { bench.model.m_Selected = {}; }

    // Indexed by KVN number, not by place. A number without a copy holds null, so a test that
    // removes a KVN must look at m_Units itself, as shading() does.
    CConstData& kvn(int n) { return *front->m_Units.at(static_cast<std::size_t>(n)); }
    // The rear copy of DKC d.
    CConstData& dkc(int d)
    {
        // Rear units are stored by column and entry, which follow the rack positions, so a DKC
        // number has to be searched for. Empty entries are null and are skipped.
        for (auto& column : rear->m_Units)
            for (auto& u : column)
                if (u && u->m_Number == d) return *u;
        throw std::runtime_error("no such DKC");
    }
    // Top left corner of a place, counted from the bottom up: place 0 is the lower box. It equals
    // the KVN number only while the racks keep the default order.
    platform::Point frontCell(int place) const
    {
        return {front->m_Cells[place].m_Rect.x, front->m_Cells[place].m_Rect.y};
    }
    platform::Point rearCell(const CConstData& d) const
    {
        // The argument has to be the rear pane's copy, as dkc() returns it, since the cell is
        // looked up from the unit given here.
        const CUnitStatic* c = rear->cellOf(d);
        return {c->m_Rect.x, c->m_Rect.y};
    }
    // Shading: "front k0 k1 | rear d0 d1 ..." by KVN and DKC number.
    std::string shading()
    {
        std::string s = "front";
        for (int n = 0; n < 2; ++n)
            if (front->m_Units[n]) s += " " + std::to_string(front->cellOf(kvn(n))->m_nState);
        s += " | rear";
        for (int d = 0; d < 6; ++d)
            for (auto& column : rear->m_Units)
                for (auto& u : column)
                    if (u && u->m_Number == d) s += " " + std::to_string(rear->cellOf(*u)->m_nState);
        return s;
    }
    std::vector<std::string> paint(LanPane& pane)
    {
        // A new canvas for each call, so the result holds one paint only and two calls can be
        // compared.
        platform::RecordingCanvas canvas;
        pane.OnDraw(canvas);
        return canvas.ops();
    }
    // The texts a pane draws, in order.
    std::vector<std::string> texts(LanPane& pane)
    {
        std::vector<std::string> out;
        for (const std::string& op : paint(pane))
            if (op.rfind("text ", 0) == 0) out.push_back(op.substr(op.find('"')));
        return out;
    }
    void select(CConstData& u) { bench.model.m_Selected = {SelectedUnit::Kind::Unit, &u}; }

    // Order matters: members are destroyed from the last to the first, so both panes go before the
    // options and the model they refer to.
    VoksBench bench;
    Options options;
    std::unique_ptr<CLanFrontView> front;
    std::unique_ptr<CLanRearView> rear;
};

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Counts whole operations that are equal to the text, so coordinates, size and colour must all
// match. Tests that know only a part use a prefix or substring search.
int countOf(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

} // namespace

TEST(LanRules, CabledCtlAndHiddenKvnTruthTables)
{
    // Both tables are indexed by DKC first, while IsKvnHidden takes the KVN first and the DKC
    // second.
    struct Row {
        bool twoCtl, svp;
        // cabled CTL c of DKC d: [d 0..1][c 0..1]; hidden KVN k for DKC d: [d][k]
        bool cabled[2][2];
        bool hidden[2][2];
    };
    // Without 2CTL, CTL 0 is cabled and CTL 1 only with a duplicated SVP. With 2CTL the cabled CTL
    // is the one equal to the DKC's parity, and SVP has no say. KVN 1 is hidden for a single SVP,
    // and with 2CTL a KVN is also hidden for DKCs of the other parity. So 2CTL with a single SVP
    // hides both KVNs for DKC 1.
    const Row rows[] = {
        {false, false, {{true, false}, {true, false}}, {{false, true}, {false, true}}},
        {false, true, {{true, true}, {true, true}}, {{false, false}, {false, false}}},
        {true, false, {{true, false}, {false, true}}, {{false, true}, {true, true}}},
        {true, true, {{true, false}, {false, true}}, {{false, true}, {true, false}}},
    };
    for (const Row& r : rows) {
        const Options o(r.twoCtl, r.svp);
        for (int d = 0; d < 2; ++d)
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message()
                             << "2CTL " << r.twoCtl << " SVP " << r.svp << " DKC " << d << " #" << c);
                EXPECT_EQ(IsCtlCabled(d, c, o), r.cabled[d][c]);
                EXPECT_EQ(IsCtlCabled(d + 2, c, o), r.cabled[d][c]) << "by the DKC's parity";
                EXPECT_EQ(IsKvnHidden(c, d, o), r.hidden[d][c]);
            }
    }
}

TEST(LanRules, FindHubPortServesEachDkcOnce)
{
    // Pairs of row and column. The upper row serves DKCs 0 and 1 at columns 1 and 3, because
    // columns 0 and 2 there are hub links. The lower row serves DKCs 2 to 5 at columns 0 to 3.
    const HubPort expected[] = {{0, 1}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    for (int d = 0; d < 6; ++d) EXPECT_EQ(FindHubPort(frontPanelLayout(), d), expected[d]) << "DKC " << d;
    // Six DKCs fill the layout, so number 6 must come back as not found and not as some default
    // port.
    EXPECT_FALSE(FindHubPort(frontPanelLayout(), 6).found());
}

TEST(LanPanes, PlacesOfTheCopiesFollowTheRacks)
{
    // KVN #1 lies below KVN #0: it takes the lower place, the drawing control still has it as #1.
    Figure f(ONE_PAIR, {},
             [](CConstCtrl& m) { std::swap(unitOf(m, TYPE_KVN, 0)->m_Slot, unitOf(m, TYPE_KVN, 1)->m_Slot); });
    // Cells are indexed by place and the drawing control's units by number, so the same copy is
    // expected at cell 0 and at unit 1.
    EXPECT_EQ(f.front->m_Cells[0].m_pUnit, &f.kvn(1));
    EXPECT_EQ(f.front->m_Cells[0].m_Rect, (platform::Rect{4, 97, 329, 32}));
    EXPECT_EQ(f.front->m_Cells[1].m_Rect, (platform::Rect{4, 31, 329, 32}));
    // A front cell's id is 0x4000 plus its place.
    EXPECT_EQ(f.front->m_Cells[1].m_nId, 0x4001);
    EXPECT_EQ(f.front->m_pStatic->m_Units.at(1), &f.kvn(1));
    // The copy has a slot of its own: 0 here, while the model's record still says 2 after the
    // swap.
    EXPECT_EQ(f.kvn(1).m_Slot, 0);
    // The model's records keep their places.
    EXPECT_EQ(unitOf(f.bench.model, TYPE_KVN, 1)->m_Slot, 2);

    // The lower DKC of a pair is entry 0; pair columns: pair 1 lies lower in the racks than pair 0.
    Figure g(TWO_PAIRS, {}, [](CConstCtrl& m) {
        // Moving both DKCs of pair 0 to rack 2 leaves pair 1 lower, so pair 1 becomes column 0.
        // Slot -1 then puts DKC 1 below DKC 0, which makes it entry 0 of column 1.
        unitOf(m, TYPE_DKC, 0)->m_Rack = 2;
        unitOf(m, TYPE_DKC, 1)->m_Rack = 2;
        unitOf(m, TYPE_DKC, 1)->m_Slot = -1;
    });
    EXPECT_EQ(g.rear->m_nColumns, 2);
    EXPECT_EQ(g.rear->m_Cells[0][0].m_pUnit, &g.dkc(2));
    EXPECT_EQ(g.rear->m_Cells[1][0].m_pUnit, &g.dkc(1));
    EXPECT_EQ(g.rear->m_Cells[1][1].m_pUnit, &g.dkc(0));
    EXPECT_EQ(g.rear->m_Cells[1][1].m_Rect, (platform::Rect{337, 26, 329, 129}));
    // A rear id is 0x4000 plus 256 for each column plus the entry, so column 1, entry 1 gives
    // 0x4101.
    EXPECT_EQ(g.rear->m_Cells[1][1].m_nId, 0x4000 + 256 + 1);
    EXPECT_EQ(g.rear->m_pStatic->m_Units.at(0), &g.dkc(0));
    EXPECT_EQ(g.rear->m_Cells[0][0].m_ToolTip, "DKC #2/");
}

TEST(LanPanes, UnitsOutsideTheFigureGetNoCopy)
{
    Figure f(ONE_PAIR, {}, [](CConstCtrl& m) {
        // The numbers are the first ones out of range: the front takes KVNs 0 and 1, the rear DKCs
        // 0 to 5.
        unitOf(m, TYPE_KVN, 1)->m_Number = 2;
        unitOf(m, TYPE_DKC, 1)->m_Number = 6;
    });
    EXPECT_TRUE(f.front->m_Units[0]);
    EXPECT_FALSE(f.front->m_Units[1]);
    EXPECT_FALSE(f.front->m_HasCell[1]);
    EXPECT_EQ(f.rear->m_nColumns, 1);
    EXPECT_FALSE(f.rear->m_HasCell[0][1]);
    // The drawing control keeps six slots indexed by DKC number even when units are absent, so a
    // DKC's index does not depend on how many exist.
    EXPECT_EQ(f.rear->m_pStatic->m_Units.size(), 6u);
}

TEST(LanPanes, FrontClickChoosesHubPortsIntoTheSelectionBytes)
{
    Figure f(TWO_PAIRS);
    const platform::Point box = f.frontCell(0);
    struct Case {
        const char* what;
        platform::Point at;
        std::uint8_t port, flag;
    };
    // The cases share one figure and run in order, as the port byte carries over. DKC 3's port
    // leaves 0x13, the hub link changes only the high nibble and gives 0x23, and the click beside
    // the ports clears the flag but keeps 0x23.
    const Case cases[] = {
        {"DKC 0's port, upper row", {290, 10}, 0x10, 0x70},
        {"DKC 3's port, lower row", {290, 20}, 0x13, 0x71},
        // A hub link leaves the port byte's low nibble as it was; only a DKC port sets it.
        {"hub link, upper row column 2", {280, 10}, 0x23, 0x60},
        {"the panel outside the port block", {100, 10}, 0x23, 0x00},
    };
    for (const Case& c : cases) {
        // A click on the panel outside the ports still counts as handled and selects the unit.
        // Only a click off the box returns false, as x 340 does on a box 329 wide.
        ASSERT_TRUE(f.front->OnLButtonUp({box.x + c.at.x, box.y + c.at.y})) << c.what;
        EXPECT_EQ(f.bench.model.m_Selected.unit, f.front->m_Cells[0].m_pUnit) << c.what;
        EXPECT_EQ(f.kvn(0).m_Select[lansel::PORT], c.port) << c.what;
        EXPECT_EQ(f.kvn(0).m_Select[lansel::FLAG], c.flag) << c.what;
    }
    EXPECT_FALSE(f.front->OnLButtonUp({box.x + 340, box.y})) << "beside the panel";
}

TEST(LanPanes, RearClickChoosesOnlyACabledCtl)
{
    struct Case {
        const char* what;
        Options options;
        int dkc;
        int ctl; // whose port area is clicked
        std::uint8_t flag;
    };
    // The flag is 0x40 plus the CTL when that CTL is cabled. Otherwise the click falls back to the
    // whole DKC with flag 0, so the unit is selected in every case.
    const Case cases[] = {
        {"CTL 0", {false, true}, 1, 0, 0x40},
        {"CTL 1 with a duplicated SVP", {false, true}, 1, 1, 0x41},
        {"CTL 1 of a single SVP", {false, false}, 1, 1, 0x00},
        {"CTL 1 of an odd DKC with 2CBX-2CTL", {true, false}, 1, 1, 0x41},
        {"CTL 0 of an odd DKC with 2CBX-2CTL", {true, true}, 1, 0, 0x00},
        {"CTL 1 of an even DKC with 2CBX-2CTL", {true, true}, 0, 1, 0x00},
    };
    for (const Case& c : cases) {
        Figure f(ONE_PAIR, c.options);
        const platform::Point cell = f.rearCell(f.dkc(c.dkc));
        // CTL 0 is the lower half of the DKC's box and CTL 1 the upper half, so the larger y
        // belongs to CTL 0.
        const int y = c.ctl == 0 ? 90 : 20;
        ASSERT_TRUE(f.rear->OnLButtonUp({cell.x + 200, cell.y + y})) << c.what;
        EXPECT_EQ(f.bench.model.m_Selected.unit, &f.dkc(c.dkc)) << c.what;
        EXPECT_EQ(f.dkc(c.dkc).m_Select[lansel::FLAG], c.flag) << c.what;
    }
}

TEST(LanPanes, ShadingOfBothPanes)
{
    // Each case: selection made by a click or none, the options, the expected shading.
    struct Case {
        const char* what;
        Options options;
        std::function<void(Figure&)> select;
        const char* shading;
    };
    // The inner lambda runs after this call has returned, so place and offsets must be captured by
    // value. The figure comes in as an argument because each case builds its own.
    const auto front = [](int place, int x, int y) {
        return [=](Figure& f) {
            const platform::Point p = f.frontCell(place);
            f.front->OnLButtonUp({p.x + x, p.y + y});
        };
    };
    const auto rear = [](int dkc, int y) {
        return [=](Figure& f) {
            const platform::Point p = f.rearCell(f.dkc(dkc));
            f.rear->OnLButtonUp({p.x + 200, p.y + y});
        };
    };
    // Units with no part in the selected connection go to 80. For KVN #0 with DKC 3's port only
    // those two stay at 255. With 2CTL an odd DKC is not cabled to KVN 0, so DKC 3 is shaded as
    // well and the whole rear reads 80.
    const Case cases[] = {
        {"nothing selected", {}, [](Figure&) {}, "front 255 255 | rear 255 255 255 255"},
        {"KVN #0, whole box", {}, front(0, 10, 10), "front 255 255 | rear 255 255 255 255"},
        {"KVN #1, whole box, 2CBX-2CTL", {true, true}, front(1, 10, 10), "front 255 255 | rear 80 255 80 255"},
        {"KVN #0 single SVP", {false, false}, front(0, 10, 10), "front 255 80 | rear 255 255 255 255"},
        {"KVN #0, DKC 3's port", {}, front(0, 290, 20), "front 255 80 | rear 80 80 80 255"},
        {"KVN #1, DKC 3's port, 2CBX-2CTL", {true, true}, front(1, 290, 20), "front 80 255 | rear 80 80 80 255"},
        {"KVN #0, DKC 3's port, 2CBX-2CTL", {true, true}, front(0, 290, 20), "front 255 80 | rear 80 80 80 80"},
        {"KVN #0, a hub link", {}, front(0, 304, 12), "front 255 255 | rear 80 80 80 80"},
        {"DKC 1, no CTL", {}, rear(1, 0), "front 255 255 | rear 80 255 80 80"},
        {"DKC 1, no CTL, 2CBX-2CTL", {true, true}, rear(1, 0), "front 80 255 | rear 80 255 80 80"},
        {"DKC 1, no CTL, single SVP", {false, false}, rear(1, 0), "front 255 80 | rear 80 255 80 80"},
        {"DKC 1, CTL 0", {}, rear(1, 90), "front 255 80 | rear 80 255 80 80"},
        {"DKC 1, CTL 1", {}, rear(1, 20), "front 80 255 | rear 80 255 80 80"},
    };
    for (const Case& c : cases) {
        Figure f(TWO_PAIRS, c.options);
        c.select(f);
        EXPECT_EQ(f.shading(), c.shading) << c.what;
    }
}

TEST(LanPanes, FrontDrawsOnlyPortsOfExistingControllers)
{
    // DKC 2 is missing and DKC 3 is there: only DKC 3's port is drawn for pair 1.
    Figure f(TWO_PAIRS, {}, [](CConstCtrl& m) { unitOf(m, TYPE_DKC, 2)->m_Type = TYPE_KVB; });
    // Both captions come first, then the labels of KVN 1 and then those of KVN 0, each from the
    // highest DKC down. The CTL in a label counts from one, so KVN 0 is labelled CTL1.
    EXPECT_EQ(f.texts(*f.front), (std::vector<std::string>{"\"KVN #0\"", "\"KVN #1\"", "\" DKC #3/CTL2\"",
                                                           "\" DKC #1/CTL2\"", "\" DKC #0/CTL2\"", "\" DKC #3/CTL1\"",
                                                           "\" DKC #1/CTL1\"", "\" DKC #0/CTL1\""}));
}

TEST(LanPanes, LabelsByTheCheckButtons)
{
    struct Case {
        const char* what;
        Options options;
        std::vector<std::string> front, rear;
    };
    // Rear labels name the KVN and its hub port, U or L for the row and then the column. DKC 0
    // sits at row 0, column 1, hence U1, DKC 1 at U3 and DKC 2 at row 1, column 0, hence L0.
    const Case cases[] = {
        {"SVP duplicated",
         {false, true},
         {"\" DKC #2/CTL2\"", "\" DKC #1/CTL2\"", "\" DKC #0/CTL2\"", "\" DKC #2/CTL1\"", "\" DKC #1/CTL1\"",
          "\" DKC #0/CTL1\""},
         {"\"KVN #0/U1 \"", "\"KVN #1/U1 \"", "\"KVN #0/U3 \"", "\"KVN #1/U3 \"", "\"KVN #0/L0 \"", "\"KVN #1/L0 \""}},
        {"single SVP: KVN #1 draws nothing, every rear label names KVN #0",
         {false, false},
         {"\" DKC #2/CTL1\"", "\" DKC #1/CTL1\"", "\" DKC #0/CTL1\""},
         {"\"KVN #0/U1 \"", "\"KVN #0/U3 \"", "\"KVN #0/L0 \""}},
        // As the panes have it: the rear cables DKC 1's CTL 1 to KVN #0, which the front hides for DKC 1.
        {"2CBX-2CTL with a single SVP",
         {true, false},
         {"\" DKC #2/CTL1\"", "\" DKC #0/CTL1\""},
         {"\"KVN #0/U1 \"", "\"KVN #0/U3 \"", "\"KVN #0/L0 \""}},
    };
    for (const Case& c : cases) {
        Figure f(THREE_PAIRS, c.options, [](CConstCtrl& m) {
            // Leaves DKCs 0 to 2, which is enough to have ports in both hub rows.
            for (int d = 3; d < 6; ++d) unitOf(m, TYPE_DKC, d)->m_Type = TYPE_KVB;
        });
        std::vector<std::string> front = f.texts(*f.front), rear = f.texts(*f.rear);
        // Drops the unit captions so that only cable labels are compared. Front cable labels begin
        // with a space before DKC, so the two kinds of text cannot be confused.
        std::erase_if(front, [](const std::string& t) { return t.rfind("\"KVN", 0) == 0; });
        std::erase_if(rear, [](const std::string& t) { return t.rfind("\"DKC", 0) == 0; });
        EXPECT_EQ(front, c.front) << c.what;
        EXPECT_EQ(rear, c.rear) << c.what;
    }
}

TEST(LanPanes, FrontHidesKvn1AndItsCaptionWithASingleSvp)
{
    Figure f(ONE_PAIR, {false, false});
    EXPECT_TRUE(f.front->isShown(0));
    EXPECT_FALSE(f.front->isShown(1));
    const auto ops = f.paint(*f.front);
    EXPECT_EQ(countOf(ops, "text 147,131 \"KVN #0\""), 1) << joined(ops);
    const auto texts = f.texts(*f.front);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "\"KVN #1\""), 0);
    int images = 0;
    for (const auto& op : ops) images += op.rfind("image ", 0) == 0;
    EXPECT_EQ(images, 1);
    // Hub link ends are recognised by the size and colour of their outer square, wherever they are
    // drawn.
    const auto linkEnds = [](const std::vector<std::string>& list) {
        return std::count_if(list.begin(), list.end(),
                             [](const std::string& op) { return op.find("9x9 #523C9F") != std::string::npos; });
    };
    EXPECT_EQ(linkEnds(ops), 0) << "no hub links with a single SVP";
    const platform::Point p = f.frontCell(1);
    EXPECT_FALSE(f.front->OnLButtonUp({p.x + 10, p.y + 10})) << "a hidden box takes no click";
    // The same panes must follow the changed option at the next paint, with no rebuild. The upper
    // row has two hub links, and each is ended on both boxes, which makes four.
    f.options.svp = true;
    EXPECT_EQ(linkEnds(f.paint(*f.front)), 4) << "two links, ended on both boxes";
}

TEST(LanPanes, FrontDisplayListOfADkcPortAndAHubLink)
{
    Figure f(ONE_PAIR);
    const platform::Point box = f.frontCell(0);
    f.front->OnLButtonUp({box.x + 290, box.y + 10}); // DKC 0's port
    platform::RecordingCanvas canvas;
    // Glyphs 7 pixels wide, 4 in the narrow face: the label fits its 52 pixels narrowed.
    canvas.measure = [](const std::string& text, const platform::FontSpec& font) {
        return platform::Size{static_cast<int>(platform::utf8Length(text)) * (font.narrow ? 4 : 7), 15};
    };
    // Paints the drawing control alone, so the pane's captions are not in the listing. With one
    // port selected, only its cable and label remain.
    f.front->m_pStatic->Paint(canvas);
    // The port of row 0 column 1 at (291, 105): mark, cable with a clockwise quarter arc upwards, label, arrow.
    EXPECT_EQ(canvas.listing(),
              "fill 291,105 11x8 #FBEE04\n"
              "pen #DFD500 1 solid\nbrush none\nroundrect 291,105 11x8 7x4\nroundrect 293,106 7x6 3x3\n"
              "pen #00366C 5 solid\nline 296,109 296,108\narc 311,108 r15 180 -90\nline 311,93 473,93\n"
              "pen #FBEE04 3 solid\nline 296,109 296,108\narc 311,108 r15 180 -90\nline 311,93 473,93\n"
              "font MS Gothic 78\ntextcolour #FFFFFF\nfont MS Gothic 78\nfont MS Gothic 78 narrow\n"
              "text 453,96 \" DKC #0/CTL1\"\n"
              "pen #FBEE04 1 solid\nbrush #FBEE04\npolygon 501,93 517,93 501,105\n")
        << canvas.listing();

    f.front->OnLButtonUp({box.x + 304, box.y + 12}); // the hub link of column 0
    // Without this the listing would still hold the cable of the first paint.
    canvas.clear();
    f.front->m_pStatic->Paint(canvas);
    const std::string links = canvas.listing();
    // Both boxes: up and right from their ports, then towards each other to meet at y 64.
    EXPECT_NE(links.find("line 318,98 353,98\narc 353,88 r10 270 90\nline 363,88 363,64"), std::string::npos) << links;
    EXPECT_NE(links.find("line 318,32 353,32\narc 353,42 r10 90 -90\nline 363,42 363,64"), std::string::npos) << links;
    // The square is centred on the meeting point: 359 plus 4 is 363 and 60 plus 4 is 64. Each box
    // draws its own half of the link with its end, so the same fill appears twice. The smaller
    // square inside leaves a border of one pixel.
    EXPECT_EQ(countOf(canvas.ops(), "fill 359,60 9x9 #523C9F"), 2) << links;
    EXPECT_EQ(countOf(canvas.ops(), "fill 360,61 7x7 #D9D2EE"), 2) << links;
}

TEST(LanPanes, RearDisplayListOfACableThePairLinkAndTheIdleCtl)
{
    Figure f(ONE_PAIR, {true, true});
    const platform::Point cell = f.rearCell(f.dkc(1));
    f.rear->OnLButtonUp({cell.x + 10, cell.y + 10}); // DKC 1, no CTL
    platform::RecordingCanvas canvas;
    f.rear->m_pStatic->Paint(canvas);
    const auto& ops = canvas.ops();
    // Idle CTL 0 of both DKCs: eight cells each, grey under the blank picture at the cell's opacity.
    int greyed = 0;
    // Matches height and colour only, so cells of any width count. With 2CTL the idle CTL goes by
    // parity: CTL 1 for DKC 0 and CTL 0 for DKC 1.
    for (const auto& op : ops) greyed += op.rfind("fill ", 0) == 0 && op.find("28 #808080") != std::string::npos;
    EXPECT_EQ(greyed, 16);
    EXPECT_EQ(countOf(ops, "fill 46,94 51x28 #808080"), 1) << "DKC 1's CTL 0 cell 0";
    // DKC 1 is the upper entry: its CTL 1 cables to hub port U3 of KVN #1.
    const std::string listing = canvas.listing();
    EXPECT_NE(listing.find("fill 168,66 11x8 #FAFAFA\npen #828282 1 solid\nbrush none\nroundrect 168,66 11x8 7x4\n"
                           "roundrect 170,67 7x6 3x3\n"
                           "pen #00366C 5 solid\nline 173,70 173,69\narc 163,69 r10 0 90\nline 163,59 2,59\n"
                           "pen #FAFAFA 3 solid\nline 173,70 173,69\narc 163,69 r10 0 90\nline 163,59 2,59\n"
                           "pen #FAFAFA 1 solid\nbrush #FAFAFA\npolygon 2,59 18,59 18,47\n"
                           "font MS Gothic 78\ntextcolour #FFFFFF\nfont MS Gothic 78\ntext 14,40 \"KVN #1/U3 \""),
              std::string::npos)
        << listing;
    // Its label is fitted above the cable's straight run, up to where the cable rounds to the port.
    const auto label = std::find_if(canvas.placed().begin(), canvas.placed().end(),
                                    [](const platform::PlacedText& t) { return t.text == "KVN #1/U3 "; });
    // Stops the test here if the label is absent, because the next line reads through the
    // iterator.
    ASSERT_NE(label, canvas.placed().end());
    // The room ends at x 163, the centre of the cable's arc and so the end of its straight run.
    // Its bottom at 55 stays above the cable, whose 5 pixel pen around y 59 starts at about 57.
    EXPECT_EQ(label->room, (platform::Rect{14, 40, 163 - 14, 15}));
    // The pair link from both DKCs' active CTL, edge then fill with the fill's far ends 5 pixels on.
    EXPECT_NE(listing.find("fill 168,75 11x8 #FA1E05"), std::string::npos) << "DKC 1, CTL 1's second port";
    // The halves meet at y 176. This fill runs on to 181 and the other half's to 171, so the
    // coloured strokes overlap across the joint.
    EXPECT_NE(listing.find("pen #00366C 5 solid\narc 183,79 r10 180 90\nline 193,176 193,99\narc 183,99 r10 0 90\n"
                           "pen #FA1E05 3 solid\narc 183,79 r10 180 90\nline 193,181 193,99\narc 183,99 r10 0 90"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("pen #00366C 5 solid\narc 183,273 r10 180 180\nline 193,273 193,176\n"
                           "pen #FA1E05 3 solid\narc 183,273 r10 180 180\nline 193,273 193,171"),
              std::string::npos)
        << listing;
}

TEST(LanPanes, RearPanelsShowEachCtlsChbKindsFromTheModel)
{
    // Records the calls DrawController makes through the virtual methods. Marks are passed on to
    // the base so the picture is still composed, while box labels are only counted and not drawn.
    struct Recorder : CLanRearView {
        using CLanRearView::CLanRearView;
        void DrawChbMark(CUnitStatic& cell, int ctl, int index, int type) override
        {
            marks += " " + std::to_string(ctl) + "/" + std::to_string(index) + ":" + std::to_string(type);
            CLanRearView::DrawChbMark(cell, ctl, index, type);
        }
        void DrawBoxLabels(CUnitStatic&, platform::Point, int picture, int, int) override
        {
            chbLabels += picture == 8608;
        }
        std::string marks;
        int chbLabels = 0;
    };
    VoksBench bench;
    bench.model.m_pUnitList = bench.model.BuildDefault(plugin_testkit::counts(ONE_PAIR));
    // DKC 0 gets the same kind everywhere, so reading the wrong controller's row would show up as
    // a run of 2s in the marks.
    bench.model.m_ChbKinds[0] = {{{2, 2, 2, 2}, {2, 2, 2, 2}}};
    bench.model.m_ChbKinds[1] = {{{1, 2, 3, 4}, {4, 0, 2, 1}}};
    const Options options;
    Recorder view(bench.model, options);
    CUnitStatic cell;
    // The cell is filled by hand with the model's record, since DrawController is called directly
    // and the view has not been initialised.
    cell.m_pUnit = unitOf(bench.model, TYPE_DKC, 1);
    view.DrawController(cell);
    // The four CHB slots of each CTL sit in cells 0, 1, 4 and 5; an empty slot gets no label.
    EXPECT_EQ(view.marks, " 0/0:1 0/1:2 0/4:3 0/5:4 1/0:4 1/1:0 1/4:2 1/5:1");
    EXPECT_EQ(view.chbLabels, 7);
    EXPECT_EQ(cell.m_Image.width(), 329);
}

TEST(LanPanes, RearLabelsStandOutFromThePanelUnderThem)
{
    Figure f(TWO_PAIRS);
    platform::RecordingCanvas canvas;
    f.rear->m_pStatic->Paint(canvas);
    // Integer brightness from 0 to 255, as the weights add up to 1000.
    const auto luminance = [](platform::Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
    platform::Rgb colour{};
    int labels = 0;
    for (const std::string& op : canvas.ops()) {
        // The canvas lists colour changes as separate operations, so the latest one has to be
        // remembered for the texts after it. The hex digits start at position 12, after
        // "textcolour #".
        if (op.rfind("textcolour #", 0) == 0) {
            const unsigned v = std::stoul(op.substr(12), nullptr, 16);
            colour = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v)};
        }
        if (op.rfind("text ", 0) != 0) continue;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(op.c_str(), "text %d,%d", &x, &y), 2) << op;
        const std::string text = op.substr(op.find('"') + 1, op.rfind('"') - op.find('"') - 1);
        const platform::Size size = canvas.textExtent(text);
        // The mean brightness of the composed controller picture under the label's box.
        for (const auto& column : f.rear->m_Cells)
            for (const CUnitStatic& cell : column) {
                // The label's bottom left pixel decides which cell it belongs to. It also means at
                // least one pixel is summed, so the division by n is defined for a label with some
                // width.
                if (!cell.Contains({x, y + size.h - 1})) continue;
                long sum = 0, n = 0;
                for (int py = y; py < y + size.h; ++py)
                    for (int px = x; px < x + size.w; ++px)
                        if (cell.Contains({px, py})) {
                            sum += luminance(cell.m_Image.at(px - cell.m_Rect.x, py - cell.m_Rect.y).rgb());
                            ++n;
                        }
                ++labels;
                EXPECT_GE(std::abs(luminance(colour) - static_cast<int>(sum / n)), 96) << op;
            }
    }
    // Keeps the contrast check from passing with no labels found at all.
    EXPECT_EQ(labels, 8) << "two CTLs of four DKCs";
}

TEST(LanPanes, PaintingWritesNothingToTheModel)
{
    Figure f(TWO_PAIRS);
    // Covers the description and selection bytes of each model unit. The model's selection itself
    // is left out, because the clicks below are meant to change it.
    const auto snapshot = [&f] {
        std::string s;
        for (const auto& u : *f.bench.model.m_pUnitList) {
            s += plugin_testkit::describe(*u);
            for (std::uint8_t b : u->m_Select) s += " " + std::to_string(b);
            s += "\n";
        }
        return s;
    };
    const std::string before = snapshot();
    const platform::Point box = f.frontCell(0);
    f.front->OnLButtonUp({box.x + 290, box.y + 20});
    f.paint(*f.front);
    f.paint(*f.rear);
    const platform::Point cell = f.rearCell(f.dkc(2));
    f.rear->OnLButtonUp({cell.x + 200, cell.y + 20});
    f.paint(*f.front);
    f.paint(*f.rear);
    EXPECT_EQ(snapshot(), before);
    // The figure runs with a duplicated SVP, yet the model's own setting stays 0: the panes take
    // the choice from the options and do not store it in the model.
    EXPECT_EQ(f.bench.model.m_b2Ctl, 0);
    EXPECT_EQ(f.bench.model.m_bSvp, 0);
}

TEST(LanPanes, ToolTipsNameTheUnitUnderThePointer)
{
    // A single SVP hides KVN 1, and the box code ends in spaces to show that the tip keeps the
    // padding.
    Figure f(ONE_PAIR, {false, false}, [](CConstCtrl& m) { unitOf(m, TYPE_DKC, 1)->m_BoxCode = "AB12    "; });
    const platform::Point kvn0 = f.frontCell(0), kvn1 = f.frontCell(1), dkc1 = f.rearCell(f.dkc(1));
    EXPECT_EQ(f.front->toolTipAt({kvn0.x + 5, kvn0.y + 5}), "KVN #0/");
    EXPECT_EQ(f.front->toolTipAt({kvn1.x + 5, kvn1.y + 5}), "") << "KVN #1 is hidden";
    EXPECT_EQ(f.rear->toolTipAt({dkc1.x + 5, dkc1.y + 5}), "DKC #1/AB12    ");
    // Five pixels above the cell is outside it, so the tip is empty.
    EXPECT_EQ(f.rear->toolTipAt({dkc1.x + 5, dkc1.y - 5}), "");
}
