// The one fixture of the model tests: a model set up as the editor sets it up
// (made by the factory for its code, drawn with the controller row the
// catalogue gives), over generated names, with the DKB and C1DBEXT options
// switchable per test and put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/const_ctrl_base.h"
#include "model/const_ctrl_tavelmh.h"
#include "tests/model/toolkit/model_testkit.h"

namespace model_test {

using model_testkit::column;

struct ModelSetup {
    bool dkb = false;     // the ini file shows DKB and the configuration has it on
    bool c1dbext = false; // the ini file's C1DBEXT switch
    bool defaults = true; // the model's default configuration, serial "SN1"
};

inline constexpr ModelSetup kDkb{.dkb = true};
inline constexpr ModelSetup kExt{.c1dbext = true};

class ModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }
    void TearDown() override;

    // A fresh model of the code with its default racks (and configuration).
    model::CConstCtrl_Base& use(int code, ModelSetup setup = {});
    // The same for a model made by hand, drawn with the controller of ctlRow.
    template <class Model>
    Model& adopt(std::unique_ptr<Model> made, int ctlRow, ModelSetup setup = {})
    {
        Model& model = *made;
        setUp(std::move(made), ctlRow, setup);
        return model;
    }

    model::CConstCtrl_Base& m() { return *m_; }
    void build(std::string_view d) { model_testkit::build(*m_, d, row_); }
    void racks(const std::vector<int>& sizes) { model_testkit::setRacks(*m_, sizes); }
    std::string describe(bool ids = false) const { return model_testkit::describe(*m_, row_, ids); }
    std::string layout() { return model_testkit::render(*m_, row_); }
    model::ConstData rec(std::string_view d) const { return model_testkit::rec(d, row_); }
    int row() const { return row_; }

private:
    void setUp(std::unique_ptr<model::CConstCtrl_Base> made, int ctlRow, ModelSetup setup);

    std::unique_ptr<model::CConstCtrl_Base> m_;
    int row_ = 0;
};

// The fixture with the model of one code as the editor makes it, before any
// default configuration, as m.
template <class Model, int Code>
class ModelOfCodeTest : public ModelTest {
protected:
    static constexpr int kRow = Model::CONTROLLER_ROW;
    ModelOfCodeTest() : m(dynamic_cast<Model&>(use(Code, {.defaults = false}))) {}

    Model& m;
};

using MhTest = ModelOfCodeTest<model::CConstCtrl_TAVELMH, 5>;

} // namespace model_test
