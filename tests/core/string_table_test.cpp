/*
 * Checks the table that finds texts by message id, and the string compiler that generates such
 * tables from TSV files. The compiler is run as a separate program: a test writes its input into a
 * temporary folder, calls compileStrings, then reads the generated source, the header or the error
 * output. Ids may be written as a sum or as a bitwise or, and must be unique across all input
 * files.
 */
#include "platform/core/string_table.h"

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Runs the string compiler on the given files; returns its exit status and
// fills `errors` with what it printed. `options` go before the files.
int compileStrings(const testing_support::TempFolder& dir, const std::string& files, std::string& errors,
                   const std::string& options = "")
{
    // The output always goes to out.cpp in the test's folder, and the error stream to err.txt so
    // that it can be read back. Leak detection is switched off for the run, so that a leak report
    // cannot turn a success into a failure.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 ") + NELK_STRGEN + " " + dir.file("out.cpp") +
                            " " + options + " " + files + " 2>" + dir.file("err.txt");
    // system returns a wait status rather than the plain exit code, so tests should only compare
    // it with zero.
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir.file("err.txt"));
    std::ostringstream text;
    text << in.rdbuf();
    errors = text.str();
    return status;
}

} // namespace

TEST(StringTable, LooksUpByFinalIdAndMissingIdsAreEmpty)
{
    static const platform::StringEntry entries[] = {{1279, "ja"}, {1279 | 0x4000, "en"}, {0x3FFF, "sys"}};
    // Put in ascending order of id: 1279, 16383 (0x3FFF), then 17663 (1279 with the 0x4000 bit).
    const std::array<platform::StringEntry, 3> sorted = {entries[0], entries[2], entries[1]};
    const platform::StringTable table(sorted);
    EXPECT_EQ(table.text(1279), "ja");
    // Adding gives the same id as the bitwise or above, because 1279 does not have the 0x4000 bit
    // set.
    EXPECT_EQ(table.text(1279 + 0x4000), "en");
    EXPECT_EQ(table.text(0x3FFF), "sys");
    EXPECT_EQ(table.text(1280), "");
    EXPECT_FALSE(table.contains(0));
    EXPECT_TRUE(table.contains(0x3FFF));
}

TEST(StringCompiler, ReadsBothNumberingSchemesAndEscapes)
{
    testing_support::TempFolder dir;
    // The doubled backslashes put a backslash and a letter into the file, which the compiler must
    // turn into a tab or a line break. The second id is the sum 6601 + 1024 = 7625.
    const std::string a = dir.write("a.tsv", "# comment\r\n\r\n6601\tja\\ttab\r\n6601+1024\ten\\nline \\\\ \"q\"\r\n");
    const std::string b = dir.write("b.tsv", "1279|0x4000\t%s file\n0x3FFF\t\xE3\x82\xB7\n0100\tdecimal\n");
    std::string errors;
    ASSERT_EQ(compileStrings(dir, a + " " + b, errors), 0) << errors;
    const std::string out = testing_support::readFile(dir.file("out.cpp"));
    // Sorted by id, each text escaped so the compiler reads the same bytes back.
    const std::size_t p1279 = out.find("{17663u, \"%s file\"}");
    // Special bytes come out as three-digit octal escapes. Such an escape ends after its third
    // digit, so the letters that follow cannot be taken as part of it.
    const std::size_t p6601 = out.find("{6601u, \"ja\\011tab\"}");
    const std::size_t p7625 = out.find("{7625u, \"en\\012line \\\\ \\\"q\\\"\"}");
    const std::size_t p3fff = out.find("{16383u, \"\\343\\202\\267\"}");
    EXPECT_NE(out.find("{100u, \"decimal\"}"), std::string::npos) << "a leading zero is no octal: " << out;
    ASSERT_NE(p1279, std::string::npos) << out;
    ASSERT_NE(p6601, std::string::npos) << out;
    ASSERT_NE(p7625, std::string::npos) << out;
    ASSERT_NE(p3fff, std::string::npos) << out;
    EXPECT_LT(p6601, p7625);
    EXPECT_LT(p7625, p3fff);
    // 17663 comes last although its row is the first of b.tsv: rows are ordered by computed id,
    // not by file or line.
    EXPECT_LT(p3fff, p1279);
}

TEST(StringCompiler, RefusesRepeatedIdsAndMalformedLines)
{
    // The first row repeats an id across two files and in two spellings, 1279|0x4000 and 17663, so
    // ids are compared after they are computed. In the last row 0xC3 opens a two-byte UTF-8
    // character, but "(" cannot continue it.
    struct Case {
        const char* first;
        const char* second;
        const char* message;
    } cases[] = {
        {"1279|0x4000\tone\n", "17663\ttwo\n", "b.tsv:1: error: message id 17663 (0x44FF) is already defined at"},
        {"6601\tone\n6601\ttwo\n", "", "a.tsv:2: error: message id 6601"},
        {"6601 no tab\n", "", "a.tsv:1: error: expected: ID<TAB>TEXT"},
        {"66x1\ttext\n", "", "a.tsv:1: error: bad message id"},
        {"6601\tbad \\q escape\n", "", "a.tsv:1: error: unknown escape \\q"},
        {"6601\t\xC3(\n", "", "a.tsv:1: error: text is not UTF-8"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no output of an earlier run is left over.
        testing_support::TempFolder dir;
        const std::string files = dir.write("a.tsv", c.first) + " " + dir.write("b.tsv", c.second);
        std::string errors;
        EXPECT_NE(compileStrings(dir, files, errors), 0) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

TEST(StringCompiler, WritesTheNamedIdsAsAHeader)
{
    testing_support::TempFolder dir;
    const std::string a = dir.write("a.tsv", "6699 IDS_SYSTEM_ERROR\tja\n6699+1024\ten\n0x3FFF  IDS_HEX\tsys\n");
    const std::string b = dir.write("b.tsv", "1279|0x4000\tunnamed\n6601 + 1024\tspaced\n");
    std::string errors;
    // The option takes two values, the header to write and the namespace for its constants.
    ASSERT_EQ(compileStrings(dir, a + " " + b, errors, "--names " + dir.file("ids.h") + " texts::ids"), 0) << errors;
    const std::string header = testing_support::readFile(dir.file("ids.h"));
    EXPECT_NE(header.find("namespace texts::ids {"), std::string::npos) << header;
    EXPECT_NE(header.find("inline constexpr unsigned IDS_SYSTEM_ERROR = 6699;"), std::string::npos) << header;
    EXPECT_NE(header.find("inline constexpr unsigned IDS_HEX = 16383;"), std::string::npos) << header;
    EXPECT_EQ(header.find("17663"), std::string::npos) << "only named rows: " << header;
    // The name is no part of the id or the text.
    const std::string table = testing_support::readFile(dir.file("out.cpp"));
    EXPECT_NE(table.find("{6699u, \"ja\"}"), std::string::npos) << table;
    EXPECT_NE(table.find("{7625u, \"spaced\"}"), std::string::npos) << table;

    // The id 6601 is still free here, so the run fails on the repeated name alone.
    const std::string twice = dir.write("c.tsv", "6601 IDS_SYSTEM_ERROR\tagain\n");
    EXPECT_NE(compileStrings(dir, a + " " + twice, errors, "--names " + dir.file("ids.h") + " texts::ids"), 0);
    EXPECT_NE(errors.find("c.tsv:1: error: name IDS_SYSTEM_ERROR is already given at"), std::string::npos) << errors;
}
