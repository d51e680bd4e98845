// The enterprise wiring view over the real enterprise model: layout, the
// composed cell pictures, clicks into the selection bytes, shading and the
// DKC buttons, port labels and keyboard scrolling.
#include "plugin/common/wiring_view.h"

#include "platform/core/canvas.h"
#include "tests/plugin/common/wiring_enterprise.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace plugin;
using plugin_testkit::Counts;
using plugin_testkit::describe;
using wiring_test::Enterprise;
using wiring_test::Figure;

namespace {

// Every height box but box 1 is set to "0", so that one box alone decides the height. The width
// stays 999 in all rows, three racks of 333, because it depends on the last rack that holds a unit
// and not on the ten racks that can be shown.
TEST(WiringViewLayout, DiagramSizeFromTheTallestShownRackAndTheLastUsedRack)
{
    struct Case {
        const char* heights;
        int width, height;
    };
    // The height is 65 per two units, plus 33 for an odd unit, plus 5. "42" gives 21 * 65 + 5 =
    // 1370, "43" gives 1365 + 33 + 5 = 1403, and an empty box counts as zero units and leaves the
    // bare 5.
    const Case cases[] = {
        {"42", 999, 1370}, {"43", 999, 1403}, {"", 999, 5}, {"7", 999, 65 * 3 + 33 + 5}, {"2", 999, 70},
    };
    for (const Case& c : cases) {
        Enterprise e;
        e.bench.physical.heights.fill("0");
        e.bench.physical.heights[1] = c.heights;
        Figure f(e.bench.model);
        EXPECT_EQ(f.view->GetDiagramSize(), (platform::Size{c.width, c.height})) << "height box '" << c.heights << "'";
        // The base line lies 2 above the bottom edge, and the cells are placed upwards from it.
        EXPECT_EQ(f.view->GetBaseLine(), c.height - 2);
        EXPECT_EQ(f.view->GetShownRackCount(), 10);
    }
}

// The test recomputes each cell's rectangle from the unit's rack, position and picture size, and
// keeps the smallest top it meets to check the used height at the end.
TEST(WiringViewLayout, CellsStandOnTheBaseLineByTheirUnitsAndTheUsedHeightReachesTheTopmost)
{
    Enterprise e;
    Figure f(e.bench.model);
    const int base = f.view->GetBaseLine();
    int topmost = base;
    for (const auto& u : *e.bench.model.m_pUnitList) {
        const CUnitStatic& cell = f.cellOf(*u);
        ASSERT_NE(cell.m_pUnit, nullptr);
        // Two half boxes are two units in the list but one cell: m_pUnit is the first half and
        // m_pUnit2 the second. The rectangle is checked only once, for the first half, as the
        // other has no cell of its own.
        if (cell.m_pUnit != u.get()) {
            EXPECT_EQ(cell.m_pUnit2, u.get()) << "the second half shares its first half's cell";
            continue;
        }
        // Two units are 65 high, and a single odd one adds 32 here, not the 33 that the diagram
        // height uses. With the base line at 1368, a picture 100 high at position 3 has its top at
        // 1368 - 65 - 32 - 100 - 1 = 1170.
        const int expectTop = base - 65 * (u->m_UPos / 2) - 32 * (u->m_UPos % 2) - cell.m_Image.height() - 1;
        EXPECT_EQ(cell.m_Rect,
                  (platform::Rect{333 * u->m_Rack + 2, expectTop, cell.m_Image.width(), cell.m_Image.height()}))
            << plugin_testkit::describe(*u);
        // The id packs rack and slot above 0x4000, with 256 ids per rack: rack 1, slot 4 is
        // 0x4104. The slot must therefore stay below 256.
        EXPECT_EQ(cell.m_nId, 0x4000 + 256 * u->m_Rack + u->m_Slot);
        topmost = std::min(topmost, expectTop);
    }
    // The used height runs from the bottom edge of the diagram up to the highest cell, plus a
    // margin of 2. A topmost edge at 1170 gives 1370 - 1170 + 2 = 202.
    EXPECT_EQ(f.view->GetUsedHeight(), 1370 - topmost + 2);
    EXPECT_EQ(f.view->GetKvnCellCount(), 2);
    EXPECT_EQ(e.bench.model.m_Selected.kind, SelectedUnit::Kind::None);
}

// Each added unit breaks one limit of the figure and sits in a rack from 5 upwards. A cell filled
// by mistake, or a diagram wider than three racks, would therefore show that the unit was let in.
TEST(WiringViewLayout, UnitsOutsideTheFigureGetNoCellAndDoNotWidenIt)
{
    Enterprise e;
    auto& list = *e.bench.model.m_pUnitList;
    // The new unit is a full copy of the first one in the list, so whatever the edit leaves alone
    // stays valid and only the edited fields can keep the unit out.
    const auto add = [&](auto&& edit) {
        auto u = std::make_unique<CConstData>(*list.front());
        edit(*u);
        list.push_back(std::move(u));
    };
    add([](CConstData& u) { u.m_Rack = 10, u.m_Slot = 0; });                       // past the racks
    add([](CConstData& u) { u.m_Rack = 5, u.m_Slot = 27; });                       // past the slots
    add([](CConstData& u) { u.m_Rack = 6, u.m_Number = 6; });                      // a fourth pair
    add([](CConstData& u) { u.m_Rack = 7, u.m_Type = TYPE_KVN, u.m_Number = 2; }); // a third hub box
    // The pointer refers to the unit itself, not to its place in the list. It stays valid while
    // addBox pushes further units, because moving a unique_ptr does not move the object it owns.
    // With no break in the loop, the last drive box is the one taken.
    const CConstData* box = nullptr;
    for (const auto& u : list)
        if (u->isDriveBox()) box = u.get();
    const auto addBox = [&](auto&& edit) {
        auto u = std::make_unique<CConstData>(*box);
        edit(*u);
        list.push_back(std::move(u));
    };
    addBox([](CConstData& u) { u.m_Rack = 8, u.m_Slot = 0, u.m_Path = 8, u.m_Link = 0; });  // past the paths
    addBox([](CConstData& u) { u.m_Rack = 9, u.m_Slot = 0, u.m_Depth = 8, u.m_Link = 0; }); // past the depths
    Figure f(e.bench.model);
    EXPECT_EQ(f.view->GetDiagramSize().w, 999);
    // Racks 3 to 9 must be empty over all 27 slots. The unit in rack 10 has no cell that could be
    // asked for, so the unchanged width has to speak for it.
    for (int r = 3; r < 10; ++r)
        for (int s = 0; s < 27; ++s) EXPECT_EQ(f.view->GetCell(r, s)->m_pUnit, nullptr) << r << "/" << s;
    EXPECT_EQ(f.view->GetWiringStatic().kvns().size(), 2u);
    // Modules and paths can be null where nothing is cabled, so the loop skips the first and
    // counts the second as zero units. The limit of 8 applies to the paths of a module and to the
    // units of a path, which are the two limits the added boxes step over.
    for (const auto& module : f.view->GetWiringStatic().modules()) {
        if (!module) continue;
        EXPECT_LE(module->paths.size(), 8u);
        for (const auto& path : module->paths) EXPECT_LE(path ? path->units.size() : 0u, 8u);
    }
    EXPECT_EQ(f.view->GetWiringStatic().modules().size(), 3u);
}

// The exception leaves the construction of the figure, so the view refuses such a list when it is
// built and not at the first drawing.
TEST(WiringViewLayout, AnUnsupportedDriveBoxTypeRaises)
{
    Enterprise e;
    for (auto& u : *e.bench.model.m_pUnitList)
        if (u->isDriveBox()) u->m_Type = TYPE_KVD;
    EXPECT_THROW(Figure f(e.bench.model), UserException);
}

TEST(WiringViewLayout, ToolTipIsTheCaptionAndSerial)
{
    Enterprise e;
    CConstData& dkc = e.unit(KIND_DKC, 1);
    dkc.m_BoxCode = "4711";
    Figure f(e.bench.model);
    const platform::Point at = f.origin(dkc);
    // The point 3 inside the cell's origin hits the picture. The point {1, 1} hits nothing,
    // because the first rack's cells begin at x = 2, and it must give an empty text.
    EXPECT_EQ(f.view->GetToolTipAt({at.x + 3, at.y + 3}), e.bench.model.GetUnitCaption(dkc) + "/4711");
    EXPECT_EQ(f.view->GetToolTipAt({1, 1}), "");
}

// The point `within` a controller's port cell, in view coordinates.
platform::Point inPortCell(const Figure& f, const CConstData& controller, int ctl, int cell, platform::Point within)
{
    // Three offsets add up: the unit's cell in the view, the port cell in the controller's picture
    // and the point in the port cell. With an origin of {2, 1000}, edges at left 100 and top 40
    // and a point {5, 20}, the result is {107, 1060}. Nothing is clipped, so a negative point
    // reaches the body beside the port cell.
    const platform::Point at = f.origin(controller);
    const pictures::Edges e = f.view->GetBoxPosition(ctl, cell);
    return {at.x + e.left + within.x, at.y + e.top + within.y};
}

std::string bytes(const CConstData& u)
{
    // Four byte values print as 11 characters with their blanks, and the terminator makes 12,
    // which fits the 16.
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", u.m_Select[0], u.m_Select[1], u.m_Select[2], u.m_Select[3]);
    return text;
}

// The part of an image under a rectangle, compared pixel by pixel.
bool samePixels(const platform::Image& a, platform::Point at, const platform::Image& b)
{
    // The second image sets the size of the area compared, and the first is read from the given
    // point on. An empty second image would therefore count as equal.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (a.at(at.x + x, at.y + y) != b.at(x, y)) return false;
    return true;
}

// The two controllers get different CHB kinds in the same slot. If the hit test used the kinds of
// the controller drawn last, the rows for DKC 0 would look for the rectangles of type 4 and miss
// the ports of type 2.
TEST(WiringViewClick, PortsIntoTheFourBytesWithEachDkcsOwnChbKinds)
{
    Enterprise e;
    // Slot 1 (cell 1) of CTL 0: type 2 on DKC 0, type 4 on DKC 1, which is drawn last.
    e.model().m_ChbKinds[0][0][1] = 2;
    e.model().m_ChbKinds[1][0][1] = 4;
    Figure f(e.model());
    CConstData& dkc0 = e.unit(KIND_DKC, 0);
    CConstData& dkc1 = e.unit(KIND_DKC, 1);
    struct Case {
        const char* name;
        CConstData* unit;
        int ctl, cell;
        platform::Point within;
        const char* bytes;
        int button;
    };
    // In a port row, the first byte holds the slot or port in its high digit and the connector in
    // its low one. The second has the CTL in its low digit; the third has 3 for CHB, 2 for LAN or
    // 1 for back-end, then the cell. Back-end port 1 of CTL 1 in cell 3 with connector 0 thus
    // starts 10 71 13. The rows share one view: the two that hit no port still show 11 in the
    // first byte, as the row before left it, so keep their order.
    const Case cases[] = {
        {"type 2, its first port", &dkc0, 0, 1, {16, 18}, "10 70 31 02", 0},
        {"type 2, its second port", &dkc0, 0, 1, {30, 20}, "11 70 31 02", 0},
        {"type 2 has nothing at the left", &dkc0, 0, 1, {5, 20}, "11 60 31 02", 0},
        {"type 4, its third rectangle", &dkc1, 0, 1, {5, 20}, "10 70 31 04", 0},
        {"type 4, its fourth rectangle", &dkc1, 0, 1, {40, 20}, "11 70 31 04", 0},
        {"back-end port 1 of CTL 1, connector 0", &dkc0, 1, 3, {20, 20}, "10 71 13 04", 0},
        {"back-end port 0 of CTL 0, connector 1", &dkc1, 0, 7, {30, 20}, "01 70 17 03", 0},
        {"LAN port 1, connector 1", &dkc1, 0, 2, {30, 20}, "11 70 22 03", 0},
        {"the body between the cells", &dkc1, 0, 2, {-20, 10}, "11 00 02 03", BUTTON_DKC_0 + 16},
    };
    for (const Case& c : cases) {
        // Emptying the record first lets the comparison below prove that one click sends exactly
        // one button: 0 for a click in a port cell, or the DKC's own button for the body, 16 ids
        // apart per DKC.
        f.link.buttons.clear();
        f.view->OnLButtonUp(inPortCell(f, *c.unit, c.ctl, c.cell, c.within));
        EXPECT_EQ(bytes(*c.unit), c.bytes) << c.name;
        EXPECT_EQ(f.link.buttons, std::vector<int>{c.button}) << c.name;
        EXPECT_EQ(e.model().m_Selected.unit, c.unit) << c.name;
    }
    EXPECT_GT(f.link.repaints, 0);
}

// One figure serves all rows. Each row makes its selection and then reads the state of one other
// cell, so a selection must replace the shading of the row before it completely.
TEST(WiringViewShading, EveryRowOfTheTable)
{
    Enterprise e(wiring_test::TWO_PAIRS);
    Figure f(e.model());
    CConstData& dkc0 = e.unit(KIND_DKC, 0);
    const CConstData& dkc1 = e.unit(KIND_DKC, 1);
    const CConstData& dkc2 = e.unit(KIND_DKC, 2);
    const CConstData& hub0 = e.unit(KIND_KVN, 0);
    const CConstData& hub1 = e.unit(KIND_KVN, 1);
    const auto click = [&](const CConstData& u, platform::Point within = {1, 1}) {
        const platform::Point at = f.origin(u);
        f.view->OnLButtonUp({at.x + within.x, at.y + within.y});
    };
    const auto port = [&](int ctl, int cell, platform::Point within) {
        f.view->OnLButtonUp(inPortCell(f, dkc0, ctl, cell, within));
    };
    // The port's anchor is relative to the hub box picture, and the click helper adds the origin
    // of hub box 0, so these rows always press a port of that box.
    const auto hubPort = [&](int side, int p) {
        const pictures::Anchored a = f.view->GetLineRect(side).ports[p];
        click(hub0, {a.x, a.y});
    };
    // The CHB rows click at {30, 20} in slot 0 of CTL 0 and need a port there. With a port
    // selected the partner DKC 1 stays at 255, while a click on the controller's body drops it to
    // 80.
    e.model().m_ChbKinds[0][0][0] = 1;
    // A row is named after the kind of unit being shaded, then the kind selected. In "box / hub
    // box" the hub box is clicked and the drive box is looked at. 255 is the state of a unit that
    // takes part in the selection, 80 that of one that does not.
    struct Case {
        const char* row;
        std::function<void()> select;
        const CConstData* other;
        std::uint16_t shade;
    };
    // The back-end rows press cell 7 of DKC 0, its back-end port 0. Pressing connector 1 lights
    // path 2 and leaves path 0 at 80. Pressing the port beside its connectors lights path 2 as
    // well, but not path 4, which hangs on another port, nor path 1, which belongs to DKC 1. With
    // no port chosen, even path 6 is lit and the odd path 7 is not.
    const Case cases[] = {
        {"controller / box at depth 0, same pair", [&] { click(e.box(0, 0, 0)); }, &dkc1, 255},
        {"controller / box at depth 0, other pair", [&] { click(e.box(0, 0, 0)); }, &dkc2, 80},
        {"controller / box deeper", [&] { click(e.box(0, 0, 1)); }, &dkc1, 80},
        {"controller / CHB port, same pair",
         [&] {
             port(0, 0, {30, 20});
         },
         &dkc1, 255},
        {"controller / CHB port, other pair",
         [&] {
             port(0, 0, {30, 20});
         },
         &dkc2, 80},
        {"controller / hub box, no hub port",
         [&] {
             click(hub0, {80, 5});
         },
         &dkc2, 255},
        {"controller / hub port of its DKC", [&] { hubPort(0, 5); }, &dkc2, 255},
        {"controller / hub port of another DKC", [&] { hubPort(0, 5); }, &dkc1, 80},
        {"controller / controller, no port",
         [&] {
             click(dkc0, {2, 60});
         },
         &dkc1, 80},
        {"controller / back-end port",
         [&] {
             port(0, 7, {3, 3});
         },
         &dkc1, 80},
        {"box / another pair", [&] { click(dkc2); }, &e.box(0, 1, 0), 80},
        {"box / neighbour on its path", [&] { click(e.box(0, 0, 0)); }, &e.box(0, 0, 1), 255},
        {"box / neighbour on another path", [&] { click(e.box(0, 0, 0)); }, &e.box(0, 1, 1), 80},
        {"box / same depth and domain", [&] { click(e.box(0, 0, 0)); }, &e.box(0, 5, 0), 0x0780},
        {"box / hub box", [&] { click(hub1); }, &e.box(0, 0, 0), 80},
        {"box / back-end connector, its path",
         [&] {
             port(0, 7, {30, 20});
         },
         &e.box(0, 2, 1), 255},
        {"box / back-end connector, another path",
         [&] {
             port(0, 7, {30, 20});
         },
         &e.box(0, 0, 0), 80},
        {"box / back-end port, its port",
         [&] {
             port(0, 7, {3, 3});
         },
         &e.box(0, 2, 0), 255},
        {"box / back-end port, another port",
         [&] {
             port(0, 7, {3, 3});
         },
         &e.box(0, 4, 0), 80},
        {"box / back-end port, another DKC",
         [&] {
             port(0, 7, {3, 3});
         },
         &e.box(0, 1, 0), 80},
        {"box / controller without a port, its DKC",
         [&] {
             click(dkc0, {2, 60});
         },
         &e.box(0, 6, 1), 255},
        {"box / controller without a port, another DKC",
         [&] {
             click(dkc0, {2, 60});
         },
         &e.box(0, 7, 1), 80},
        {"box / LAN port",
         [&] {
             port(0, 6, {20, 20});
         },
         &e.box(0, 0, 0), 80},
        {"hub box / its LAN port",
         [&] {
             port(0, 2, {20, 20});
         },
         &hub1, 255},
        {"hub box / another LAN port",
         [&] {
             port(0, 2, {20, 20});
         },
         &hub0, 80},
        {"hub box / a back-end port",
         [&] {
             port(0, 7, {3, 3});
         },
         &hub0, 80},
        {"hub box / controller without a port",
         [&] {
             click(dkc0, {2, 60});
         },
         &hub0, 255},
        {"hub box / a box", [&] { click(e.box(0, 0, 0)); }, &hub0, 80},
        {"hub box / another hub box", [&] { click(hub1); }, &hub0, 80},
        {"the clicked box", [&] { click(e.box(0, 3, 1)); }, &e.box(0, 3, 1), 0x40FF},
        {"the clicked controller",
         [&] {
             click(dkc0, {2, 60});
         },
         &dkc0, 255},
    };
    // The select functions hold references to the locals above and run only here, so the clicks
    // happen in table order and not while the table is built.
    for (const Case& c : cases) {
        c.select();
        EXPECT_EQ(f.cellOf(*c.other).m_nState, c.shade) << c.row;
    }
}

// The cell shows two units on different DKCs, so its shade has to be worked out from both. Judging
// only the unit in m_pUnit would leave the cell at 80 whenever DKC 3 or its port is selected.
TEST(WiringViewShading, TwoHalfBoxesCountBothHalves)
{
    Enterprise e(wiring_test::TWO_PAIRS);
    Figure f(e.model());
    const CConstData& dkc3 = e.unit(KIND_DKC, 3);
    const CConstData& kvh = e.box(1, 2, 0); // half 0 of DKC 2, its half 1 on path 3 of DKC 3
    f.view->OnLButtonUp(f.origin(dkc3));
    EXPECT_EQ(f.cellOf(kvh).m_nState, 255) << "hangs on DKC 3 through its other half";
    // The box clicked here is at the same depth and in the same domain but on another path, which
    // gives the state 0x0780, as for the whole boxes in the table test.
    f.view->OnLButtonUp(f.origin(e.box(1, 0, 0)));
    EXPECT_EQ(f.cellOf(kvh).m_nState, 0x0780);
    EXPECT_EQ(f.cellOf(e.box(1, 0, 0)).m_pUnit2, &e.box(1, 1, 0));

    // DKC 3's back-end port 0 (cell 7) cables the half on path 3: the cell takes part.
    const CConstData& half1 = e.box(1, 3, 0);
    f.view->OnLButtonUp(inPortCell(f, dkc3, 0, 7, {3, 3}));
    EXPECT_EQ(f.cellOf(kvh).m_nState, 255) << "DKC and port of its other half";
    wiring_test::CableCanvas canvas;
    f.view->OnDraw(canvas);
    // The cable must end at the connector of half 1, although the cell is found through half 0.
    // Exactly one end is wanted, so a cable drawn once for each half would fail too.
    EXPECT_EQ(canvas.endingAt(*f.view->GetBoxConnectorPoint(half1, 0, false)).size(), 1u);
    // Cell 3 is back-end port 1, whose paths include neither half, so this click also proves that
    // the 255 from the port before is taken back.
    f.view->OnLButtonUp(inPortCell(f, dkc3, 0, 3, {3, 3}));
    EXPECT_EQ(f.cellOf(kvh).m_nState, 80) << "back-end port 1";
}

// Buttons go through the same selection as clicks: DKC 0 lights itself, the hub box and its own
// path 0, while its partner, the other pair and path 1 go to 80.
TEST(WiringViewShading, DkcButtonsAndAllDkcs)
{
    Enterprise e(wiring_test::TWO_PAIRS);
    Figure f(e.model());
    f.view->SelectDkc(0);
    EXPECT_EQ(e.model().m_Selected.unit, &e.unit(KIND_DKC, 0));
    const std::pair<const CConstData*, std::uint16_t> want[] = {
        {&e.unit(KIND_DKC, 0), 255}, {&e.unit(KIND_DKC, 1), 80}, {&e.unit(KIND_DKC, 2), 80},
        {&e.unit(KIND_KVN, 0), 255}, {&e.box(0, 0, 1), 255},     {&e.box(0, 1, 1), 80},
        {&e.box(1, 0, 0), 80},
    };
    for (const auto& [unit, shade] : want) EXPECT_EQ(f.cellOf(*unit).m_nState, shade) << describe(*unit);
    // The two pairs hold DKCs 0 to 3, so number 5 matches nothing and everything checked drops to
    // 80. Selecting all DKCs is the way back: it clears the selection and restores 255 in every
    // cell.
    f.view->SelectDkc(5);
    EXPECT_EQ(f.cellOf(e.unit(KIND_KVN, 0)).m_nState, 80) << "no such DKC";
    f.view->SelectAllDkcs();
    EXPECT_EQ(e.model().m_Selected.kind, SelectedUnit::Kind::None);
    for (const auto& u : *e.model().m_pUnitList) EXPECT_EQ(f.cellOf(*u).m_nState, 255);
}

// In the 2CTL form each DKC of the pair uses only the CTL of its own number, so DKC 0 keeps CTL 0
// and DKC 1 keeps CTL 1. The loop checks both sides, because a picture left wholly blank would
// pass the idle half alone.
TEST(WiringViewPictures, PortsComposedOnceWithTheirLabelsAndTwoCtlBlanksTheIdleCtl)
{
    Enterprise e({}, 1);
    Figure f(e.model());
    LoadedImage blank;
    CImageTool::LoadPngResource(blank, PNG_BLANK_CELL);
    for (int dkc = 0; dkc < 2; ++dkc) {
        const CUnitStatic& cell = f.cellOf(e.unit(KIND_DKC, dkc));
        for (int c = 0; c < 8; ++c) {
            const pictures::Edges idle = f.view->GetBoxPosition(1 - dkc, c);
            EXPECT_TRUE(samePixels(cell.m_Image, {idle.left, idle.top}, blank.pixels)) << dkc << "/" << c;
            const pictures::Edges used = f.view->GetBoxPosition(dkc, c);
            EXPECT_FALSE(samePixels(cell.m_Image, {used.left, used.top}, blank.pixels)) << dkc << "/" << c;
        }
    }
    // The back-end port 0 of DKC 1's CTL 1: the port, its label, the DKC number and the cell's name.
    CUnitStatic expected;
    // The steps must follow the order in which the view composes the cell, since later pictures
    // cover earlier ones. The port comes first and opaque to fill the whole area, and the rest are
    // laid over it with their own key colour. The last id is 16 for CTL 1 plus 7 for the cell.
    expected.m_Image = platform::Image(51, 28);
    expected.DrawImage(PNG_BACK_END + 1, IMAGE_OPAQUE, 0, 0);
    expected.DrawImage(PNG_BACK_END, IMAGE_OWN_KEY, 0, 0);
    expected.DrawImage(PNG_DKC_NUMBER + 1, IMAGE_OWN_KEY, 0, 0);
    expected.DrawImage(PNG_CELL_LABEL + 16 + 7, IMAGE_OWN_KEY, 0, 0);
    const pictures::Edges port = f.view->GetBoxPosition(1, 7);
    EXPECT_TRUE(samePixels(f.cellOf(e.unit(KIND_DKC, 1)).m_Image, {port.left, port.top}, expected.m_Image));

    const CConstData& dkc0 = e.unit(KIND_DKC, 0);
    // The point would hit a connector on a working CTL. Here the kind digit of the third byte must
    // stay 0 and the click must count as one on the body, which presses the DKC's button.
    f.view->OnLButtonUp(inPortCell(f, dkc0, 1, 7, {30, 20}));
    EXPECT_EQ(dkc0.m_Select[2] >> 4, 0) << "an idle CTL has no ports";
    EXPECT_EQ(f.link.buttons.back(), BUTTON_DKC_0);
}

TEST(WiringViewPictures, ChbPortLabelsAreWrittenIntoTheirRectangles)
{
    Enterprise e;
    e.model().m_ChbKinds[0][1][2] = 1; // slot 2 of CTL 1: cell 4
    e.model().m_ChbKinds[0][1][3] = 4; // slot 3: cell 5
    Figure f(e.model());
    const CUnitStatic& cell = f.cellOf(e.unit(KIND_DKC, 0));
    // The helper counts the pixels of exactly the label's ink inside a port's rectangle, which is
    // relative to the port cell, with right and bottom excluded. It proves that something was
    // written there, not what the text says.
    const auto textIn = [&](int c, pictures::Edges r, platform::Rgb ink) {
        const pictures::Edges at = f.view->GetBoxPosition(1, c);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += cell.m_Image.at(at.left + x, at.top + y).rgb() == ink;
        return n;
    };
    // Type 1 carries a label in all four rectangles. Type 4 has its ports in rectangles 2 and 3,
    // so rectangle 0 must hold no label ink; labels counted from rectangle 0 would fail here.
    for (int p = 0; p < 4; ++p)
        EXPECT_GT(textIn(4, f.view->GetPortRect3(1, p).rect, {0xFB, 0xFB, 0xFB}), 0) << "type 1 port " << p;
    EXPECT_GT(textIn(5, f.view->GetPortRect3(4, 2).rect, {0xDD, 0xDF, 0xDF}), 0) << "type 4 labels from rectangle 2";
    EXPECT_GT(textIn(5, f.view->GetPortRect3(4, 3).rect, {0xDD, 0xDF, 0xDF}), 0);
    EXPECT_EQ(textIn(5, f.view->GetPortRect3(4, 0).rect, {0xDD, 0xDF, 0xDF}), 0);
}

// The tables give coordinates and the pictures are separate resources, so either can change
// without the other. Each place is probed for the dark port colour, which ties the two together.
TEST(WiringViewPictures, ConnectorPlacesOfTheTablesAreMarkedOnThePictures)
{
    const platform::Rgb portInk{0x20, 0x22, 0x24};
    for (int type = 0; type < 10; ++type) {
        LoadedImage box;
        if (findPngResource(PNG_KVB + type) == nullptr) continue;
        CImageTool::LoadPngResource(box, PNG_KVB + type);
        int marks = 0;
        for (const auto& side : pictures::BOX_CONNECTORS[type])
            for (const pictures::BoxConnector& k : side) {
                // An entry with both x values at 0 stands for a connector the box does not have
                // and is skipped, as is a type without a picture. The count of marks below keeps a
                // table of nothing but empty entries from passing.
                if (k.inX == 0 && k.outX == 0) continue;
                EXPECT_EQ(box.pixels.at(k.inX, k.inY).rgb(), portInk) << "type " << type << " in " << k.inX;
                EXPECT_EQ(box.pixels.at(k.outX, k.outY).rgb(), portInk) << "type " << type << " out " << k.outX;
                ++marks;
            }
        EXPECT_GT(marks, 1) << "type " << type << ": both sides are cabled";
    }
    LoadedImage hub;
    CImageTool::LoadPngResource(hub, PNG_KVN);
    for (const pictures::HubSide& side : pictures::HUB_LINE)
        for (const pictures::Anchored& port : side.ports) EXPECT_EQ(hub.pixels.at(port.x, port.y).rgb(), portInk);
    for (const int id : {PNG_BACK_END + 1, 13217}) {
        LoadedImage port;
        CImageTool::LoadPngResource(port, id);
        // The two port pictures have their connectors in different places, so each id must be
        // checked against its own table.
        const auto& table = id == 13217 ? pictures::TWO_U_BACK_END_CONNECTORS : pictures::PORT_CONNECTORS;
        for (const pictures::Anchored& k : table) EXPECT_EQ(port.pixels.at(k.x, k.y).rgb(), portInk) << id;
    }
    for (int type = 1; type <= 4; ++type) {
        LoadedImage mark;
        CImageTool::LoadPngResource(mark, PNG_CHB_MARK + type);
        // Types with fewer than four ports leave rectangles without width, which have no picture
        // to probe. The point 2 inside the corner lies clear of the rectangle's edge.
        for (const pictures::Anchored& p : pictures::CHB_PORT_RECTS[type])
            if (p.rect.right > p.rect.left) {
                EXPECT_EQ(mark.pixels.at(p.rect.left + 2, p.rect.top + 2).rgb(), portInk) << "CHB type " << type;
            }
    }
}

TEST(WiringViewLabels, EnterprisePortLabels)
{
    Enterprise e;
    Figure f(e.model());
    struct Case {
        int dkc, ctl, slot, port;
        const char* label;
    };
    // The number is 2 * port + 1, plus 1 for an odd DKC: DKC 1 with port 1 gives 4. The third pair
    // has letters in its place, B for 3 and G for 8. The last letter moves on with 2 * slot + CTL,
    // so slot 3 of CTL 1 is the eighth, H, for DKC 5. A DKC from 6 up, a slot of -1 or a port of 4
    // gives an empty label.
    const Case cases[] = {
        {0, 0, 0, 0, "1A"},    {0, 0, 0, 3, "7A"}, {0, 1, 0, 0, "1B"}, {1, 0, 0, 1, "4A"}, {3, 0, 1, 0, "2L"},
        {3, 1, 1, 3, "8M"},    {2, 0, 3, 2, "5Q"}, {4, 1, 0, 1, "BB"}, {5, 1, 3, 3, "GH"}, {6, 0, 0, 0, ""},
        {0x7FFF, 0, 0, 0, ""}, {0, 0, -1, 0, ""},  {5, 1, 3, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.view->GetPortLabel(c.dkc, c.ctl, c.slot, c.port), c.label)
            << c.dkc << "/" << c.ctl << "/" << c.slot << "/" << c.port;
    // The flag changes after the figure was built, so labels must be worked out from the model at
    // each call. DKC 1 then gives 2A for either CTL, while the even DKC 0 keeps its B.
    e.model().m_b2Ctl = 1;
    EXPECT_EQ(f.view->GetPortLabel(1, 1, 0, 0), "2A") << "an odd DKC of a 2CTL pair labels as CTL 0";
    EXPECT_EQ(f.view->GetPortLabel(0, 1, 0, 0), "1B");
}

TEST(WiringViewScroll, PagesAndLinesOnlyAlongExistingBars)
{
    struct Case {
        int key;
        bool alt;
        platform::Point from;
        platform::Size range;
        bool h, v;
        platform::Point to;
    };
    // A page is a tenth of the range and a line a hundredth: a range of 500 moves by 50 or 5. Alt
    // turns the page keys sideways, so 10 becomes 210 in a range of 2000. Results are held between
    // 0 and the range, as 499 going to 500 shows. A key whose bar is absent moves nothing, even if
    // the range is not zero.
    const Case cases[] = {
        {KEY_PAGE_DOWN, false, {0, 0}, {0, 100}, false, true, {0, 10}},
        {KEY_PAGE_DOWN, false, {0, 0}, {0, 500}, false, true, {0, 50}},
        {KEY_PAGE_UP, false, {0, 30}, {0, 500}, false, true, {0, 0}},
        {KEY_PAGE_DOWN, true, {10, 0}, {2000, 500}, true, true, {210, 0}},
        {KEY_PAGE_UP, true, {10, 0}, {2000, 500}, true, true, {0, 0}},
        {KEY_DOWN, false, {0, 0}, {0, 500}, false, true, {0, 5}},
        {KEY_UP, false, {0, 3}, {0, 500}, false, true, {0, 0}},
        {KEY_RIGHT, false, {0, 0}, {2000, 0}, true, false, {20, 0}},
        {KEY_LEFT, false, {20, 0}, {2000, 0}, true, false, {0, 0}},
        {KEY_DOWN, false, {0, 0}, {0, 100}, false, true, {0, 1}},
        {KEY_DOWN, false, {0, 499}, {0, 500}, false, true, {0, 500}},
        {KEY_RIGHT, false, {0, 0}, {2000, 500}, false, true, {0, 0}},
        {KEY_PAGE_DOWN, false, {0, 0}, {2000, 500}, true, false, {0, 0}},
        {'A', false, {7, 7}, {2000, 500}, true, true, {7, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollByKey(c.key, c.alt, c.from, c.range, c.h, c.v), c.to)
            << "key " << c.key << (c.alt ? " alt" : "") << " from " << c.from.x << "," << c.from.y;
}

} // namespace
