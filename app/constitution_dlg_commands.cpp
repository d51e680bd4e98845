// The configuration editor's commands: Create, the edit modes, the racks, Base,
// Clear and Cable Figure, each behind one trace and system-error frame.
#include "app/constitution_dlg.h"

#include "app/base_drive_dlg.h"

#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "model/model_catalogue.h"
#include "model/trace_log.h"
#include "platform/core/format.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {

// Runs the button commands of the configuration editor on the shared model behind m_cls_ConstCtrl.
// Create, Base and Cable Figure first pass rackSizeStep(), which moves the rack sizes typed in the
// physical view into the model and can stop the command. Create and Cable Figure then call
// generate(), where m_Edit_Mode decides which side is the source and which one is derived. The
// Edit buttons go the other way: enterEditMode() drops the derived side and records the new mode.
// Clear returns to the m_Load_ values kept when a file was loaded.
constexpr int SIZE_TOO_LARGE = 26; // result codes shown for a refused rack size
constexpr int FIRST_RACK_TOO_SMALL = 27;

} // namespace

bool CConstitutionDlg::ask(int id)
{
    // The id after the language step serves twice, as the text to show and as the id handed to the
    // message box. Any answer other than OK counts as no.
    const unsigned full = inLanguage(id);
    return host().DoMessageBox(resources::text(full), platform::box::OK_CANCEL | platform::box::ICON_QUESTION, full) ==
           platform::button::OK;
}

bool CConstitutionDlg::OnBnClickedEnd()
{
    return ask(resources::IDS_CLOSE_QUESTION);
}

// A button's handler: its trace lines around the body, and the system-error
// message for whatever the body throws.
void CConstitutionDlg::command(const char* method, const std::function<void()>& body)
{
    const std::string name = std::string("CConstitutionDlg::") + method;
    TraceLog(name + ", FUNC_IN");
    // Only exceptions derived from std::exception end here. Changes the body made before the throw
    // stay, so a body that needs undoing must do that itself.
    try {
        body();
    } catch (const std::exception&) {
        TraceLog(name + ", SYSTEM_ERR");
        ErrorMassage(99);
    }
    TraceLog(name + ", FUNC_OUT");
}

// Returns 0 when the command may go on and 1 when it must stop. With no racks both loops are
// skipped and the result is 0.
int CConstitutionDlg::rackSizeStep()
{
    if (!model::servedByEditor(m_Model) || !m_PhysiView) return 1;
    const int racks = m_cls_ConstCtrl->GetRackCount();
    // The sizes are all read before the model is touched, so a rack without a stored size ends the
    // command with the model unchanged and no message.
    std::vector<int> sizes;
    for (int i = 0; i < racks; ++i) {
        const std::optional<int> size = m_PhysiView->Get_RackUnitSize(i);
        if (!size) return 1; // nothing stored
        sizes.push_back(*size);
    }
    for (int i = 0; i < racks; ++i) {
        // Check and store alternate rack by rack: when rack 2 is refused, racks 0 and 1 already
        // have their new sizes in the model. Result 1 shows message 26, any other refusal 27.
        const int r = m_cls_ConstCtrl->CheckRackUnitSize(i, sizes[static_cast<std::size_t>(i)]);
        if (r != 0) {
            ErrorMassage(r == 1 ? SIZE_TOO_LARGE : FIRST_RACK_TOO_SMALL);
            return 1;
        }
        m_cls_ConstCtrl->ModifyRackUnitSize(i, sizes[static_cast<std::size_t>(i)]);
    }
    // Reached only when each rack was accepted; a refusal returns earlier and leaves the view's
    // sizes for the user to correct.
    m_PhysiView->Init_RackUnitSize();
    return 0;
}

// Both directions of creation number the logical side through here, so a model gets the same kind
// of logical ids whichever side was edited.
void CConstitutionDlg::numberLogical()
{
    if (traits().logicalNumbering == model::Numbering::LogicalQz)
        m_cls_ConstCtrl->Create_UnitID_for_Logical_QZ();
    else
        m_cls_ConstCtrl->Create_UnitID_for_Logical();
}

