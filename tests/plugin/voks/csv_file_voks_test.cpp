/*
 * Checks how a configuration is saved to and loaded from a CSV file, with real files in temporary
 * folders. Most tests build a unit list in a bench's model, write it with CCsvFileOperation, and
 * then read the file into a second model or compare its bytes with a fixed list of lines. The
 * refusal tests damage one line or several columns of that list and check the result, the error
 * code and that the model stays as it was. A result of 0 is success, -1 a failure, and a positive
 * value a file that belongs to another model. The model is the only thing carried from one
 * operation to the next, so a unit list must be in place before a write.
 */
#include "plugin/common/csv_file.h"

#include "tests/plugin/voks/voks_bench.h"
#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::Column;
using plugin_testkit::Counts;
using plugin_testkit::counts;
using plugin_testkit::FakeSettings;
using voks_test::StubDump;
using voks_test::VoksBench;

namespace {

const std::vector<std::string> DEFAULT_LINES = {
    "256,0,0,0,0,0,0",
    "42,42,42,42,42,42,42,42,42,42",
    "-2,-2,0,0,JOVA D1,#0,,,256,0,0,0,0,0,0,0,0,0,0",
    "-2,-2,0,1,JOVA D1,#1,,,256,0,1,0,0,0,0,0,0,0,0",
    "-2,-2,0,2,KVN,#0,,,1024,0,0",
    "-2,-2,0,3,KVN,#1,,,1024,0,1",
    "0,0,0,4,KVH,#000,,,519,1,0,0,0,0",
    "1,0,0,4,KVH,#001,,,519,-1,1,0,0,1",
    "2,0,0,5,KVH,#002,,,519,1,0,0,1,0",
    "3,0,0,5,KVH,#003,,,519,-1,1,0,1,1",
    "4,0,0,6,KVH,#004,,,519,1,0,1,0,0",
    "5,0,0,6,KVH,#005,,,519,-1,1,1,0,1",
    "6,0,0,7,KVH,#006,,,519,1,0,1,1,0",
    "7,0,0,7,KVH,#007,,,519,-1,1,1,1,1",
};

// The ending follows the last line too, so an empty string in the list becomes a blank line in the
// file and not just a missing final line break.
std::string joined(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return text;
}

// The model's defaults as the current configuration.
void useDefaults(VoksBench& bench)
{
    // Sets only the current list. The base list, which stateOf() walks, stays as it was, so a test
    // that needs it before a read must clone it itself.
    bench.model.m_pUnitList = bench.model.BuildDefault(bench.model.m_UnitMap);
    // ASSERT_TRUE returns from the enclosing function, which therefore has to be void. A failure
    // ends this helper but not the test that called it.
    ASSERT_TRUE(bench.model.m_pUnitList);
}

// Each call makes its own CCsvFileOperation, so nothing but the model and the file links a write
// to a later read.
int write(CConstCtrl& model, const std::string& path)
{
    CCsvFileOperation file(model);
    return file.WriteFile(path);
}

int read(CConstCtrl& model, const std::string& path)
{
    CCsvFileOperation file(model);
    return file.ReadFile(path);
}

// Everything a read takes over, as text.
std::string stateOf(const CConstCtrl& m)
{
    // Dereferences the base list, so call it only after a successful read or once a clone has been
    // put there.
    std::ostringstream out;
    for (const auto& u : *m.m_pBaseList) out << plugin_testkit::describe(*u) << " " << u->m_BoxCode << "\n";
    for (int r = 0; r < RACK_LIMIT; ++r) out << m.m_nRackHeight[r] << ",";
    // Flattens the 6 x 2 x 4 table into one run of 48 digits, one DKC after another. For k = 30
    // the indices are 30 / 8 = 3, (30 / 4) % 2 = 1 and 30 % 4 = 2.
    for (int k = 0; k < 48; ++k) out << int(m.m_BaseChbKinds[k / 8][(k / 4) % 2][k % 4]);
    out << " mode " << m.m_nBaseEditMode << " 2ctl " << int(m.m_bBase2Ctl) << " svp " << int(m.m_bBaseSvp);
    return out.str();
}

// U positions are not in the file; they are placed again before a figure.
std::string withoutUPositions(const std::string& layout)
{
    // Cuts each "@" together with the digits after it, so "@12" vanishes whole and two layouts
    // that differ only there compare equal.
    return std::regex_replace(layout, std::regex("@[0-9]+"), "");
}

// Writes, reads into a second model, writes again: both files the same bytes.
void expectRoundTrip(VoksBench& bench, const std::string& what,
                     const std::function<void(FakeSettings&)>& readerNames = {})
{
    testing_support::TempFolder folder;
    ASSERT_EQ(write(bench.model, folder.file("a.csv")), 0) << what;
    // The reader gets its own settings because they decide what may load and under which name. A
    // case that changes the writer's settings in such a way passes the same change here.
    VoksBench reader(readerNames);
    // On failure the message carries the error code in hex and the file's text, since the folder
    // exists only for the length of this call.
    ASSERT_EQ(read(reader.model, folder.file("a.csv")), 0)
        << what << std::hex << " code " << reader.model.m_dwErrorCode << "\n"
        << testing_support::readFile(folder.file("a.csv"));
    // Equal files alone would not show a value that the writer leaves out both times, so the
    // layouts of the two models are compared as well.
    EXPECT_EQ(withoutUPositions(reader.layout()), withoutUPositions(bench.layout())) << what;
    ASSERT_EQ(write(reader.model, folder.file("b.csv")), 0) << what;
    EXPECT_EQ(testing_support::readFile(folder.file("b.csv")), testing_support::readFile(folder.file("a.csv"))) << what;
}

} // namespace

