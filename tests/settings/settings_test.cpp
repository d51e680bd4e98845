/*
 * Exercises the settings from ini text to the names in use. Ini files are built in temporary
 * folders and loaded, which fills per-language tables and counts errors; setting or applying a
 * language then copies one language's names to the strings the rest of the program reads. Those
 * tables are program-wide, so the tests run inside scopes that reset them and put them back. The
 * cases cover finding the file, the rule for a single value, the checks across names, the language
 * switch, copying of records and the scope itself.
 */
#include "model/messages.h"
#include "model/settings.h"
#include "tests/support/recording_message_host.h"

#include "tests/settings/ini_builder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using testing_support::SettingsIni;
using testing_support::TempFolder;

namespace {

class Settings : public ::testing::Test {
protected:
    // Puts the program-wide names back after each test, so that one test's load cannot reach the
    // next.
    model::ProgramSettingsScope settings_;

    // Loads `ini` the way the program does and returns the record's error count.
    int load(const SettingsIni& ini, CUnitNameSettings& record)
    {
        model::LoadIniFile(record, dir.write("nelk.ini", ini.text()));
        return record.ErrorCount;
    }

    TempFolder dir;
};

} // namespace

// The results told apart are 0 for one good file, 1 for none found, 2 for more than one, 3 for a
// file with refused contents and 4 for a folder that cannot be listed.
TEST_F(Settings, OpenIniFileFindsExactlyOneIniFile)
{
    const std::string good = SettingsIni().text();
    struct Case {
        const char* what;
        // Runs once per case on a new folder, so files from one case never count in another.
        std::function<std::string(TempFolder&)> prepare; // returns the folder to open
        int expected;
    } cases[] = {
        {"no ini file",
         [](TempFolder& d) {
             d.write("readme.txt", "");
             return d.path();
         },
         1},
        {"no such folder", [](TempFolder& d) { return d.file("absent/"); }, 1},
        {"one good file",
         [&](TempFolder& d) {
             d.write("nelk.ini", good);
             return d.path();
         },
         0},
        {"upper-case extension",
         [&](TempFolder& d) {
             // The extension must be matched without regard to case, or this would give 1.
             d.write("NELK.INI", good);
             return d.path();
         },
         0},
        {"a folder named like an ini file",
         [&](TempFolder& d) {
             // A directory does not count as an ini file, whatever its name; counting it would
             // give 2.
             std::filesystem::create_directory(d.file("old.ini"));
             d.write("nelk.ini", good);
             return d.path();
         },
         0},
        {"two files, one empty",
         [&](TempFolder& d) {
             d.write("nelk.ini", good);
             // Even an empty second file makes the choice ambiguous, so the result is 2 and not 3.
             d.write("empty.ini", "");
             return d.path();
         },
         2},
        {"a refused value",
         [](TempFolder& d) {
             // A colon is not allowed in a name: the file is found, but loading it counts an
             // error.
             d.write("nelk.ini", SettingsIni().set("CTL", "CJ1", "A:B").text());
             return d.path();
         },
         3},
        {"a backslash in the file name",
         [&](TempFolder& d) {
             // On POSIX systems a backslash is an ordinary character in a file name, so it must
             // not be turned into a folder separator.
             d.write("old\\nelk.ini", good);
             return d.path();
         },
         0},
        {"a backslash in the folder name",
         [&](TempFolder& d) {
             std::filesystem::create_directory(d.file("a\\b"));
             d.write("a\\b/nelk.ini", good);
             return d.file("a\\b/");
         },
         0},
        {"the listing fails",
         [&](TempFolder& d) {
             d.write("nelk.ini", good);
             // A link that points at itself cannot be resolved, so examining this entry fails. The
             // result is 4 although a good file lies beside it.
             std::filesystem::create_symlink(d.file("loop.ini"), d.file("loop.ini"));
             return d.path();
         },
         4},
    };
    for (const Case& c : cases) {
        // Gives the case reset tables, whatever the case before it loaded.
        model::ProgramSettingsScope fresh;
        TempFolder folder;
        CAppSettings settings;
        EXPECT_EQ(model::OpenIniFile(settings, c.prepare(folder)), c.expected) << c.what;
    }
}