// Takes the logical side as the source. The check's result is both the message number and the
// return value; on a refusal nothing is derived and the edit mode stays, so the user can go on
// editing.
int CConstitutionDlg::Create_Logical()
{
    int r = m_cls_ConstCtrl->Check_Logical_Data();
    if (r != 0) {
        ErrorMassage(r);
    } else {
        // Work runs from the source to the derived side, and the views are refilled last so that
        // they show the numbered records.
        numberLogical();
        m_cls_ConstCtrl->Create_Physical_Data();
        m_cls_ConstCtrl->Create_UnitID_for_Physical();
        WindowTextAll();
        // NONE says that neither side is being edited any more; Save runs its logical check only
        // in that mode.
        m_Edit_Mode = views::edit_mode::NONE;
    }
    TraceLog("CConstitutionDlg::Create_Logical, FUNC_OUT, return:%d", {r});
    return r;
}

// The reverse of Create_Logical(): the physical side is the source. It also serves mode NONE on
// models where generate() does not stop at checking.
int CConstitutionDlg::Create_Physical()
{
    int r = m_cls_ConstCtrl->Check_Physical_Data();
    if (r == 0) {
        r = m_cls_ConstCtrl->Create_Logical_Data();
        // Models with checksDerivedSide go by the check of the derived logical records, the others
        // by the result of deriving them.
        const bool checked = traits().checksDerivedSide;
        if (checked) r = m_cls_ConstCtrl->Check_Logical_Data_Phy();
        // During an edit the rejected logical records are taken out again, so the physical side
        // stays the only one. In mode NONE they are kept.
        if (r != 0 && checked && m_Edit_Mode != views::edit_mode::NONE) m_cls_ConstCtrl->Delete_Logical_Data();
    }
    if (r != 0) {
        ErrorMassage(r);
    } else {
        m_cls_ConstCtrl->Create_UnitID_for_Physical();
        numberLogical();
        WindowTextAll();
        m_Edit_Mode = views::edit_mode::NONE;
    }
    TraceLog("CConstitutionDlg::Create_Physical, FUNC_OUT, return:%d", {r});
    return r;
}

// Returns 0 only when the configuration may be used further. A failure has already shown its
// message, so callers just stop.
int CConstitutionDlg::generate()
{
    if (m_Edit_Mode == views::edit_mode::LOGICAL) return Create_Logical();
    if (!traits().checksOnlyUnedited || m_Edit_Mode == views::edit_mode::PHYSICAL) return Create_Physical();
    // The 8-path and SORNA M models only check both sides in edit mode 0.
    int r = m_cls_ConstCtrl->Check_Logical_Data();
    // The physical side is checked only after the logical one passes, so one message appears at
    // most.
    if (r == 0) r = m_cls_ConstCtrl->Check_Physical_Data();
    if (r != 0) ErrorMassage(r);
    return r;
}

void CConstitutionDlg::OnBnClickedCreate()
{
    command("OnBnClickedCreate", [&] {
        if (rackSizeStep() == 0) {
            model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
            c.Check_Logical_Data_KVC_a();
            // The options go in before generate(), so the checks and the derivation run with the
            // choices the dialog holds now.
            passOptions();
            if (generate() == 0) {
                markHandOver();
                // markHandOver() returns early for models without slot counts or when a view is
                // missing, so the selection is cleared here as well.
                SetSelectColor(0, 0);
            }
        }
    });
}

// The callers have already asked the user, because this deletes the records of the side that is
// not edited.
void CConstitutionDlg::enterEditMode(int mode)
{
    // Read before m_Edit_Mode changes at the end; the two tests below need the mode being left.
    const bool wasPhysical = m_Edit_Mode == views::edit_mode::PHYSICAL;
    model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
    c.m_KVC_a_Flag = 0;
    c.Check_Logical_Data_KVC_a();
    c.enableCreateButton(true);
    // This must come before WindowTextClearAll(), which deletes the physical records the logical
    // ones are made from. m_CtlOnlyFlag is up for this one call only. A failure is shown, but the
    // switch still takes place.
    if (mode == views::edit_mode::LOGICAL && wasPhysical && traits().rackButtons) {
        // The logical side is derived from the physical one first.
        c.m_CtlOnlyFlag = 1;
        const int r = c.Create_Logical_Data();
        c.m_CtlOnlyFlag = 0;
        if (r != 0) ErrorMassage(r);
    }
    if (traits().slotCounts) {
        using F = model::ModelFamily;
        const F family = this->family();
        if (family == F::TavelMh)
            resetViewMarks(true, tenRackMhView());
        else if (family != F::Qz || mode == views::edit_mode::PHYSICAL ||
                 wasPhysical) // LUMIS only into or out of physical edits
            resetViewMarks(true, true);
    }
    clearModelMarks();
    // The argument is inverse to what is deleted: 0 removes the physical records, 1 the logical
    // ones. Entering logical editing therefore passes 0.
    WindowTextClearAll(mode == views::edit_mode::LOGICAL ? 0 : 1);
    m_Edit_Mode = mode;
    SetSelectColor(0, 0);
}

