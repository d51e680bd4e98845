// The newer family's wiring figures over its real models: layout, the one-DKC
// and 2U pictures, the 2U port tables, labels, sixteen pens and the drive-box
// counters.
#include "plugin/kelda/wiring_kelda_view.h"

#include "plugin/common/wiring_dlg.h"

#include "tests/plugin/common/wiring_test_kit.h"
#include "tests/plugin/kelda/kelda_bench.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

using namespace plugin;
using kelda_test::KeldaBench;
using platform::PenStyle;
using platform::Point;
using plugin_testkit::describe;
using wiring_test::CableCanvas;
using wiring_test::Figure;

namespace {

constexpr int HN = 0x100100, MN = 0x100101, SN = 0x100102, S1N = 0x100103, MH4 = 0x100104;

// Picks the view by code as the dialog test expects the dialog to do: MN and SN share the 2U view,
// S1N has its own, and the default serves HN and MH4. The caller owns the result.
std::unique_ptr<CWiringView> viewFor(int code)
{
    switch (code) {
    case MN:
    case SN: return CreateWiringKELDA2UView();
    case S1N: return CreateWiringKELDAS1View();
    default: return CreateWiringKELDAView();
    }
}

// Each model with a small configuration: HN four KVJ, MN eight KVB in four
// depths, S1N two KVH, MH4 two KVH in domain 0 and six KVB in domain 1.
struct Family {
    // A constructor cannot use the fatal ASSERT macros, so refused counts throw instead. A code
    // without a case leaves built false and throws as well, so a test never goes on with an empty
    // model.
    explicit Family(int code) : bench(code)
    {
        const UnitMapKey dkc(0, 0, TYPE_DKC);
        bool built = false;
        switch (code) {
        case HN: built = bench.build({{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVJ), 4}}); break;
        case MN:
        case SN: built = bench.build({{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVB), 8}}); break;
        case S1N: built = bench.build({{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVH), 2}}); break;
        case MH4:
            built = bench.build({{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVH), 2}, {UnitMapKey(0, 1, TYPE_KVB), 6}});
            break;
        }
        if (!built) throw std::invalid_argument("counts refused");
    }
    CConstCtrl& model() { return *bench.model; }
    CConstData& controller() { return *bench.model->FindController(0); }
    // The result of the lookup is dereferenced unchecked, so ask only for a path and depth that
    // the configuration fills.
    CConstData& box(int path, int depth) { return *bench.model->FindUnitAtPath(0, path, depth); }

    KeldaBench bench;
};

// Draws onto a new canvas, so the result holds the operations of this one draw. The tests also
// call it after a click or selection and before they read the link's counters.
CableCanvas paint(Figure& f)
{
    CableCanvas canvas;
    f.view->OnDraw(canvas);
    return canvas;
}

TEST(KeldaWiring, LayoutOfEveryModel)
{
    struct Case {
        int code;
        const char* height;
        int width, diagramHeight;
        const char* system;
    };
    const Case cases[] = {
        {HN, "42", 999, 1370, "16/0 -/-"}, {MN, "43", 999, 1403, "16/0 -/-"},  {SN, "42", 999, 1370, "16/0 -/-"},
        {S1N, "42", 999, 1370, "8/0 -/-"}, {MH4, "42", 999, 1370, "20/0 -/-"},
    };
    for (const Case& c : cases) {
        Family fam(c.code);
        // Set before the figure is created, since the layout depends on it: the height "43" gives
        // a diagram of 1403 pixels where "42" gives 1370, 33 more.
        fam.bench.physical.heights[0] = c.height;
        Figure f(fam.model(), viewFor(c.code));
        EXPECT_EQ(f.view->GetDiagramSize(), (platform::Size{c.width, c.diagramHeight})) << std::hex << c.code;
        EXPECT_EQ(f.view->GetShownRackCount(), 5);
        EXPECT_EQ(f.view->GetKvnCellCount(), 0);
        paint(f);
        // Each drive-box half counts two cables, one per side. HN's four KVJ make eight halves, so
        // 16; S1N's two KVH make four, so 8; MH4's two KVH and six KVB make 4 + 6 halves, so 20.
        EXPECT_EQ(f.link.system(), c.system) << std::hex << c.code << ": drive-box counters only";
        // Nothing has been clicked yet, so the selected counters must be zero although every cable
        // is drawn.
        EXPECT_EQ(f.link.selected(), "0/0 -/-") << std::hex << c.code;
        // Every unit of the list must have found a cell in the figure, the controller included.
        for (const auto& u : *fam.model().m_pUnitList) EXPECT_NE(f.cellOf(*u).m_pUnit, nullptr) << describe(*u);
    }
}