TEST(VoksConfigurationFile, TheDefaultConfigurationWritesExactlyTheseLines)
{
    VoksBench bench;
    useDefaults(bench);
    testing_support::TempFolder folder;
    ASSERT_EQ(write(bench.model, folder.file("default.csv")), 0);
    // Compares bytes, so the CR LF endings and the order of the units are part of the format being
    // held here.
    EXPECT_EQ(testing_support::readFile(folder.file("default.csv")), joined(DEFAULT_LINES));
    // The listing shows that a successful save leaves nothing beside the target.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"default.csv"});
}

// Every case has its own scope and bench, so settings such as 2CTL or rack heights do not leak
// into the next one.
TEST(VoksConfigurationFile, RoundTripsAreByteExact)
{
    {
        VoksBench bench;
        useDefaults(bench);
        expectRoundTrip(bench, "defaults");
    }
    {
        VoksBench bench;
        StubDump dump;
        dump.pairs(3);
        dump.rows(0, TYPE_KVH, 2);
        dump.rows(1, TYPE_KVK, 1);
        dump.rows(1, TYPE_KVB, 1);
        dump.rows(2, TYPE_KVJ, 1);
        dump.m_nSerial = 123456; // a box code of 7 characters
        bench.model.m_pUnitList = bench.model.BuildFromDump(dump);
        ASSERT_TRUE(bench.model.m_pUnitList);
        // Non-zero CHB kinds show that the table keeps its order through the file. Within a DKC
        // the column is 12 + 4 * second index + third index, so [3][1][2] goes to column 18 of
        // that DKC's line and [4][0][0] to column 12.
        bench.model.m_ChbKinds[3][1][2] = 3;
        bench.model.m_ChbKinds[4][0][0] = 1;
        // The box code is a "5" followed by the serial number: 123456 gives the 7 characters
        // "5123456". A serial of 4294967295 would give 11, which is why the reader takes codes of
        // that length too.
        EXPECT_EQ(bench.model.m_pUnitList->front()->m_BoxCode, "5123456");
        expectRoundTrip(bench, "three-pair dump build");
    }
    {
        VoksBench bench;
        bench.model.m_pUnitList = bench.model.BuildDefault(counts({{UnitMapKey(0, 0, TYPE_DKC), 2},
                                                                   {UnitMapKey(0, 0, TYPE_KVN), 2},
                                                                   {UnitMapKey(0, 0, TYPE_KVJ), 4},
                                                                   {UnitMapKey(1, 0, TYPE_DKC), 2},
                                                                   {UnitMapKey(1, 0, TYPE_KVJ), 4}}));
        ASSERT_TRUE(bench.model.m_pUnitList);
        expectRoundTrip(bench, "KVJ-only pairs in one rack");
    }
    {
        VoksBench bench;
        useDefaults(bench);
        bench.model.m_b2Ctl = 1;
        bench.model.m_bSvp = 1;
        bench.model.m_nEditMode = 2;
        // Heights are set as text on the physical side, and the writer takes the rack line from
        // there. A read fills the model's numbers and this text alike.
        bench.physical.heights[0] = "40";
        bench.physical.heights[1] = "12";
        expectRoundTrip(bench, "2CTL, SVP, edit mode 2 and rack heights");
    }
}

TEST(VoksConfigurationFile, TheRackLineHoldsTheShownRacksAndAnEmptyFieldForMinusOne)
{
    // The second argument is the number of racks shown, here 3, so the height set for the fourth
    // rack must not reach the file.
    VoksBench bench({}, 3);
    useDefaults(bench);
    bench.physical.heights[0] = "40";
    bench.physical.heights[1] = "-1";
    bench.physical.heights[2] = "7";
    bench.physical.heights[3] = "30"; // not shown
    testing_support::TempFolder folder;
    ASSERT_EQ(write(bench.model, folder.file("a.csv")), 0);
    const std::string text = testing_support::readFile(folder.file("a.csv"));
    // The header's line ending is two characters long, so + 2 lands on the first character of the
    // rack line.
    const std::size_t start = text.find("\r\n") + 2;
    // There are always ten fields, one per rack, so position alone tells the racks apart. The
    // second is empty for -1, the fourth because that rack is not shown.
    EXPECT_EQ(text.substr(start, text.find("\r\n", start) - start), "40,,7,,,,,,,");
    VoksBench reader({}, 3);
    ASSERT_EQ(read(reader.model, folder.file("a.csv")), 0) << std::hex << reader.model.m_dwErrorCode;
    // An empty field reads back as 42, so neither the -1 nor the hidden 30 survives the trip.
    const int expected[RACK_LIMIT] = {40, 42, 7, 42, 42, 42, 42, 42, 42, 42};
    for (int r = 0; r < RACK_LIMIT; ++r) EXPECT_EQ(reader.model.m_nRackHeight[r], expected[r]) << r;
}

