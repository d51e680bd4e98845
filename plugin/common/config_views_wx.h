// The configuration views on the screen: one drawn grid per view, its cells
// taking the mouse and keys, native drags under the cells' format, one drop
// target per grid, the rack-height fields, and the CHB list's button and
// dialog. The views come through the models' view factories.
#pragma once

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolbar.h>

#include "platform/wx/cell_grid.h"
#include "platform/wx/digit_field.h"
#include "plugin/common/const_view.h"
#include "plugin/common/views.h"

namespace plugin {

class CConstLogiTableView;
class CConstPhysiView;
class CCHBSettingDlg;
class ButtonSet;

// A view's window: owns the view and shows it on a cell grid panel.
class ConfigViewWindow : public wxPanel {
public:
    ConfigViewWindow(wxWindow* parent, std::unique_ptr<CConstView> view);
    ~ConfigViewWindow() override;

    CConstView& view() { return *view_; }
    platform::wx::CellGridPanel* grid() { return panel_; }
    const std::vector<platform::wx::DigitField*>& rackFields() const { return fields_; }
    wxWindow* settingButton() const { return setting_; }
    // The CHB list's scroll bars; null in a view without the list.
    wxScrollBar* listBar(bool vertical) const { return vertical ? vbar_ : hbar_; }

private:
    class NativeDrag;
    void layout();
    void leftDown(platform::Point doc);
    bool dragOver(const platform::drag::Drop& d);
    bool dropped(const platform::drag::Drop& d);
    void key(int code);
    // Shows the CHB list's scroll bars where it needs them, at its scroll place.
    void syncListBars();

    std::unique_ptr<CConstView> view_;
    platform::wx::CellGridPanel* panel_ = nullptr;
    std::vector<platform::wx::DigitField*> fields_;
    wxWindow* setting_ = nullptr;
    wxScrollBar* vbar_ = nullptr;
    wxScrollBar* hbar_ = nullptr;
    std::unique_ptr<ButtonSet> buttons_;
};

// The drag session of the dialog a frame belongs to; it lives as long as that dialog.
UnitDragSession& dragSessionOf(IViewFrame& frame);

// Runs the CHB setting dialog over a view's list: 1 OK, 2 Cancel.
int runChbSettingDialog(wxWindow* parent, CCHBSettingDlg& dlg);

// Makes a view of that class in a frame of the configuration dialog.
ILogicalView* addLogicalView(IViewFrame& frame, std::unique_ptr<CConstView> view);
IPhysicalView* addPhysicalView(IViewFrame& frame, std::unique_ptr<CConstView> view);

template <class View>
ILogicalView* createLogicalView(IViewFrame& frame, CConstCtrl& model)
{
    return addLogicalView(frame, std::make_unique<View>(model, dragSessionOf(frame)));
}
template <class View>
IPhysicalView* createPhysicalView(IViewFrame& frame, CConstCtrl& model)
{
    return addPhysicalView(frame, std::make_unique<View>(model, dragSessionOf(frame)));
}

} // namespace plugin
