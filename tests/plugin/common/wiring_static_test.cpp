// The cable drawing over the enterprise model: the full drawing's totals,
// pens, the 2CTL sides, the selections' cable sets, the CHB partner marks,
// the paint order, and a model that painting leaves alone.
#include "plugin/common/wiring_static.h"

#include "plugin/common/wiring_view.h"
#include "tests/plugin/common/wiring_enterprise.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plugin;
using platform::PenStyle;
using platform::Point;
using platform::Rgb;
using wiring_test::CableCanvas;
using wiring_test::Enterprise;
using wiring_test::Figure;
using wiring_test::TWO_PAIRS;

namespace {

// The point `within` a controller's port cell, in view coordinates.
Point inPortCell(const Figure& f, const CConstData& controller, int ctl, int cell, Point within)
{
    // The three terms nest: the controller's origin in the view, the cell's edges relative to that
    // origin, then the offset inside the cell. The sum serves as a click point and, with {0, 0},
    // as the cell corner that drawn rectangles are compared with.
    const Point at = f.origin(controller);
    const pictures::Edges e = f.view->GetBoxPosition(ctl, cell);
    return {at.x + e.left + within.x, at.y + e.top + within.y};
}

// Paints the figure and gives back what was drawn.
CableCanvas paint(Figure& f)
{
    // Each call starts from an empty canvas, so operations of an earlier paint do not mix in. The
    // counters in f.link do persist between paints and change only when the view writes them
    // again.
    CableCanvas canvas;
    f.view->OnDraw(canvas);
    return canvas;
}

// The totals follow from the counts. Default: 8 paths x 2 sides = 16 drive-box cables, and 2 hubs
// x 2 sides x 4 ports = 16 hub cables. Two pairs: 8 paths x 2 depths x 2 sides = 32 in pair 0,
// plus 16 in pair 1, make 48; the hubs take 8 cables on each side, 32 in all, and the 16 from pair
// 1 cross between racks.
TEST(WiringStatic, FullDrawingTotalsCountRackToRackOnce)
{
    struct Case {
        const char* name;
        plugin_testkit::Counts counts;
        bool chainAcrossRacks;
        const char* system;
    };
    const Case cases[] = {
        {"default", {}, false, "16/0 16/0"},
        {"two pairs", TWO_PAIRS, false, "48/0 32/16"},
        {"two pairs, a chain across racks", TWO_PAIRS, true, "48/2 32/16"},
    };
    for (const Case& c : cases) {
        Enterprise e(c.counts);
        if (c.chainAcrossRacks) {
            // Moving one depth-1 box to rack 1 makes its chain cable cross racks on both sides,
            // hence 48/2. The total stays 48 because the second figure is a part of the first, not
            // an addition. The move must precede the Figure, whose constructor lays the model out.
            CConstData& second = e.box(0, 0, 1);
            second.m_Rack = 1, second.m_Slot = 10;
        }
        Figure f(e.model());
        CableCanvas canvas = paint(f);
        EXPECT_EQ(f.link.system(), c.system) << c.name;
        // A counter that was never written reads "-", so zeros here prove that the view really set
        // them.
        EXPECT_EQ(f.link.selected(), "0/0 0/0") << c.name << ": Selected Parts is written with nothing selected";
        for (const auto& cable : canvas.cables)
            EXPECT_EQ(cable.pen.style, PenStyle::dot) << c.name << ": the full drawing is dotted";
    }
}

// A drive-box pen index is 8 x side + 2 x port + m_Ctl, with 32 added when selected; hub cables
// start 16 higher. So 41 = 32 + 8 + 1 is a selected drive-box cable on side 1, and 59 = 32 + 16 +
// 8 + 2 + 1 a selected hub cable. Valid indices are 0 to 63, and 64 and -1 probe both ends.
TEST(WiringStatic, PensAreEightSidePlusTwoPortPlusCtlAndSolidWhenSelected)
{
    Enterprise e;
    Figure f(e.model());
    const CWiringStatic& s = f.view->GetWiringStatic();
    EXPECT_EQ(s.penAt(0), (WiringPen{{0xEE, 0x1B, 0x24}, 1, PenStyle::dot}));
    EXPECT_EQ(s.penAt(4), (WiringPen{{0, 0, 0}, 1, PenStyle::dot}));
    EXPECT_EQ(s.penAt(32 + 9), (WiringPen{{0x08, 0x50, 0xA4}, 3, PenStyle::solid}));
    EXPECT_EQ(s.penAt(32 + 27), (WiringPen{{0xFF, 0x33, 0xCC}, 3, PenStyle::solid}));
    EXPECT_EQ(s.penAt(64), (WiringPen{{0, 0, 0}, 1, PenStyle::solid})) << "outside the pens: 1-pixel black";
    EXPECT_EQ(s.penAt(-1), (WiringPen{{0, 0, 0}, 1, PenStyle::solid}));

    // Mode 0 paints the full drawing and mode 1 the selection of DKC 0, so `32 * mode` moves the
    // expected index from the dotted pens to the solid ones.
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 1) f.view->SelectDkc(0);
        const CableCanvas canvas = paint(f);
        for (int path = 0; path < 8; ++path) {
            const CConstData& box = e.box(0, path, 0);
            // A drive box's m_Number is its DKC, and with DKC 0 selected the boxes of DKC 1 have
            // no cable to look up.
            if (mode == 1 && box.m_Number != 0) continue;
            for (int side = 0; side < 2; ++side) {
                // Cables run from the controller to the box, so the box connector is the `to` end,
                // matched to the exact pixel. The size is asserted first because drawn[0] would be
                // out of range on an empty result.
                const auto drawn = canvas.endingAt(*f.view->GetBoxConnectorPoint(box, side, false));
                ASSERT_EQ(drawn.size(), 1u) << "path " << path << " side " << side;
                EXPECT_EQ(drawn[0].pen, s.penAt(32 * mode + 8 * side + 2 * box.m_Port + box.m_Ctl))
                    << "path " << path << " side " << side << " mode " << mode;
            }
        }
        // Hub port 2 DKC + CTL of side c takes the cable of connector c.
        const CConstData& hub = e.unit(KIND_KVN, 1);
        const Point hubAt = f.origin(hub);
        const pictures::Anchored port = f.view->GetLineRect(1).ports[2 * 1 + 0];
        const auto drawn = canvas.endingAt({hubAt.x + port.x, hubAt.y + port.y});
        // This cable belongs to DKC 1, so it disappears once DKC 0 is selected, and its pen, 16 +
        // 8 + 0 + 1 = 25, can be checked in the full drawing only.
        ASSERT_EQ(drawn.size(), mode == 0 ? 1u : 0u) << "DKC 1 CTL 0 to hub 1, side 1";
        if (mode == 0) {
            EXPECT_EQ(drawn[0].pen, s.penAt(16 + 8 * 1 + 2 * 0 + 1));
        }
    }
}

