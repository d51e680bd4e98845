// What the wiring tests share: a dialog link that records what it is told,
// and the view laid out over a model.
#pragma once

#include "plugin/common/const_ctrl.h"
#include "plugin/common/wiring_view.h"
#include "tests/support/recording_canvas.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wiring_test {

// One drawn line with the pen it was drawn with.
struct Cable {
    plugin::WiringPen pen;
    platform::Point from, to;
};

// Records as RecordingCanvas does and keeps every line with its pen.
class CableCanvas : public platform::RecordingCanvas {
public:
    void setPen(platform::Rgb colour, int width, platform::PenStyle style) override
    {
        pen_ = {colour, width, style};
        RecordingCanvas::setPen(colour, width, style);
    }
    void drawLine(platform::Point from, platform::Point to) override
    {
        cables.push_back({pen_, from, to});
        RecordingCanvas::drawLine(from, to);
    }
    // The lines ending at `to`.
    std::vector<Cable> endingAt(platform::Point to) const
    {
        std::vector<Cable> found;
        for (const Cable& c : cables)
            if (c.to == to) found.push_back(c);
        return found;
    }
    // How many operations begin with `prefix`.
    int countOf(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& op : ops()) n += op.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<Cable> cables;

private:
    plugin::WiringPen pen_;
};

// Every field of every unit of a list, as text: what painting must leave alone.
inline std::string snapshot(const plugin::UnitList& list)
{
    std::string text;
    for (const auto& u : list) {
        text += u->m_TypeName + "|" + u->m_UnitNo + "|" + u->m_BoxCode + "|" + u->m_HalfLetter;
        for (long v :
             {long(u->m_Path), long(u->m_Depth), long(u->m_Rack), long(u->m_Slot), long(u->m_UPos), long(u->m_Link),
              long(u->m_Type), long(u->m_Number), long(u->m_Half), long(u->m_Ctl), long(u->m_Port),
              long(u->m_Select[0]), long(u->m_Select[1]), long(u->m_Select[2]), long(u->m_Select[3]), long(u->m_Index)})
            text += "|" + std::to_string(v);
        text += "\n";
    }
    return text;
}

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
