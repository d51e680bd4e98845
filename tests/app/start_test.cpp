#include <gtest/gtest.h>

#include "app/language_switch.h"
#include "app/model_table.h"

TEST(LanguageSwitch, AnyCaseLastOneWinsOthersIgnored)
{
    struct Case {
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {{"-e"}, 1},
        {{"-Jpn"}, 0},
        {{"-ENGLISH"}, 1},
        {{"-japanese"}, 0},
        {{"-eNg"}, 1},
        {{"-J", "-E"}, 1},
        {{"-E", "-J"}, 0},
        {{"-E", "config.csv"}, 1},
        {{"-Japan"}, -1},
        {{"-EN"}, -1},
        {{"/E"}, -1},
        {{"E"}, -1},
        {{""}, -1},
        {{}, -1},
        {{"-J", "-x", "-EN"}, 0},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(LanguageFromArguments(c.args), c.expected) << shown;
    }
}

TEST(ModelTable, ThirtyRowsWithControllerRows)
{
    // The controller row of each table row, in list order.
    const int expectedRows[MODEL_ROW_COUNT] = {15, 20, 16, 17, 18, 19, 14, 14, 13, 13, 12, 12, 11, 11, 10,
                                               9,  4,  4,  5,  5,  6,  7,  8,  0,  0,  1,  1,  2,  3,  3};
    for (std::size_t i = 0; i < MODEL_ROW_COUNT; ++i)
        EXPECT_EQ(ModelCodeToCtlRow(ModelTable[i].Code), expectedRows[i]) << "row " << i;
    EXPECT_EQ(ModelTable[MODEL_ROW_COUNT].Code, -1);
    EXPECT_EQ(ModelCodeToCtlRow(24), 21);
    EXPECT_EQ(ModelCodeToCtlRow(0x100105), 21);
    EXPECT_EQ(ModelCodeToCtlRow(-1), 21);
}