// With m_b2Ctl set, each controller cables one CTL instead of two, which halves the default 16 and
// 16 to 8 and 8. DKC 0 uses CTL 0 and DKC 1 uses CTL 1.
TEST(WiringStatic, TwoCtlCablesOneSidePerController)
{
    Enterprise e({}, 1);
    Figure f(e.model());
    const CableCanvas canvas = paint(f);
    EXPECT_EQ(f.link.system(), "8/0 8/0");
    for (int dkc = 0; dkc < 2; ++dkc) {
        const CConstData& controller = e.unit(KIND_DKC, dkc);
        const Point at = f.origin(controller);
        for (const auto& cable : canvas.cables) {
            // A cable belongs to this controller when its start lies in the controller's 329 x 129
            // area; the others are checked in the other round of the loop or are not its own.
            if (cable.from.x < at.x || cable.from.x >= at.x + 329 || cable.from.y < at.y || cable.from.y >= at.y + 129)
                continue;
            // CTL 1 occupies the upper half of the picture, so a start less than 64 pixels below
            // the top is a CTL 1 cable.
            const bool ctl1Half = cable.from.y < at.y + 64;
            EXPECT_EQ(ctl1Half, dkc == 1) << "DKC " << dkc << " cables only its own CTL";
        }
    }
}

