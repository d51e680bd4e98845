// A TAVEL MH model set up as the editor sets it up, over generated names.
#pragma once

#include <gtest/gtest.h>

#include "model/const_ctrl_tavelmh.h"
#include "tests/model/toolkit/model_testkit.h"

namespace model_test {

// "; KIND p,h -" for count boxes of one kind on one path, heights upward.
inline std::string column(const char* kind, int path, int count, int firstHeight = 0)
{
    std::string d;
    for (int h = firstHeight; h < firstHeight + count; ++h)
        d += std::string("; ") + kind + ' ' + std::to_string(path) + ',' + std::to_string(h) + " -";
    return d;
}

class MhTest : public ::testing::Test {
protected:
    static constexpr int kRow = CConstCtrl_TAVELMH::kControllerRow;

    static void SetUpTestSuite() { model_testkit::loadNames(); }
    MhTest() { m.AddRackDefault(); }

    void build(std::string_view d) { model_testkit::build(m, d, kRow); }
    std::string describe(bool ids = false) const { return model_testkit::describe(m, kRow, ids); }
    std::string layout() { return model_testkit::render(m, kRow); }
    void racks(const std::vector<int>& sizes) { model_testkit::setRacks(m, sizes); }

    CConstCtrl_TAVELMH m;
};

} // namespace model_test
