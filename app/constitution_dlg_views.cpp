// The configuration editor's views and displays: the logical and physical views
// it makes and refills, the marks it hands them, the array drive-slot counts and
// the colours of the edited side.
#include "app/constitution_dlg.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>

#include "model/model_catalogue.h"
#include "model/trace_log.h"
#include "views/config_frame.h"

// Makes, fills and colours the logical and the physical view and keeps their marks in step with
// the model. Marks travel in a ring: markHandOver() brings them from the model to the views,
// takeViewMarks() from the views to the dialog, and makeView() from the dialog to a newly made
// view. keepMarksAsLoaded() sets a copy aside for Clear. Either view may be missing, since
// rebuild() leaves its slot empty on failure, so code using a view tests it first.
editor::SlotDisplay CConstitutionDlg::Get_Array_Slot_Disp() const
{
    // The total is derived and not stored: 30 usable and 4 over give 34.
    const model::ArraySlotCounts n = m_cls_ConstCtrl ? m_cls_ConstCtrl->arraySlotCounts() : model::ArraySlotCounts{};
    return {n.Usable, n.Over, n.Usable + n.Over};
}

// Returns null without a class, without a model, or when the maker yields nothing; rebuild() turns
// that into m_ScreenError.
std::unique_ptr<views::ConfigView> CConstitutionDlg::makeView(const views::ViewClass* cls)
{
    if (cls == nullptr || !m_cls_ConstCtrl) return nullptr;
    std::unique_ptr<views::ConfigView> v = m_MakeView(*cls);
    if (!v) return nullptr;
    const bool logical = cls->side == views::Side::Logical;
    // Everything from here to the edit mode is set before OnInitialUpdate(), so the first update
    // finds its model, language and marks in place.
    v->m_Language = m_Language;
    v->m_ModelCode = m_Model;
    v->m_cls_ConstCtrl = m_cls_ConstCtrl.get();
    v->m_UnitNameSettings = m_UnitNameSettings;
    v->m_MessageHost = m_Host;
    v->m_ArrayOverId = logical ? m_LogiOver : m_PhysiOver;
    for (int p = 0; p < views::ConfigView::PATHS; ++p)
        v->m_PathOverId[p] = logical ? m_LogiPathOver[p] : m_PhysiPathOver[p];
    v->m_BlueId = logical ? m_LogiBlue : m_PhysiBlue;
    v->m_Edit_Mode = m_Edit_Mode;
    v->OnInitialUpdate();
    // The way back to the dialog is given only after the first update has finished.
    v->m_pConstitutionDlg = this;
    return v;
}

void CConstitutionDlg::rebuild(std::unique_ptr<views::ConfigView>& slot, const views::ViewClass* cls,
                               const char* method)
{
    // The old view goes before the new one is made. If making it fails, the slot stays empty and
    // the old view does not return.
    slot.reset();
    try {
        slot = makeView(cls);
    } catch (const std::exception&) {
        TraceLog(std::string("CConstitutionDlg::") + method + ", SYSTEM_ERR");
        slot.reset();
    }
    // Only raised here, never lowered, so one failed view is still known after the other one
    // succeeds.
    if (!slot) m_ScreenError = 1;
}

void CConstitutionDlg::LogicalScreen(int pathCount)
{
    TraceLog("CConstitutionDlg::LogicalScreen, FUNC_IN");
    rebuild(m_LogiView, views::logicalViewFor(pathCount, m_Model), "LogicalScreen");
    TraceLog("CConstitutionDlg::LogicalScreen, FUNC_OUT");
}

// rackCount is the count before the operation: 0 only rebuilds, 1 adds a rack, 2 deletes the last
// one. Models without rack buttons ignore the operation and just get their view again.
void CConstitutionDlg::PhysicalScreen(int rackCount, int operation)
{
    TraceLog("CConstitutionDlg::PhysicalScreen, FUNC_IN");
    if (m_cls_ConstCtrl && traits().rackButtons) {
        if (operation == 1) {
            // A refused rack returns before rebuild(), so the present view stays on the screen.
            if (m_cls_ConstCtrl->AddRack(rackCount, 42) != 0) {
                TraceLog("CConstitutionDlg::PhysicalScreen, FUNC_OUT");
                return;
            }
            ++rackCount;
        } else if (operation == 2) {
            // Rack numbers start at 0, so with a count of 4 rack 3 goes and the view for 3 racks
            // is made.
            if (m_cls_ConstCtrl->DeleteRack(rackCount - 1)) { // true: no such rack
                TraceLog("CConstitutionDlg::PhysicalScreen, FUNC_OUT");
                return;
            }
            --rackCount;
        }
    }
    rebuild(m_PhysiView, views::physicalViewFor(rackCount, m_Model), "PhysicalScreen");
    TraceLog("CConstitutionDlg::PhysicalScreen, FUNC_OUT");
}