// Back-end ports are 0 and 1, so port 2 drops the box's back-end cable on both sides: 48 - 2 = 46.
// The chain cable to the next box is still drawn and takes its pen from the upstream box's port: 8
// x 0 + 2 x 2 + 0 = 4.
TEST(WiringStatic, BackEndPortAtOrAboveTheCountDrawsNoCableAndABadPenIsThinBlack)
{
    Enterprise e(TWO_PAIRS);
    CConstData& first = e.box(0, 0, 0);
    first.m_Port = 2;
    Figure f(e.model());
    CableCanvas canvas = paint(f);
    EXPECT_EQ(f.link.system(), "46/0 32/16") << "no back-end cable on either side";
    const auto chain = canvas.endingAt(*f.view->GetBoxConnectorPoint(e.box(0, 0, 1), 0, false));
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].pen, (WiringPen{{0, 0, 0}, 1, PenStyle::dot})) << "pen 4: a black column";

    // The same Figure is painted again without a new layout, as the pen is chosen while painting.
    // On side 1 the index is now 8 + 2 x 200 = 408, far past 63, so the fallback pen applies.
    first.m_Port = 200;
    canvas = paint(f);
    const auto bad = canvas.endingAt(*f.view->GetBoxConnectorPoint(e.box(0, 0, 1), 1, false));
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].pen, (WiringPen{{0, 0, 0}, 1, PenStyle::solid})) << "a pen index past the pens";
}

// DKC 0 owns half of the default cables, 8 and 8. A back-end port on one CTL has two connectors,
// one cable each, so clicking the port outside its connectors gives 2 and clicking a connector
// gives 1.
TEST(WiringStatic, ControllerSelectionsNarrowByPortConnectorAndVisibleMask)
{
    Enterprise e;
    Figure f(e.model());
    const CConstData& dkc0 = e.unit(KIND_DKC, 0);
    struct Case {
        const char* name;
        Point within; // in CTL 0's cell 7, back-end port 0; none: the DKC button
        bool button;
        int hidden; // visible-mask bit switched off, -1 none
        const char* selected;
    };
    const Case cases[] = {
        {"DKC button", {}, true, -1, "8/0 8/0"},
        {"DKC button without drive-box cables", {}, true, 0, "0/0 8/0"},
        {"DKC button without hub cables", {}, true, 1, "8/0 0/0"},
        {"back-end port, no connector", {3, 3}, false, -1, "2/0 0/0"},
        {"back-end port, connector 1", {30, 20}, false, -1, "1/0 0/0"},
        {"back-end connector with hub cables hidden", {30, 20}, false, 1, "1/0 0/0"},
    };
    for (const Case& c : cases) {
        CWiringStatic& s = f.view->GetWiringStatic();
        // Both bits are set in every round, so a kind of cable hidden by one case is visible again
        // in the next; -1 matches neither bit and shows both.
        s.SetPathVisible(0, c.hidden != 0);
        s.SetPathVisible(1, c.hidden != 1);
        if (c.button)
            f.view->SelectDkc(0);
        else
            f.view->OnLButtonUp(inPortCell(f, dkc0, 0, 7, c.within));
        paint(f);
        EXPECT_EQ(f.link.selected(), c.selected) << c.name;
    }
    // The last case is still in force here: connector 1 is selected and hub cables are hidden,
    // which leaves a single cable to inspect.
    const CableCanvas canvas = paint(f);
    ASSERT_EQ(canvas.cables.size(), 1u);
    EXPECT_EQ(canvas.cables[0].to, *f.view->GetBoxConnectorPoint(e.box(0, 2, 0), 0, false))
        << "connector 1 of port 0 is path 2, side 0";
    EXPECT_EQ(canvas.cables[0].pen, f.view->GetWiringStatic().penAt(32 + 0 + 0 + 1));

    f.view->SelectAllDkcs();
    f.view->GetWiringStatic().SetPathVisible(0, false);
    // Drive-box cables are switched off, yet the full drawing still counts 16 of them: the visible
    // mask narrows selections only. The earlier paints in this test all had a selection, so this
    // one is what fills the System column.
    paint(f);
    EXPECT_EQ(f.link.system(), "16/0 16/0") << "the full drawing shows every cable";
}

