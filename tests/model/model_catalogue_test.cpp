// The model catalogue: its rows as the product defines them, the lookups, and
// each class agreeing with the row the catalogue gives it.
#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "model/const_ctrl_factory.h"
#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_lumis.h"
#include "model/const_ctrl_parvo.h"
#include "model/const_ctrl_sorna.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/const_ctrl_tavelxs.h"
#include "model/model_catalogue.h"
#include "tests/model/toolkit/model_testkit.h"

namespace {

using model::ControllerPlace;
using model::ModelFamily;
using F = ModelFamily;
using P = ControllerPlace;

// Used by the rows whose code is not one of a pair; paired codes carry 0 and 1 instead.
constexpr int kNone = model::NO_DRIVE_TYPE;
constexpr const char* kVoks = "NELK_VOKS.dll";
constexpr const char* kKelda = "NELK_KELDA.dll";

// What a catalogue row must hold, written out apart from the catalogue. A row is served either by
// a class, with type set and library null, or by a library, with the two the other way round.
struct Expected {
    int code;
    ModelFamily family;
    // Index of the controller's name. Codes of a pair share it, and so do 4 and 6, both on row 3,
    // so it does not identify a model.
    int controllerRow;
    int driveType;
    ControllerPlace controller;
    const std::type_info* type; // null: served by a library
    const char* library;
    int logKinds;
    int listSuffix;
    // The second entry is 0 except for LUMIS, code 6, whose second entry is the 6031 that KORIN
    // has as its first.
    std::array<int, 2> captionSuffixes;
};

// The main dialog's list, in order.
const Expected ROWS[] = {
    {0x100, F::Enterprise, 15, kNone, P::Library, nullptr, kVoks, 1, 0x413, {0, 0}},
    {0x100104, F::Newer, 20, kNone, P::Library, nullptr, kKelda, 0, 0, {0, 0}},
    {0x100100, F::Newer, 16, kNone, P::Library, nullptr, kKelda, 3, 0, {0, 0}},
    {0x100101, F::Newer, 17, kNone, P::Library, nullptr, kKelda, 0, 0, {0, 0}},
    {0x100102, F::Newer, 18, kNone, P::Library, nullptr, kKelda, 0, 0, {0, 0}},
    {0x100103, F::Newer, 19, kNone, P::Library, nullptr, kKelda, 0, 0, {0, 0}},
    {22, F::SornaS, 14, 0, P::OnPath, &typeid(model::CConstCtrl_SORNAS_XS), nullptr, 0, 0x410, {6027, 0}},
    {23, F::SornaS, 14, 1, P::OnPath, &typeid(model::CConstCtrl_SORNAS_XS), nullptr, 0, 0x411, {6028, 0}},
    {20, F::SornaS, 13, 0, P::OnPath, &typeid(model::CConstCtrl_SORNAS_S0), nullptr, 0, 0x410, {6027, 0}},
    {21, F::SornaS, 13, 1, P::OnPath, &typeid(model::CConstCtrl_SORNAS_S0), nullptr, 0, 0x411, {6028, 0}},
    {18, F::SornaS, 12, 0, P::OnPath, &typeid(model::CConstCtrl_SORNAS_S1), nullptr, 0, 0x410, {6027, 0}},
    {19, F::SornaS, 12, 1, P::OnPath, &typeid(model::CConstCtrl_SORNAS_S1), nullptr, 0, 0x411, {6028, 0}},
    {16, F::SornaS, 11, 0, P::OnPath, &typeid(model::CConstCtrl_SORNAS_S2), nullptr, 0, 0x410, {6027, 0}},
    {17, F::SornaS, 11, 1, P::OnPath, &typeid(model::CConstCtrl_SORNAS_S2), nullptr, 0, 0x411, {6028, 0}},
    {15, F::SornaM, 10, kNone, P::OffPath, &typeid(model::CConstCtrl_SORNAM_M3), nullptr, 0, 0, {6031, 0}},
    {14, F::SornaH, 9, kNone, P::OffPath, &typeid(model::CConstCtrl_SORNAH_H), nullptr, 0, 0, {6031, 0}},
    {7, F::ParvoS, 4, 0, P::OnPath, &typeid(model::CConstCtrl_PARVOS_S0), nullptr, 0, 0x410, {6027, 0}},
    {8, F::ParvoS, 4, 1, P::OnPath, &typeid(model::CConstCtrl_PARVOS_S0), nullptr, 0, 0x411, {6028, 0}},
    {9, F::ParvoS, 5, 0, P::OnPath, &typeid(model::CConstCtrl_PARVOS_S1), nullptr, 0, 0x410, {6027, 0}},
    {10, F::ParvoS, 5, 1, P::OnPath, &typeid(model::CConstCtrl_PARVOS_S1), nullptr, 0, 0x411, {6028, 0}},
    {11, F::ParvoM, 6, kNone, P::OffPath, &typeid(model::CConstCtrl_PARVOM_M2), nullptr, 0, 0, {6031, 0}},
    {12, F::ParvoM, 7, kNone, P::OffPath, &typeid(model::CConstCtrl_PARVOM_M3), nullptr, 0, 0, {6031, 0}},
    {13, F::ParvoH, 8, kNone, P::OffPath, &typeid(model::CConstCtrl_PARVOH_H), nullptr, 0, 0, {6031, 0}},
    {0, F::TavelXs, 0, 0, P::OnPath, &typeid(model::CConstCtrl_TAVELXS), nullptr, 4, 0x410, {6027, 0}},
    {1, F::TavelXs, 0, 1, P::OnPath, &typeid(model::CConstCtrl_TAVELXS), nullptr, 4, 0x411, {6028, 0}},
    {2, F::TavelS, 1, 0, P::OnPath, &typeid(model::CConstCtrl_TAVELS), nullptr, 4, 0x410, {6029, 0}},
    {3, F::TavelS, 1, 1, P::OnPath, &typeid(model::CConstCtrl_TAVELS), nullptr, 4, 0x411, {6030, 0}},
    {5, F::TavelMh, 2, kNone, P::OffPath, &typeid(model::CConstCtrl_TAVELMH), nullptr, 4, 0, {6032, 0}},
    {4, F::Qz, 3, kNone, P::OffPath, &typeid(model::CConstCtrl_KORIN), nullptr, 0, 0, {6031, 0}},
    {6, F::Qz, 3, kNone, P::OffPath, &typeid(model::CConstCtrl_LUMIS), nullptr, 0, 0x412, {6110, 6031}},
};

// The class of a code with its default racks.
std::unique_ptr<model::CConstCtrl_Base> withDefaultRacks(int code)
{
    // The factory answers 0x100, a code served by a library, with KORIN and not with null. Callers
    // therefore have to skip the library rows, or they would test KORIN under another model's
    // code.
    std::unique_ptr<model::CConstCtrl_Base> made = CreateConstCtrl(code);
    made->Set_UnitNameSettings(CUnitNameSettings());
    made->AddRackDefault();
    return made;
}

std::string text(const char* s)
{
    // Building a std::string from a null pointer is undefined, and comparing two char pointers
    // would compare addresses. With this text a missing library equals a missing library, and
    // names are compared by content.
    return s ? s : "(none)";
}

TEST(ModelCatalogue, RowsInListOrder)
{
    const auto catalogue = model::modelCatalogue();
    // The sizes have to agree before the loop, since ROWS is indexed by the position in the
    // catalogue and a longer catalogue would read past its end. Comparing by position also makes
    // two swapped rows fail.
    ASSERT_EQ(std::size(ROWS), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const Expected& e = ROWS[i];
        const model::ModelEntry& m = catalogue[i];
        SCOPED_TRACE("list row " + std::to_string(i) + ", code " + std::to_string(e.code));
        EXPECT_EQ(m.code, e.code);
        EXPECT_EQ(m.family, e.family);
        EXPECT_EQ(m.controllerRow, e.controllerRow);
        EXPECT_EQ(m.driveType, e.driveType);
        EXPECT_EQ(m.controller, e.controller);
        EXPECT_EQ(text(m.library), text(e.library));
        EXPECT_EQ(m.logKinds, e.logKinds);
        EXPECT_EQ(m.listSuffix, e.listSuffix);
        EXPECT_EQ(m.captionSuffixes, e.captionSuffixes);
        // Both or neither: a row that creates an object needs an expected type. As an assertion it
        // stops the test before a null type is dereferenced below.
        ASSERT_EQ(m.create != nullptr, e.type != nullptr);
        if (m.create) {
            // Calls the row's own create function instead of CreateConstCtrl, so the row is tested
            // without the lookup by code.
            const std::unique_ptr<model::CConstCtrl_Base> made = m.create();
            const model::CConstCtrl_Base& object = *made;
            EXPECT_EQ(typeid(object), *e.type);
        }
    }
}

TEST(ModelCatalogue, LookupsByCode)
{
    std::set<int> codes;
    for (const model::ModelEntry& m : model::modelCatalogue()) {
        // insert returns false in second when the code is already in the set, so a duplicate is
        // reported at its second row.
        EXPECT_TRUE(codes.insert(m.code).second) << "code " << m.code << " twice";
        // Addresses are compared, not contents: the lookup has to return the catalogue's own
        // entry, and modelCatalogue has to hand out the same storage at each call.
        EXPECT_EQ(model::findModel(m.code), &m);
        EXPECT_EQ(model::controllerRowOf(m.code), m.controllerRow);
    }
    // NELK's own codes are 0 to 23, every one of them served by a class.
    for (int code = 0; code <= 23; ++code) {
        // Asserted because the next line reads create through the pointer.
        ASSERT_TRUE(model::findModel(code)) << code;
        EXPECT_TRUE(model::findModel(code)->create) << code;
    }
    // Codes next to listed ones: -1 and 24 lie on either side of 0 to 23, 0x101 follows 0x100, and
    // 0x100105 follows 0x100104. They give a null entry and row 21, one past the table's highest
    // row, 20.
    for (int code : {-1, 24, 0x100105, 0x1000100, 0x101}) {
        EXPECT_EQ(model::findModel(code), nullptr) << code;
        EXPECT_EQ(model::controllerRowOf(code), 21) << code;
    }
    // The fallback model is one NELK serves itself.
    ASSERT_TRUE(model::findModel(model::FALLBACK_MODEL_CODE));
    EXPECT_TRUE(model::findModel(model::FALLBACK_MODEL_CODE)->create);
}

// Each class, made for each of its codes, shows its controller box under the
// name of the catalogue's controller row and stands it where the catalogue
// says the configuration file holds it.
TEST(ModelCatalogue, ClassesAgreeWithTheirRows)
{
    model_testkit::loadNames();
    for (const model::ModelEntry& m : model::modelCatalogue()) {
        if (!m.create) continue;
        SCOPED_TRACE("code " + std::to_string(m.code));
        const std::unique_ptr<model::CConstCtrl_Base> made = withDefaultRacks(m.code);
        made->Create_LP_Data_Default("SN1");
        std::vector<model::ConstData> controllers;
        // A record counts as a controller if its kind is the name of some controller row, not just
        // the expected one. A second controller, or one under another row's name, thus reaches the
        // list and fails a check below. Two rows with the same name would enter one record twice.
        for (const model::ConstData& rec : made->records())
            for (int row = 0; row < model::NO_CONTROLLER_ROW; ++row)
                if (rec.Kind == model_testkit::ctlName(row)) controllers.push_back(rec);
        // Asserted because controllers[0] is read next; on failure the built configuration is
        // printed.
        ASSERT_EQ(controllers.size(), 1u) << model_testkit::render(*made, m.controllerRow);
        EXPECT_EQ(controllers[0].Kind, model_testkit::ctlName(m.controllerRow));
        // An off-path controller must carry the OFF_PATH mark. For the others the path number has
        // to be 0 or above, and the test does not fix which one.
        if (m.controller == ControllerPlace::OffPath) {
            EXPECT_EQ(controllers[0].L_PathNo, model::OFF_PATH);
        } else {
            EXPECT_GE(controllers[0].L_PathNo, 0);
        }
        // The cast gives null for a class outside ParvoFamily, and the name comparison is then
        // skipped.
        if (auto* family = dynamic_cast<model::ParvoFamily*>(made.get())) {
            EXPECT_EQ(family->GetModelName(), model_testkit::ctlName(m.controllerRow));
        }
    }
}

// The path and rack counts the editor, the views and the figures take from the
// family agree with what each class builds: a model without a rack list of its
// own starts with its fixed racks and cannot have more.
TEST(ModelCatalogue, FamilyCountsAgreeWithTheClasses)
{
    model_testkit::loadNames();
    for (const model::ModelEntry& m : model::modelCatalogue()) {
        if (!m.create) continue;
        SCOPED_TRACE("code " + std::to_string(m.code));
        const std::unique_ptr<model::CConstCtrl_Base> made = withDefaultRacks(m.code);
        int maxRacks = 0, maxSize = 0;
        // Fills both arguments by reference; maxRacks receives the number of racks the model may
        // have.
        made->GetRackLimits(maxRacks, maxSize);
        EXPECT_EQ(made->GetPathCount(), m.paths());
        EXPECT_EQ(model::isEightPath(m.code), m.paths() == 8);
        // fixedRacks of 0 marks a model with a rack list of its own, which may have up to 10 racks
        // and has rackButtons set. Another value is both the starting number of racks and the
        // maximum, and rackButtons is off.
        if (m.fixedRacks() != 0) {
            EXPECT_EQ(made->GetRackCount(), m.fixedRacks());
            EXPECT_EQ(maxRacks, m.fixedRacks());
            EXPECT_FALSE(model::editorTraits(m.code).rackButtons);
        } else {
            EXPECT_EQ(maxRacks, 10);
            EXPECT_TRUE(model::editorTraits(m.code).rackButtons);
        }
    }
}

// The rack dialog names a two-rack model's own controller, TAVEL S's with three
// racks, and with any other count a rack-list model's own or else KORIN's.
TEST(ModelCatalogue, RackDialogRowByRackCountAndCode)
{
    // Two racks with code 8 give row 4, that code's controller row, but with code 2 they give
    // none: its row 1 is the one for three racks, given there for codes 0, 5 and 13 alike. With
    // ten racks code 5 gets its own row 2, while code 0, which has no rack list, and the unknown
    // code 99 get KORIN's row 3.
    constexpr int none = model::NO_RACK_DIALOG_ROW;
    const struct {
        int racks, code, row;
    } cases[] = {
        {2, 0, 0},    {2, 1, 0},        {2, 8, 4},  {2, 9, 5},  {2, 17, 11}, {2, 23, 14},    {2, 2, none},
        {2, 5, none}, {2, 0x100, none}, {3, 0, 1},  {3, 5, 1},  {3, 13, 1},  {10, 5, 2},     {4, 5, 2},
        {10, 11, 6},  {10, 15, 10},     {10, 4, 3}, {10, 6, 3}, {10, 0, 3},  {10, 0x100, 3}, {10, 99, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::rackDialogRow(c.racks, c.code), c.row) << c.racks << " racks, code " << c.code;
}

} // namespace