// Every half of every drive box takes a cable on both sides (the back-end
// cable at depth 0), and "System Total" is the sum of the DKC counters: in
// each model's default configuration and in one built from counts.
TEST(KeldaWiring, EveryDriveBoxHalfIsCabledAndTheCountersAgree)
{
    const UnitMapKey dkc(0, 0, TYPE_DKC);
    const plugin_testkit::Counts twoU = {{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVH), 4}, {UnitMapKey(0, 0, TYPE_KVB), 4}};
    struct Case {
        int code;
        plugin_testkit::Counts counts;
    };
    const Case cases[] = {
        {HN, {{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVJ), 4}}},
        {MN, twoU},
        {SN, twoU},
        {S1N, twoU},
        {MH4, {{dkc, 1}, {UnitMapKey(0, 0, TYPE_KVH), 4}, {UnitMapKey(0, 1, TYPE_KVB), 6}}},
    };
    for (const Case& c : cases)
        for (const bool byDefault : {true, false}) {
            // A new bench for each pass, so the configuration built from counts takes over nothing
            // from the default one.
            KeldaBench bench(c.code);
            if (byDefault) {
                bench.model->m_pUnitList = bench.model->BuildDefault(bench.model->m_UnitMap);
                ASSERT_NE(bench.model->m_pUnitList, nullptr);
            } else {
                ASSERT_TRUE(bench.build(c.counts)) << std::hex << c.code;
            }
            SCOPED_TRACE(::testing::Message()
                         << std::hex << c.code << (byDefault ? " default\n" : " counts\n") << bench.boxes());
            Figure f(*bench.model, viewFor(c.code));
            const CableCanvas canvas = paint(f);
            // Counted straight from the unit list, which holds one entry per half, so the totals
            // below are checked against a number the figure did not supply.
            int halves = 0;
            for (const auto& u : *bench.model->m_pUnitList) {
                if (!u->isDriveBox()) continue;
                ++halves;
                // Exactly one cable must end at each connector: zero would be a missing cable and
                // two a cable drawn twice.
                for (int side = 0; side < 2; ++side)
                    EXPECT_EQ(canvas.endingAt(*f.view->GetBoxConnectorPoint(*u, side, false)).size(), 1u)
                        << describe(*u) << " side " << side;
            }
            // Without this, a configuration with no drive boxes would skip the loop's checks and
            // still pass.
            EXPECT_GT(halves, 1);
            // A second count, taken from the model rather than from the drawing. Its sum over the
            // DKCs must match counter 9222, the system total.
            const DkcCounts perDkc = countDkcCables(*bench.model, f.view->GetKvnCellCount());
            int sum = 0;
            for (const int n : perDkc.db) sum += n;
            EXPECT_EQ(f.link.counters[9222], sum) << "System Total against the DKC counters";
            EXPECT_EQ(f.link.counters[9222], 2 * halves);
            // The rest needs a CTL with a single back-end port, which the 2U controllers have. HN
            // and MH4 use the other view and spread their boxes over several ports.
            if (c.code == HN || c.code == MH4) continue;
            // CTL 1's one back-end port chosen: every half hangs on it, lit and cabled on that side.
            const Point at = f.origin(*bench.model->FindController(0));
            // Cell edges are relative to the controller's picture, so the controller's origin has
            // to be added to reach a point on the diagram. The offset 55, 14 picks the port as a
            // whole, while 40, 8 picks its connector 1 in TwoUBackEndConnectorsAndCables.
            const pictures::Edges port = f.view->GetBoxPosition(1, 1);
            f.view->OnLButtonUp({at.x + port.left + 55, at.y + port.top + 14});
            paint(f);
            // Counter 9221 is the selected total. Only CTL 1's side is chosen, so it is one cable
            // per half, half of the system total above.
            EXPECT_EQ(f.link.counters[9221], halves);
            for (const auto& u : *bench.model->m_pUnitList)
                if (u->isDriveBox()) {
                    EXPECT_EQ(f.cellOf(*u).m_nState, SHADE_NORMAL) << describe(*u);
                }
        }
}

