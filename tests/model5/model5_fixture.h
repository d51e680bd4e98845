// The PARVO and SORNA models set up as the editor sets them up (by model code,
// with the base unit's drive type), over generated names, with the DKB and
// C1DBEXT options switchable per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/const_ctrl_sorna.h"
#include "tests/model/toolkit/model_testkit.h"

namespace model5_test {

// Codes 7 to 23 and the controller row of each.
inline std::unique_ptr<model::ParvoFamily> makeModel(int code, int& ctlRow)
{
    std::unique_ptr<model::ParvoFamily> m;
    switch (code) {
    case 7: case 8: m = std::make_unique<CConstCtrl_PARVOS_S0>(); ctlRow = 4; break;
    case 9: case 10: m = std::make_unique<CConstCtrl_PARVOS_S1>(); ctlRow = 5; break;
    case 11: m = std::make_unique<CConstCtrl_PARVOM_M2>(); ctlRow = 6; break;
    case 12: m = std::make_unique<CConstCtrl_PARVOM_M3>(); ctlRow = 7; break;
    case 13: m = std::make_unique<CConstCtrl_PARVOH_H>(); ctlRow = 8; break;
    case 14: m = std::make_unique<CConstCtrl_SORNAH_H>(); ctlRow = 9; break;
    case 15: m = std::make_unique<CConstCtrl_SORNAM_M3>(); ctlRow = 10; break;
    case 16: case 17: m = std::make_unique<CConstCtrl_SORNAS_S2>(); ctlRow = 11; break;
    case 18: case 19: m = std::make_unique<CConstCtrl_SORNAS_S1>(); ctlRow = 12; break;
    case 20: case 21: m = std::make_unique<CConstCtrl_SORNAS_S0>(); ctlRow = 13; break;
    case 22: case 23: m = std::make_unique<CConstCtrl_SORNAS_XS>(); ctlRow = 14; break;
    default: throw std::invalid_argument("not a PARVO or SORNA code");
    }
    // The first code of a pair has the 2.5-inch base unit, the second the 3.5-inch one.
    const bool paired = code <= 10 || code >= 16;
    if (paired) m->Set_BaseUnit_DriveType((code - (code <= 10 ? 7 : 16)) % 2);
    return m;
}

struct Options {
    bool dkb = false;       // the ini file shows DKB and the configuration has it on
    bool c1dbext = false;   // the ini file's C1DBEXT switch
};

class Model5Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }
    // Each test's option changes end with the test.
    model::ProgramSettingsScope settings_{model::ProgramSettingsScope::Start::kept};

    // A new model object of the code with its default racks, as the editor makes it.
    model::ParvoFamily& use(int code, Options o = {})
    {
        m_ = makeModel(code, row_);
        OptionValue[OPTION_DKB] = o.dkb ? "on" : "off";
        OptionValue[OPTION_C1DBEXT] = o.c1dbext ? "on" : "off";
        m_->Set_ONOFF_DKB(o.dkb ? 1 : 0);
        m_->AddRackDefault();
        return *m_;
    }
    model::ParvoFamily& m() { return *m_; }

    void build(std::string_view d) { model_testkit::build(*m_, d, row_); }
    void racks(const std::vector<int>& sizes) { model_testkit::setRacks(*m_, sizes); }
    std::string describe(bool ids = false) const { return model_testkit::describe(*m_, row_, ids); }
    std::string layout() { return model_testkit::render(*m_, row_); }

    std::unique_ptr<model::ParvoFamily> m_;
    int row_ = 0;
};

// "; KIND p,h -" for count boxes of one kind on one path, heights upward.
inline std::string column(const char* kind, int path, int count, int firstHeight = 0)
{
    std::string d;
    for (int h = firstHeight; h < firstHeight + count; ++h)
        d += std::string("; ") + kind + ' ' + std::to_string(path) + ',' + std::to_string(h) + " -";
    return d;
}

} // namespace model5_test
