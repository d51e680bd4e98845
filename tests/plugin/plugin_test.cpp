#include "model/settings.h"
#include "platform/core/library.h"
#include "platform/core/recording_message_host.h"

#include "tests/support/temp_folder.h"
#include "tests/settings/ini_builder.h"

#include <gtest/gtest.h>

namespace {

using ReadSettingsFn = int (*)(const CAppSettings*, int, char*, int);
using AskHostFn = int (*)(NelkHost*, const char*);

class FakeNelk : public NelkHost {
public:
    std::string programFolder() const override { return "/opt/nelk/"; }
    void* mainWindow() const override { return const_cast<FakeNelk*>(this); }
    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override
    {
        return boxes.DoMessageBox(text, type, helpId);
    }
    platform::RecordingMessageHost boxes{platform::button::Cancel};
};

} // namespace

TEST(TestPlugin, ReadsTheSettingsBlockThroughTheSharedHeader)
{
    model::ProgramSettingsScope fresh;
    testing_support::TempFolder dir;
    dir.write("nelk.ini", testing_support::SettingsIni().set("CTL", "CJ16", "VOKS J").set("MARKET", "OVERSEAS", "off").text());
    CAppSettings settings;
    ASSERT_EQ(settings.OpenIniFile(dir.path()), 0);

    const platform::Library lib = platform::Library::load("NELK_TEST.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    const auto readSettings = lib.function<ReadSettingsFn>("ReadSettings");
    ASSERT_NE(readSettings, nullptr);

    char out[128];
    settings.SetLanguage(LANGUAGE_JAPANESE);
    EXPECT_EQ(readSettings(&settings, 15, out, sizeof out), 0);
    EXPECT_STREQ(out, "0|VOKS J|CTLD1|off");
    settings.SetLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(readSettings(&settings, 20, out, sizeof out), 1);
    EXPECT_STREQ(out, "1|CE21|CTLF5|off");
}

TEST(TestPlugin, ShowsItsMessagesThroughTheHost)
{
    const platform::Library lib = platform::Library::load("NELK_TEST.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    const auto askHost = lib.function<AskHostFn>("AskHost");
    ASSERT_NE(askHost, nullptr);
    FakeNelk nelk;
    nelk.boxes.answers = {platform::button::Ok};
    EXPECT_EQ(askHost(&nelk, "Save the file?"), platform::button::Ok);
    ASSERT_EQ(nelk.boxes.shown.size(), 1u);
    EXPECT_EQ(nelk.boxes.shown[0].text, "Save the file?");
    EXPECT_EQ(nelk.boxes.shown[0].type, 0x21u);
    EXPECT_EQ(nelk.boxes.shown[0].helpId, std::string("/opt/nelk/").size());
}
