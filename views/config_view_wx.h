#pragma once
// A configuration view on the screen: its frame painted on a canvas panel,
// its cells taking the mouse. A cell's drag is a native drag under the cells'
// format; the view's window is one drop target that hands a drop to the cell
// under the pointer.
#include <memory>
#include <vector>

#include "platform/core/drag_session.h"
#include "platform/wx/canvas_panel.h"
#include "platform/wx/digit_field.h"
#include "views/config_frame.h"
#include "views/drag_cell.h"

namespace views {

class ConfigViewWindow {
public:
    ConfigViewWindow(wxWindow* parent, ConfigFrame& frame, const wxPoint& pos, const wxSize& size);
    // The panel, owned by its parent window, no longer calls into the view.
    ~ConfigViewWindow();
    ConfigViewWindow(const ConfigViewWindow&) = delete;
    ConfigViewWindow& operator=(const ConfigViewWindow&) = delete;

    platform::wx::CanvasPanel* panel() { return panel_; }
    ConfigFrame& frame() { return frame_; }
    // Cell rectangles on the screen follow these base units.
    static constexpr platform::BaseUnits UNITS{6, 13};
    // A cell's rectangle in the panel's client coordinates.
    wxRect clientRect(int id) const;
    // The rack-size fields of a physical view, one per rack.
    const std::vector<platform::wx::DigitField*>& rackFields() const { return fields_; }
    // Opens the drive-kind dialog of a right click; null: the click does nothing.
    DriveDialogRunner runDriveDialog;

private:
    class NativeDrag;
    void leftDown(platform::Point doc);
    CEditForDaD* cellUnder(platform::Point client);
    bool dragOver(const platform::drag::Drop& d);
    bool dropped(const platform::drag::Drop& d);
    void panelDestroyed(wxWindowDestroyEvent& e);

    ConfigFrame& frame_;
    platform::wx::CanvasPanel* panel_;
    std::unique_ptr<ViewCells> cells_;
    std::vector<platform::wx::DigitField*> fields_;
};

} // namespace views