TEST_F(Settings, ARefusedValueStillLetsEveryOtherKeyBeRead)
{
    CUnitNameSettings record;
    SettingsIni ini;
    // Four errors in all: a forbidden character in CJ1, a name too long for DE3, "On" in the wrong
    // case, and the missing HE1 on the next line. The MARKET entry is valid and adds none.
    ini.set("CTL", "CJ1", "bad|name").set("DRIVE_BOX", "DE3", "LONG1").set("DUAL", "SHOWJ", "On");
    ini.remove("KVN", "HE1").set("MARKET", "OVERSEAS", "off");
    EXPECT_EQ(load(ini, record), 4);
    EXPECT_EQ(CtlLangName[0][0], "");
    // The first index is the language, 0 for Japanese and 1 for English; the second is the key's
    // number less one, so CE21 is found at [1][20].
    EXPECT_EQ(CtlLangName[0][1], "CJ2");
    EXPECT_EQ(CtlLangName[1][20], "CE21");
    EXPECT_EQ(BoxLangName[1][2], "");
    EXPECT_EQ(BoxLangName[1][9], "BE10");
    EXPECT_EQ(KvnLangName[0], "HUBJ");
    // On/off settings differ from names here: the wrong spelling is counted but still stored.
    EXPECT_EQ(record.ShowJ, "On");
    EXPECT_EQ(record.C1dbextE, "on");
    // DOMESTIC is absent from the file, which is no error and reads as "on".
    EXPECT_EQ(MarketValue[MARKET_DOMESTIC], "on");
    EXPECT_EQ(MarketValue[MARKET_OVERSEAS], "off");

    // A second load refuses the same way and keeps what the targets held.
    model::programSettings().reset();
    CUnitNameSettings again;
    ASSERT_EQ(load(SettingsIni(), again), 0);
    // The load just before put "CJ1" in place, and the tab is refused without emptying it. The
    // refused names above read as empty only because nothing had been loaded before them.
    EXPECT_EQ(load(SettingsIni().set("CTL", "CJ1", "A\tB"), again), 1);
    EXPECT_EQ(CtlLangName[0][0], "CJ1");
}

