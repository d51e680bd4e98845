// A model of the given code made by the factory and set up as the editor sets it
// up, over generated names (display names differ from the internal ones).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "tests/model/toolkit/model_testkit.h"

namespace model4_test {

// Controller row of the name tables for each model code.
inline int controllerRow(int code)
{
    switch (code) {
    case 0: case 1: return 0;   // TAVEL XS
    case 2: case 3: return 1;   // TAVEL S
    case 5: return 2;           // TAVEL MH
    case 4: case 6: return 3;   // KORIN, LUMIS
    }
    // PARVO S0, S1, M2, M3, H, SORNA H, M3, S2, S1, S0, XS.
    static constexpr int kRows[] = {4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 11, 12, 12, 13, 13, 14, 14};
    if (code >= 7 && code <= 23) return kRows[code - 7];
    return 3;                   // any other code: KORIN
}

// "; KIND p,h -" for count boxes of one kind on one path, heights upward.
inline std::string column(const char* kind, int path, int count, int firstHeight = 0)
{
    std::string d;
    for (int h = firstHeight; h < firstHeight + count; ++h)
        d += std::string("; ") + kind + ' ' + std::to_string(path) + ',' + std::to_string(h) + " -";
    return d;
}

class Model4Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }

    // A fresh model of the code, with its default racks and configuration.
    CConstCtrl_Base& use(int code)
    {
        code_ = code;
        m_ = CreateConstCtrl(code);
        m_->Set_UnitNameSettings(CUnitNameSettings());
        m_->AddRackDefault();
        m_->Create_LP_Data_Default("SN1");
        return *m_;
    }
    CConstCtrl_Base& m() { return *m_; }
    void build(std::string_view d) { model_testkit::build(*m_, d, controllerRow(code_)); }
    std::string describe(bool ids = false) const { return model_testkit::describe(*m_, controllerRow(code_), ids); }
    std::string layout() { return model_testkit::render(*m_, controllerRow(code_)); }
    void racks(const std::vector<int>& sizes) { model_testkit::setRacks(*m_, sizes); }

    int code_ = 0;
    std::unique_ptr<CConstCtrl_Base> m_;
};

} // namespace model4_test