// Passing 0 and 0 clears the selection and repeats the marks. The choice is also stored in the
// dialog.
void CConstitutionDlg::SetSelectColor(int selectId, int dropId)
{
    m_SelectId = selectId;
    m_DropId = dropId;
    views::ConfigView* views[] = {m_LogiView.get(), m_PhysiView.get()};
    using F = model::ModelFamily;
    const F family = this->family();
    // These families colour with the marks held by the dialog, the others with those in each view.
    // Both copies must therefore agree before this is called.
    if (family == F::ParvoH || family == F::SornaH || family == F::SornaM) {
        if (views[0]) views[0]->SetSelectColor(selectId, dropId, m_LogiOver);
        if (views[1]) views[1]->SetSelectColor(selectId, dropId, m_PhysiOver);
        return;
    }
    // TavelMh gets array, path and blue marks, Qz array and path, TavelS array and blue; the
    // remaining families get the array mark alone.
    const bool paths = family == F::Qz || family == F::TavelMh;
    const bool blue = family == F::TavelS || family == F::TavelMh;
    for (views::ConfigView* v : views) {
        if (v == nullptr) continue;
        // The reduced TAVEL MH layouts show no selection.
        if (family == F::TavelMh && v->side() == views::Side::Physical &&
            std::strcmp(v->className(), "CConstPhysiMH10Dlg") != 0)
            continue;
        const int array = v->m_ArrayOverId;
        const int* p = v->m_PathOverId;
        const int blueId = v->m_BlueId;
        v->SetSelectColor(selectId, dropId, array);
        if (paths) v->SetSelectColor_PathOver(p[0], p[1], p[2], p[3]);
        if (blue) v->SetSelectColor_Blue(blueId);
    }
}

bool CConstitutionDlg::tenRackMhView() const
{
    // The view is known by its class name, which SetSelectColor() compares too; a renamed class
    // must be changed in both places. Without a view the answer is false.
    return m_PhysiView && std::strcmp(m_PhysiView->className(), "CConstPhysiMH10Dlg") == 0;
}

void CConstitutionDlg::WindowTextAll()
{
    if (m_LogiView) {
        // The name settings are handed over at each refill, so changed unit names show without a
        // new view.
        m_LogiView->m_UnitNameSettings = m_UnitNameSettings;
        m_LogiView->SetLogiWindowText();
    }
    if (m_PhysiView) {
        m_PhysiView->m_UnitNameSettings = m_UnitNameSettings;
        m_PhysiView->SetPhysiWindowText();
    }
}

// Clears the marks in the views only. The dialog's copies follow with takeViewMarks(), and the
// model's with clearModelMarks().
void CConstitutionDlg::resetViewMarks(bool logical, bool physical)
{
    for (views::ConfigView* v : {logical ? m_LogiView.get() : nullptr, physical ? m_PhysiView.get() : nullptr}) {
        if (v == nullptr) continue;
        v->m_ArrayOverId = 0;
        for (int& id : v->m_PathOverId) id = 0;
        v->m_BlueId = 0;
    }
}

void CConstitutionDlg::WindowTextClearAll(int side)
{
    // A side other than 0 deletes the logical records and 0 the physical ones. Records and shown
    // text go together, so a view does not show units the model no longer has.
    if (side != 0) {
        m_cls_ConstCtrl->Delete_Logical_Data();
        if (m_LogiView) m_LogiView->ClearLogiWindowText();
    } else {
        m_cls_ConstCtrl->Delete_Physical_Data();
        if (m_PhysiView) m_PhysiView->ClearPhysiWindowText();
    }
    using F = model::ModelFamily;
    const F family = this->family();
    const bool resets = family == F::TavelXs || family == F::TavelS || family == F::TavelMh || family == F::Qz ||
                        family == F::ParvoS || family == F::ParvoM;
    // Marks go from both views although only one side was deleted. A TavelMh physical view other
    // than the ten-rack one is left alone.
    if (resets) resetViewMarks(true, family != F::TavelMh || tenRackMhView());
}

// Clears the marks but not the counters, for which callers use clearCounters().
void CConstitutionDlg::clearModelMarks()
{
    model::SlotMarks& m = m_cls_ConstCtrl->m_Marks;
    for (model::OverMark& o : m.Over) o = model::OverMark{};
    m.HalfA = model::Slot{};
    m.HalfAPartnerCellId = 0;
    m.HalfAPhysiCellId = 0;
    m.HalfAUnitID.clear();
}