void CConstitutionDlg::OnBnClicked_L_Edit()
{
    command("OnBnClicked_L_Edit", [&] {
        // The mode is tested first, so pressing Edit on the side already being edited neither asks
        // nor deletes anything.
        if (m_Edit_Mode != views::edit_mode::LOGICAL && ask(resources::IDS_INIT_PHYSICAL))
            enterEditMode(views::edit_mode::LOGICAL);
    });
}

void CConstitutionDlg::OnBnClicked_P_Edit()
{
    command("OnBnClicked_P_Edit", [&] {
        if (m_Edit_Mode != views::edit_mode::PHYSICAL && ask(resources::IDS_INIT_LOGICAL))
            enterEditMode(views::edit_mode::PHYSICAL);
    });
}

void CConstitutionDlg::OnBnClickedAddRack()
{
    // The current count is also the number of the new rack, since racks count from 0: with 3
    // racks, rack 3 is added and the view for 4 is made.
    command("OnBnClickedAddRack", [&] { PhysicalScreen(m_cls_ConstCtrl->GetRackCount(), 1); });
}

void CConstitutionDlg::OnBnClickedDelRack()
{
    command("OnBnClickedDelRack", [&] {
        model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
        const int racks = c.GetRackCount();
        // Below four racks the button does nothing, so three racks remain at the least.
        if (racks >= 4) {
            bool occupied = false;
            // Looks for a unit at heights 0 to 20 of the last rack and stops at the first one
            // found. With 4 racks it probes rack number 3, while the question below shows 4.
            for (int h = 0; h <= 20 && !occupied; ++h) {
                model::ConstData probe;
                probe.P_RackNo = racks - 1;
                probe.P_Height = h;
                occupied = c.Get_Physical_Data(probe);
            }
            // An empty rack goes without a question.
            bool remove = !occupied;
            if (occupied) {
                const unsigned id = inLanguage(resources::IDS_DELETE_RACK_QUESTION);
                const std::string text = platform::format(resources::text(id), {racks});
                remove = host().DoMessageBox(text, platform::box::OK_CANCEL | platform::box::ICON_QUESTION, id) ==
                         platform::button::OK;
            }
            // The units of the deleted rack keep their records.
            if (remove) PhysicalScreen(racks, 2);
        }
    });
}

void CConstitutionDlg::On360HDD(int on)
{
    // Only the model's copy changes, not m_HDD; Save and takeBackup() read the model's copy for
    // the TavelS family.
    if (m_cls_ConstCtrl) m_cls_ConstCtrl->m_TAVELS_360HDD = on;
}

void CConstitutionDlg::passOptions()
{
    // The model holds each option twice, as a plain member and as an ONOFF value, and both must be
    // set together.
    model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
    c.m_TAVELS_360HDD = m_HDD;
    c.Set_ONOFF_HDD(m_HDD);
    c.m_DKB_Copy = m_DKB;
    c.Set_ONOFF_DKB(m_DKB);
}

void CConstitutionDlg::OnBnClickedBase()
{
    command("OnBnClickedBase", [&] {
        model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
        c.m_KVC_a_Flag = 0;
        CBaseDriveDlg dlg(m_Host);
        dlg.SetModel(m_Model);
        dlg.SetLanguage(m_Language);
        dlg.m_pConstCtrl = &c;
        dlg.m_UnitNameSettings = m_UnitNameSettings;
        dlg.m_EditMode = m_Edit_Mode;
        if (rackSizeStep() == 0) {
            passOptions();
            // A missing runner counts as a dialog that could not run and gives message 99. Any
            // result other than OK leaves the configuration alone.
            const int run = m_RunBaseDrive ? m_RunBaseDrive(dlg) : -1;
            if (run == -1) {
                ErrorMassage(99);
            } else if (run == platform::button::OK) {
                std::vector<model::ConstData> backup;
                // The records are copied first because Create_LP_Data_Base() may fail, and
                // restoreBackup() then needs them. If the copy itself fails, nothing is changed.
                if (c.Backup_ConstData(backup, m_Edit_Mode) == 0) {
                    if (c.Create_LP_Data_Base(dlg.counts()) == 0)
                        m_Edit_Mode = views::edit_mode::NONE;
                    else
                        editor::restoreBackup(c, backup, m_Edit_Mode);
                    // Runs after success and after restoring alike, since the records were
                    // replaced in both cases.
                    c.Update_Select_ControlIDs();
                    WindowTextAll();
                    c.enableCreateButton(true);
                    SetSelectColor(0, 0);
                    c.Free_BackupConstData(backup);
                }
            }
        }
    });
}

