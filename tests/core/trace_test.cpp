/*
 * Checks that trace lines are dropped unless a Capture is alive, and that captures nest: the
 * innermost one gets the lines, and its end puts the previous one back.
 */
#include "platform/core/trace.h"

#include <gtest/gtest.h>

TEST(Trace, DiscardsUntilCapturedAndRestoresTheSink)
{
    platform::trace::write("nobody listens");
    {
        platform::trace::Capture outer;
        platform::trace::write("CA::F, FUNC_IN");
        {
            platform::trace::Capture inner;
            platform::trace::write("CA::F, FUNC_OUT, return:0");
            EXPECT_EQ(inner.lines(), std::vector<std::string>{"CA::F, FUNC_OUT, return:0"});
        }
        platform::trace::write("CA::G, FUNC_IN");
        EXPECT_EQ(outer.lines(), (std::vector<std::string>{"CA::F, FUNC_IN", "CA::G, FUNC_IN"}));
    }
    platform::trace::write("discarded again");
}