TEST(VoksConfigurationFile, NamesInTheFileDoNotDependOnDisplayNames)
{
    // Renames one unit of each kind in the default configuration: controller, drive box and hub
    // box. The writer then can't use any of the internal names.
    const auto renamed = [](FakeSettings& s) {
        s.setCtlName(15, "Enterprise X");
        s.setBoxName(7, "KVH-2");
        s.setKvnName("Hub");
    };
    // Written with display names equal to the internal ones, read under others.
    VoksBench plain;
    useDefaults(plain);
    testing_support::TempFolder folder;
    ASSERT_EQ(write(plain.model, folder.file("plain.csv")), 0);
    VoksBench other(renamed);
    ASSERT_EQ(read(other.model, folder.file("plain.csv")), 0) << std::hex << other.model.m_dwErrorCode;
    // The file says "JOVA D1", but the record carries the reader's own display name: names are
    // translated on the way in.
    EXPECT_EQ(other.model.m_pUnitList->front()->m_TypeName, "Enterprise X");
    // Written under other names: the unit codes stand in the file.
    ASSERT_EQ(write(other.model, folder.file("coded.csv")), 0);
    std::vector<std::string> coded = DEFAULT_LINES;
    for (std::string& line : coded) {
        // The commas on both sides tie each match to a whole field, so "KVH" inside a longer name
        // would not be replaced. A line holds one unit and so at most one of these names.
        for (const auto& [from, to] : {std::pair{",JOVA D1,", ",CTLD1,"}, {",KVN,", ",S00,"}, {",KVH,", ",E07,"}}) {
            const std::size_t at = line.find(from);
            if (at != std::string::npos) line.replace(at, std::string(from).size(), to);
        }
    }
    EXPECT_EQ(testing_support::readFile(folder.file("coded.csv")), joined(coded));
    VoksBench back;
    ASSERT_EQ(read(back.model, folder.file("coded.csv")), 0);
    ASSERT_EQ(write(back.model, folder.file("back.csv")), 0);
    // Codes resolve to the same units as names do. A model whose display names equal the internal
    // ones writes the names again, which closes the circle.
    EXPECT_EQ(testing_support::readFile(folder.file("back.csv")), joined(DEFAULT_LINES));
}

TEST(VoksConfigurationFile, EditMode1WritesTwoLinesThatTheModelRefuses)
{
    VoksBench bench;
    useDefaults(bench);
    bench.model.m_nEditMode = 1;
    testing_support::TempFolder folder;
    // The write succeeds although no unit line goes out: in edit mode 1 the file ends after the
    // rack heights, even with a full unit list in the model.
    ASSERT_EQ(write(bench.model, folder.file("a.csv")), 0);
    EXPECT_EQ(testing_support::readFile(folder.file("a.csv")),
              joined({"256,1,0,0,0,0,0", "42,42,42,42,42,42,42,42,42,42"}));
    VoksBench reader;
    EXPECT_EQ(read(reader.model, folder.file("a.csv")), -1);
    EXPECT_EQ(reader.model.m_dwErrorCode, 0x23028001u);
    // Mode 3 is refused on the writing side as well, so such a file is not produced in the first
    // place.
    bench.model.m_nEditMode = 3;
    EXPECT_EQ(write(bench.model, folder.file("a.csv")), -1);
}

TEST(VoksConfigurationFile, HubBoxesOffFromDefaultsAndFile)
{
    const auto off = [](FakeSettings& s) { s.setKvnName("off"); };
    VoksBench bench(off);
    useDefaults(bench);
    // The reader must have hub boxes off too, so that both sides work from the same set of units.
    expectRoundTrip(bench, "hub boxes off", off);
    // A file with hub-box lines cannot load where the host switches them off.
    testing_support::TempFolder folder;
    const std::string path = folder.write("hub.csv", joined(DEFAULT_LINES));
    VoksBench reader(off);
    EXPECT_EQ(read(reader.model, path), -1);
    EXPECT_EQ(reader.model.m_dwErrorCode, MakeErrorCode(5, 9, 8, 5));
}

TEST(VoksConfigurationFile, ReadTakesTheFileOver)
{
    testing_support::TempFolder folder;
    std::vector<std::string> lines = DEFAULT_LINES;
    lines[0] = "256,2,0,0,0,1,1";
    // The 77 is the eleventh field. There are only ten racks, so it is ignored and does not count
    // as an error.
    lines[1] = "40,,12,,,,,,,,77"; // by position: empty fields are 42
    lines[2] = "-2,-2,0,0,JOVA D1,#0,ABC123,,256,0,0,1,2,3,0,0,0,0,1";
    const std::string path = folder.write("a.csv", joined(lines, "\n")); // bare line feeds
    VoksBench bench;
    ASSERT_EQ(read(bench.model, path), 0) << std::hex << bench.model.m_dwErrorCode;
    const std::string state = stateOf(bench.model);
    // The search skips the unit lines and starts at the rack heights. Of the 48 CHB digits the
    // first eight are columns 12 to 19 of the changed controller line, and the 40 zeros belong to
    // the other five DKCs.
    EXPECT_EQ(state.substr(state.find("\n40,")), "\n40,42,12,42,42,42,42,42,42,42," + std::string("12300001") +
                                                     std::string(40, '0') + " mode 2 2ctl 1 svp 1");
    EXPECT_EQ(bench.model.m_pUnitList->front()->m_BoxCode, "ABC123");
    EXPECT_EQ(bench.model.m_nEditMode, 2);
    EXPECT_EQ(bench.physical.heights[0], "40");
    EXPECT_EQ(bench.physical.heights[1], "42");
}

