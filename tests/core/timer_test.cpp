/*
 * Checks the timer host whose clock moves only when advance is called. Timers repeat, and those
 * that fall due are reported in order of time.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/timer.h"
#include "tests/support/manual_timer_host.h"

TEST(ManualTimers, RepeatUntilKilledAndRestartOnStart)
{
    platform::ManualTimerHost t;
    std::vector<std::pair<long, int>> fired;
    t.setHandler([&](int id) { fired.emplace_back(t.now(), id); });
    t.startTimer(1, 100);
    t.startTimer(2, 250);
    t.advance(300);
    EXPECT_EQ(fired, (std::vector<std::pair<long, int>>{{100, 1}, {200, 1}, {250, 2}, {300, 1}}));
    fired.clear();
    // The clock stands at 300, so the next shot is due at 1300; 999 units later nothing may have
    // fired.
    t.startTimer(1, 1000); // restarts from now
    t.killTimer(2);
    t.advance(999);
    EXPECT_TRUE(fired.empty());
    t.advance(1);
    EXPECT_EQ(fired, (std::vector<std::pair<long, int>>{{1300, 1}}));
}
