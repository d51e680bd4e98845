// The enterprise wiring view over the real enterprise model: layout, the
// composed cell pictures, clicks into the selection bytes, shading and the
// DKC buttons, port labels and keyboard scrolling.
#include "plugin/common/wiring_view.h"

#include "platform/core/canvas.h"
#include "tests/plugin/common/wiring_enterprise.h"

#include <gtest/gtest.h>

using namespace plugin;
using plugin_testkit::Counts;
using wiring_test::Enterprise;
using wiring_test::Figure;

namespace {

TEST(WiringViewLayout, DiagramSizeFromTheTallestShownRackAndTheLastUsedRack)
{
    struct Case {
        const char* heights;
        int width, height;
    };
    const Case cases[] = {
        {"42", 999, 1370}, {"43", 999, 1403}, {"", 999, 5}, {"7", 999, 65 * 3 + 33 + 5}, {"2", 999, 70},
    };
    for (const Case& c : cases) {
        Enterprise e;
        e.bench.physical.heights.fill("0");
        e.bench.physical.heights[1] = c.heights;
        Figure f(e.bench.model);
        EXPECT_EQ(f.view->GetDiagramSize(), (platform::Size{c.width, c.height})) << "height box '" << c.heights << "'";
        EXPECT_EQ(f.view->GetBaseLine(), c.height - 2);
        EXPECT_EQ(f.view->GetShownRackCount(), 10);
    }
}

TEST(WiringViewLayout, CellsStandOnTheBaseLineByTheirUnitsAndTheUsedHeightReachesTheTopmost)
{
    Enterprise e;
    Figure f(e.bench.model);
    const int base = f.view->GetBaseLine();
    int topmost = base;
    for (const auto& u : *e.bench.model.m_pUnitList) {
        const CUnitStatic& cell = f.cellOf(*u);
        ASSERT_NE(cell.m_pUnit, nullptr);
        if (cell.m_pUnit != u.get()) {
            EXPECT_EQ(cell.m_pUnit2, u.get()) << "the second half shares its first half's cell";
            continue;
        }
        const int expectTop = base - 65 * (u->m_UPos / 2) - 32 * (u->m_UPos % 2) - cell.m_Image.height() - 1;
        EXPECT_EQ(cell.m_Rect,
                  (platform::Rect{333 * u->m_Rack + 2, expectTop, cell.m_Image.width(), cell.m_Image.height()}))
            << plugin_testkit::describe(*u);
        EXPECT_EQ(cell.m_nId, 0x4000 + 256 * u->m_Rack + u->m_Slot);
        topmost = std::min(topmost, expectTop);
    }
    EXPECT_EQ(f.view->GetUsedHeight(), 1370 - topmost + 2);
    EXPECT_EQ(f.view->GetKvnCellCount(), 2);
    EXPECT_EQ(e.bench.model.m_Selected.kind, SelectedUnit::Kind::None);
}

TEST(WiringViewLayout, UnitsOutsideTheFigureGetNoCellAndDoNotWidenIt)
{
    Enterprise e;
    auto& list = *e.bench.model.m_pUnitList;
    const auto add = [&](auto&& edit) {
        auto u = std::make_unique<CConstData>(*list.front());
        edit(*u);
        list.push_back(std::move(u));
    };
    add([](CConstData& u) { u.m_Rack = 10, u.m_Slot = 0; });                       // past the racks
    add([](CConstData& u) { u.m_Rack = 5, u.m_Slot = 27; });                       // past the slots
    add([](CConstData& u) { u.m_Rack = 6, u.m_Number = 6; });                      // a fourth pair
    add([](CConstData& u) { u.m_Rack = 7, u.m_Type = TYPE_KVN, u.m_Number = 2; }); // a third hub box
    Figure f(e.bench.model);
    EXPECT_EQ(f.view->GetDiagramSize().w, 999);
    for (int r = 3; r < 10; ++r)
        for (int s = 0; s < 27; ++s) EXPECT_EQ(f.view->GetCell(r, s)->m_pUnit, nullptr) << r << "/" << s;
    EXPECT_EQ(f.view->GetWiringStatic().kvns().size(), 2u);
}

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
    EXPECT_EQ(f.view->GetToolTipAt({at.x + 3, at.y + 3}), e.bench.model.GetUnitCaption(dkc) + "/4711");
    EXPECT_EQ(f.view->GetToolTipAt({1, 1}), "");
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