TEST_F(Settings, EachValueRule)
{
    using Stored = std::function<std::string(const CUnitNameSettings&)>;
    // These readers fetch the value from where its key ends up: names and markets in the
    // program-wide tables, the on/off settings in the record.
    const Stored cj1 = [](const auto&) { return CtlLangName[0][0]; };
    const Stored cj5 = [](const auto&) { return CtlLangName[0][4]; };
    const Stored ce18 = [](const auto&) { return CtlLangName[1][17]; };
    const Stored ce20 = [](const auto&) { return CtlLangName[1][19]; };
    const Stored cj21 = [](const auto&) { return CtlLangName[0][20]; };
    const Stored dj1 = [](const auto&) { return BoxLangName[0][0]; };
    const Stored de7 = [](const auto&) { return BoxLangName[1][6]; };
    const Stored he1 = [](const auto&) { return KvnLangName[1]; };
    const Stored showJ = [](const CUnitNameSettings& r) { return r.ShowJ; };
    const Stored dkbE = [](const CUnitNameSettings& r) { return r.DkbE; };
    const Stored overseas = [](const auto&) { return MarketValue[MARKET_OVERSEAS]; };
    // Names must be present, non-empty, within the row's width and free of the refused characters;
    // space, comma and "~" pass. CJ1 takes the six characters of "ABCDEF" but not the seven of
    // "ABCDEFG". CE18 is different: twenty characters arrive already cut to 13, so they fit and
    // count no error.
    struct Case {
        const char* section;
        const char* key;
        const char* value; // nullptr: the key is missing
        // One refused value adds one error. On/off settings compare exactly, so "ON" counts, yet
        // it is stored; "o" is too short to be stored at all.
        int errors;
        Stored stored;
        const char* expected;
    } cases[] = {
        {"CTL", "CJ1", "ABCDEF", 0, cj1, "ABCDEF"}, // exactly the width of row 0
        {"CTL", "CJ1", "ABCDEFG", 1, cj1, ""},
        {"CTL", "CE18", "ABCDEFGHIJKLM", 0, ce18, "ABCDEFGHIJKLM"},
        {"CTL", "CE18", "ABCDEFGHIJKLMNOPQRST", 0, ce18, "ABCDEFGHIJKLM"}, // arrives cut to 13
        {"CTL", "CJ5", "A, B", 0, cj5, "A, B"},
        {"CTL", "CJ5", "off", 0, cj5, "off"},
        {"CTL", "CJ5", "A:B", 1, cj5, ""},
        {"CTL", "CJ5", "A\tB", 1, cj5, ""},
        {"CTL", "CJ5", "\xE6\x97\xA5\xE6\x9C\xAC", 1, cj5, ""},
        {"CTL", "CJ5", "A?", 1, cj5, ""},
        {"CTL", "CJ5", "A\"B", 1, cj5, ""},
        {"CTL", "CJ5", "A*B", 1, cj5, ""},
        {"CTL", "CJ5", "A/B", 1, cj5, ""},
        {"CTL", "CJ5", "A<B", 1, cj5, ""},
        {"CTL", "CJ5", "A>B", 1, cj5, ""},
        {"CTL", "CJ5", "A\\B", 1, cj5, ""},
        {"CTL", "CJ5", "A|B", 1, cj5, ""},
        {"CTL", "CJ5", "A\x7F", 1, cj5, ""},
        {"CTL", "CJ5", "~A-B_(1)", 0, cj5, "~A-B_(1)"}, // the last printable byte and other punctuation
        {"CTL", "CE20", "ABCDEFGHIJKLM", 0, ce20, "ABCDEFGHIJKLM"},
        {"CTL", "CJ21", "ABCDEFGHI", 0, cj21, "ABCDEFGHI"}, // row 20 is 9 wide
        {"CTL", "CJ21", "ABCDEFGHIJ", 1, cj21, ""},
        {"CTL", "CJ5", "", 1, cj5, ""},
        {"CTL", "CJ5", nullptr, 1, cj5, ""},
        {"DRIVE_BOX", "DE7", "ABCDE", 0, de7, "ABCDE"}, // KVG is 5 wide
        {"DRIVE_BOX", "DJ1", "ABCDE", 1, dj1, ""},
        {"KVN", "HE1", "ABCDE", 0, he1, "ABCDE"},
        {"KVN", "HE1", "ABCDEF", 1, he1, ""},
        {"DUAL", "SHOWJ", "off", 0, showJ, "off"},
        {"DUAL", "SHOWJ", "On", 1, showJ, "On"}, // stored and counted
        {"DUAL", "SHOWJ", "ON", 1, showJ, "ON"},
        {"DUAL", "SHOWJ", "o", 1, showJ, ""}, // too short: not stored
        {"DKB", "DKBE", nullptr, 1, dkbE, ""},
        {"MARKET", "OVERSEAS", nullptr, 0, overseas, "on"},
        {"MARKET", "OVERSEAS", "off", 0, overseas, "off"},
        {"MARKET", "OVERSEAS", "", 1, overseas, ""},
        {"MARKET", "OVERSEAS", "yes", 1, overseas, "yes"},
    };
    for (const Case& c : cases) {
        model::ProgramSettingsScope fresh;
        SettingsIni ini;
        // A missing key and an empty value are separate cases. For a name both are errors, but a
        // missing OVERSEAS reads as "on" without an error while an empty one counts.
        if (c.value != nullptr)
            ini.set(c.section, c.key, c.value);
        else
            ini.remove(c.section, c.key);
        CUnitNameSettings record;
        EXPECT_EQ(load(ini, record), c.errors) << c.key << "=" << (c.value ? c.value : "(missing)");
        EXPECT_EQ(c.stored(record), c.expected) << c.key << "=" << (c.value ? c.value : "(missing)");
    }

    // Clears what was loaded earlier, so that the "on" values below come from this load.
    model::programSettings().reset();
    CUnitNameSettings record;
    EXPECT_EQ(load(SettingsIni().removeSection("MARKET"), record), 0);
    EXPECT_EQ(MarketValue[MARKET_DOMESTIC], "on");
    EXPECT_EQ(MarketValue[MARKET_OVERSEAS], "on");
}

