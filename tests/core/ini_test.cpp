/*
 * Checks the INI reader, first on a text in memory and then on files. Section and key names match
 * in any case, and a lookup goes through every section of the same name until the key turns up.
 * value gives the caller's default for a missing key, while find returns an empty optional.
 */
#include "platform/core/ini.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using platform::IniFile;

namespace {

// Starts with a UTF-8 byte order mark and mixes CR LF with LF line ends; neither may end up in a
// name or value. CJ1 appears three times, twice in the first section and once in its repeat, to
// show that the first one counts.
const char* const SAMPLE = "\xEF\xBB\xBF; comment line\r\n"
                           "[Ctl]\r\n"
                           "cj1 = PYXA A3  \r\n"
                           "CJ2=\"  quoted  \"\r\n"
                           "CJ3='single'\r\n"
                           "CJ4=\"unbalanced\r\n"
                           "CJ5=\r\n"
                           "CJ6=ABCDEFGHIJKLMNOPQRST\r\n"
                           "no equals sign here\r\n"
                           "CJ1=second wins not\r\n"
                           "  [ market ]  \n"
                           "Overseas=off\n"
                           "[CTL]\n"
                           "CJ7=later\n"
                           "CJ1=ignored, the first section holds CJ1\n";

} // namespace

TEST(IniFile, ReadsValuesWithPrivateProfileRules)
{
    const IniFile ini = IniFile::parse(SAMPLE);
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"CTL", "CJ1", "", "PYXA A3"},    // case-insensitive, trimmed, first key wins
        {"ctl", "cj2", "", "  quoted  "}, // one pair of quotes stripped, inside kept
        {"CTL", "CJ3", "", "single"},        {"CTL", "CJ4", "", "\"unbalanced"}, // a lone quote stays
        {"CTL", "CJ5", "dflt", ""},                                              // present but empty: not the default
        {"CTL", "CJ6", "", "ABCDEFGHIJKLM"},                                     // cut to 13 characters
        {"CTL", "CJ7", "", "later"},                                             // a repeated section is read as well
        {"CTL", "CJ8", "dflt", "dflt"},                                          // missing key: the default
        {"MARKET", "OVERSEAS", "on", "off"},                                     // blanks around the section name
        {"MARKET", "DOMESTIC", "on", "on"},  {"NOSUCH", "CJ1", "", ""},
    };
    for (const Case& c : cases) {
        const std::string got = ini.value(c.section, c.key, c.fallback);
        EXPECT_EQ(got, c.expected) << "[" << c.section << "] " << c.key;
    }
    // find keeps a missing key apart from an empty one. CJ8 is nowhere and gives no value, while
    // CJ5 has nothing after its equals sign and gives an empty string.
    EXPECT_FALSE(ini.find("CTL", "CJ8").has_value());
    EXPECT_EQ(ini.find("CTL", "CJ5"), std::string());
}

TEST(IniFile, MissingFileReadsAsEveryKeyMissing)
{
    testing_support::TempFolder dir;
    // Reading an absent file still gives a usable object, so callers get their defaults without
    // checking for the file first.
    const IniFile ini = IniFile::read(dir.file("absent.ini"));
    EXPECT_EQ(ini.value("MARKET", "DOMESTIC", "on"), "on");
    EXPECT_FALSE(ini.find("CTL", "CJ1").has_value());

    const IniFile real = IniFile::read(dir.write("a.ini", "[KVN]\nHJ1=Hub\n"));
    EXPECT_EQ(real.value("kvn", "hj1"), "Hub");
}
