#pragma once

#include <functional>
#include <map>

#include "platform/core/timer.h"

namespace platform {

// Virtual time for tests: advance() fires the due timers in time order.
class ManualTimerHost : public TimerHost {
public:
    using Handler = std::function<void(int id)>;

    void setHandler(Handler h) { handler_ = std::move(h); }
    void startTimer(int id, int ms) override;
    void killTimer(int id) override { timers_.erase(id); }

    bool running(int id) const { return timers_.count(id) != 0; }
    int interval(int id) const;
    std::size_t runningCount() const { return timers_.size(); }
    long now() const { return now_; }
    // Moves time on by ms, firing every timer that falls due on the way.
    void advance(long ms);

private:
    struct Entry {
        int interval;
        long due;
        long order; // start order breaks ties, as a queue would
    };
    std::map<int, Entry> timers_;
    Handler handler_;
    long now_ = 0;
    long starts_ = 0;
};

} // namespace platform