TEST_F(Settings, CheckNamesRefusesInconsistentNames)
{
    // Writes "off" under prefix1 to prefixN, so a case can hide a whole group and then show single
    // rows again.
    const auto allOff = [](SettingsIni& ini, const char* section, const char* prefix, int count) {
        for (int n = 1; n <= count; ++n) ini.set(section, prefix + std::to_string(n), "off");
    };
    struct Case {
        const char* what;
        std::function<void(SettingsIni&)> change;
        // The checks across names add one error at most, however many of them fail.
        int errors;
    } cases[] = {
        {"every Japanese controller off", [&](SettingsIni& i) { allOff(i, "CTL", "CJ", 21); }, 1},
        {"every English drive box off", [&](SettingsIni& i) { allOff(i, "DRIVE_BOX", "DE", 10); }, 1},
        {"failures in both languages count once",
         [&](SettingsIni& i) {
             // The first line breaks the Japanese names and the second the English ones, yet the
             // total stays 1.
             allOff(i, "CTL", "CJ", 21);
             allOff(i, "DRIVE_BOX", "DE", 10);
         },
         1},
        {"two controllers off", [](SettingsIni& i) { i.set("CTL", "CJ1", "off").set("CTL", "CJ2", "off"); }, 0},
        {"two shown controllers alike", [](SettingsIni& i) { i.set("CTL", "CE2", "CE1"); }, 1},
        {"a controller named like a drive box", [](SettingsIni& i) { i.set("CTL", "CJ3", "BJ1"); }, 1},
        {"the hub box named like a drive box", [](SettingsIni& i) { i.set("KVN", "HE1", "BE4"); }, 1},
        {"one name in both languages", [](SettingsIni& i) { i.set("CTL", "CJ1", "CE1"); }, 0},
        {"names differing in case only", [](SettingsIni& i) { i.set("CTL", "CJ1", "cj2"); }, 0},
        {"PARVO M2 shown without any of its kinds",
         [&](SettingsIni& i) {
             // CJ7 is left shown while the rows it depends on go off, and that combination is
             // refused.
             for (const char* k : {"DJ1", "DJ2", "DJ5", "DJ6"}) i.set("DRIVE_BOX", k, "off");
             for (const char* k : {"CJ4", "CJ8", "CJ9"}) i.set("CTL", k, "off");
         },
         1},
        {"the same kinds off with PARVO M2 hidden",
         [&](SettingsIni& i) {
             for (const char* k : {"DJ1", "DJ2", "DJ5", "DJ6"}) i.set("DRIVE_BOX", k, "off");
             // The same rows with CJ7 added: once it is hidden, nothing needs the others and the
             // file passes.
             for (const char* k : {"CJ4", "CJ7", "CJ8", "CJ9"}) i.set("CTL", k, "off");
         },
         0},
        {"TAVEL XS alone with a single kind",
         [&](SettingsIni& i) {
             // One controller and one drive box are enough. The order matters, since allOff would
             // overwrite names set before it.
             allOff(i, "CTL", "CE", 21);
             allOff(i, "DRIVE_BOX", "DE", 10);
             i.set("CTL", "CE1", "XS").set("DRIVE_BOX", "DE10", "K");
         },
         0},
        {"no cross-check after a refused value",
         [&](SettingsIni& i) {
             // Hiding all the Japanese drive boxes would be an error by itself, and "bad*" is
             // another. The total of 1 shows that the names are not compared once a value has been
             // refused.
             allOff(i, "DRIVE_BOX", "DJ", 10);
             i.set("CTL", "CJ1", "bad*");
         },
         1},
    };
    for (const Case& c : cases) {
        // Opened before the load and closed at the end of the round, so names of one case cannot
        // clash with those of the next.
        model::ProgramSettingsScope fresh;
        SettingsIni ini;
        c.change(ini);
        CUnitNameSettings record;
        EXPECT_EQ(load(ini, record), c.errors) << c.what;
    }
}

