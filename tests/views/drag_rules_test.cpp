// The move rules of the model families, driven by the cell ids of a drop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model_catalogue.h"
#include "model/settings.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"
#include "views/drag_rules.h"

namespace {

using views::Place;

// Physical ids start at 5000 and run rack by rack; logical ids start at 4000 and are spread over
// the paths differently per family. The drop rules below rest on this decoding, so a wrong stride
// here would move the wrong box.
TEST(CellPlaces, DecodedByModelFamily)
{
    // The rack count is part of the input because it can change the stride: for code 5, id 5021
    // with ten racks and id 5020 with nine both mean rack 1, height 0.
    struct Case {
        int code, id, racks;
        Place place;
    };
    // With 21 cells per rack, 5030 is 30 = 1*21 + 9, so rack 1, height 9. Code 6 keeps 5210 in the
    // last of ten racks as height 21 instead of opening an eleventh. Code 2 has two paths and
    // starts at path 1: slot 0 is {1,0}, slot 1 is {0,1}, slot 2 is {1,1}. Code 14 starts a second
    // block of four paths at slot 84, so slot 93 is 9 = 2*4 + 1 inside it, which gives path 5,
    // height 2.
    const Case cases[] = {
        {0, 4007, 2, {0, 7}},    {9, 5030, 2, {1, 9}},   {2, 4000, 3, {1, 0}},    {2, 4001, 3, {0, 1}},
        {2, 4002, 3, {1, 1}},    {3, 5050, 3, {2, 8}},   {11, 4007, 10, {1, 3}},  {12, 5209, 10, {9, 20}},
        {13, 4083, 10, {3, 20}}, {14, 4093, 10, {5, 2}}, {13, 5209, 10, {9, 20}}, {4, 4022, 10, {2, 5}},
        {6, 5210, 10, {9, 21}},  {5, 5021, 10, {1, 0}},  {5, 5020, 9, {1, 0}},    {5, 5039, 3, {1, 19}},
    };
    for (const Case& c : cases) EXPECT_EQ(views::placeOfCell(c.code, c.id, c.racks), c.place) << c.code << " " << c.id;
}

// Unit numbers at places, "-" for an empty place: "L0,5=#01" logical, "P1,2=#02" physical.
class RuleTest : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // The rules over the described layout loaded from a configuration file
    // (the default controller added when it names none).
    void open(int code, const std::string& records)
    {
        use(code, loaded_config::loaded(code, loaded_config::withController(code, records)));
    }
    // The rules over the model's default configuration.
    void openDefault(int code) { use(code, model_testkit::configured(code)); }
    // Both ways of opening end here, so a test may call them repeatedly; each call replaces the
    // model together with the rules built over it.
    void use(int code, std::unique_ptr<model::CConstCtrl_Base> m)
    {
        code_ = code;
        model_ = std::move(m);
        // The rules work on the object held by model_, so they are rebuilt whenever the model is
        // replaced. The argument 1 selects the English message ids that the cases expect.
        rules_ = std::make_unique<views::DragRules>(*model_, code, 1, host_);
        rules_->refresh = [this] { ++refreshes_; };
    }

    // Reads the places back from the model and not from the rules, so a test sees what a drop
    // really stored. The input order is kept, which lets the result be compared as one string.
    std::string at(const std::string& places) const
    {
        std::string out;
        std::size_t i = 0;
        while (i < places.size()) {
            // For the last place find gives npos, which min cuts down to the string's end. Places
            // must be separated by exactly one blank: a second one yields an empty token, and
            // substr(1) on that throws.
            const std::size_t end = std::min(places.find(' ', i), places.size());
            const std::string p = places.substr(i, end - i);
            // The first stoi stops at the comma, so "2,10" gives 2; the height is parsed from the
            // text after the comma.
            const int x = std::stoi(p.substr(1)), h = std::stoi(p.substr(p.find(',') + 1));
            // A fresh record per place keeps the coordinates of the previous place out of the next
            // lookup. Only the pair of fields for the wanted side is filled.
            model::ConstData r;
            (p[0] == 'P' ? r.P_RackNo : r.L_PathNo) = x;
            (p[0] == 'P' ? r.P_Height : r.L_Height) = h;
            const bool found = p[0] == 'P' ? model_->Get_Physical_Data(r) : model_->Get_Logical_Data(r);
            // The half letter follows the unit number, so the first half of pair #01 reads "#01A",
            // while a box without a half reads just "#02".
            out += (out.empty() ? "" : " ") + p + "=" + (found ? r.UnitID + r.KvcHalf : "-");
            i = end + 1;
        }
        return out;
    }

