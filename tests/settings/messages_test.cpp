/*
 * Checks which host receives a message box, in which language, and with which type, help id and
 * return value. The recording host keeps what was shown and supplies the button to return. Message
 * context and running host are program-wide, so the fixture clears both after each test. The last
 * case covers trace lines, which are collected only while a capture exists.
 */
#include "model/messages.h"

#include "model/trace_log.h"
#include "platform/core/trace.h"
#include "resources/strings.h"
#include "tests/support/recording_message_host.h"

#include <gtest/gtest.h>

namespace {

const char* const SYSTEM_ERROR_JA = "システムエラーが発生しました。ツールを終了し、もう一度ツールを実行してください。";
const char* const SYSTEM_ERROR_EN = "System error has occurred. Exit the tool and execute it once again.";

class Messages : public ::testing::Test {
protected:
    // Both program-wide pointers may refer to the fixture's host, so they are cleared before it is
    // destroyed.
    void TearDown() override
    {
        SetMessageContext(nullptr, 1);
        platform::setRunningHost(nullptr);
    }
    platform::RecordingMessageHost host;
};

} // namespace

TEST_F(Messages, BeforeTheContextTheRunningApplicationShowsEnglish)
{
    platform::setRunningHost(&host);
    EXPECT_EQ(GetLanguage(), 1);
    host.answers = {platform::button::OK};
    EXPECT_EQ(ShowSystemError(), platform::button::OK);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, SYSTEM_ERROR_EN);
    EXPECT_EQ(host.shown[0].type, 0x10u);
    // English help ids carry the 0x4000 bit: 0x3FFF | 0x4000 is 0x7FFF. The Japanese one is plain
    // 0x3FFF.
    EXPECT_EQ(host.shown[0].helpId, 0x7FFFu);
}

TEST_F(Messages, ShowsTheTextOfTheChosenLanguageThroughTheStoredHost)
{
    platform::RecordingMessageHost running;
    // Installed only to show that a stored host takes precedence: the last check finds that
    // nothing arrived here.
    platform::setRunningHost(&running);
    struct Case {
        int language;
        unsigned type;
        const char* file; // a name with '%' in it is shown as it stands
        // The expected help id: 1279 in Japanese, 1279 + 16384 = 17663 in English.
        unsigned number;
        const char* text;
    } cases[] = {
        {0, 0x10, "NELK_VOKS.so", 1279, "NELK_VOKS.soファイルの読み込みに失敗しました。"},
        {1, 0x31, "NELK_%s%d.so", 1279 | 0x4000, "NELK_%s%d.so file loading has failed."},
    };
    for (const Case& c : cases) {
        SetMessageContext(&host, c.language);
        EXPECT_EQ(GetLanguage(), c.language);
        host.answers = {platform::button::CANCEL};
        EXPECT_EQ(ShowMessageById(1279, c.type, {c.file}), platform::button::CANCEL);
        ASSERT_FALSE(host.shown.empty());
        EXPECT_EQ(host.shown.back().text, c.text);
        EXPECT_EQ(host.shown.back().type, c.type);
        EXPECT_EQ(host.shown.back().helpId, c.number);
    }
    SetMessageContext(&host, 0);
    ShowSystemError();
    EXPECT_EQ(host.shown.back().text, SYSTEM_ERROR_JA);
    EXPECT_EQ(host.shown.back().helpId, 0x3FFFu);
    EXPECT_TRUE(running.shown.empty());
}

TEST_F(Messages, AMissingTextShowsAnEmptyBox)
{
    SetMessageContext(&host, 1);
    // With no text under this id the argument has nowhere to go, yet the box still appears with
    // its help id, 0x3FFE | 0x4000 = 0x7FFE.
    EXPECT_EQ(resources::text(0x3FFE | 0x4000), "");
    ShowMessageById(0x3FFE, 0, {"unused"});
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "");
    EXPECT_EQ(host.shown[0].helpId, 0x7FFEu);
}

TEST_F(Messages, TraceLogReachesTheInstalledSink)
{
    // Sent before a capture exists, so it must be missing from the lines compared at the end.
    TraceLog("CNELKApp::InitInstance, FUNC_IN");
    EXPECT_FALSE(platform::trace::listening());
    platform::trace::Capture capture;
    EXPECT_TRUE(platform::trace::listening());
    TraceLog("CNELKApp::InitInstance, FUNC_OUT, return:0");
    // The listed values replace the %d places in order, 3 and then 10.
    TraceLog("CConstCtrl_Base::AddRack  exception. SpotCode=%d rackno=%d", {3, 10});
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"CNELKApp::InitInstance, FUNC_OUT, return:0",
                                                         "CConstCtrl_Base::AddRack  exception. SpotCode=3 rackno=10"}));
}
