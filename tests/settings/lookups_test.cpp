#include "model/settings.h"

#include <gtest/gtest.h>

namespace {

// Current names as SetLanguage leaves them; only the names the cases need.
class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* ctl[CTL_ROW_COUNT] = {"XS",  "S",   "MH",  "KOR", "ABC",  "S1", "M2", "M3", "H",   "SH", "SM3",
                                          "SS2", "SS1", "SS0", "SXS", "VOKS", "HN", "MN", "SN", "S1N", "MH4"};
        const char* box[BOX_ROW_COUNT] = {"KVB", "Q box", "KVC", "KVD", "KVE", "Fbox", "KVG", "KVH", "KVJ", "off"};
        for (int i = 0; i < CTL_ROW_COUNT; ++i) CtlDispName[i] = ctl[i];
        for (int j = 0; j < BOX_ROW_COUNT; ++j) BoxDispName[j] = box[j];
        KvnDispName = "HUB";
    }

    model::ProgramSettingsScope settings_;
};

} // namespace

TEST_F(Lookups, PadUnitNameFillsToTheColumnWidth)
{
    struct Case {
        const char* name;
        int defaultWidth;
        const char* expected;
    } cases[] = {
        {"ABC", 0, "ABC     "},     // controller row 4: width 8
        {"MN", 5, "MN           "}, // row 17: width 13 whatever the default
        {"HUB", 0, "HUB  "},        // the hub box: width 5
        {"XY", 0, "XY  "},          // no row, no default: 4
        {"XY", 5, "XY   "},
        {"KVG", 0, "KVG  "},   // drive-box row 6: width 5
        {"KVG", 3, "KVG"},     // a default wins over the drive-box widths
        {"Q box", 0, "Q box"}, // already as wide as its column
        {"TOO LONG NAME", 0, "TOO LONG NAME"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::PadUnitName(c.name, c.defaultWidth), c.expected) << "\"" << c.name << "\", " << c.defaultWidth;
}

TEST_F(Lookups, CodeToNameAndNameToCode)
{
    struct ToName {
        const char* text;
        const char* expected;
    } toName[] = {
        {"E05", "Fbox"}, {"KVF", "Fbox"}, {"CTLA3", "MH"}, {"PYXA A3", "MH"},  {"JOVA F5", "MH4"},
        {"S00", "HUB"},  {"KVN", "HUB"},  {"E09", "off"},  {"nothing", "off"}, {"ctla3", "off"},
    };
    for (const ToName& c : toName) EXPECT_EQ(model::CodeToName(c.text), c.expected) << c.text;

    struct ToCode {
        const char* name;
        const char* expected;
    } toCode[] = {
        {"KVB", "KVB"},                                           // shown under its internal name: stored as that name
        {"Q box", "E01"},                                         // any other shown name: its code
        {"MH", "CTLA3"},  {"HUB", "S00"}, {"unknown", "unknown"}, // no row: unchanged
    };
    for (const ToCode& c : toCode) EXPECT_EQ(model::NameToCode(c.name), c.expected) << c.name;
}

TEST_F(Lookups, AnOffNameIsTheFirstRowShowingIt)
{
    CtlDispName[4] = "off";
    KvnDispName = "off";
    // The hub box's width replaces the controller row's, whatever that gave.
    EXPECT_EQ(model::PadUnitName("off", 0), "off  ");
    EXPECT_EQ(model::NameToCode("off"), "CTLB1"); // before drive-box row 9
    EXPECT_EQ(model::CodeToName("CTLB1"), "off");
}