    int code_ = 0;
    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
    // Declared before rules_ so that it is destroyed after them; the rules were built from a
    // reference to this model.
    std::unique_ptr<model::CConstCtrl_Base> model_;
    std::unique_ptr<views::DragRules> rules_;
    int refreshes_ = 0;
};

// A result of 0 means the move was applied and 1 that it was not. The two are independent of the
// message: a pair dropped on its own second half gives 1 and shows nothing.
struct RuleCase {
    const char* name;
    int code;
    const char* records; // null: the model's default configuration
    int source, target;
    int result;
    unsigned message;   // English id shown; 0 none
    const char* places; // places to read afterwards
    const char* expected;
};

class Rules : public RuleTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(Rules, CheckAndExchange)
{
    // gtest hands out one row per test, with a new fixture each time, so the message list and the
    // refresh count start empty.
    const RuleCase& c = GetParam();
    if (!c.records)
        openDefault(c.code);
    else
        open(c.code, c.records);
    EXPECT_EQ(rules_->DragAndDrop(c.source, c.target), c.result);
    // The size is asserted before the first element is read; without that a missing message would
    // index an empty list.
    if (c.message) {
        ASSERT_EQ(host_.shown.size(), 1u);
        EXPECT_EQ(host_.shown[0].helpId, c.message);
    } else {
        // The streamed text is evaluated only when the expectation fails, and then the list has a
        // first element to read.
        EXPECT_TRUE(host_.shown.empty()) << host_.shown[0].text;
    }
    // Checked for refusals too: the places must read as before, which shows that a refused drop
    // left no half-finished move behind.
    EXPECT_EQ(at(c.places), c.expected);
    // A refusal by a check refreshes nothing; an applied move refreshes its view.
    if (c.result == 0) {
        // Exactly one, even for a pair move or an exchange that writes several records.
        EXPECT_EQ(refreshes_, 1);
    }
}

// Two pairs side by side at logical height 0, on paths 0 and 1 and on paths 2 and 3. The halves of
// a pair have separate logical places but share one physical place and one unit number.
constexpr const char* kTwoPairs = "KVC.A 0,0 0,3 #01; KVC.B 1,0 0,3 #01; KVC.A 2,0 0,4 #02; KVC.B 3,0 0,4 #02";
constexpr const char* kPair = "KVC.A 0,0 0,3 #01; KVC.B 1,0 0,3 #01";