void CConstitutionDlg::markHandOver()
{
    if (!traits().slotCounts || !m_LogiView || !m_PhysiView) return;
    m_LogiView->Get_Path_Slot_Disp();
    model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
    c.Update_Select_UnitIDs();
    c.Update_Select_ControlIDs();
    using F = model::ModelFamily;
    const F family = this->family();
    const bool mh = family == F::TavelMh;
    const bool lumis = family == F::Qz; // of KORIN and LUMIS, only LUMIS counts drive slots
    if (family == F::TavelS || mh) {
        c.Update_Select_UnitID();
        c.Update_Select_ControlID();
    }
    const bool mh10 = mh && tenRackMhView();
    // A TavelMh layout other than the ten-rack one takes no marks on the physical side.
    if (!mh || mh10) m_PhysiView->m_ArrayOverId = c.m_Marks.array().PhysiCellId;
    if (mh10 || lumis)
        for (int p = 0; p < views::ConfigView::PATHS; ++p) m_PhysiView->m_PathOverId[p] = c.m_Marks.path(p).PhysiCellId;
    if (family == F::TavelS || mh10) m_PhysiView->m_BlueId = c.m_Marks.HalfAPhysiCellId;
    // The logical view took its marks from the model when it was filled.
    views::ConfigView& l = *m_LogiView;
    // Entry 0 of the pending marks belongs to the array and the paths follow, so path 0 is read
    // from entry 1.
    l.m_ArrayOverId = l.m_PendingOverId[0];
    for (int p = 0; p < views::ConfigView::PATHS; ++p) l.m_PathOverId[p] = l.m_PendingOverId[1 + p];
    l.m_BlueId = l.m_PendingBlueId;
    // Before the colouring, because SetSelectColor() reads the dialog's copies for some families.
    takeViewMarks();
    SetSelectColor(0, 0);
}

// A missing view counts as one without marks, so no old id survives in the dialog for the next
// view.
void CConstitutionDlg::takeViewMarks()
{
    const views::ConfigView* l = m_LogiView.get();
    const views::ConfigView* r = m_PhysiView.get();
    m_LogiOver = l ? l->m_ArrayOverId : 0;
    m_PhysiOver = r ? r->m_ArrayOverId : 0;
    for (int p = 0; p < views::ConfigView::PATHS; ++p) {
        m_LogiPathOver[p] = l ? l->m_PathOverId[p] : 0;
        m_PhysiPathOver[p] = r ? r->m_PathOverId[p] : 0;
    }
    m_LogiBlue = l ? l->m_BlueId : 0;
    m_PhysiBlue = r ? r->m_BlueId : 0;
}

void CConstitutionDlg::keepMarksAsLoaded()
{
    m_LoadLogiOver = m_LogiOver;
    m_LoadPhysiOver = m_PhysiOver;
    for (int p = 0; p < views::ConfigView::PATHS; ++p) {
        m_LoadLogiPathOver[p] = m_LogiPathOver[p];
        m_LoadPhysiPathOver[p] = m_PhysiPathOver[p];
    }
    m_LoadLogiBlue = m_LogiBlue;
    m_LoadPhysiBlue = m_PhysiBlue;
}

// No value means the control belongs to neither side and this function has no colour for it. In
// logical editing 1000 gets EDIT and 1002 FACE; in mode NONE both get FACE.
std::optional<platform::Rgb> CConstitutionDlg::staticBackground(int controlId) const
{
    // Written as plain numbers, so a control whose id changes must be changed here as well.
    static constexpr int LOGICAL_SIDE[] = {1000, 1006, 1013, 1023, 1024, 1025, 1026, 1027, 1028, 1031};
    static constexpr int PHYSICAL_SIDE[] = {1002, 1003, 1004, 1005, 1014, 1029, 1030, 1032, 1033};
    auto has = [&](const auto& ids) { return std::find(std::begin(ids), std::end(ids), controlId) != std::end(ids); };
    if (has(LOGICAL_SIDE))
        return m_Edit_Mode == views::edit_mode::LOGICAL ? views::colours::EDIT : views::colours::FACE;
    if (has(PHYSICAL_SIDE))
        return m_Edit_Mode == views::edit_mode::PHYSICAL ? views::colours::EDIT : views::colours::FACE;
    return std::nullopt;
}

// The commands change only the dialog's mode, and this carries it to the views. It returns true
// when a view was behind, and a missing view does not count as behind.
bool CConstitutionDlg::syncEditMode()
{
    const bool differs = (m_LogiView && m_LogiView->m_Edit_Mode != m_Edit_Mode) ||
                         (m_PhysiView && m_PhysiView->m_Edit_Mode != m_Edit_Mode);
    if (!differs) return false;
    for (views::ConfigView* v : {m_LogiView.get(), m_PhysiView.get()})
        if (v != nullptr) {
            v->m_Edit_Mode = m_Edit_Mode;
            v->invalidate();
        }
    return true;
}