TEST(WiringStatic, AHubPortShowsTheCableOfTheCtlThatOwnsIt)
{
    Enterprise e;
    Figure f(e.model());
    const CConstData& hub = e.unit(KIND_KVN, 0);
    const pictures::Anchored port3 = f.view->GetLineRect(1).ports[3]; // 2 x DKC 1 + CTL 1
    const Point at = f.origin(hub);
    // The port's rectangle is the area that takes the click, while its x and y are the point where
    // the cable ends. Both are relative to the hub's origin.
    f.view->OnLButtonUp({at.x + port3.rect.left + 1, at.y + port3.rect.top + 1});
    EXPECT_EQ(hub.m_Select[0], 0x13);
    EXPECT_EQ(hub.m_Select[1], 0x30);
    const CableCanvas canvas = paint(f);
    EXPECT_EQ(f.link.selected(), "0/0 1/0");
    ASSERT_EQ(canvas.cables.size(), 1u);
    EXPECT_EQ(canvas.cables[0].to, (Point{at.x + port3.x, at.y + port3.y}));
    // The index is 32 + 16 + 8 + 2 + 0 = 58, a selected hub cable.
    EXPECT_EQ(canvas.cables[0].pen, f.view->GetWiringStatic().penAt(32 + 16 + 8 * 1 + 2 * 1 + 0));

    // Side 0 has a port for each of 2 DKCs x 2 CTLs, which gives the 4 cables.
    f.view->OnLButtonUp({at.x + 80, at.y + 5}); // side 0, between ports
    paint(f);
    EXPECT_EQ(f.link.selected(), "0/0 4/0") << "a side: every controller CTL on it";
}

// The partner's port cell is inverted whether or not it holds a board, but its connector, label
// and joining line need one. That gives 2 + 1 = 3 inversions without the board and 2 + 2 = 4 with
// it.
TEST(WiringStatic, ChbPartnerPortsAreMarkedAndOnlyWithABoardLabelled)
{
    for (const bool partnerBoard : {false, true}) {
        Enterprise e;
        e.model().m_ChbKinds[0][0][0] = 1;
        e.model().m_ChbKinds[1][0][0] = partnerBoard ? 1 : 0;
        Figure f(e.model());
        const CConstData& dkc0 = e.unit(KIND_DKC, 0);
        // CHB slot 0 is cell 0; port 2 of type 1 lies at x 26-37.
        f.view->OnLButtonUp(inPortCell(f, dkc0, 0, 0, {30, 20}));
        EXPECT_EQ(dkc0.m_Select[0], 0x02);
        EXPECT_EQ(dkc0.m_Select[1], 0x70);
        EXPECT_EQ(dkc0.m_Select[2], 0x30);
        EXPECT_EQ(dkc0.m_Select[3], 1);
        const CableCanvas canvas = paint(f);
        // CableCanvas keeps every drawn line, so the joining lines to the labels appear in
        // `cables` although they are not counted as cables in the dialog.
        EXPECT_TRUE(canvas.cables.size() == (partnerBoard ? 2u : 1u)) << "one joining line per label";
        EXPECT_EQ(canvas.countOf("invert "), partnerBoard ? 4 : 3) << "two port cells and the labelled connectors";
        std::vector<std::string> texts;
        for (const auto& op : canvas.ops())
            if (op.rfind("text ", 0) == 0) texts.push_back(op.substr(op.find('"')));
        const std::vector<std::string> want =
            partnerBoard ? std::vector<std::string>{"\"5A\"", "\"6A\""} : std::vector<std::string>{"\"5A\""};
        EXPECT_EQ(texts, want);
        // Cell 0 is even: the label box stands 5 pixels left of the port cell, level with its top.
        const Point cell = inPortCell(f, dkc0, 0, 0, {0, 0});
        // The box is 25 wide and starts 30 left of the cell, so its right edge is at -30 + 25 =
        // -5.
        EXPECT_EQ(canvas.countOf("fill " + platform::toString(platform::Rect{cell.x - 30, cell.y, 25, 14})), 1);
        EXPECT_EQ(canvas.countOf("fill " + platform::toString(platform::Rect{cell.x - 28, cell.y + 2, 25, 14})), 1)
            << "the shadow, 2 down and 2 towards the cell";
        EXPECT_EQ(f.link.selected(), "0/0 0/0");
    }
}

