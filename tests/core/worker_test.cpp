/*
 * Checks that runWorker runs a body on a second thread, calls the pump at intervals meanwhile and
 * returns the body's result. A refused second worker and a body that throws both give -1.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/worker.h"

using namespace std::chrono_literals;

TEST(Worker, RunsTheBodyOnAnotherThreadWhileThePumpRunsBetweenPauses)
{
    std::atomic<bool> release{false};
    std::thread::id bodyThread;
    std::vector<std::chrono::steady_clock::time_point> pumps;
    const int r = platform::runWorker(
        [&] {
            // Read by the test only after runWorker has returned, when the body is finished.
            bodyThread = std::this_thread::get_id();
            while (!release) std::this_thread::sleep_for(1ms);
            return 7;
        },
        [&] {
            pumps.push_back(std::chrono::steady_clock::now());
            // A second worker is refused while this one runs.
            if (pumps.size() == 3) {
                // The body loops until release is set, so it is certain to be running still when
                // this second call is made.
                EXPECT_EQ(platform::runWorker([] { return 1; }), -1);
                release = true;
            }
        },
        10ms);
    EXPECT_EQ(r, 7);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    ASSERT_GE(pumps.size(), 3u);
    for (std::size_t i = 1; i < pumps.size(); ++i) EXPECT_GE(pumps[i] - pumps[i - 1], 10ms) << "no spinning";
    EXPECT_EQ(platform::runWorker([] { return 5; }), 5) << "the next worker may run";
}

TEST(Worker, AThrowingBodyGivesMinusOne)
{
    // The exception must not leave the thread, as that would end the whole program.
    EXPECT_EQ(platform::runWorker([]() -> int { throw std::runtime_error("x"); }), -1);
    platform::ThreadWorkerRunner runner;
    EXPECT_EQ(runner.run([] { return 0; }), 0);
}
