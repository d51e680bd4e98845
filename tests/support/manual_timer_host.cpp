#include "tests/support/manual_timer_host.h"

namespace platform {

void ManualTimerHost::startTimer(int id, int ms)
{
    timers_[id] = Entry{ms, now_ + ms, starts_++};
}

int ManualTimerHost::interval(int id) const
{
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second.interval;
}

void ManualTimerHost::advance(long ms)
{
    const long end = now_ + ms;
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > end) continue;
            if (next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == timers_.end()) break;
        const int id = next->first;
        now_ = next->second.due;
        // A repeating timer: due again one interval later (at least 1 ms on, so
        // a 0 ms timer that nobody kills cannot spin here).
        next->second.due = now_ + (next->second.interval > 0 ? next->second.interval : 1);
        next->second.order = starts_++;
        if (handler_) handler_(id);
    }
    now_ = end;
}

} // namespace platform
