// One piece of work on a worker thread while the calling thread waits for it,
// doing what `pump` does (a window layer dispatches its events there) and
// sleeping briefly between checks. One worker runs at a time in the process.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

// The body's result; -1 when the body throws, when its thread cannot start or
// when another worker is still running (a pump that starts one, say).
int runWorker(const std::function<int()>& body, const std::function<void()>& pump = {},
              std::chrono::milliseconds pause = std::chrono::milliseconds(20));

// How a controller runs its worker; the window layer adds the disabled main
// window and the wait cursor around runWorker.
class WorkerRunner {
public:
    virtual ~WorkerRunner() = default;
    virtual int run(const std::function<int()>& body) = 0;
};

// runWorker with a pump of its own (none: only the pauses).
class ThreadWorkerRunner : public WorkerRunner {
public:
    explicit ThreadWorkerRunner(std::function<void()> pump = {}) : pump_(std::move(pump)) {}
    int run(const std::function<int()>& body) override { return runWorker(body, pump_); }

private:
    std::function<void()> pump_;
};

} // namespace platform