TEST(KeldaWiring, MH4CablesBothDomainsAndShadesByDomain)
{
    Family fam(MH4);
    Figure f(fam.model(), viewFor(MH4));
    // Domain 1 begins at path 4: ports 2 and 3.
    CableCanvas canvas = paint(f);
    // At depth 0 the two KVH of domain 0 fill paths 0 to 3 and the KVB of domain 1 fill paths 4 to
    // 7, so these eight paths reach both domains.
    for (int path = 0; path < 8; ++path)
        for (int side = 0; side < 2; ++side) {
            const CConstData& first = fam.box(path, 0);
            const auto drawn = canvas.endingAt(*f.view->GetBoxConnectorPoint(first, side, false));
            ASSERT_EQ(drawn.size(), 1u) << "path " << path << " side " << side;
            // The pen index is built from side, port and CTL. Side 1, port 3 and CTL 1 give 8 + 6
            // + 1 = 15, the last of the sixteen pens.
            EXPECT_EQ(drawn[0].pen, f.view->GetWiringStatic().penAt(8 * side + 2 * first.m_Port + first.m_Ctl));
        }
    f.view->OnLButtonUp(f.origin(fam.box(4, 0)));
    EXPECT_EQ(f.cellOf(fam.box(5, 0)).m_nState, 0x0780) << "same depth, same domain";
    EXPECT_EQ(f.cellOf(fam.box(0, 0)).m_nState, 80) << "same depth, the other domain";
    EXPECT_EQ(f.cellOf(fam.box(4, 1)).m_nState, 255);
    paint(f);
    // Domain 1's six halves take paths 4 to 7 at depth 0 and two paths at depth 1. Path 4 thus
    // holds two halves with a cable on each side, 2 x 2 = 4.
    EXPECT_EQ(f.link.selected(), "4/0 -/-");
}

TEST(KeldaWiring, SixteenPensOfTheDriveBoxColours)
{
    Family fam(HN);
    Figure f(fam.model(), viewFor(HN));
    // Indexes 0 to 15 are the thin dotted pens, and adding 32 gives the thick solid pen of the
    // same colour. Within each sixteen, the upper eight belong to side 1.
    const CWiringStatic& s = f.view->GetWiringStatic();
    EXPECT_EQ(s.penAt(0), (WiringPen{{0xEE, 0x1B, 0x24}, 1, PenStyle::dot}));
    EXPECT_EQ(s.penAt(7), (WiringPen{{0xFF, 0x00, 0x81}, 1, PenStyle::dot}));
    EXPECT_EQ(s.penAt(8).colour, s.penAt(0).colour) << "both sides share a colour";
    EXPECT_EQ(s.penAt(32 + 15), (WiringPen{{0xFF, 0x00, 0x81}, 3, PenStyle::solid}));
    // These are the ends of the two gaps, 16 to 31 and 48 to 63. Reading a pen there yields the
    // default thin black one.
    for (int i : {16, 31, 48, 63})
        EXPECT_EQ(s.penAt(i), (WiringPen{{0, 0, 0}, 1, PenStyle::solid})) << "pen " << i << " is not created";
}

