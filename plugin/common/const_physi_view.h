// The physical view: up to ten racks of 27 cells stacked from the bottom,
// each with its rack-height box above and its caption below; cells are
// selected, marked with their group, dragged and dropped. Window-free.
#pragma once

#include <array>
#include <string>

#include "plugin/common/const_view.h"
#include "plugin/common/views.h"

namespace plugin {

class CConstPhysiView : public IPhysicalView, public CConstView {
public:
    // Pixel geometry of form 6154 (ours to lay out).
    static constexpr int LEFT = 8, PITCH = 100, CELL_W = 96, CELL_H = 14, CELL_TOP = 30;
    static constexpr int FORM_WIDTH = LEFT + 10 * PITCH;
    static constexpr int FORM_HEIGHT = CELL_TOP + PHYSICAL_SLOTS * CELL_H + 28;

    CConstPhysiView(CConstCtrl& model, UnitDragSession& session, int formId = 6154);

    // Sets the view up and fills it from the model.
    void OnInitialUpdate() override;

    // IPhysicalView
    int GetRackCount() const override { return formId_ & 0xFF; }
    std::string rackHeightText(int rack) const override;
    void setRackHeight(int rack, int height) override;
    void ShowCellText(int rack, int slot) override;
    void emptyCellText(int rack, int slot) override;
    void ShowUnitText(const CConstData& unit) override;
    void SetSelectColor(int cellId) override;
    void UpdateView() override;

    // Called when the model shows a height in a box (not when the user types).
    std::function<void(int rack)> onRackHeightShown;
    // What the user typed into a rack-height box: two digits at most, digits only.
    void typeRackHeight(int rack, const std::string& text);
    void SetGroupMarks(int group, int cellId);
    bool MoveUnits();
    int groupMark(int group, int path) const { return m_GroupMarks[group][path]; }
    // The colour a cell is painted in.
    platform::Rgb cellColour(int id) const;
    std::string cellText(int id) const;
    // The horizontal scroll size: 0 when four racks or fewer are shown.
    int scrollWidth() const override;
    // Rectangles of the rack-height boxes, for the shell's edit fields.
    platform::Rect rackHeightRect(int rack) const;

    bool isShownCell(int id) const override;
    bool dropUnits() override { return MoveUnits(); }
    void markDroppedGroup(int targetId) override { SetGroupMarks(1, targetId); }
    DragOver dragOver(int x, int width) const override;

protected:
    void refreshColours() override;
    void refill() override { UpdateView(); }

private:
    int formId_;
    int shown_ = 0;
    int m_GroupMarks[2][8] = {};
    std::array<std::string, 10> heights_;
};

} // namespace plugin