// Each case starts from a loaded default configuration and makes one damaged file from it. A
// refused read must leave the base state and the current layout untouched, so the reader may not
// change the model until the whole file has passed.
TEST(VoksConfigurationFile, RefusalsGiveTheirCodeAndLeaveTheModelAsItWas)
{
    // With a line number, the text replaces that line and gets its CR LF from joined(). With 0,
    // the text is the complete file, including whatever line endings it has or lacks.
    struct Case {
        const char* what;
        int line;         // 1-based line of DEFAULT_LINES to replace; 0: the whole file
        std::string text; // the new line (or file)
        int result;
        std::uint32_t code; // 0: none expected (the sentinel stays)
    };
    // Marks a read that fails with -1 but sets no error code, as with a type column that isn't a
    // number.
    const std::uint32_t none = 0;
    const Case cases[] = {
        {"empty file", 0, "", -1, 0x23001000},
        {"header only", 0, "256,0,0,0,0,0,0\r\n", -1, 0x24001000},
        {"empty first line", 1, "", -1, 0x23011001},
        {"model code only", 1, "256", -1, 0x23021001},
        {"model code and edit mode", 1, "256,0", 0, 0},
        {"empty second field", 1, "256,,0,0,0,0,0", -1, 0x23022001},
        {"fields past seven", 1, "256,0,0,0,0,0,0,9,x", 0, 0},
        {"model code not a number", 1, "25x,0,0,0,0,0,0", -1, 0x23012001},
        {"model code past 32 bits", 1, "4294967552,0,0,0,0,0,0", -1, 0x23012001},
        {"edit mode 3", 1, "256,3,0,0,0,0,0", -1, 0x23022001},
        {"logical edit mode", 1, "256,1,0,0,0,0,0", -1, 0x23028001},
        {"single/dual option", 1, "256,0,1,0,0,0,0", -1, 0x23032001},
        {"360HDD option", 1, "256,0,0,1,0,0,0", -1, 0x23042001},
        {"DKB option", 1, "256,0,0,0,1,0,0", -1, 0x23052001},
        {"2CTL 2", 1, "256,0,0,0,0,2,0", -1, 0x23062001},
        {"SVP -1", 1, "256,0,0,0,0,0,-1", -1, 0x23072001},
        {"nelk's own model", 1, "3,0,0,0,0,0,0", 3, 0},
        {"a newer-family model", 1, "1048835,0,0,0,0,0,0", 2, 0},
        {"bit 0x100 without a model", 1, "768,0,0,0,0,0,0", -1, 0x23014001},
        {"nine commas", 2, ",,,,,,,,,", -1, 0x24011002},
        {"empty rack line", 2, "", -1, 0x24011002},
        {"two values", 2, "40,42", 0, 0},
        {"a rack of 100", 2, "100,42", -1, 0x24012002},
        {"a bad second field", 2, ",x", -1, 0x24022002},
        {"twelve values", 2, "1,2,3,4,5,6,7,8,9,10,11,100", 0, 0},
        {"hub line with a trailing comma", 5, "-2,-2,0,2,KVN,#0,,,1024,0,0,", 0, 0},
        {"drive line of 15 fields", 7, "0,0,0,4,KVH,#000,,,519,1,0,0,0,0,", 0, 0},
        {"drive line of 13 columns", 8, "1,0,0,4,KVH,#001,,,519,-1,1,0,0", 0, 0},
        {"ten fields", 7, "0,0,0,4,KVH,#000,,,519,1", -1, MakeErrorCode(5, 11, 1, 7)},
        {"type not a number", 7, "0,0,0,4,KVH,#000,,,x,1,0,0,0,0", -1, none},
        {"type past 16 bits", 3, "-2,-2,0,0,JOVA D1,#0,,,65792,0,0,0,0,0,0,0,0,0,0", -1, MakeErrorCode(5, 9, 4, 3)},
        {"negative type", 3, "-2,-2,0,0,JOVA D1,#0,,,-256,0,0,0,0,0,0,0,0,0,0", -1, MakeErrorCode(5, 9, 4, 3)},
        {"drive-box row 10", 7, "0,0,0,4,KVH,#000,,,522,1,0,0,0,0", -1, MakeErrorCode(5, 9, 4, 7)},
        {"kind 3", 7, "0,0,0,4,KVH,#000,,,768,1,0,0,0,0", -1, MakeErrorCode(5, 9, 4, 7)},
        {"controller 0x101", 3, "-2,-2,0,0,JOVA D1,#0,,,257,0,0,0,0,0,0,0,0,0,0", -1, MakeErrorCode(5, 9, 4, 3)},
        {"KVQ not offered", 7, "0,0,0,4,KVQ,#000,,,513,0,0,0,0,0", -1, MakeErrorCode(5, 9, 8, 7)},
        {"path 8", 7, "8,0,0,4,KVH,#000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 1, 2, 7)},
        {"depth 8", 7, "0,8,0,4,KVH,#000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 2, 2, 7)},
        {"rack 10", 7, "0,0,10,4,KVH,#000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 3, 2, 7)},
        {"slot 27", 7, "0,0,0,27,KVH,#000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 4, 2, 7)},
        {"unknown name", 7, "0,0,0,4,XYZ,#000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 5, 4, 7)},
        {"another kind's name", 7, "0,0,0,4,KVK,#000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 5, 7, 7)},
        {"no number", 7, "0,0,0,4,KVH,,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 6, 3, 7)},
        {"number without #", 7, "0,0,0,4,KVH,000,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 6, 4, 7)},
        {"number not digits", 7, "0,0,0,4,KVH,#0x0,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 6, 2, 7)},
        {"number 192", 7, "0,0,0,4,KVH,#192,,,519,1,0,0,0,0", -1, MakeErrorCode(5, 6, 2, 7)},
        {"#7 for #007", 14, "7,0,0,7,KVH,#7,,,519,-1,1,1,1,1", -1, MakeErrorCode(5, 6, 4, 14)},
        {"DKC #00", 3, "-2,-2,0,0,JOVA D1,#00,,,256,0,0,0,0,0,0,0,0,0,0", -1, MakeErrorCode(5, 6, 4, 3)},
        {"box code of 5", 7, "0,0,0,4,KVH,#000,ABCDE,,519,1,0,0,0,0", -1, MakeErrorCode(5, 7, 3, 7)},
        {"box code of 12", 7, "0,0,0,4,KVH,#000,ABCDEF123456,,519,1,0,0,0,0", -1, MakeErrorCode(5, 7, 3, 7)},
        {"box code with a sign", 7, "0,0,0,4,KVH,#000,ABCDE!,,519,1,0,0,0,0", -1, MakeErrorCode(5, 7, 4, 7)},
        {"box code padded to 8", 7, "0,0,0,4,KVH,#000,AB12    ,,519,1,0,0,0,0", 0, 0},
        {"box code of 7", 3, "-2,-2,0,0,JOVA D1,#0,5123456,,256,0,0,0,0,0,0,0,0,0,0", 0, 0},
        {"box code of 11", 3, "-2,-2,0,0,JOVA D1,#0,54294967295,,256,0,0,0,0,0,0,0,0,0,0", 0, 0},
        {"box code of 15", 7, "0,0,0,4,KVH,#000,ABCDEFGHIJ12345,,519,1,0,0,0,0", 0, 0},
        {"half letter on a KVH", 7, "0,0,0,4,KVH,#000,,A,519,1,0,0,0,0", -1, MakeErrorCode(5, 8, 6, 7)},
        {"link 2", 7, "0,0,0,4,KVH,#000,,,519,2,0,0,0,0", -1, MakeErrorCode(5, 10, 2, 7)},
        {"hub link 1", 5, "-2,-2,0,2,KVN,#0,,,1024,1,0", -1, MakeErrorCode(5, 10, 2, 5)},
        {"DKC 6", 7, "0,0,0,4,KVH,#000,,,519,1,6,0,0,0", -1, MakeErrorCode(5, 11, 2, 7)},
        {"hub box 2", 5, "-2,-2,0,2,KVN,#2,,,1024,0,2", -1, MakeErrorCode(5, 6, 2, 5)},
        {"drive line of 12", 7, "0,0,0,4,KVH,#000,,,519,1,0,0", -1, MakeErrorCode(5, 13, 1, 7)},
        {"port 2", 7, "0,0,0,4,KVH,#000,,,519,1,0,2,0,0", -1, MakeErrorCode(5, 12, 2, 7)},
        {"CTL 2", 7, "0,0,0,4,KVH,#000,,,519,1,0,0,2,0", -1, MakeErrorCode(5, 13, 2, 7)},
        {"half 2", 7, "0,0,0,4,KVH,#000,,,519,1,0,0,0,2", -1, MakeErrorCode(5, 14, 2, 7)},
        {"controller line of 18", 3, "-2,-2,0,0,JOVA D1,#0,,,256,0,0,0,0,0,0,0,0,0", -1, MakeErrorCode(5, 19, 1, 3)},
        {"CHB 5", 3, "-2,-2,0,0,JOVA D1,#0,,,256,0,0,0,5,0,0,0,0,0,0", -1, MakeErrorCode(5, 13, 2, 3)},
        {"CHB 4 then a bad column", 3, "-2,-2,0,0,JOVA D1,#0,,,256,0,0,4,0,0,0,0,0,0,x", -1,
         MakeErrorCode(5, 19, 2, 3)},
        {"CHB 4", 3, "-2,-2,0,0,JOVA D1,#0,,,256,0,0,0,0,4,0,0,0,0,0", -1, MakeErrorCode(5, 14, 8, 3)},
        {"a blank line", 6, "", -1, MakeErrorCode(5, 1, 1, 6)},
        {"a blank last line", 0, joined(DEFAULT_LINES) + "\r\n", -1, MakeErrorCode(5, 1, 1, 15)},
        {"2CTL over two pairs", 0,
         joined({"256,0,0,0,0,1,0", "42", "-2,-2,0,0,JOVA D1,#0,,,256,0,0,0,0,0,0,0,0,0,0",
                 "-2,-2,0,1,JOVA D1,#1,,,256,0,1,0,0,0,0,0,0,0,0", "-2,-2,0,2,KVN,#0,,,1024,0,0",
                 "-2,-2,0,3,KVN,#1,,,1024,0,1", "-2,-2,1,0,JOVA D1,#2,,,256,0,2,0,0,0,0,0,0,0,0",
                 "-2,-2,1,1,JOVA D1,#3,,,256,0,3,0,0,0,0,0,0,0,0"}),
         -1, 0x23066001},
        {"the list check: DKC #1 twice", 4, "-2,-2,0,1,JOVA D1,#0,,,256,0,0,0,0,0,0,0,0,0,0", -1,
         MakeErrorCode(5, 11, 5, 4)},
    };
    // A value that none of the cases expects, so a code left alone can be told from one that was
    // set, even to zero.
    const std::uint32_t sentinel = 0x12345678;
    for (const Case& c : cases) {
        std::string text;
        if (c.line == 0) {
            text = c.text;
        } else {
            std::vector<std::string> lines = DEFAULT_LINES;
            lines[c.line - 1] = c.text;
            text = joined(lines);
        }
        testing_support::TempFolder folder;
        const std::string path = folder.write("case.csv", text);
        VoksBench bench;
        useDefaults(bench);
        // useDefaults() fills only the current list, while stateOf() reads the base list. Without
        // the clone there would be nothing to compare.
        bench.model.m_pBaseList = CConstCtrl::CloneUnitList(*bench.model.m_pUnitList);
        const std::string before = stateOf(bench.model);
        const std::string current = bench.layout();
        bench.model.m_dwErrorCode = sentinel;
        // Uses the object directly and not read(), because the model code found in the file is
        // checked on it afterwards.
        CCsvFileOperation file(bench.model);
        EXPECT_EQ(file.ReadFile(path), c.result) << c.what;
        // A successful read replaces the model's state, so the comparisons below apply only to
        // refusals and to files of other models.
        if (c.result == 0) continue;
        // Files of other models also have code 0 in the table: the positive result says it all and
        // the error code is not touched.
        EXPECT_EQ(bench.model.m_dwErrorCode, c.code == 0 ? sentinel : c.code)
            << c.what << std::hex << " got 0x" << bench.model.m_dwErrorCode;
        EXPECT_EQ(stateOf(bench.model), before) << c.what;
        EXPECT_EQ(bench.layout(), current) << c.what;
        if (c.result > 0) {
            // These cases replace the header, so the text starts with the model code. std::stoi
            // stops at the first comma and gives 1048835 for "1048835,0,...".
            EXPECT_EQ(file.m_nModelCode, std::stoi(c.text)) << c.what;
        }
    }
}

// When a line has several faults, the code of the first check that fails is the one given. The
// order of the checks is therefore part of the behaviour, and swapping two of them in the reader
// changes the codes.
TEST(VoksConfigurationFile, ChecksRunInTheirOrder)
{
    // Faults in every column from a step on: the step's code is the one given.
    struct Fault {
        int column; // 1-based
        const char* value;
        std::uint32_t code; // 0: none (the sentinel stays)
    };
    // Puts the joined fields in place of one default line and reads the file into a fresh model.
    // The error code is returned and the read's result goes out through the reference.
    const auto readWith = [](int line, const std::vector<std::string>& fields, int& result) {
        std::vector<std::string> lines = DEFAULT_LINES;
        std::string text;
        for (std::size_t i = 0; i < fields.size(); ++i) text += (i == 0 ? "" : ",") + fields[i];
        lines[line - 1] = text;
        testing_support::TempFolder folder;
        const std::string path = folder.write("case.csv", joined(lines));
        VoksBench bench;
        bench.model.m_dwErrorCode = 0x12345678;
        result = read(bench.model, path);
        return bench.model.m_dwErrorCode;
    };
    // Step k puts in faults k to the last and expects the code of fault k. For the header, step 0
    // spoils columns 2 to 7 and expects column 2's code; step 5 spoils only column 7. The faults
    // in the second list are present at every step, to show that they are judged later.
    const auto expectOrder = [&](int line, const std::vector<Fault>& faults, const std::vector<Fault>& always) {
        for (std::size_t k = 0; k < faults.size(); ++k) {
            // Empty fields are kept, so a field's index is its column minus 1. Dropping them would
            // shift everything after an empty box code.
            std::vector<std::string> fields = SplitCsvLine(DEFAULT_LINES[line - 1], true);
            for (const Fault& f : always) fields[f.column - 1] = f.value;
            for (std::size_t j = k; j < faults.size(); ++j) fields[faults[j].column - 1] = faults[j].value;
            int result = 0;
            const std::uint32_t code = readWith(line, fields, result);
            EXPECT_EQ(result, -1) << "line " << line << " step " << k;
            EXPECT_EQ(code, faults[k].code == 0 ? 0x12345678u : faults[k].code)
                << "line " << line << " step " << k << std::hex << " got 0x" << code;
        }
    };
    const std::vector<Fault> header = {
        {2, "3", 0x23022001}, {3, "1", 0x23032001}, {4, "1", 0x23042001},
        {5, "1", 0x23052001}, {6, "2", 0x23062001}, {7, "2", 0x23072001},
    };
    expectOrder(1, header, {});
    // The model code comes first; a file of another model is judged on it alone.
    std::vector<Fault> badCode = header;
    badCode.insert(badCode.begin(), {1, "x", 0x23012001});
    expectOrder(1, {badCode.front()}, {header.begin(), header.end()});
    {
        // Columns 2 to 7 are all out of range, yet the result is the one for another model and not
        // -1.
        std::vector<std::string> fields = {"1048835", "3", "1", "1", "1", "2", "2"};
        int result = 0;
        readWith(1, fields, result);
        EXPECT_EQ(result, CSV_OTHER_FAMILY);
    }
    // A drive-box line: the type column first, then the columns in turn.
    const std::vector<Fault> rest = {
        {1, "8", MakeErrorCode(5, 1, 2, 7)},     {2, "8", MakeErrorCode(5, 2, 2, 7)},
        {3, "10", MakeErrorCode(5, 3, 2, 7)},    {4, "27", MakeErrorCode(5, 4, 2, 7)},
        {5, "XYZ", MakeErrorCode(5, 5, 4, 7)},   {6, "", MakeErrorCode(5, 6, 3, 7)},
        {7, "ABCDE", MakeErrorCode(5, 7, 3, 7)}, {8, "A", MakeErrorCode(5, 8, 6, 7)},
        {10, "2", MakeErrorCode(5, 10, 2, 7)},   {11, "6", MakeErrorCode(5, 11, 2, 7)},
        {12, "2", MakeErrorCode(5, 12, 2, 7)},   {13, "2", MakeErrorCode(5, 13, 2, 7)},
        {14, "2", MakeErrorCode(5, 14, 2, 7)},
    };
    // Column 9 is left out of this list because it is checked ahead of column 1. The loop below
    // covers it, with all of these faults present at once.
    expectOrder(7, rest, {});
    for (const Fault& type :
         {Fault{9, "x", 0}, Fault{9, "522", MakeErrorCode(5, 9, 4, 7)}, Fault{9, "513", MakeErrorCode(5, 9, 8, 7)}})
        expectOrder(7, {type}, rest);
    // Column 5's name, then its kind; column 6's mark, number and canonical form.
    expectOrder(7, {{5, "KVK", MakeErrorCode(5, 5, 7, 7)}, {6, "000", MakeErrorCode(5, 6, 4, 7)}}, {});
    expectOrder(7, {{6, "#x", MakeErrorCode(5, 6, 2, 7)}, {7, "ABCDE!", MakeErrorCode(5, 7, 4, 7)}}, {});
    // "#7" is a good number but not the spelling "#007", so it gives reason 4, the same as a
    // missing mark. It still comes before the faulty box code in column 7.
    expectOrder(7, {{6, "#7", MakeErrorCode(5, 6, 4, 7)}, {7, "ABCDE!", MakeErrorCode(5, 7, 4, 7)}}, {});
    // A controller line: every CHB value is a number up to 4 before any kind is judged.
    expectOrder(3, {{12, "4", MakeErrorCode(5, 12, 8, 3)}}, {});
    expectOrder(3, {{19, "5", MakeErrorCode(5, 19, 2, 3)}}, {{12, "4", 0}});
}

// Header-only files are enough here: the model code is judged before the missing rack line could
// matter. The same header with the reader's own model code fails with 0x24001000.
TEST(VoksConfigurationFile, FilesOfOtherModels)
{
    testing_support::TempFolder folder;
    const std::string hn = folder.write("hn.csv", "1048832,0,0,0,0,0,0\r\n");
    const std::string mn = folder.write("mn.csv", "1048833,0,0,0,0,0,0\r\n");
    const std::string voks = folder.write("voks.csv", joined(DEFAULT_LINES));
    const std::string off = folder.write("off.csv", "1048835,0,0,0,0,0,0\r\n");
    VoksBench enterprise;
    EXPECT_EQ(read(enterprise.model, hn), CSV_OTHER_FAMILY);
    Bench newer(Column::Hn);
    EXPECT_EQ(read(newer.model, mn), CSV_OTHER_VARIANT);
    EXPECT_EQ(read(newer.model, voks), CSV_OTHER_FAMILY);
    // With that controller switched off, its model code counts as unknown: column 1, reason 4, the
    // answer 768 gets as well. The setting is changed on an existing bench and applies to the next
    // read.
    newer.settings.setCtlName(19, "off");
    EXPECT_EQ(read(newer.model, off), -1);
    EXPECT_EQ(newer.model.m_dwErrorCode, 0x23014001u);
}

// The first argument tells the operation, 2 for a read and 1 for a write, and the last is the
// errno. The third groups causes: ENOTDIR and ENAMETOOLONG share 3, EISDIR and EACCES share 5.
TEST(VoksConfigurationFile, FileErrorsCarryTheirCause)
{
    VoksBench bench;
    useDefaults(bench);
    testing_support::TempFolder folder;
    EXPECT_EQ(read(bench.model, folder.file("none.csv")), -1);
    EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(2, 0, 2, ENOENT));
    EXPECT_EQ(read(bench.model, folder.unslashed()), -1);
    EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(2, 0, 5, EISDIR));
    EXPECT_EQ(write(bench.model, folder.file("no/such/folder.csv")), -1);
    EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(1, 0, 2, ENOENT));
    // A regular file stands where a folder is needed, so the path fails with ENOTDIR and not
    // ENOENT.
    const std::string plain = folder.write("plain.csv", "x");
    EXPECT_EQ(read(bench.model, plain + "/a.csv"), -1);
    EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(2, 0, 3, ENOTDIR));
    // The name has 304 characters, over the usual limit of 255 bytes for one path component.
    EXPECT_EQ(write(bench.model, folder.file(std::string(300, 'n') + ".csv")), -1);
    EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(1, 0, 3, ENAMETOOLONG));
    // A FIFO chosen as the file is refused at once and leaves the model as it was.
    const std::string fifo = testing_support::makeFifo(folder.file("fifo.csv"));
    bench.model.m_pBaseList = CConstCtrl::CloneUnitList(*bench.model.m_pUnitList);
    const std::string before = stateOf(bench.model);
    int result = 0;
    // Opening a FIFO for reading normally blocks until a writer appears, so the reader has to
    // refuse it without waiting.
    EXPECT_TRUE(testing_support::returnsAtOnce(fifo, [&] { result = read(bench.model, fifo); }));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(2, 0, 1, EINVAL));
    EXPECT_EQ(stateOf(bench.model), before);
    // The longest name but one saves and reads back.
    const std::string longName = folder.file(std::string(250, 'n') + ".csv");
    ASSERT_EQ(write(bench.model, longName), 0);
    VoksBench again;
    EXPECT_EQ(read(again.model, longName), 0);
    EXPECT_EQ(withoutUPositions(stateOf(again.model)), withoutUPositions(before));
}

TEST(VoksConfigurationFile, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string old = "the previous configuration\r\n";
    struct Case {
        const char* what;
        std::function<void(CConstCtrl&)> mutate;
        std::uint32_t code; // 0: none
    };
    // Each change makes one record impossible to write: outside the ten racks or 27 slots, in a
    // cell that is already taken, or with a name that has no translation.
    const Case cases[] = {
        {"a record in rack 10", [](CConstCtrl& m) { m.m_pUnitList->back()->m_Rack = 10; }, 0},
        {"a record in slot 27", [](CConstCtrl& m) { (*m.m_pUnitList)[4]->m_Slot = 27; }, 0},
        {"a record in slot -1", [](CConstCtrl& m) { (*m.m_pUnitList)[0]->m_Slot = -1; }, 0},
        {"a record in a taken cell", [](CConstCtrl& m) { (*m.m_pUnitList)[3]->m_Slot = 2; }, 0},
        {"a half in its neighbour's cell", [](CConstCtrl& m) { (*m.m_pUnitList)[5]->m_Slot = 5; }, 0},
        {"a name in no table", [](CConstCtrl& m) { (*m.m_pUnitList)[6]->m_TypeName = "KVH?"; }, 0},
    };
    for (const Case& c : cases) {
        VoksBench bench;
        useDefaults(bench);
        c.mutate(bench.model);
        testing_support::TempFolder folder;
        const std::string path = folder.write("a.csv", old);
        // These failures return -1 without setting a code, so the field is cleared first and must
        // still be 0 afterwards.
        bench.model.m_dwErrorCode = 0;
        EXPECT_EQ(write(bench.model, path), -1) << c.what;
        EXPECT_EQ(bench.model.m_dwErrorCode, c.code) << c.what;
        // The old content must survive, so the records have to be checked before the target is
        // replaced.
        EXPECT_EQ(testing_support::readFile(path), old) << c.what;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"a.csv"}) << c.what;
    }
    // A file error: the target is a folder, so the new file cannot take its place.
    VoksBench bench;
    useDefaults(bench);
    testing_support::TempFolder folder;
    std::filesystem::create_directory(folder.file("target.csv"));
    const std::string kept = folder.write("target.csv/kept", old);
    EXPECT_EQ(write(bench.model, folder.file("target.csv")), -1);
    // Only the top byte is compared, which leaves the detailed cause in the lower bits open.
    EXPECT_EQ(bench.model.m_dwErrorCode >> 24, 0x21u);
    EXPECT_EQ(testing_support::readFile(kept), old);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"target.csv", "target.csv/kept"}));
    // A read-only folder, where permissions hold (not for root).
    std::filesystem::create_directory(folder.file("ro"));
    const std::string ro = folder.write("ro/a.csv", old);
    // Mode 0500 lets the owner list and enter the folder but not create or remove entries. The
    // save must fail although a.csv itself keeps its own permissions. The mode is set back to 0700
    // at the end, since entries in a read-only folder can't be deleted.
    ASSERT_EQ(::chmod(folder.file("ro").c_str(), 0500), 0);
    if (::access(folder.file("ro").c_str(), W_OK) != 0) {
        EXPECT_EQ(write(bench.model, ro), -1);
        EXPECT_EQ(bench.model.m_dwErrorCode, MakeErrorCode(1, 0, 5, EACCES));
        EXPECT_EQ(testing_support::readFile(ro), old);
    }
    ::chmod(folder.file("ro").c_str(), 0700);
}

