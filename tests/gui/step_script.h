#pragma once
// Steps run one after the other from a timer, inside whatever modal loop is
// running: each waits until its condition holds (90 s at most: only a hang
// takes longer), then acts. On a failure the modal loops are ended
// innermost first, one a tick, so the test can report it.
#include <wx/timer.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace probe {

class StepScript {
public:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit StepScript(std::vector<Step> steps);
    bool done() const { return next_ == steps_.size(); }
    // The step that never became ready; empty while none failed.
    const std::string& failed() const { return failed_; }

private:
    void tick();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point waitingSince_ = std::chrono::steady_clock::now();
    std::string failed_;
    wxTimer timer_;
};

} // namespace probe
