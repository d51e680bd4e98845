// The enterprise model's figures the wiring tests are drawn from.
#pragma once

#include "tests/plugin/common/wiring_test_kit.h"
#include "tests/plugin/voks/voks_bench.h"

#include <stdexcept>

namespace wiring_test {

using plugin::UnitMapKey;

// Two pairs: pair 0 with two depth rows of KVB, pair 1 in rack 1 with four KVH.
inline const plugin_testkit::Counts TWO_PAIRS = {{UnitMapKey(0, 0, plugin::TYPE_DKC), 2},
                                                 {UnitMapKey(1, 0, plugin::TYPE_DKC), 2},
                                                 {UnitMapKey(0, 0, plugin::TYPE_KVN), 2},
                                                 {UnitMapKey(0, 0, plugin::TYPE_KVB), 16},
                                                 {UnitMapKey(1, 0, plugin::TYPE_KVH), 4}};

// The enterprise model with the default counts (two DKCs, four KVH, two hub boxes) or given ones.
struct Enterprise {
    explicit Enterprise(plugin_testkit::Counts entries = {}, std::uint8_t twoCtl = 0)
    {
        const plugin::UnitCountMap map = entries.size() == 0 ? bench.model.m_UnitMap : plugin_testkit::counts(entries);
        bench.model.m_pUnitList = bench.model.BuildDefault(map);
        if (!bench.model.m_pUnitList) throw std::invalid_argument("counts refused");
        bench.model.m_b2Ctl = twoCtl;
    }
    // The nth unit of a kind with that number (DKC, hub box) or DKC (drive box).
    plugin::CConstData& unit(int kind, int number, int nth = 0)
    {
        for (auto& u : *bench.model.m_pUnitList)
            if (u->kind() == kind && u->m_Number == number && nth-- == 0) return *u;
        throw std::out_of_range("no such unit");
    }
    // The drive box at (path, depth) of a pair.
    plugin::CConstData& box(int pair, int path, int depth)
    {
        plugin::CConstData* u = bench.model.FindUnitAtPath(pair, path, depth);
        if (u == nullptr) throw std::out_of_range("no such box");
        return *u;
    }
    plugin::CConstCtrl& model() { return bench.model; }

    voks_test::VoksBench bench;
};

} // namespace wiring_test