// With a single DKC the number is free text as long as it doesn't name another DKC, so "#00" and
// even "#x" load. A model with pairs refuses "#00" with reason 4.
TEST(SingleDkcConfigurationFile, TheControllerNumberTextIsKeptAsWritten)
{
    struct Case {
        const char* text;
        std::uint32_t code; // 0: read
    };
    const Case cases[] = {
        {"", 0}, {"#", 0}, {"#00", 0}, {"#x", 0}, {"#1", MakeErrorCode(5, 6, 7, 3)}, {"00", MakeErrorCode(5, 6, 4, 3)},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Hn);
        ASSERT_TRUE(plugin_testkit::build(bench, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 2}}));
        bench.model.m_pUnitList->front()->m_UnitNo = c.text;
        testing_support::TempFolder folder;
        // The writer doesn't judge the text: even "#1" and "00" are saved, and it is the read that
        // refuses them.
        ASSERT_EQ(write(bench.model, folder.file("a.csv")), 0) << c.text;
        Bench reader(Column::Hn);
        EXPECT_EQ(read(reader.model, folder.file("a.csv")), c.code == 0 ? 0 : -1) << c.text;
        if (c.code == 0) {
            // The text must come back unchanged and not as a tidy "#0", or the second file would
            // differ from the first.
            EXPECT_EQ(reader.model.m_pUnitList->front()->m_UnitNo, c.text);
            ASSERT_EQ(write(reader.model, folder.file("b.csv")), 0);
            EXPECT_EQ(testing_support::readFile(folder.file("b.csv")), testing_support::readFile(folder.file("a.csv")));
        } else {
            EXPECT_EQ(reader.model.m_dwErrorCode, c.code) << c.text;
        }
    }
}

TEST(CsvText, SplitJoinAndNumbers)
{
    // An empty line has no fields at all, not one empty field. That is why a blank line in a file
    // is reported as a missing column 1.
    EXPECT_EQ(SplitCsvLine("", true).size(), 0u);
    EXPECT_EQ(SplitCsvLine(",", true), (std::vector<std::string>{"", ""}));
    // With false, empty fields are dropped and positions are lost, so this form doesn't suit lines
    // that are read by column.
    EXPECT_EQ(SplitCsvLine(",a,,b,", false), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JoinCsvLine({"a", "", "b"}), "a,,b\r\n");
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The whole text must be an optional minus and decimal digits: no plus sign, spaces or hex
    // prefix. Leading zeros are fine and a lone "-" counts as 0. Values one past either end of the
    // 64-bit range give no value, not a clamped or wrapped one.
    const Case cases[] = {
        {"", std::nullopt},
        {"-", 0},
        {"-0", 0},
        {"42", 42},
        {"-42", -42},
        {"007", 7},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCsvInt(c.text), c.value) << '"' << c.text << '"';
}