// On the physical side the controller may move within rack 0 but not out of it. An exchange moves
// both boxes, so a box from 5004 (rack 0) may change places with it, while one from 5021 (rack 1,
// height 0) may not, as that would carry the controller to rack 1. On the logical side models 0
// and 16 refuse a drop onto it.
INSTANTIATE_TEST_SUITE_P(
    Controller, Rules,
    ::testing::Values(RuleCase{"XsLogicalControllerStays", 0, "CTL 0,0 0,0 #00; KVB 0,1 0,1 #02", 4000, 4005, 1, 7643,
                               "L0,0 L0,5", "L0,0=#00 L0,5=-"},
                      RuleCase{"XsNothingOntoTheController", 0, "CTL 0,0 0,0 #00; KVB 0,1 0,1 #02", 4001, 4000, 1, 7643,
                               "L0,0 L0,1", "L0,0=#00 L0,1=#02"},
                      RuleCase{"SornaSNothingOntoTheController", 16, "CTL 0,0 0,0 #00; KVB 0,1 0,1 #02", 4001, 4000, 1,
                               7643, "L0,0 L0,1", "L0,0=#00 L0,1=#02"},
                      RuleCase{"PhysicalControllerMovesInRackZero", 13, "CTL c 0,0 #00; KVB 0,0 0,1 #01", 5000, 5005, 0,
                               0, "P0,0 P0,5", "P0,0=- P0,5=#00"},
                      RuleCase{"PhysicalControllerNeverLeavesRackZero", 13, "CTL c 0,0 #00; KVB 0,0 0,1 #01", 5000,
                               5021, 1, 7657, "P0,0 P1,0", "P0,0=#00 P1,0=-"},
                      RuleCase{"PhysicalRackOneBoxNotOntoTheController", 11, "CTL c 0,0 #00; KVB 0,0 1,0 #02", 5021,
                               5000, 1, 7657, "P0,0 P1,0", "P0,0=#00 P1,0=#02"},
                      RuleCase{"PhysicalRackZeroBoxExchanges", 15, "CTL c 0,0 #00; KVB 0,0 0,4 #02", 5004, 5000, 0, 0,
                               "P0,0 P0,4", "P0,0=#02 P0,4=#00"},
                      RuleCase{"EightPathLogicalExchangesFreely", 13, "KVB 1,0 0,1 #01; KVE 0,0 0,2 #02", 4001, 4000, 0,
                               0, "L1,0 L0,0", "L1,0=#02 L0,0=#01"}),
    [](const auto& info) { return std::string(info.param.name); });

