#pragma once
// Numbered timers of one window, as the dialogs use them: a timer fires every
// `ms` milliseconds until it is killed; starting a running id restarts it.
// A 0 ms timer fires as soon as the event loop is free.

namespace platform {

class TimerHost {
public:
    virtual ~TimerHost() = default;
    virtual void startTimer(int id, int ms) = 0;
    virtual void killTimer(int id) = 0;
};

} // namespace platform
