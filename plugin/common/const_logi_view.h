// The base of the logical views: fonts, edit-mode colours, function keys,
// the drag-over answer and, for a form whose id has a path count in its low
// byte, a grid of 21 cells per back-end path. Window-free.
#pragma once

#include <string>

#include "plugin/common/const_view.h"
#include "plugin/common/views.h"

namespace plugin {

class CConstLogiView : public ILogicalView, public CConstView {
public:
    static constexpr int LEFT = 8, PITCH = 76, CELL_W = 72, CELL_H = 14, CELL_TOP = 8;

    // pathCount -1: the low byte of the form id.
    CConstLogiView(CConstCtrl& model, UnitDragSession& session, int formId, int pathCount = -1);

    void OnInitialUpdate() override;

    // ILogicalView
    int GetPathCount() const override { return paths_; }
    void ShowCellText(int path, int depth) override;
    void SetSelectColor(int cellId) override;
    void UpdateView() override;

    bool ExchangeUnits();
    platform::Rgb cellColour(int id) const;
    std::string cellText(int id) const;
    // The horizontal scroll size of the path grid: 0 when four paths or fewer
    // are shown; -1 when the grid has every path shown (the form's own).
    int scrollWidth() const override;
    int formId() const { return formId_; }

    bool isShownCell(int id) const override;
    bool dropUnits() override { return ExchangeUnits(); }
    DragOver dragOver(int x, int width) const override;

protected:
    void refreshColours() override;
    void refill() override { UpdateView(); }

private:
    int formId_;
    int paths_;
};

} // namespace plugin