// m_ChbKinds is indexed by DKC, CTL and slot, so the partner's board is put at [1][1][0] here,
// where the test without 2CTL uses [1][0][0]. The label text "6A" is the same in both.
TEST(WiringStatic, WithTwoCtlTheChbPartnerIsTheOtherDkcsOtherCtl)
{
    Enterprise e({}, 1);
    e.model().m_ChbKinds[0][0][0] = 1;
    e.model().m_ChbKinds[1][1][0] = 1;
    Figure f(e.model());
    const CConstData& dkc0 = e.unit(KIND_DKC, 0);
    const CConstData& dkc1 = e.unit(KIND_DKC, 1);
    f.view->OnLButtonUp(inPortCell(f, dkc0, 0, 0, {30, 20}));
    const CableCanvas canvas = paint(f);
    const Point partnerCell = inPortCell(f, dkc1, 1, 0, {0, 0});
    EXPECT_EQ(canvas.countOf("invert " + platform::toString(platform::Rect{partnerCell.x, partnerCell.y, 51, 28})), 1)
        << "DKC 1's port cell on its own CTL 1";
    std::vector<std::string> texts;
    for (const auto& op : canvas.ops())
        if (op.rfind("text ", 0) == 0) texts.push_back(op.substr(op.find('"')));
    EXPECT_EQ(texts, (std::vector<std::string>{"\"5A\"", "\"6A\""})) << "DKC 1 labels as CTL 0";
}

TEST(WiringStatic, SelectingAMissingDkcDimsEverythingAndDrawsNoCable)
{
    Enterprise e;
    Figure f(e.model());
    paint(f);
    // The full drawing has just filled the counters. Clearing them makes an untouched one read
    // "-", which a repeated equal value could not show.
    f.link.counters.clear();
    f.view->SelectDkc(3);
    EXPECT_EQ(e.model().m_Selected.kind, SelectedUnit::Kind::DkcWithoutController);
    // Dimming is done by the selection itself, so the cell states are checked before the next
    // paint.
    for (const auto& u : *e.model().m_pUnitList) EXPECT_EQ(f.cellOf(*u).m_nState, SHADE_DIMMED);
    const CableCanvas canvas = paint(f);
    EXPECT_TRUE(canvas.cables.empty());
    EXPECT_EQ(f.link.selected(), "0/0 0/0");
    EXPECT_EQ(f.link.system(), "-/- -/-") << "the System column keeps the last full drawing";
}