// Model 5 has four paths, so slot 6 is path 2, height 1, and slot 7 is its right neighbour.
// Dragging half A to slot 6 or half B to slot 7 therefore lands the pair on the same two places.
// Slot 83 is path 3, height 20, with no slot after it for half B. In LeftNeighbourTaken half B
// goes to slot 6 of model 2, so half A would need slot 5, which is path 0, height 3, where #04
// sits.
INSTANTIATE_TEST_SUITE_P(
    KvcPairs, Rules,
    ::testing::Values(
        RuleCase{"BoxOntoAPairIsRefused", 5, "KVC.A 0,0 0,3 #01; KVC.B 1,0 0,3 #01; KVB 2,0 0,1 #02", 4002, 4000, 1,
                 7656, "L2,0 L0,0", "L2,0=#02 L0,0=#01A"},
        RuleCase{"PairToEmptySlots", 5, kPair, 4000, 4006, 0, 0, "L0,0 L1,0 L2,1 L3,1",
                 "L0,0=- L1,0=- L2,1=#01A L3,1=#01B"},
        RuleCase{"SecondHalfDraggedMovesThePair", 5, kPair, 4001, 4007, 0, 0, "L0,0 L1,0 L2,1 L3,1",
                 "L0,0=- L1,0=- L2,1=#01A L3,1=#01B"},
        RuleCase{"FirstHalfOntoTheLastSlot", 5, kPair, 4000, 4083, 1, 7657, "L0,0 L3,20", "L0,0=#01A L3,20=-"},
        RuleCase{"LeftNeighbourTaken", 2,
                 "KVB 0,1 0,1 #02; KVC.A 1,1 0,3 #01; KVC.B 0,2 0,3 #01; KVB 1,2 0,4 #03; KVB 0,3 0,5 #04", 4003, 4006,
                 1, 7660, "L0,2 L1,3", "L0,2=#01B L1,3=-"},
        RuleCase{"OntoItsOwnSecondHalfChangesNothing", 5, kPair, 4000, 4001, 1, 0, "L0,0 L1,0", "L0,0=#01A L1,0=#01B"},
        RuleCase{"PairsExchange", 5, kTwoPairs, 4000, 4003, 0, 0, "L0,0 L1,0 L2,0 L3,0",
                 "L0,0=#02A L1,0=#02B L2,0=#01A L3,0=#01B"},
        RuleCase{"PhysicalPairMovesAsOneBox", 5, kPair, 5003, 5030, 0, 0, "P0,3 P1,9 L0,0", "P0,3=- P1,9=#01A L0,0=-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whichever halves meet, whole pairs change places and half A stays on the lower path: 4000 onto
// 4002 and 4001 onto 4002 end alike. Across racks, 5086 is 86 = 4*21 + 2, so rack 4, height 2. The
// unit number travels with its box.
INSTANTIATE_TEST_SUITE_P(
    Swaps, Rules,
    ::testing::Values(RuleCase{"FirstHalvesExchangeThePairs", 5, kTwoPairs, 4000, 4002, 0, 0, "L0,0 L1,0 L2,0 L3,0",
                               "L0,0=#02A L1,0=#02B L2,0=#01A L3,0=#01B"},
                      RuleCase{"SecondOntoFirstHalfExchangesThePairs", 5, kTwoPairs, 4001, 4002, 0, 0,
                               "L0,0 L1,0 L2,0 L3,0", "L0,0=#02A L1,0=#02B L2,0=#01A L3,0=#01B"},
                      RuleCase{"SornaHLogicalExchangesFreely", 14, "KVB 1,0 0,1 #01; KVE 0,0 0,2 #02", 4001, 4000, 0, 0,
                               "L1,0 L0,0", "L1,0=#02 L0,0=#01"},
                      RuleCase{"SLogicalBoxesExchange", 2, "KVB 0,1 0,1 #01; KVB 1,1 0,2 #02", 4001, 4002, 0, 0,
                               "L0,1 L1,1", "L0,1=#02 L1,1=#01"},
                      RuleCase{"ParvoSPhysicalBoxesExchange", 7, "KVB 0,1 1,2 #01; KVB 0,2 1,5 #02", 5023, 5026, 0, 0,
                               "P1,2 P1,5", "P1,2=#02 P1,5=#01"},
                      RuleCase{"XsPhysicalBoxMovesToAnEmptyPlace", 0, "KVB 0,1 0,1 #01", 5001, 5022, 0, 0, "P0,1 P1,1",
                               "P0,1=- P1,1=#01"},
                      RuleCase{"QzPhysicalBoxesExchangeAcrossRacks", 4, "KVB 0,0 0,3 #01; KVE 1,0 4,2 #02", 5003, 5086,
                               0, 0, "P0,3 P4,2", "P0,3=#02 P4,2=#01"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuleTest, ParvoSRuleKnowsTheControllersOfBothVariants)
{
    // One rule serves both variants; each model builds its own controller.
    for (int code : {7, 9}) {
        // Opening inside the loop gives the second code its own model and rules, so nothing
        // carries over from the first drop.
        openDefault(code);
        // 5021 is height 0 of rack 1, so the drop would take the controller out of rack 0.
        EXPECT_EQ(rules_->DragAndDrop(5000, 5021), 1) << code;
        EXPECT_EQ(at("P0,0"), "P0,0=#00") << code;
    }
}

TEST_F(RuleTest, QzPairKeepsBothUnitNumbersWhenMoved)
{
    // Here the halves carry different unit numbers although they share rack 0, height 3, so a move
    // that copied one number to both halves would show.
    open(4, "KVC.A 0,0 0,3 #01; KVC.B 1,0 0,3 #02");
    ASSERT_EQ(rules_->DragAndDrop(5003, 5030), 0);
    model::ConstData r;
    r.P_RackNo = 1;
    r.P_Height = 9;
    ASSERT_TRUE(model_->Get_Physical_Data(r));
    // Copied first, because the next lookup uses the same record and overwrites its unit number
    // with that of the other half.
    const std::string first = r.UnitID;
    ASSERT_TRUE(model_->Get_Physical_Data_KVC(r));
    EXPECT_EQ(first + "&" + r.UnitID, "#01&#02");
}

} // namespace
