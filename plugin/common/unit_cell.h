// The unit cells of the configuration views: cell ids and places, the drag
// payload under the cells' format, the drop ids the configuration dialog's
// drag session holds, and the cell behaviour (CUnitEdit) with its drop rule
// (CDropTarget). Window-free: a shell runs the native drag and the dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/drag_session.h"

namespace plugin {

class CConstCtrl;
class CConstData;
class CConstView;
struct Place;

inline constexpr int LOGICAL_CELL_BASE = 4352;  // + 32 * path + depth
inline constexpr int PHYSICAL_CELL_BASE = 6144; // + 32 * rack + slot
inline constexpr int LOGICAL_DEPTHS = 21;
inline constexpr int PHYSICAL_SLOTS = 27;

constexpr int logicalCellId(int path, int depth)
{
    return LOGICAL_CELL_BASE + 32 * path + depth;
}
constexpr int physicalCellId(int rack, int slot)
{
    return PHYSICAL_CELL_BASE + 32 * rack + slot;
}
// Path or rack, and depth or slot, of a cell id.
struct CellPlace {
    int column = 0;
    int row = 0;
    friend bool operator==(CellPlace, CellPlace) = default;
};
constexpr CellPlace cellPlace(int id)
{
    const int base = id >= PHYSICAL_CELL_BASE ? PHYSICAL_CELL_BASE : LOGICAL_CELL_BASE;
    return {(id - base) >> 5, id & 0x1F};
}
constexpr bool isPhysicalCellId(int id)
{
    return id >= PHYSICAL_CELL_BASE;
}

// The format the cells' drags are offered under, and the payload: the source
// cell id, 4 bytes in machine byte order.
inline constexpr const char* UNIT_DRAG_FORMAT = "NELKTOOL.UnitCtrlId.Format";
std::string unitDragPayload(int cellId);
// The cell id of a payload of exactly 4 bytes.
std::optional<int> unitDragId(std::string_view bytes);

// The drag state of one configuration dialog, shared by its two views: the
// ids of the last completed drop (0 when none) and the cell a drag runs from.
struct UnitDragSession {
    int draggedId = 0;
    int targetId = 0;
    int sourceId = 0; // the cell whose drag is running, 0 when none
};

// Runs the drag of a cell (copy only) and answers whether a drop took it.
class ICellDragRunner {
public:
    virtual ~ICellDragRunner() = default;
    virtual bool run(int sourceCellId) = 0;
};

// Runs the unit selection dialog for a place and the unit there (may be null).
using UnitDialogRunner = std::function<void(const Place& place, CConstData* unit)>;

// The drop rule of a view's cells.
class CDropTarget {
public:
    explicit CDropTarget(CConstView& view) : view_(view) {}
    // Whether a drag over the cell of that id would be taken (the view's edit
    // mode and its edge scrolling decide); another program's drag, or the
    // cell the drag runs from: never.
    bool OnDragOver(const platform::drag::Drop& drop, int targetId, int viewWidth);
    // A drop on the cell of that id: true when the model moved something.
    // Only this program's drag with its own 4-byte payload, from another
    // shown cell of the side being edited onto a shown cell of it, counts;
    // anything else changes nothing and shows nothing.
    bool OnDrop(const platform::drag::Drop& drop, int targetId);

private:
    CConstView& view_;
};

// The behaviour of one cell; the view owns its cells.
class CUnitEdit {
public:
    CUnitEdit(CConstView& view, int id) : view_(view), id_(id) {}
    int id() const { return id_; }

    // Selects the cell (switching sides as needed) and runs its drag.
    void OnLButtonDown(ICellDragRunner& drag);
    // Selects the cell; a physical cell opens the unit selection dialog.
    void OnLButtonDblClk(const UnitDialogRunner& dialog);
    void OnRButtonDown(const UnitDialogRunner& dialog) { OnLButtonDblClk(dialog); }

private:
    void select();
    CConstView& view_;
    int id_;
};

} // namespace plugin