TEST(KeldaWiring, OneDkcPicturesCarryNoDkcNumber)
{
    Family fam(HN);
    Figure f(fam.model(), viewFor(HN));
    // Builds the expected port picture by hand: the opaque base first, because it would cover
    // anything drawn earlier, then the keyed port and the keyed label on top. A DKC number in the
    // figure would show up as differing pixels.
    CUnitStatic expected;
    expected.m_Image = platform::Image(51, 28);
    expected.DrawImage(PNG_BACK_END + 1, IMAGE_OPAQUE, 0, 0);
    expected.DrawImage(PNG_BACK_END, IMAGE_OWN_KEY, 0, 0);
    expected.DrawImage(PNG_ONE_DKC_LABEL + 6, IMAGE_OWN_KEY, 0, 0); // back-end port 0 sits in cell 6
    const pictures::Edges at = f.view->GetBoxPosition(0, 6);
    const platform::Image& image = f.cellOf(fam.controller()).m_Image;
    // One flag for the whole picture, so a mismatch is reported once and not for each of its 51 x
    // 28 pixels.
    bool same = true;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 51; ++x) same = same && image.at(at.left + x, at.top + y) == expected.m_Image.at(x, y);
    EXPECT_TRUE(same);
    LoadedImage hn, enterprise;
    CImageTool::LoadPngResource(hn, PNG_KELDA_CONTROLLER);
    CImageTool::LoadPngResource(enterprise, PNG_CONTROLLER);
    // Compares a strip of 39 columns and 129 rows. The own count must cover the whole strip, and
    // differ must be above zero, or the strip could not tell HN's picture from the enterprise one.
    int own = 0, differ = 0;
    for (int y = 0; y < 129; ++y)
        for (int x = 290; x < 329; ++x) {
            own += image.at(x, y) == hn.pixels.at(x, y);
            differ += hn.pixels.at(x, y) != enterprise.pixels.at(x, y);
        }
    EXPECT_EQ(own, 39 * 129) << "HN's own controller picture";
    EXPECT_GT(differ, 0);
}

TEST(KeldaWiring, TwoUControllerHasThreeCellsPerCtlAndUnlabelledBackEndPorts)
{
    for (const int code : {MN, S1N}) {
        Family fam(code);
        Figure f(fam.model(), viewFor(code));
        const CUnitStatic& cell = f.cellOf(fam.controller());
        EXPECT_EQ(cell.m_Image.height(), 64) << "2U";
        LoadedImage port;
        // Only the bare port picture is loaded. A label drawn over the port in the figure would
        // break the pixel match below.
        CImageTool::LoadPngResource(port, PNG_TWO_U_BACK_END + 1);
        for (int ctl = 0; ctl < 2; ++ctl) {
            const pictures::Edges e = f.view->GetBoxPosition(ctl, 1); // the back-end port
            bool same = true;
            for (int y = 0; y < port.pixels.height(); ++y)
                for (int x = 0; x < port.pixels.width(); ++x)
                    same = same && cell.m_Image.at(e.left + x, e.top + y) == port.pixels.at(x, y);
            EXPECT_TRUE(same) << std::hex << code << " CTL " << ctl << ": the port alone";
            EXPECT_EQ(f.view->GetPortRecord(ctl, 1).kind, PORT_KIND_BACK_END);
            EXPECT_EQ(f.view->GetPortRecord(ctl, 0).kind, PORT_KIND_CHB);
            // S1N has no second channel board cell, so its third record must be of kind none,
            // while MN's is a channel board like cell 0.
            EXPECT_EQ(f.view->GetPortRecord(ctl, 2).kind, code == MN ? PORT_KIND_CHB : PORT_KIND_NONE);
            // There is no fourth cell. The returned rectangle ends before it begins, so no point
            // can fall inside it and a click cannot hit it.
            EXPECT_EQ(f.view->GetBoxPosition(ctl, 3), (pictures::Edges{-1, -1, -2, -2}));
        }
        // The two pictures swap roles with the code: each model is compared with its own, and the
        // other serves to show that the compared strip of 99 x 64 pixels differs at all.
        LoadedImage own, other;
        CImageTool::LoadPngResource(own, code == MN ? PNG_TWO_U_CONTROLLER : PNG_S1_CONTROLLER);
        CImageTool::LoadPngResource(other, code == MN ? PNG_S1_CONTROLLER : PNG_TWO_U_CONTROLLER);
        int same = 0, differ = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 230; x < 329; ++x) {
                same += cell.m_Image.at(x, y) == own.pixels.at(x, y);
                differ += own.pixels.at(x, y) != other.pixels.at(x, y);
            }
        EXPECT_EQ(same, 99 * 64) << std::hex << code << ": its own picture";
        EXPECT_GT(differ, 0);
    }
}