TEST_F(Settings, SetLanguagePointsTheBlockAtTheTablesAndAppliesTheNames)
{
    TempFolder folder;
    // Makes the languages differ: Japanese ends with all four options on, while English keeps only
    // the last one, because DKBE is "off" by default.
    folder.write(
        "nelk.ini",
        SettingsIni().set("DUAL", "SHOWE", "off").set("360HDD", "360E", "off").set("DKB", "DKBJ", "on").text());
    CAppSettings settings;
    EXPECT_EQ(settings.m_Language, 1);
    // The table pointers stay null until a language is set.
    EXPECT_EQ(settings.m_CtlTable, nullptr);
    EXPECT_EQ(settings.m_MarketTable, nullptr);
    ASSERT_EQ(model::OpenIniFile(settings, folder.path()), 0);
    // Opening the file fills only the per-language tables; the names in use are still empty.
    EXPECT_EQ(CtlDispName[0], "") << "names apply only with the language";

    model::SetLanguage(settings, LANGUAGE_JAPANESE);
    EXPECT_EQ(settings.m_Language, 0);
    EXPECT_EQ(settings.m_CtlTable, CTL_NAME_TABLE);
    EXPECT_EQ(settings.m_DriveBoxTable, DRIVE_BOX_NAME_TABLE);
    EXPECT_EQ(settings.m_KvnTable, &KVN_NAME_TABLE);
    EXPECT_EQ(settings.m_OptionTable, OPTION_TABLE);
    EXPECT_EQ(settings.m_MarketTable, MARKET_TABLE);
    // DispName points at a string in use, not at a fixed text, so the rows follow a later change
    // of language without being set again.
    EXPECT_EQ(*settings.m_CtlTable[16].DispName, "CJ17");
    EXPECT_EQ(*settings.m_DriveBoxTable[9].DispName, "BJ10");
    EXPECT_EQ(*settings.m_KvnTable->DispName, "HUBJ");
    EXPECT_EQ(std::vector<std::string>(OptionValue, OptionValue + 4),
              (std::vector<std::string>{"on", "on", "on", "on"}));
    // The second drive box comes first in the order of kinds, hence BJ2 and not BJ1.
    EXPECT_EQ(settings.m_UnitNameSettings.FirstKindName, "BJ2");
    EXPECT_EQ(*settings.m_MarketTable[MARKET_OVERSEAS].Value, "on");

    model::SetLanguage(settings, LANGUAGE_ENGLISH);
    EXPECT_EQ(*settings.m_CtlTable[16].DispName, "CE17");
    EXPECT_EQ(KvnDispName, "HUBE");
    EXPECT_EQ(std::vector<std::string>(OptionValue, OptionValue + 4),
              (std::vector<std::string>{"off", "off", "off", "on"}));
    EXPECT_EQ(settings.m_UnitNameSettings.FirstKindName, "BE2");

    // Any other language reads as English.
    model::SetLanguage(settings, 2);
    // The number is kept as given; only the choice of names falls back to English.
    EXPECT_EQ(settings.m_Language, 2);
    EXPECT_EQ(CtlDispName[0], "CE1");
    EXPECT_EQ(OptionValue[OPTION_DUAL], "off");
}

TEST_F(Settings, FirstKindNameIsTheFirstShownKindInItsOrder)
{
    struct Case {
        // Rows listed here are overwritten with "off" after the full set of names has been put in
        // place.
        std::vector<int> off; // drive-box rows switched off
        const char* expected;
    } cases[] = {
        {{}, "Q"},
        {{BOX_KVQ}, "B"},
        {{BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD}, "E"},
        {{BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF}, "G"},
        {{BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF, BOX_KVG}, "off"},
    };
    // Listed by row, which is not the search order: Q is tried before B although B is row 0. With
    // the seven rows B to G off the answer is "off" even though H, J and K are still shown, so
    // those three do not count as kinds.
    const char* names[BOX_ROW_COUNT] = {"B", "Q", "C", "D", "E", "F", "G", "H", "J", "K"};
    for (const Case& c : cases) {
        for (int j = 0; j < BOX_ROW_COUNT; ++j) BoxLangName[1][j] = names[j];
        for (int row : c.off) BoxLangName[1][row] = "off";
        CUnitNameSettings record;
        // Works from the tables as they stand, so no file is needed here.
        model::ApplyLanguage(record, LANGUAGE_ENGLISH);
        EXPECT_EQ(record.FirstKindName, c.expected) << c.off.size() << " kinds off";
    }
}

