// The operations the configuration editor calls on its logical and physical
// views, and the members it writes before the initial update. Every view class
// derives from ConfigView; an operation a class does not have does nothing.
#pragma once

#include <optional>

#include "plugin/abi/plugin_abi.h"

namespace model {
class CConstCtrl_Base;
}
namespace platform {
class MessageHost;
}

namespace views {

class EditorLink;

enum class Side { Logical, Physical };

// Cell ids: logical cells from 4000, physical cells from 5000.
inline constexpr int FIRST_LOGICAL_CELL = 4000;
inline constexpr int FIRST_PHYSICAL_CELL = 5000;
inline constexpr bool isPhysicalCell(int id)
{
    return id >= FIRST_PHYSICAL_CELL;
}

class ConfigView {
public:
    static constexpr int PATHS = 4;

    virtual ~ConfigView() = default;

    // The view's class name as its trace lines give it.
    virtual const char* className() const = 0;
    virtual Side side() const = 0;

    // ---- Written by the editor, in this order, before OnInitialUpdate ----
    int m_Language = 0; // 0 Japanese, 1 English
    int m_ModelCode = 0;
    model::CConstCtrl_Base* m_cls_ConstCtrl = nullptr; // not owned
    CUnitNameSettings m_UnitNameSettings;
    platform::MessageHost* m_MessageHost = nullptr; // not owned; null: the running host

    // Marks as cell ids, 0 = none. Shown: what the view paints; pending: what the
    // last refill took over from the model (array, path 0 to 3), read by the editor.
    int m_ArrayOverId = 0;
    int m_PathOverId[PATHS] = {};
    int m_BlueId = 0;
    int m_PendingOverId[1 + PATHS] = {};
    int m_PendingBlueId = 0;

    // Copy of the editor's edit mode; the editor writes it when its own differs.
    int m_Edit_Mode = 0;
    // The editor; stored only after OnInitialUpdate, so null while it runs.
    EditorLink* m_pConstitutionDlg = nullptr;

    // Sets the view up and fills it from the model.
    virtual void OnInitialUpdate() = 0;

    // ---- Logical views (a refill or a clear repaints the view) ----
    virtual void SetLogiWindowText() {}
    virtual void ClearLogiWindowText() {}
    // Drive-slot counts of each path (the views that show them).
    virtual void Get_Path_Slot_Disp() {}

    // ---- Physical views (a refill or a clear repaints the view) ----
    virtual void SetPhysiWindowText() {}
    virtual void ClearPhysiWindowText() {}
    // The number typed into the size field of the rack with that index (a field
    // that is not a number gives 0); no value when the view failed to read it.
    virtual std::optional<int> Get_RackUnitSize(int /*rackIndex*/) { return std::nullopt; }
    // Shows the model's rack sizes in the size fields, 42 for a rack it lacks.
    virtual void Init_RackUnitSize() {}

    // ---- Selection setters: store and repaint ----
    virtual void SetSelectColor(int selectId, int dropId, int arrayOverId) = 0;
    virtual void SetSelectColor_PathOver(int /*p0*/, int /*p1*/, int /*p2*/, int /*p3*/) {}
    virtual void SetSelectColor_Blue(int /*blueId*/) {}

    // The selected and drop-target cells as the view last stored them.
    int selectId() const { return m_SelectId; }
    int dropId() const { return m_DropId; }

    // Asks the window showing the view to repaint it (erasing the background).
    virtual void invalidate() = 0;

protected:
    int m_SelectId = 0;
    int m_DropId = 0;
};

} // namespace views
