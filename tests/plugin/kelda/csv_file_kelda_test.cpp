// The newer family's configuration files, written and read by the five model classes.
#include "plugin/common/csv_file.h"

#include "tests/plugin/kelda/kelda_bench.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace plugin;
using namespace plugin::kelda;
using kelda_test::KeldaBench;
using plugin_testkit::Counts;

namespace {

// Makes a new CCsvFileOperation for each call, so no state of one file operation reaches the next.
// The result is WriteFile's own, where the tests take 0 as written.
int write(CConstCtrl& model, const std::string& path)
{
    CCsvFileOperation file(model);
    return file.WriteFile(path);
}

// Loads the file into the given model itself. The result is 0 for a file taken over and -1 for one
// refused by the model's rules, with the reason left in the model's m_dwErrorCode.
int read(CConstCtrl& model, const std::string& path)
{
    CCsvFileOperation file(model);
    return file.ReadFile(path);
}

// The units without their U positions, which the file does not hold.
std::string layout(const CConstCtrl& model)
{
    // The model must already have a unit list, since the pointer is followed without a check.
    // Units are joined in list order, so two layouts are equal only if the order matches too.
    std::string text;
    // The U position is the "@" part of the description: "0/1@4 KVJ #00" becomes "0/1 KVJ #00".
    // Left in, it would make a written model differ from the one read back.
    for (const auto& u : *model.m_pUnitList)
        text += std::regex_replace(plugin_testkit::describe(*u), std::regex("@[0-9]+"), "") + "\n";
    return text;
}

// Fixes the first part of the key at 0, so a case names only the domain and the unit type. Domain
// 1 is used just by the MH4 case, to put its KVF in the second loop.
UnitMapKey key(unsigned domain, std::uint16_t type)
{
    return UnitMapKey(0, domain, type);
}

} // namespace

// Makes a full round trip for each case: build, write a.csv, read it into a second model, compare
// the layouts, then write b.csv and compare the bytes.
TEST(KeldaConfigurationFile, EachVariantReadsBackWhatItWrites)
{
    struct Case {
        const char* what;
        int code;
        Counts counts; // empty: the model's defaults
        // Only the start of the file has to match. It opens with the model code in decimal:
        // 0x100100 for HN is 1048832, and 0x100101 for MN is 1048833.
        const char* header;
    };
    const Case cases[] = {
        {"HN defaults", MODEL_HN, {}, "1048832,0,0,0,0,0,0\r\n42,42,42,42,42,,,,,\r\n"},
        {"HN with four KVJ", MODEL_HN, {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVJ), 4}}, "1048832,"},
        {"MN defaults", MODEL_MN, {}, "1048833,"},
        {"MN with a first KVB", MODEL_MN, {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVB), 5}}, "1048833,"},
        {"SN with KVH, KVF and KVQ",
         MODEL_SN,
         {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVH), 2}, {key(0, TYPE_KVF), 2}, {key(0, TYPE_KVQ), 4}},
         "1048834,"},
        {"S1N defaults", MODEL_S1N, {}, "1048835,"},
        {"MH4 over both loops",
         MODEL_MH4,
         {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVH), 2}, {key(0, TYPE_KVQ), 3}, {key(1, TYPE_KVF), 2}},
         "1048836,"},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        KeldaBench writer(c.code);
        // An empty count list means the defaults, which come from the model's own m_UnitMap rather
        // than through the bench's build().
        if (c.counts.size() != 0) {
            ASSERT_TRUE(writer.build(c.counts)) << c.what;
        } else {
            writer.model->m_pUnitList = writer.model->BuildDefault(writer.model->m_UnitMap);
            ASSERT_TRUE(writer.model->m_pUnitList) << c.what;
        }
        ASSERT_EQ(write(*writer.model, folder.file("a.csv")), 0) << c.what;
        const std::string text = testing_support::readFile(folder.file("a.csv"));
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(text.rfind(c.header, 0), 0u) << c.what << "\n" << text;

        // The reader is a fresh model of the same variant and gets no list here, so the units
        // compared below can come only from the file.
        KeldaBench reader(c.code);
        ASSERT_EQ(read(*reader.model, folder.file("a.csv")), 0) << c.what << "\n" << text;
        EXPECT_EQ(reader.model->m_dwErrorCode, 0u) << c.what;
        EXPECT_EQ(layout(*reader.model), layout(*writer.model)) << c.what;
        // Writing the model that was read must give the same bytes, which also covers columns that
        // the unit descriptions don't show.
        ASSERT_EQ(write(*reader.model, folder.file("b.csv")), 0) << c.what;
        EXPECT_EQ(testing_support::readFile(folder.file("b.csv")), text) << c.what;
        EXPECT_TRUE(reader.host.boxes.shown.empty()) << c.what;
    }
}

