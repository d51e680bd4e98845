/*
 * Checks the message host that records boxes instead of showing them, and its registration as the
 * running host.
 */
#include "tests/support/recording_message_host.h"

#include <gtest/gtest.h>

TEST(RecordingMessageHost, RecordsBoxesAndAnswersFromItsScript)
{
    platform::RecordingMessageHost host(platform::button::CANCEL);
    host.answers = {platform::button::OK, platform::button::YES};
    EXPECT_EQ(host.DoMessageBox("first", platform::box::OK_CANCEL | platform::box::ICON_QUESTION, 0x4001), 1);
    EXPECT_EQ(host.DoMessageBox("second", platform::box::YES_NO, 2), 6);
    // The two scripted answers are used up, so the default from the constructor, CANCEL (2), comes
    // back.
    EXPECT_EQ(host.DoMessageBox("third", platform::box::OK, 3), 2);
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_EQ(host.shown[0].text, "first");
    EXPECT_EQ(host.shown[0].type, 0x21u);
    EXPECT_EQ(host.shown[0].helpId, 0x4001u);

    platform::setRunningHost(&host);
    EXPECT_EQ(&platform::runningHost(), &host);
    // Taken out again before host goes out of scope, since the registration holds its address.
    platform::setRunningHost(nullptr);
    EXPECT_NE(&platform::runningHost(), &host);
}
