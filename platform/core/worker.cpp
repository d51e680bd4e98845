/*
 * Runs body on a new thread and passes its result back through a promise, while the caller
 * alternates between a timed wait and pump. The thread holds body and the promise by reference, so
 * it is joined before the function leaves.
 */
#include "platform/core/worker.h"

#include <atomic>
#include <future>
#include <system_error>
#include <thread>

namespace platform {

namespace {
std::atomic<bool> workerRunning{false};
} // namespace

int runWorker(const std::function<int()>& body, const std::function<void()>& pump, std::chrono::milliseconds pause)
{
    // Release is built after this return, so a refused call leaves the running worker's flag set.
    if (workerRunning.exchange(true)) return -1;
    struct Release {
        ~Release() { workerRunning = false; }
    } release;

    std::promise<int> done;
    std::future<int> result = done.get_future();
    std::thread thread;
    try {
        thread = std::thread([&body, &done] {
            int r = -1;
            try {
                r = body();
            } catch (...) {
                r = -1;
            }
            done.set_value(r);
        });
    } catch (const std::system_error&) {
        return -1;
    }
    while (result.wait_for(pause) != std::future_status::ready) {
        if (!pump) continue;
        try {
            pump();
        } catch (...) {
            // The worker reads what the caller holds: it ends before anything unwinds.
            thread.join();
            throw;
        }
    }
    thread.join();
    return result.get();
}

} // namespace platform