TEST(KeldaWiring, TwoUBackEndConnectorsAndCables)
{
    Family fam(MN);
    Figure f(fam.model(), viewFor(MN));
    CConstData& controller = fam.controller();
    const Point at = f.origin(controller);
    const pictures::Edges port = f.view->GetBoxPosition(1, 1);
    // Connector 1 of CTL 1's back-end port: path 2 (SlotFromRecord of port 0, connector 1).
    f.view->OnLButtonUp({at.x + port.left + 40, at.y + port.top + 8});
    EXPECT_EQ(controller.m_Select[0], 0x01);
    // In the 2U tests the high digit of m_Select[1] is 7 when a connector was hit and 6 when only
    // the port was, and the low digit is the CTL, here 1.
    EXPECT_EQ(controller.m_Select[1], 0x71);
    EXPECT_EQ(controller.m_Select[2], 0x11);
    // The path this connector leads to.
    EXPECT_EQ(controller.m_Select[3], 2);
    const CableCanvas canvas = paint(f);
    const auto backEnd = canvas.endingAt(*f.view->GetBoxConnectorPoint(fam.box(2, 0), 1, false));
    ASSERT_EQ(backEnd.size(), 1u);
    EXPECT_EQ(backEnd[0].from, (Point{at.x + port.left + 39, at.y + port.top + 8})) << "the 2U anchor";
    // Path 2 has boxes at four depths, so one side carries one back-end cable and three links.
    // Both sides together would make 8.
    EXPECT_EQ(f.link.selected(), "4/0 -/-") << "path 2 on CTL 1: its back-end cable and three links";
}

TEST(KeldaWiring, TwoUChbTablesAsGivenWithTheEmptyRectangleNeverHit)
{
    Family fam(MN);
    fam.model().m_ChbKinds[0][0][0] = 4; // cell 0 of CTL 0
    // The last index counts channel boards, not cells. Cell 1 is the back-end port, so board 1
    // sits in cell 2.
    fam.model().m_ChbKinds[0][0][1] = 2; // cell 2 of CTL 0
    Figure f(fam.model(), viewFor(MN));
    CConstData& controller = fam.controller();
    const Point at = f.origin(controller);
    const pictures::Edges cell0 = f.view->GetBoxPosition(0, 0);
    // Clicks a point given relative to a cell and returns m_Select[1], which tells whether a
    // connector was hit.
    const auto click = [&](pictures::Edges cell, Point within) {
        f.view->OnLButtonUp({at.x + cell.left + within.x, at.y + cell.top + within.y});
        return controller.m_Select[1];
    };
    // Read as edges, the right side 13 lies left of the left side 18, so no point is inside. The
    // clicked x of 15 lies between the two and would hit only if the edges were swapped to make a
    // proper rectangle.
    EXPECT_EQ(click(cell0, {15, 8}), 0x60) << "inside (18, 4, 13, 13) as written: empty, no connector";
    EXPECT_EQ(click(cell0, {40, 8}), 0x70) << "type 4 rectangle 1 (rectangle 3 holds the point too)";
    // The low digit is the connector. Rectangles 1 and 3 both contain the point, and the lower one
    // must win.
    EXPECT_EQ(controller.m_Select[0] & 15, 1);
    EXPECT_EQ(click(f.view->GetBoxPosition(0, 2), {23, 8}), 0x70) << "type 2's 3-pixel rectangle";
    // The high digit is 1 for the second channel board, the one in cell 2, and the low digit is 0
    // for its first connector.
    EXPECT_EQ(controller.m_Select[0], 0x10);

    // Labels of type 4 come from rectangles 2 and 3: the empty one stays bare.
    const platform::Image& image = f.cellOf(controller).m_Image;
    // Finds label pixels by their text colour over the whole cell and counts those inside
    // rectangle 3 separately. Its right and bottom edges, 49 and 13, are excluded.
    int inRect3 = 0, total = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 61; ++x) {
            const bool text = image.at(cell0.left + x, cell0.top + y).rgb() == platform::Rgb{0xDD, 0xDF, 0xDF};
            total += text;
            inRect3 += text && x >= 38 && x < 49 && y >= 4 && y < 13;
        }
    // Some text must be there, otherwise the equality below would also hold for a cell without
    // labels, as 0 = 0.
    EXPECT_GT(inRect3, 0);
    EXPECT_EQ(inRect3, total) << "only rectangle 3 carries a label";

    // The label boxes always stand right of the port cell.
    f.view->OnLButtonUp({at.x + cell0.left + 40, at.y + cell0.top + 8});
    const CableCanvas canvas = paint(f);
    EXPECT_EQ(
        canvas.countOf("fill " + platform::toString(platform::Rect{at.x + cell0.right + 5, at.y + cell0.top, 25, 14})),
        1);
}

