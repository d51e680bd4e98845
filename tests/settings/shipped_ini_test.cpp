/*
 * Opens the ini file once, then switches the language on that same settings object and repeats the
 * checks for each of the two languages. Part of what is checked sits in the settings object and
 * part in tables outside it, such as BoxDispName and OptionValue.
 */
#include "model/settings.h"
#include "platform/core/folders.h"

#include <gtest/gtest.h>

// The default ini file of the program folder shows every model, kind and
// option in both languages and passes every check.
TEST(ShippedIni, LoadsWithoutRefusalsAndShowsEverything)
{
    model::ProgramSettingsScope fresh;
    // The whole list is compared, so a second ini file beside this one fails the test too.
    EXPECT_EQ(platform::listFiles(NELK_BIN_DIR, ".ini").names, std::vector<std::string>{"nelk.ini"});
    CAppSettings settings;
    // A failed load ends the test here, as the loops below need a filled table.
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    EXPECT_EQ(settings.m_UnitNameSettings.ErrorCount, 0);
    for (int language : {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH}) {
        model::SetLanguage(settings, language);
        for (int row = 0; row < CTL_ROW_COUNT; ++row) {
            const std::string& name = *settings.m_CtlTable[row].DispName;
            EXPECT_NE(name, "off") << "controller row " << row;
            EXPECT_LE(name.size(), static_cast<std::size_t>(settings.m_CtlTable[row].Width)) << name;
        }
        for (int row = 0; row < BOX_ROW_COUNT; ++row) EXPECT_NE(BoxDispName[row], "off") << "drive-box row " << row;
        EXPECT_NE(KvnDispName, "off");
        for (const std::string& value : OptionValue) EXPECT_EQ(value, "on");
        EXPECT_EQ(MarketValue[MARKET_DOMESTIC], "on");
        EXPECT_EQ(MarketValue[MARKET_OVERSEAS], "on");
        EXPECT_EQ(settings.m_UnitNameSettings.FirstKindName, BoxDispName[BOX_KVQ]);
    }
}
