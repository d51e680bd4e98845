#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/core/worker.h"

using namespace std::chrono_literals;

TEST(Worker, RunsTheBodyOnAnotherThreadWhileThePumpRuns)
{
    std::atomic<bool> release{false};
    std::thread::id bodyThread;
    int pumps = 0;
    const int r = platform::runWorker(
        [&] {
            bodyThread = std::this_thread::get_id();
            while (!release) std::this_thread::sleep_for(1ms);
            return 7;
        },
        [&] {
            // The waiting thread pumps between pauses, and a second worker is refused meanwhile.
            if (++pumps == 3) {
                EXPECT_EQ(platform::runWorker([] { return 1; }), -1);
                release = true;
            }
        },
        10ms);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(pumps, 3);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    EXPECT_EQ(platform::runWorker([] { return 5; }), 5) << "the next worker may run";
}

TEST(Worker, AThrowingBodyGivesMinusOne)
{
    EXPECT_EQ(platform::runWorker([]() -> int { throw std::runtime_error("x"); }), -1);
    platform::ThreadWorkerRunner runner;
    EXPECT_EQ(runner.run([] { return 0; }), 0);
}
