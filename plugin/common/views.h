// What the model sees of its views and of the dialog that owns it. The dialog
// and the views implement these; tests record the calls.
#pragma once

#include <string>

namespace plugin {

class CConstData;
class CConstCtrl;

// The logical diagram: cells by (path, depth).
class ILogicalView {
public:
    virtual ~ILogicalView() = default;
    virtual void ShowCellText(int path, int depth) = 0; // redraws the cell from the model
    virtual void SetSelectColor(int cellId) = 0;        // 0 clears the selection
    virtual void UpdateView() = 0;                      // redraws every cell
    virtual int GetPathCount() const = 0;               // paths the diagram has cells for
};

// The physical diagram: cells by (rack, slot), and one rack-height box per rack.
class IPhysicalView {
public:
    virtual ~IPhysicalView() = default;
    virtual int GetRackCount() const = 0;
    virtual std::string rackHeightText(int rack) const = 0; // what the box holds
    virtual void setRackHeight(int rack, int height) = 0;   // the box shows the height
    virtual void ShowCellText(int rack, int slot) = 0;      // redraws the cell from the model
    virtual void emptyCellText(int rack, int slot) = 0;     // the cell shows nothing
    virtual void ShowUnitText(const CConstData& unit) = 0;  // the unit's cell shows its line
    virtual void SetSelectColor(int cellId) = 0;
    virtual void UpdateView() = 0;
};

// The configuration dialog, as the model reaches it.
class IModelHost {
public:
    virtual ~IModelHost() = default;
    virtual void UpdateOptionButtons() = 0;
    virtual void repaintIfColoursDiffer() = 0; // after an edit-mode change
    virtual void enableCreate() = 0;           // the other side was given up for this one
};

// The frame a view is created in; it owns the view window.
class IViewFrame {
public:
    virtual ~IViewFrame() = default;
    virtual void activateView() = 0; // makes the first pane active and lays it out
};

// A model's view kinds: each creates its view in the frame (which owns it),
// bound to the model and initially updated.
using LogicalViewFactory = ILogicalView* (*)(IViewFrame& frame, CConstCtrl& model);
using PhysicalViewFactory = IPhysicalView* (*)(IViewFrame& frame, CConstCtrl& model);

} // namespace plugin
