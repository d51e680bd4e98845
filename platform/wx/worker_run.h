#pragma once
// The worker run of the window layer: while the worker runs, the main window
// is disabled, the wait cursor shows and the event loop goes on dispatching
// (timers fire, windows repaint), so a blinking status text keeps blinking.
#include "platform/core/worker.h"

namespace platform::wx {

class WxWorkerRunner : public WorkerRunner {
public:
    int run(const std::function<int()>& body) override;
};

// Dispatches what the event loop holds now, without waiting.
void dispatchPendingEvents();

} // namespace platform::wx
