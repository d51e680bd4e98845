#pragma once
// Numbered timers of one window over wxTimer; ticks go to a handler.
#include <functional>
#include <map>
#include <memory>

#include <wx/timer.h>

#include "platform/core/timer.h"

namespace platform::wx {

class WxTimerHost : public TimerHost {
public:
    using Handler = std::function<void(int id)>;

    explicit WxTimerHost(Handler handler);
    ~WxTimerHost() override;

    void startTimer(int id, int ms) override;
    void killTimer(int id) override;

private:
    class Timer;
    Handler handler_;
    std::map<int, std::unique_ptr<Timer>> timers_;
};

} // namespace platform::wx
