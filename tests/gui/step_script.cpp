/*
 * A one-shot timer polls the current step every 50 ms, rearmed until the steps run out or, after a
 * failure, no modal dialog is left.
 */
#include "step_script.h"

#include <wx/dialog.h>

#include <utility>

namespace probe {

StepScript::StepScript(std::vector<Step> steps) : steps_(std::move(steps))
{
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
    timer_.StartOnce(50);
}

void StepScript::tick()
{
    if (done()) return;
    if (!failed_.empty()) {
        wxDialog* innermost = nullptr;
        // The last modal dialog in the list counts as innermost.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) innermost = d;
        if (innermost == nullptr) return;
        innermost->EndModal(99);
        timer_.StartOnce(50);
        return;
    }
    Step& s = steps_[next_];
    if (!s.ready()) {
        if (std::chrono::steady_clock::now() - waitingSince_ > std::chrono::seconds(90)) failed_ = s.what;
        timer_.StartOnce(50);
        return;
    }
    waitingSince_ = std::chrono::steady_clock::now();
    ++next_;
    // The timer restarts only after act returns, so an act that blocks holds up later steps.
    s.act();
    timer_.StartOnce(50);
}

} // namespace probe