// Each case changes a valid default list, writes it and reads it into a second model, which must
// either take it over whole or refuse it with the given error code.
TEST(KeldaConfigurationFile, MnFilesMeetTheCountRulesInAnyOrder)
{
    using Change = std::function<void(KeldaBench&)>;
    struct Case {
        const char* what;
        int code;
        Counts counts;
        Change change;
        std::uint32_t refused; // 0: read
    };
    // Entry 0 is the DKC, so the swaps touch drive box entries only, and the list needs at least
    // five entries. Unit numbers change between 1 and 2, paths between 3 and 4.
    const Change reorder = [](KeldaBench& b) {
        UnitList& list = *b.model->m_pUnitList;
        std::swap(list[1]->m_UnitNo, list[2]->m_UnitNo);
        std::swap(list[3]->m_Path, list[4]->m_Path);
    };
    const Case cases[] = {
        {"MN: 8 KVB and 2 KVH", MODEL_MN, {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVH), 2}, {key(0, TYPE_KVB), 8}}, {}, 0},
        // Nine places of KVQ and KVB behind the KVH fit the paths but not the count rules.
        {"MN: 2 KVH, 5 KVQ and 4 KVB",
         MODEL_MN,
         {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVH), 2}, {key(0, TYPE_KVQ), 5}, {key(0, TYPE_KVB), 4}},
         {},
         0x2601900D},
        {"S1N: 1 KVH and 1 KVB",
         MODEL_S1N,
         {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVH), 1}, {key(0, TYPE_KVB), 1}},
         {},
         0x2601A207},
        {"MN: boxes out of filling order", MODEL_MN, {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVB), 6}}, reorder, 0},
        // HN has eight places of depth 0: a fifth KVJ (at depth 1, #04, DKC 1) is refused at its depth.
        {"HN: a fifth KVJ", MODEL_HN, {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVJ), 5}}, {}, 0x2502200C},
        // The base check of HN keeps the filling order.
        {"HN: numbers out of order",
         MODEL_HN,
         {{key(0, TYPE_DKC), 1}, {key(0, TYPE_KVJ), 3}},
         [](KeldaBench& b) {
             // Each KVJ takes two entries, so 1 and 2 are the first box and 3 and 4 the second.
             // Both entries of a box get the same number; the file then lists #01 ahead of #00.
             UnitList& list = *b.model->m_pUnitList;
             list[1]->m_UnitNo = list[2]->m_UnitNo = "#01";
             list[3]->m_UnitNo = list[4]->m_UnitNo = "#00";
         },
         0x25067004},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        KeldaBench writer(c.code);
        ASSERT_TRUE(writer.build(c.counts)) << c.what;
        // A case with {} holds an empty std::function, which tests false and must not be called.
        if (c.change) c.change(writer);
        // Writing succeeds for the refused cases as well: the count and order rules are met when
        // the file is read.
        ASSERT_EQ(write(*writer.model, folder.file("a.csv")), 0) << c.what;

        KeldaBench reader(c.code);
        // The reader starts with a default list, so that a refusal can be shown to leave the
        // earlier configuration in place.
        reader.model->m_pUnitList = reader.model->BuildDefault(reader.model->m_UnitMap);
        const std::string before = layout(*reader.model);
        EXPECT_EQ(read(*reader.model, folder.file("a.csv")), c.refused == 0 ? 0 : -1) << c.what;
        EXPECT_EQ(reader.model->m_dwErrorCode, c.refused) << std::hex << c.what;
        if (c.refused != 0) {
            EXPECT_EQ(layout(*reader.model), before) << c.what; // a refused file changes nothing
        } else {
            EXPECT_EQ(layout(*reader.model), layout(*writer.model)) << c.what;
        }
    }
}

TEST(KeldaConfigurationFile, FilesOfTheOtherVariantsAndModels)
{
    testing_support::TempFolder folder;
    KeldaBench mn(MODEL_MN);
    mn.model->m_pUnitList = mn.model->BuildDefault(mn.model->m_UnitMap);
    ASSERT_EQ(write(*mn.model, folder.file("mn.csv")), 0);
    folder.write("voks.csv", "256,0,0,0,0,0,0\r\n");
    folder.write("nelk.csv", "3,0,0,0,0,0,0\r\n");
    struct Case {
        int openCode;
        const char* file;
        int result;
        int fileCode;
    };
    // The MN row is the control: the same mn.csv that HN and MH4 turn down as another variant's is
    // read by its own model.
    const Case cases[] = {
        {MODEL_HN, "mn.csv", CSV_OTHER_VARIANT, MODEL_MN},
        {MODEL_MH4, "mn.csv", CSV_OTHER_VARIANT, MODEL_MN},
        {MODEL_MN, "mn.csv", 0, MODEL_MN},
        {MODEL_HN, "voks.csv", CSV_OTHER_FAMILY, 0x100},
        {MODEL_S1N, "nelk.csv", CSV_NOT_A_PLUGIN, 3},
    };
    for (const Case& c : cases) {
        KeldaBench bench(c.openCode);
        // Uses the file object directly instead of read(), because the model code found in the
        // file is checked on it after the call.
        CCsvFileOperation file(*bench.model);
        EXPECT_EQ(file.ReadFile(folder.file(c.file)), c.result) << std::hex << c.openCode << " " << c.file;
        // The code is available after a failed read too, so a caller can tell which model the file
        // belongs to: 256 in voks.csv comes back as 0x100.
        EXPECT_EQ(file.m_nModelCode, c.fileCode) << std::hex << c.openCode << " " << c.file;
    }
}