TEST(WiringStatic, OnePassBackgroundFramesCellsThenCablesUnclipped)
{
    Enterprise e;
    Figure f(e.model());
    f.view->SelectDkc(1);
    const CableCanvas canvas = paint(f);
    const auto& ops = canvas.ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0], "fill 0,0 999x1370 #808080");
    EXPECT_EQ(ops[1], "pen #000000 2 solid");
    // firstImage and firstLine start past the end so that std::min finds the first match. Until an
    // image is met every rectangle counts as a frame; later ones, drawn among or after the
    // pictures, do not.
    std::size_t firstImage = ops.size(), lastImage = 0, firstLine = ops.size(), frames = 0, blended = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].rfind("image ", 0) == 0) firstImage = std::min(firstImage, i), lastImage = i;
        if (ops[i].rfind("line ", 0) == 0) firstLine = std::min(firstLine, i);
        if (ops[i].rfind("rect ", 0) == 0 && i < firstImage) ++frames;
        if (ops[i].find(" blend 80") != std::string::npos) ++blended;
        EXPECT_EQ(ops[i].rfind("clip", 0), std::string::npos) << "cables are not clipped";
    }
    EXPECT_LT(lastImage, firstLine) << "cables over the pictures";
    EXPECT_EQ(frames, 10u) << "a frame per rack of 42 U";
    // The height is 65 x 21 + 4 = 1369, one less than the 1370 of the background.
    EXPECT_EQ(ops[3], "rect 0,0 333x1369") << "from B + 1 - 65 x 21 - 4 down to B + 1";
    EXPECT_EQ(blended, 1u) << "DKC 0 dimmed over the background; every KVH cell holds a half of DKC 1";
}

TEST(WiringStatic, PaintingLeavesTheModelAlone)
{
    Enterprise e(TWO_PAIRS);
    e.model().m_ChbKinds[0][0][0] = 4;
    e.model().m_ChbKinds[1][0][0] = 4;
    Figure f(e.model());
    const CConstData& dkc0 = e.unit(KIND_DKC, 0);
    const CConstData& hub = e.unit(KIND_KVN, 1);
    const Point hubAt = f.origin(hub);
    const std::vector<std::function<void()>> selections = {
        [&] { f.view->SelectAllDkcs(); },
        [&] { f.view->SelectDkc(2); },
        [&] {
            f.view->OnLButtonUp(inPortCell(f, dkc0, 0, 7, {30, 20}));
        },
        [&] {
            f.view->OnLButtonUp(inPortCell(f, dkc0, 0, 6, {20, 20}));
        },
        [&] {
            f.view->OnLButtonUp(inPortCell(f, dkc0, 0, 0, {40, 20}));
        },
        [&] {
            f.view->OnLButtonUp({hubAt.x + 150, hubAt.y + 10});
        },
        [&] { f.view->OnLButtonUp(f.origin(e.box(0, 3, 1))); },
    };
    for (std::size_t i = 0; i < selections.size(); ++i) {
        selections[i]();
        // The snapshot is taken after the selection, because selecting does write to the units'
        // m_Select; only painting must change nothing.
        const std::string before = wiring_test::snapshot(*e.model().m_pUnitList);
        // The selection is held by the model, not by the unit list, so the snapshot does not cover
        // it and it is compared separately.
        const SelectedUnit selected = e.model().m_Selected;
        paint(f);
        paint(f);
        EXPECT_EQ(wiring_test::snapshot(*e.model().m_pUnitList), before) << "selection " << i;
        EXPECT_EQ(e.model().m_Selected.unit, selected.unit) << "selection " << i;
    }
}

// Each cable counts once per side. A depth-1 box has only its chain, 1 x 2 = 2; the depth-0 box
// above it has that chain and its back-end cable, 2 x 2 = 4. Each click replaces the previous
// selection, so the figures do not add up from step to step.
TEST(WiringStatic, ADriveBoxSelectionDrawsItsChainAndBackEndOnBothSides)
{
    Enterprise e(TWO_PAIRS);
    Figure f(e.model());
    f.view->OnLButtonUp(f.origin(e.box(0, 5, 1)));
    paint(f);
    EXPECT_EQ(f.link.selected(), "2/0 0/0") << "the chain to its upstream box";
    f.view->OnLButtonUp(f.origin(e.box(0, 5, 0)));
    paint(f);
    EXPECT_EQ(f.link.selected(), "4/0 0/0") << "chain and back-end";
    // Pair 1 has a single depth, so there is no chain here: two halves x 2 sides give 4 back-end
    // cables.
    f.view->OnLButtonUp(f.origin(e.box(1, 2, 0)));
    paint(f);
    EXPECT_EQ(f.link.selected(), "4/0 0/0") << "both halves of a KVH on their own paths";
}

} // namespace