TEST(KeldaWiring, TheChbPartnerIsTheOtherCtlOfTheOneDkc)
{
    Family fam(HN);
    // Both CTLs get the same board type, so the port chosen on CTL 0 has a counterpart on CTL 1 to
    // be marked with it.
    fam.model().m_ChbKinds[0][0][0] = 1;
    fam.model().m_ChbKinds[0][1][0] = 1;
    Figure f(fam.model(), viewFor(HN));
    const Point at = f.origin(fam.controller());
    const pictures::Edges chosen = f.view->GetBoxPosition(0, 0), partner = f.view->GetBoxPosition(1, 0);
    f.view->OnLButtonUp({at.x + chosen.left + 30, at.y + chosen.top + 20}); // port 2 of type 1
    const CableCanvas canvas = paint(f);
    for (const pictures::Edges cell : {chosen, partner})
        EXPECT_EQ(
            canvas.countOf("invert " + platform::toString(platform::Rect{at.x + cell.left, at.y + cell.top, 51, 28})),
            1);
    std::vector<std::string> texts;
    // Keeps only the quoted string of each text operation, so the check does not depend on where
    // the labels are drawn.
    for (const auto& op : canvas.ops())
        if (op.rfind("text ", 0) == 0) texts.push_back(op.substr(op.find('"')));
    // Port 2 of slot 0 reads 2 x 2 + 0 + 1 = 5 on CTL 0 and 2 x 2 + 1 + 1 = 6 on CTL 1, both with
    // the slot's letter A.
    EXPECT_EQ(texts, (std::vector<std::string>{"\"5A\"", "\"6A\""}));
}

TEST(KeldaWiring, PortLabelsOfTheFamily)
{
    Family fam(HN);
    Figure f(fam.model(), viewFor(HN));
    struct Case {
        int dkc, ctl, slot, port;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "1A"}, {0, 0, 0, 3, "7A"}, {0, 1, 0, 0, "2A"}, {0, 1, 0, 3, "8A"}, {0, 0, 3, 1, "3D"},
        {1, 0, 0, 0, "1E"}, {2, 1, 0, 0, "2J"}, {3, 0, 3, 0, "1R"}, {4, 0, 0, 0, ""},   {0, 0, -1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.view->GetPortLabel(c.dkc, c.ctl, c.slot, c.port), c.label)
            << c.dkc << "/" << c.ctl << "/" << c.slot << "/" << c.port;
    // Sets the 2CTL flag to show that the label of CTL 1 on a further DKC does not change with it.
    fam.model().m_b2Ctl = 1;
    EXPECT_EQ(f.view->GetPortLabel(1, 1, 0, 0), "2E") << "no 2CTL test in the family";
}

TEST(KeldaWiring, DkcZeroSelectsItsDriveBoxCables)
{
    Family fam(HN);
    Figure f(fam.model(), viewFor(HN));
    f.view->SelectDkc(0);
    paint(f);
    // With a single DKC, selecting it selects every drive-box cable, so the count equals HN's
    // system total of 16.
    EXPECT_EQ(f.link.selected(), "16/0 -/-");
    // Taken after the first draw. Drawing the same selection again must leave the units' state
    // alone, so repeated repaints cannot drift.
    const std::string before = wiring_test::snapshot(*fam.model().m_pUnitList);
    paint(f);
    EXPECT_EQ(wiring_test::snapshot(*fam.model().m_pUnitList), before);
}

} // namespace
