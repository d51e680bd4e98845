// What the logical and physical configuration views share: the model, the
// dialog's drag session, the drawn cell grid, the fonts, the selection and
// drop-target ids, the drop rule's hooks and the function-key routing.
// Window-free; a shell paints the grid and carries out what it asks for.
#pragma once

#include <functional>
#include <map>

#include "platform/core/canvas.h"
#include "platform/core/cell_grid.h"
#include "plugin/common/unit_cell.h"

namespace plugin {

class CConstCtrl;

enum class ViewKind { Logical, Physical };

inline constexpr platform::Rgb VIEW_INACTIVE{0x82, 0x83, 0x82};
inline constexpr platform::Rgb VIEW_ACTIVE{0x64, 0x96, 0x64};
inline constexpr platform::Rgb CELL_NORMAL{0xFA, 0xFA, 0xFA};
inline constexpr platform::Rgb CELL_SELECTED{0xFF, 0xD7, 0x00};
inline constexpr platform::Rgb CELL_GROUP{0xFF, 0xF4, 0xB9};
inline constexpr platform::Rgb CELL_UPPER{0xEB, 0xE6, 0xE6};
inline constexpr platform::Rgb TEXT_WHITE{0xFF, 0xFF, 0xFF};

// Where a function key goes from a pane, and what is done there.
enum class KeyTarget { None, Dialog, Logical, Physical };
enum class KeyAction { Nothing, Post, Refill, Repaint };
struct ViewKeyRoute {
    KeyTarget target = KeyTarget::None;
    KeyAction action = KeyAction::Nothing;
    friend bool operator==(ViewKeyRoute, ViewKeyRoute) = default;
};
// F1 is 1 ... F12 is 12; anything else goes nowhere.
ViewKeyRoute routeFunctionKey(ViewKind pane, int fkey);

// The label and cell fonts of both views, by language (0 Japanese) and display scale.
platform::FontSpec viewLabelFont(int language);
platform::FontSpec viewCellFont(int language, int scalePercent);

class CConstView {
public:
    CConstView(CConstCtrl& model, UnitDragSession& session, ViewKind kind);
    virtual ~CConstView();
    CConstView(const CConstView&) = delete;
    CConstView& operator=(const CConstView&) = delete;

    // Sets the view up and fills it from the model.
    virtual void OnInitialUpdate() = 0;
    // The horizontal scroll size; 0: none, -1: the form's own.
    virtual int scrollWidth() const = 0;

    ViewKind viewKind() const { return kind_; }
    CConstCtrl& model() { return model_; }
    const CConstCtrl& model() const { return model_; }
    UnitDragSession& session() { return session_; }
    platform::CellGrid& grid() { return grid_; }
    const platform::CellGrid& grid() const { return grid_; }

    // The edit mode in which this side is edited: 1 logical, 2 physical.
    int editedMode() const { return kind_ == ViewKind::Logical ? 1 : 2; }
    int selectedId() const { return m_nSelectId; }
    int dropTargetId() const { return m_nDropTargetId; }
    virtual void SetSelectColor(int cellId) = 0;
    // The drop-target mark after a completed drop.
    void setDropTarget(int cellId);

    // The cell of that id when the view has it, else null.
    CUnitEdit* cell(int id);
    // A cell of this view that is shown (the drop rule's places).
    virtual bool isShownCell(int id) const = 0;
    // The view's move of the two drop ids of the session.
    virtual bool dropUnits() = 0;
    // After a completed drop: marks the group now at the target.
    virtual void markDroppedGroup(int /*targetId*/) {}
    // Drag over at x (client coordinates) in a window w wide: whether a drop
    // would be copied, and the lines to scroll (-1 left, 0, 1 right).
    struct DragOver {
        bool copy = false;
        int scroll = 0;
        friend bool operator==(DragOver, DragOver) = default;
    };
    virtual DragOver dragOver(int x, int width) const = 0;
    CDropTarget& dropTarget() { return dropTarget_; }

    // A function key pressed in this view (or posted to it).
    void handleKey(int fkey);
    // The other pane of the dialog, when it is one of ours.
    CConstView* otherView() const;

    // Paints the whole view in one pass.
    void paint(platform::Canvas& canvas);
    // Asks the shell to repaint.
    void invalidate();

    // Set by the shell.
    std::function<void()> onInvalidate;
    std::function<void(int lines)> onScroll;
    std::function<void(int fkey)> postToDialog;
    UnitDialogRunner runUnitDialog;

protected:
    // Before painting: each cell's colours from the ids and the edit mode.
    virtual void refreshColours() = 0;
    virtual void refill() = 0;
    void addCell(int id) { cells_.emplace(id, CUnitEdit(*this, id)); }
    platform::Rgb background() const;

    int m_nSelectId = 0;
    int m_nDropTargetId = 0;
    platform::Rgb m_colorInactive = VIEW_INACTIVE;
    platform::Rgb m_colorActive = VIEW_ACTIVE;
    platform::CellGrid grid_;

private:
    CConstCtrl& model_;
    UnitDragSession& session_;
    ViewKind kind_;
    CDropTarget dropTarget_;
    std::map<int, CUnitEdit> cells_;
};

} // namespace plugin
