/*
 * Checks how the library packs error codes and how its messages come out, with a host and without
 * one. HostScope puts a host and a language into the library's globals, the message functions pick
 * text and help id by them, and the recording host keeps each box for comparison. Without a host
 * the text is looked for on stderr.
 */
#include "plugin/common/library.h"

#include "app/message_box.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

using plugin_testkit::RecordingHost;

namespace {

// The destructor sets null and language 1 and does not bring back earlier values, so scopes must
// not be nested. Declare it after the host, so that the pointer is cleared before the host goes.
struct HostScope {
    explicit HostScope(PluginHost* host, int language)
    {
        plugin::HostApplication = host;
        plugin::PluginLanguage = language;
    }
    ~HostScope()
    {
        plugin::HostApplication = nullptr;
        plugin::PluginLanguage = 1;
    }
};

} // namespace

TEST(PluginErrorCode, PacksAndShowsInNelksCodeLine)
{
    struct Case {
        int kind, column, reason, line;
        std::uint32_t code;
        const char* shown;
    };
    const Case cases[] = {
        {4, 1, 1, 2, 0x24011002, " [2.4.01.1.002]"},            // an empty rack line
        {3, 1, 2, 1, 0x23012001, " [2.3.01.2.001]"},            // header line, not a number
        {3, 1, 4, 1, 0x23014001, " [2.3.01.4.001]"},            // header line, wrong form
        {3, 2, 8, 1, 0x23028001, " [2.3.02.8.001]"},            // the model does not support it
        {3, 0, 1, 0, 0x23001000, " [2.3.00.1.000]"},            // an empty file
        {5, 14, 7, 4101, 0x250E7005, " [2.5.0E.7.005]"},        // a line above 4095 keeps its low 12 bits
        {6, 1, 17, 0x207, 0x26011207, " [2.6.01.1.207]"},       // a reason above 15 keeps its low 4 bits
        {0x15, 0x1FF, 9, 0xFFF, 0x25FF9FFF, " [2.5.FF.9.FFF]"}, // kind and column are cut too
    };
    for (const Case& c : cases) {
        const std::uint32_t code = plugin::MakeErrorCode(c.kind, c.column, c.reason, c.line);
        EXPECT_EQ(code, c.code) << c.kind << "," << c.column << "," << c.reason << "," << c.line;
        EXPECT_EQ(msgbox::codeLine(code), c.shown);
    }
}

TEST(PluginMessages, ReachTheHostWithTheLanguageInTheHelpId)
{
    struct Case {
        int language;
        const char* text;
        unsigned helpId;
    };
    const Case cases[] = {
        {1, "Configuration information file loading has failed.", 16134 + 0x4000}, // string 32518
        {0, "構成情報ファイルの読み込みに失敗しました。", 16134},
    };
    for (const Case& c : cases) {
        // CANCEL differs from the default OK, so getting it back proves that the host's answer was
        // passed on.
        RecordingHost host(platform::button::CANCEL);
        HostScope scope(&host, c.language);
        EXPECT_EQ(plugin::ShowMessage(16134, plugin::STYLE_ERROR), platform::button::CANCEL);
        ASSERT_EQ(host.boxes.shown.size(), 1u);
        EXPECT_EQ(host.boxes.shown[0].text, c.text);
        EXPECT_EQ(host.boxes.shown[0].type, 0x10u);
        EXPECT_EQ(host.boxes.shown[0].helpId, c.helpId);
    }
}

TEST(PluginMessages, FormatInsertsAndCarryTheCodeAsHelpId)
{
    RecordingHost host;
    HostScope scope(&host, 1);
    plugin::ShowMessage(16149, plugin::STYLE_ERROR, {"KVH"});
    plugin::ShowMessageWithCode(16134, plugin::STYLE_ERROR, 0x24011002);
    plugin::ShowMessage(0x3FFF, plugin::STYLE_QUESTION); // a question keeps its style
    plugin::ShowMessage(9999, plugin::STYLE_ERROR);      // a missing string still shows a box
    ASSERT_EQ(host.boxes.shown.size(), 4u);
    EXPECT_EQ(host.boxes.shown[0].text, "KVH has more rack-mountable numbers than allowed.");
    // A given code takes the place of the help id, and no language bit is added to it.
    EXPECT_EQ(host.boxes.shown[1].helpId, 0x24011002u);
    EXPECT_EQ(host.boxes.shown[1].text, "Configuration information file loading has failed.");
    EXPECT_EQ(host.boxes.shown[2].type, 0x21u);
    EXPECT_EQ(host.boxes.shown[2].text, "System error has occurred. Exit the tool and execute it once again.");
    EXPECT_EQ(host.boxes.shown[3].text, "");
    EXPECT_EQ(host.boxes.shown[3].helpId, 9999u | 0x4000u);
}

TEST(PluginMessages, WithoutAHostTheLibrarysOwnBoxAnswers)
{
    HostScope scope(nullptr, 1);
    // Capturing starts before the call, since the library's own box writes its text to stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(plugin::ShowMessageWithCode(16134, plugin::STYLE_ERROR, 0x24011002), platform::button::OK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Configuration information file loading has failed."), std::string::npos) << err;
}
