#include "platform/wx/wx_timers.h"

#include <algorithm>

namespace platform::wx {

class WxTimerHost::Timer : public wxTimer {
public:
    Timer(WxTimerHost& host, int id) : host_(host), id_(id) {}
    void Notify() override
    {
        // The handler may kill or restart this very timer.
        host_.handler_(id_);
    }

private:
    WxTimerHost& host_;
    int id_;
};

WxTimerHost::WxTimerHost(Handler handler) : handler_(std::move(handler)) {}

WxTimerHost::~WxTimerHost()
{
    for (auto& [id, t] : timers_) t->Stop();
}

void WxTimerHost::startTimer(int id, int ms)
{
    auto& t = timers_[id];
    if (!t) t = std::make_unique<Timer>(*this, id);
    // 0 ms means "as soon as the loop is free"; 1 ms is the nearest wx offers.
    t->Start(std::max(ms, 1), wxTIMER_CONTINUOUS);
}

void WxTimerHost::killTimer(int id)
{
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second->Stop();
}

} // namespace platform::wx
