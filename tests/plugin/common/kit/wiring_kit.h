// Fakes for the cable-figure dialogs: a wiring view that logs what the dialog
// asks of it, and the dialog's windows in memory.
#pragma once

#include "plugin/common/library.h"
#include "plugin/common/wiring_dlg.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/support/recording_canvas.h"

#include <map>
#include <stdexcept>

namespace plugin_testkit {

// Logs "view init", "select dkc n", "select all", "path b on|off"; SelectDkc(5)
// fails, and so does the initial update when failInit is set.
class StubFigure : public plugin::WiringFigure {
public:
    explicit StubFigure(CallLog& log) : log(log) {}
    void OnInitialUpdate() override
    {
        log.push_back("view init");
        if (failInit) throw plugin::UserException();
    }
    platform::Size GetDiagramSize() const override { return diagram; }
    int GetUsedHeight() const override { return usedHeight; }
    int GetKvnCellCount() const override { return kvnCells; }
    int GetShownRackCount() const override { return racks; }
    void SelectDkc(int n) override
    {
        log.push_back("select dkc " + std::to_string(n));
        if (n == 5) throw std::runtime_error("refused");
    }
    void SelectAllDkcs() override { log.push_back("select all"); }
    void SetPathVisible(int bit, bool on) override
    {
        log.push_back("path " + std::to_string(bit) + (on ? " on" : " off"));
    }
    void OnDraw(platform::Canvas&) override {}
    void OnLButtonUp(platform::Point) override {}
    std::string GetToolTipAt(platform::Point) const override { return {}; }

    CallLog& log;
    platform::Size diagram{999, 1370};
    int usedHeight = 400;
    int kvnCells = 2;
    int racks = 3;
    bool failInit = false;
};

// Logs "view window x,y wxh", "strip window n racks", "repaint", "focus view",
// "size wxh"; keeps the check states and the places given.
class FakeWiringWindows : public plugin::WiringDlgWindows {
public:
    void createViewWindow(plugin::WiringFigure&, platform::Rect place) override
    {
        log.push_back("view window " + platform::toString(place));
    }
    void createStripWindow(plugin::CWiringSubView& s, platform::Rect) override
    {
        log.push_back("strip window " + std::to_string(s.GetRackCount()) + " racks");
    }
    void placeViewWindow(platform::Rect place) override { viewPlace = place; }
    void placeStripWindow(platform::Rect place) override { stripPlace = place; }
    void repaintView() override { log.push_back("repaint"); }
    void focusView() override { log.push_back("focus view"); }
    void setCheck(int id, int state) override { checks[id] = state; }
    int getCheck(int id) const override
    {
        const auto it = checks.find(id);
        return it == checks.end() ? 0 : it->second;
    }
    platform::Size windowSize() const override { return window; }
    void setWindowSize(platform::Size s) override
    {
        window = s;
        log.push_back("size " + std::to_string(s.w) + "x" + std::to_string(s.h));
    }
    platform::Size workArea() const override { return area; }
    plugin::ScrollBarMetrics scrollBarMetrics() const override { return bars; }

    CallLog log;
    std::map<int, int> checks;
    platform::Size window{1000, 700};
    platform::Size area{1600, 1200};
    plugin::ScrollBarMetrics bars{15, 15};
    platform::Rect viewPlace, stripPlace;
};

} // namespace plugin_testkit