void CConstitutionDlg::OnBnClickedClear()
{
    command("OnBnClickedClear", [&] {
        if (ask(resources::IDS_CLEAR_QUESTION)) {
            model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
            m_Edit_Mode = m_Load_Edit_Mode;
            m_Dual = m_Load_Dual;
            c.Set_SD_Control(m_Dual);
            m_HDD = m_Load_HDD;
            c.Set_ONOFF_HDD(m_HDD);
            // The radio shows the restored choice; Save writes the model's.
            if (family() == model::ModelFamily::TavelS) c.m_TAVELS_360HDD = m_HDD;
            m_DKB = m_Load_DKB;
            c.Set_ONOFF_DKB(m_DKB);
            // This is a result code, not a count: 0 means the racks were put back.
            const int racks = c.InitRackData();
            c.InitConstData();
            bool failed = racks != 0;
            if (!failed) {
                // A rack count with a layout of its own gets its view back.
                const views::ViewClass* cls = views::physicalViewFor(c.GetRackCount(), m_Model);
                // A view of the right class is kept and only refilled. Operation 0 rebuilds the
                // view without adding or deleting a rack.
                if (m_PhysiView && cls != nullptr && std::strcmp(cls->name, m_PhysiView->className()) != 0)
                    PhysicalScreen(c.GetRackCount(), 0);
                WindowTextAll();
                if (m_PhysiView) m_PhysiView->Init_RackUnitSize();
                // Slots are recounted only for a finished configuration; one loaded in the middle
                // of an edit starts with cleared counters.
                if (m_Edit_Mode == views::edit_mode::NONE) {
                    failed = c.recountDriveSlots(model::CLEAR_RECOUNT, m_HDD) != 0;
                } else {
                    c.m_Marks.clearCounters();
                }
            }
            if (failed) {
                SetSelectColor(0, 0);
                ErrorMassage(99);
            } else {
                if (traits().slotCounts && m_LogiView && m_PhysiView) {
                    m_LogiView->Get_Path_Slot_Disp();
                    // The marks live in the view and in the dialog, and both get the value kept at
                    // loading. Otherwise a view made later by makeView() would receive stale ones.
                    m_LogiOver = m_LogiView->m_ArrayOverId = m_LoadLogiOver;
                    m_PhysiOver = m_PhysiView->m_ArrayOverId = m_LoadPhysiOver;
                    for (int p = 0; p < views::ConfigView::PATHS; ++p) {
                        m_LogiPathOver[p] = m_LogiView->m_PathOverId[p] = m_LoadLogiPathOver[p];
                        m_PhysiPathOver[p] = m_PhysiView->m_PathOverId[p] = m_LoadPhysiPathOver[p];
                    }
                    m_LogiBlue = m_LogiView->m_BlueId = m_LoadLogiBlue;
                    m_PhysiBlue = m_PhysiView->m_BlueId = m_LoadPhysiBlue;
                }
                // Create is enabled only if neither side had a blue mark when the file was loaded.
                c.enableCreateButton(m_LoadLogiBlue == 0 && m_LoadPhysiBlue == 0);
                SetSelectColor(0, 0);
            }
        }
    });
}

void CConstitutionDlg::OnBnClickedWiring()
{
    command("OnBnClickedWiring", [&] {
        model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
        if (rackSizeStep() == 0) {
            c.m_DKB_Copy = m_DKB;
            c.Set_ONOFF_DKB(m_DKB);
            // The figure is opened only for a configuration that generate() accepts, so this
            // button also ends an edit the way Create does.
            if (generate() == 0) {
                if (family() == model::ModelFamily::TavelXs) c.Set_SD_Control(m_Dual);
                markHandOver();
                SetSelectColor(0, 0);
                // The request carries a pointer to the live model, not a copy.
                editor::WiringRequest request{model::isEightPath(m_Model), m_Language, m_Model, m_DKB, &c,
                                              m_UnitNameSettings};
                if (!m_RunWiring || m_RunWiring(request) == -1) ErrorMassage(99);
            }
        }
    });
}
