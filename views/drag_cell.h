// The drag-and-drop cell of the configuration views and its drop target:
// clicks select, drag or switch sides, a right click opens the drive-kind
// dialog, and the one drag in progress is held in one context. Window-free:
// the shell runs the native drag loop and the modal dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/config_frame.h"

namespace views {

class CEditForDaD;
class CSelectDriveDlg;

// The format a cell's drag data is offered under.
inline constexpr const char* DRAG_FORMAT = "TextTest.Format";

// What a drop target is offered by a drag.
struct DragOffer {
    std::vector<std::string> formats;
    const std::string* block = nullptr; // the data under DRAG_FORMAT; null when there is none

    bool has(const std::string& format) const;
};

// The one drag in progress and the last click's view, for the whole program.
struct DragContext {
    CEditForDaD* source = nullptr;     // the cell the current drag started from
    CEditForDaD* dropTarget = nullptr; // the cell the last drag was dropped on
    int rackPhysiNumber = 0;           // racks of the wide physical view clicked last, or 0
    int dragModelCode = 0;             // model code of the cell clicked last

    // A cell going away is no longer a source or a target.
    void forget(const CEditForDaD* cell);
};
DragContext& dragContext();

// Runs the drag loop with the data offered; true when it ends with a copy.
class DragSession {
public:
    virtual ~DragSession() = default;
    virtual bool run(const DragOffer& offer) = 0;
};

// Runs the drive-kind dialog modally: 1 OK, 2 Cancel, -1 when it could not be created.
using DriveDialogRunner = std::function<int(CSelectDriveDlg&)>;

class CDropTarget {
public:
    explicit CDropTarget(CEditForDaD& cell) : cell_(cell) {}
    // The drop effect over the cell: 1 copy, 0 none. viewX is the cursor's x in
    // the view's client area, for the wide views' scrolling.
    int OnDragOver(const DragOffer& offer, int viewX);
    bool OnDrop(const DragOffer& offer);

private:
    bool accepts(const DragOffer& offer) const;
    CEditForDaD& cell_;
};

class CEditForDaD {
public:
    CEditForDaD(ConfigFrame& view, int id);
    ~CEditForDaD();
    CEditForDaD(const CEditForDaD&) = delete;
    CEditForDaD& operator=(const CEditForDaD&) = delete;

    int id() const { return id_; }
    bool physical() const { return isPhysicalCell(id_); }
    ConfigFrame& view() { return view_; }
    CDropTarget& dropTarget() { return m_DropTarget; }

    void OnLButtonDown(DragSession& session);
    void OnRButtonDown(const DriveDialogRunner& runDialog);

    // After a drop: 0 applied, 1 refused or failed.
    int DragAndDrop();
    void WindowTextAll();
    void WindowTextClearAll();

private:
    bool GetParentsPoint();
    void switchSides(int mode, int newMode);
    void drag(DragSession& session);
    void systemError(const char* method);
    int language() const { return view_.m_Language; }

    ConfigFrame& view_;
    int id_;
    CDropTarget m_DropTarget;
    EditorLink* m_pConstitutionDlg = nullptr;
};

// The cells of one view, one per cell id.
class ViewCells {
public:
    explicit ViewCells(ConfigFrame& view);
    CEditForDaD* cell(int id);

private:
    ConfigFrame& view_;
    std::vector<std::unique_ptr<CEditForDaD>> cells_;
};

} // namespace views
