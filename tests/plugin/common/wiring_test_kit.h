// What the wiring tests share: a dialog link that records what it is told,
// and the view laid out over a model.
#pragma once

#include "plugin/common/const_ctrl.h"
#include "plugin/common/wiring_view.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wiring_test {

class RecordingLink : public plugin::WiringDialogLink {
public:
    void setCounter(int id, int value) override
    {
        counters[id] = value;
        writes.push_back(id);
    }
    void checkDkcButton(int id) override { buttons.push_back(id); }
    void repaintView() override { ++repaints; }

    // "System" and "Selected Parts": DB total/racks, KVN total/racks.
    std::string system() const { return line(9222, 9224, 9478, 9480); }
    std::string selected() const { return line(9221, 9223, 9477, 9479); }

    std::map<int, int> counters;
    std::vector<int> writes;
    std::vector<int> buttons;
    int repaints = 0;

private:
    std::string line(int a, int b, int c, int d) const
    {
        const auto at = [&](int id) {
            const auto it = counters.find(id);
            return it == counters.end() ? std::string("-") : std::to_string(it->second);
        };
        return at(a) + "/" + at(b) + " " + at(c) + "/" + at(d);
    }
};

// A view of `model` laid out with a recording link.
struct Figure {
    explicit Figure(plugin::CConstCtrl& model, std::unique_ptr<plugin::CWiringView> v = plugin::CreateWiringView())
        : view(std::move(v))
    {
        view->SetModel(&model);
        view->SetDialog(&link);
        view->OnInitialUpdate();
    }
    // The cell of a unit: its rack/slot and place.
    const plugin::CUnitStatic& cellOf(const plugin::CConstData& unit) const
    {
        return *view->GetCell(unit.m_Rack, unit.m_Slot);
    }
    platform::Point origin(const plugin::CConstData& unit) const
    {
        const auto& r = cellOf(unit).m_Rect;
        return {r.x, r.y};
    }

    RecordingLink link;
    std::unique_ptr<plugin::CWiringView> view;
};

} // namespace wiring_test
