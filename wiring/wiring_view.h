#pragma once
// What a cable-figure dialog and its wiring view know of each other: the
// view's setters the dialog calls, the set-up it hands a new view, and the
// dialog's answer to a click on a box.
#include <functional>
#include <memory>
#include <string>

#include "model/const_ctrl_base.h"
#include "platform/core/canvas.h"
#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"

namespace wiring {

// Paint-flag bits of a view.
inline constexpr unsigned CELLS_BUILT = 0x80000000u;
inline constexpr unsigned DRAW_FIGURE = 0x40000000u;
inline constexpr unsigned BUILT_SPARE = 0x20000000u;
inline constexpr unsigned REPAINT_PENDING = 0x10000000u;

// Display modes the dialogs set.
inline constexpr int MODE_STANDARD = 0;
inline constexpr int MODE_ALL_PATH = 7;
inline constexpr int MODE_RACK_TO_RACK = 8;
inline constexpr int MODE_SELECTED = 9;

// The dialog side: a click on a box at its physical place.
class CableSelection {
public:
    virtual ~CableSelection() = default;
    virtual void SetSelectCable(int rack, int height) = 0;
};

struct ViewSetup {
    int language = 0;
    int modelCode = 0;
    model::CConstCtrl_Base* model = nullptr;
    int dispUnitId = 1;
    int dispSerial = 0;
    int dkb = 0;                               // eight-path views only
    platform::MessageHost* messages = nullptr; // null: the running program's
    CUnitNameSettings settings;
};

class WiringView {
public:
    virtual ~WiringView() = default;

    virtual void SetSelectID(int id) = 0;
    virtual void SetLineMode(int mode) = 0;
    virtual void SetPaintFlag(unsigned bits) = 0;
    virtual int DispUnitID() const = 0;
    virtual int DispSerial() const = 0;
    virtual void SetDispSwitches(int unitId, int serial) = 0;
    // Rewrites the cell texts by the switches, then redraws.
    virtual void SetStaticWindowText() = 0;
    virtual void OnInitialUpdate() {}
    // The dialog that receives clicks; not owned.
    virtual void SetDialog(CableSelection* dialog) = 0;
    // The whole figure in figure pixels, in one pass; the first paint builds it.
    virtual void OnDraw(platform::Canvas& canvas) = 0;
    // A left click at a point of the figure; true when it selected a box.
    virtual bool OnLButtonDown(platform::Point point) = 0;
    // The figure's extent in pixels.
    virtual platform::Size Extent() const = 0;

    // Set by the window that shows the view: repaint, with or without erasing.
    std::function<void(bool erase)> invalidate;
    void Invalidate(bool erase) const
    {
        if (invalidate) invalidate(erase);
    }
};

// Makes the view of a class name; null when it cannot be made.
using ViewFactory = std::function<std::unique_ptr<WiringView>(const std::string& className, const ViewSetup& setup)>;

} // namespace wiring