TEST_F(Settings, RecordsCopyEveryField)
{
    CUnitNameSettings record;
    EXPECT_EQ(record.ErrorCount, 0);
    EXPECT_EQ(record.ShowJ, "");
    EXPECT_EQ(record.FirstKindName, "");
    ASSERT_EQ(load(SettingsIni().set("360HDD", "360E", "off"), record), 0);
    model::ApplyLanguage(record, LANGUAGE_ENGLISH);
    // The load left 0 here, so a 7 in the copies can only have come from this record.
    record.ErrorCount = 7;

    CUnitNameSettings copy;
    // Assignment to an existing record and construction from one are separate paths, so both are
    // checked.
    copy = record;
    const CUnitNameSettings constructed(record);
    for (const CUnitNameSettings* r : std::initializer_list<const CUnitNameSettings*>{&copy, &constructed}) {
        EXPECT_EQ(r->ErrorCount, 7);
        EXPECT_EQ(std::string(r->IniBuffer), std::string(record.IniBuffer));
        EXPECT_EQ(r->Hdd360E, "off");
        EXPECT_EQ(r->ShowJ, "on");
        EXPECT_EQ(r->FirstKindName, "BE2");
    }
}

// The scope starts from the program-start state, or from the current one, and
// puts back what was there before; the table rows keep pointing at the strings.
TEST_F(Settings, ScopeResetsAndRestoresEverythingProgramWide)
{
    CAppSettings settings;
    dir.write("nelk.ini", SettingsIni().text());
    ASSERT_EQ(model::OpenIniFile(settings, dir.path()), 0);
    model::SetLanguage(settings, LANGUAGE_JAPANESE);
    platform::RecordingMessageHost host;
    // Gives the scope a host and a language to save as well, beyond the names.
    SetMessageContext(&host, LANGUAGE_JAPANESE);
    // Taken as copies because the scope changes the program-wide strings. They must not be empty,
    // or a restored value would look the same as a reset one.
    const std::string loaded = CtlDispName[3];
    const std::string dkb = OptionValue[OPTION_DKB];
    ASSERT_FALSE(loaded.empty());
    ASSERT_FALSE(dkb.empty());
    {
        model::ProgramSettingsScope fresh;
        const model::ProgramSettings& now = model::programSettings();
        // Read through the table row, which shows that the row still points at the live string
        // after the reset.
        EXPECT_EQ(*CTL_NAME_TABLE[3].DispName, "");
        EXPECT_EQ(CtlLangName[0][3], "");
        EXPECT_EQ(BoxDispName[BOX_KVQ], "");
        EXPECT_EQ(*OPTION_TABLE[OPTION_DKB].Value, "");
        EXPECT_EQ(*MARKET_TABLE[MARKET_OVERSEAS].Value, "");
        EXPECT_EQ(KvnDispName, "");
        EXPECT_EQ(now.MessageApp, nullptr);
        EXPECT_EQ(GetLanguage(), LANGUAGE_ENGLISH);
        // Changed on purpose, so the check after the block shows that the old value is put back
        // and not just left alone.
        CtlDispName[3] = "changed";
    }
    EXPECT_EQ(*CTL_NAME_TABLE[3].DispName, loaded);
    EXPECT_EQ(GetLanguage(), LANGUAGE_JAPANESE);
    EXPECT_EQ(model::programSettings().MessageApp, &host);
    {
        // This start keeps the current values instead of resetting them, but leaving the scope
        // still undoes the change made inside.
        model::ProgramSettingsScope kept{model::ProgramSettingsScope::Start::kept};
        EXPECT_EQ(CtlDispName[3], loaded);
        OptionValue[OPTION_DKB] = "changed";
    }
    EXPECT_EQ(OptionValue[OPTION_DKB], dkb);
    // A direct reset has no scope of its own to undo it; the fixture's scope puts the earlier
    // state back when the test ends.
    model::programSettings().reset();
    EXPECT_EQ(CtlDispName[3], "");
    EXPECT_EQ(GetLanguage(), LANGUAGE_ENGLISH);
}
