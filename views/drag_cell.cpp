/*
 * Handles clicks on a view's cells and carries out what they lead to: a drag, a change of editing
 * side, or the drive dialog. A click first runs GetParentsPoint, which fills the shared
 * DragContext and fetches the editor link; the cell then compares its own side with the editor's
 * mode. During a drag the context names the source, CDropTarget::OnDrop merely records the target,
 * and drag() applies the move through DragRules once the session has returned. Cells remove
 * themselves from the context when destroyed, so its pointers stay valid.
 */
#include "views/drag_cell.h"

#include <algorithm>
#include <exception>

#include "model/const_ctrl_base.h"
#include "model/model_catalogue.h"
#include "model/trace_log.h"
#include "platform/core/message_host.h"
#include "resources/strings.h"
#include "resources/text_ids.h"
#include "views/drag_rules.h"
#include "views/editor_link.h"
#include "views/select_drive_dlg.h"

namespace views {

namespace {

// Distance from a Japanese text id to its English one. Multiplied by the language, 0 or 1, it
// picks the id to show.
constexpr unsigned ENGLISH = 1024;

constexpr int WIDE_RACKS = 10; // the ten-rack physical view

bool isCellId(int id)
{
    return id >= 4000 && id <= 5999;
}

// The PARVO H and SORNA views keep their marks until they are next set.
bool keepsMarks(model::ViewFamily family)
{
    using V = model::ViewFamily;
    return family == V::ParvoH || family == V::SornaS || family == V::SornaM || family == V::SornaH;
}

platform::MessageHost& hostOf(const ConfigFrame& view)
{
    return view.m_MessageHost ? *view.m_MessageHost : platform::runningHost();
}

// Accepts null, since the editor may have no view for a side. Only the pending marks are reset;
// those being painted stay as they are.
void clearPending(ConfigView* view)
{
    if (!view) return;
    std::fill(std::begin(view->m_PendingOverId), std::end(view->m_PendingOverId), 0);
    view->m_PendingBlueId = 0;
}

} // namespace

bool DragOffer::has(const std::string& format) const
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

DragContext& dragContext()
{
    static DragContext context;
    return context;
}

// Compares addresses only. drag() relies on this: a source that has become null during the loop
// tells it that its own cell is gone.
void DragContext::forget(const CEditForDaD* cell)
{
    if (source == cell) source = nullptr;
    if (dropTarget == cell) dropTarget = nullptr;
}

// ---------------------------------------------------------------- drop target

bool CDropTarget::accepts(const DragOffer& offer) const
{
    // Only a drag this program started from a cell that still exists, never
    // from the cell itself, and never across sides.
    const CEditForDaD* source = dragContext().source;
    return offer.has(DRAG_FORMAT) && source && source != &cell_ && source->physical() == cell_.physical();
}

int CDropTarget::OnDragOver(const DragOffer& offer, int viewX)
{
    try {
        if (!accepts(offer)) return 0;
        const DragContext& ctx = dragContext();
        // The context describes the view clicked last, which is the drag's origin. A physical view
        // scrolls from 4 to 10 racks, so one with 3 racks, or a count of 0, does not.
        const bool wide = cell_.physical() ? ctx.rackPhysiNumber >= 4 && ctx.rackPhysiNumber <= WIDE_RACKS
                                           : model::isEightPath(ctx.dragModelCode);
        if (wide) {
            // A step of 0 means no scrolling at this x position.
            const int step = cell_.view().dragScroll(viewX);
            if (step && cell_.view().onDragScroll) cell_.view().onDragScroll(step);
        }
        return 1;
    } catch (const std::exception&) {
        TraceLog("CDropTarget::OnDragOver, SYSTEM_ERR");
        hostOf(cell_.view())
            .DoMessageBox(resources::text(resources::IDS_SYSTEM_ERROR + ENGLISH),
                          platform::box::OK | platform::box::ICON_STOP, resources::IDS_SYSTEM_ERROR + ENGLISH);
        return 0;
    }
}

bool CDropTarget::OnDrop(const DragOffer& offer)
{
    TraceLog("CDropTarget::OnDrop, FUNC_IN");
    if (!offer.has(DRAG_FORMAT)) {
        TraceLog("CDropTarget::OnDrop, This form is not supported");
        return false;
    }
    if (!offer.block) {
        TraceLog("CDropTarget::OnDrop, hText = NULL");
        return false;
    }
    if (!accepts(offer)) return false;
    // Nothing is moved here. The model changes only after the native drag loop has ended, in
    // CEditForDaD::drag.
    dragContext().dropTarget = &cell_;
    TraceLog("CDropTarget::OnDrop, FUNC_OUT");
    return true;
}

// ---------------------------------------------------------------- cell

CEditForDaD::CEditForDaD(ConfigFrame& view, int id) : view_(view), id_(id), m_DropTarget(*this) {}

CEditForDaD::~CEditForDaD()
{
    dragContext().forget(this);
}

// Reports a caught exception in the trace and in a box, in the view's language.
void CEditForDaD::systemError(const char* method)
{
    TraceLog(std::string("CEditForDaD::") + method + ", SYSTEM_ERR");
    const unsigned id = resources::IDS_SYSTEM_ERROR + ENGLISH * static_cast<unsigned>(language());
    hostOf(view_).DoMessageBox(resources::text(id), platform::box::OK | platform::box::ICON_STOP, id);
}

// Must run before anything else in a click, because the drag scrolling and the dialog read the
// context it sets. It returns false while the view has no editor link, as during the initial
// update, and the click is then ignored.
bool CEditForDaD::GetParentsPoint()
{
    DragContext& ctx = dragContext();
    const int code = view_.m_ModelCode;
    ctx.rackPhysiNumber = 0;
    ctx.dragModelCode = code;
    m_pConstitutionDlg = view_.m_pConstitutionDlg;
    if (physical()) {
        // Layouts chosen by rack count take the model's actual number; the other wide ones count
        // as ten. On the logical side the value stays 0.
        if (model::physicalViewByRackCount(code))
            ctx.rackPhysiNumber = view_.m_cls_ConstCtrl->GetRackCount();
        else if (model::editorTraits(code).rackButtons || !model::servedByEditor(code))
            ctx.rackPhysiNumber = WIDE_RACKS;
    }
    TraceLog("CEditForDaD::GetParentsPoint, FUNC_OUT, rackPhysiNumber:%d", {ctx.rackPhysiNumber});
    return m_pConstitutionDlg != nullptr;
}

void CEditForDaD::OnLButtonDown(DragSession& session)
{
    TraceLog("CEditForDaD::OnLButtonDown, FUNC_IN");
    try {
        if (isCellId(id_) && GetParentsPoint()) {
            const int mode = m_pConstitutionDlg->editMode();
            if ((mode == edit_mode::LOGICAL && !physical()) || (mode == edit_mode::PHYSICAL && physical())) {
                drag(session);
            } else {
                // The click fell on the side not being edited. Switching to it deletes the other
                // side's data, so the user is asked first and anything but OK leaves all as it
                // was.
                const unsigned question = physical() ? resources::IDS_INIT_LOGICAL : resources::IDS_INIT_PHYSICAL;
                const unsigned id = question + ENGLISH * static_cast<unsigned>(language());
                const int answer = hostOf(view_).DoMessageBox(
                    resources::text(id), platform::box::OK_CANCEL | platform::box::ICON_QUESTION, id);
                if (answer == platform::button::OK)
                    switchSides(mode, physical() ? edit_mode::PHYSICAL : edit_mode::LOGICAL);
            }
        }
    } catch (const std::exception&) {
        systemError("OnLButtonDown");
    }
    TraceLog("CEditForDaD::OnLButtonDown, FUNC_OUT");
}

// Order matters: the controller's logical data is created before WindowTextClearAll deletes the
// physical data, and the editor's mode changes only after that clearing.
void CEditForDaD::switchSides(int mode, int newMode)
{
    model::CConstCtrl_Base& m = *view_.m_cls_ConstCtrl;
    m.m_KVC_a_Flag = 0;
    m.Check_Logical_Data_KVC_a();
    m.enableCreateButton(true);
    const model::ModelEntry* entry = model::findModel(view_.m_ModelCode);
    const bool offPaths = entry && entry->controller == model::ControllerPlace::OffPath;
    if (newMode == edit_mode::LOGICAL && mode == edit_mode::PHYSICAL && offPaths) {
        // Only the controller, which stands off the paths, goes back to the logical side.
        m.m_CtlOnlyFlag = 1;
        m.Create_Logical_Data();
        m.m_CtlOnlyFlag = 0;
    }
    WindowTextClearAll();
    m_pConstitutionDlg->Set_Edit_Mode(newMode);
    // Two zeros mean no selected cell and no drop target.
    m_pConstitutionDlg->SetSelectColor(0, 0);
}

void CEditForDaD::drag(DragSession& session)
{
    DragContext& ctx = dragContext();
    ctx.source = this;
    m_pConstitutionDlg->SetSelectColor(id_, 0);
    std::string block = view_.cellText(id_);
    // The offered block includes its terminating zero, so the receiver gets a complete C string.
    block.push_back('\0');
    const DragOffer offer{{DRAG_FORMAT}, &block};
    // Windows can be closed while this loop runs, and this cell with them. Its destructor then
    // nulls ctx.source, so members may be touched afterwards only if the source is still this
    // cell.
    const bool copied = session.run(offer);
    // The drag has ended: a later drop names no source.
    const bool sourceAlive = ctx.source == this;
    ctx.source = nullptr;
    if (copied && sourceAlive && ctx.dropTarget && DragAndDrop() == 0)
        m_pConstitutionDlg->SetSelectColor(id_, ctx.dropTarget->id());
}

// Checks the sides again, then lets the rules for the model code decide. A result of 0 makes
// drag() mark both cells; with 1 only the source stays selected.
int CEditForDaD::DragAndDrop()
{
    const CEditForDaD* target = dragContext().dropTarget;
    if (!target || target->physical() != physical()) return 1;
    DragRules rules(*view_.m_cls_ConstCtrl, view_.m_ModelCode, language(), hostOf(view_));
    rules.refresh = [this] { WindowTextAll(); };
    return rules.DragAndDrop(id_, target->id());
}

// Refills the view from the model after a change. The rack count is read again so that later drag
// scrolling goes by the current number.
void CEditForDaD::WindowTextAll()
{
    if (physical()) {
        if (model::physicalViewByRackCount(view_.m_ModelCode))
            dragContext().rackPhysiNumber = view_.m_cls_ConstCtrl->GetRackCount();
        view_.SetPhysiWindowText();
    } else {
        view_.SetLogiWindowText();
    }
}

// Empties the side opposite to this cell, in the model and on its view: a physical cell clears the
// logical data and the other way round.
void CEditForDaD::WindowTextClearAll()
{
    GetParentsPoint();
    model::CConstCtrl_Base& m = *view_.m_cls_ConstCtrl;
    ConfigView* logical = m_pConstitutionDlg ? m_pConstitutionDlg->logicalView() : nullptr;
    ConfigView* physicalView = m_pConstitutionDlg ? m_pConstitutionDlg->physicalView() : nullptr;
    if (physical()) {
        m.Delete_Logical_Data();
        if (logical) logical->ClearLogiWindowText();
    } else {
        m.Delete_Physical_Data();
        if (physicalView) physicalView->ClearPhysiWindowText();
    }
    const int code = view_.m_ModelCode;
    if (model::physicalViewByRackCount(code)) {
        // The layouts for 3 to 9 racks hold no marks; while one is shown, turning
        // to the logical side leaves the logical view its own.
        const auto* frame = dynamic_cast<const ConfigFrame*>(physicalView);
        // Without a ConfigFrame on the physical side the ten-rack case is assumed. A clicked
        // physical cell clears the logical view's marks at any rack count.
        const bool tenRacks = !frame || frame->viewClass().traced;
        if (tenRacks || physical()) clearPending(logical);
        if (tenRacks) clearPending(physicalView);
    } else if (!keepsMarks(model::viewFamilyOf(code))) {
        clearPending(logical);
        clearPending(physicalView);
    }
    // The model's own mark state goes in every case, even for families whose views keep their
    // pending marks.
    m.m_Marks.clearMarkState();
}

void CEditForDaD::OnRButtonDown(const DriveDialogRunner& runDialog)
{
    TraceLog("CEditForDaD::OnRButtonDown, FUNC_IN");
    try {
        if (isCellId(id_) && GetParentsPoint()) {
            const int mode = m_pConstitutionDlg->editMode();
            if ((mode == edit_mode::LOGICAL && !physical()) || (mode == edit_mode::PHYSICAL && physical())) {
                m_pConstitutionDlg->SetSelectColor(id_, 0);
                model::CConstCtrl_Base& m = *view_.m_cls_ConstCtrl;
                DragRules rules(m, view_.m_ModelCode, language(), hostOf(view_));
                model::ConstData rec;
                // For an empty place the record may come back with a controller name as its kind,
                // which the dialog then starts from.
                rules.SelectGetData(rec, id_);
                const Place place = placeOfCell(view_.m_ModelCode, id_, m.GetRackCount());
                CSelectDriveDlg dlg(m, dragContext().dragModelCode, language(), hostOf(view_));
                dlg.m_UnitNameSettings = view_.m_UnitNameSettings;
                dlg.Initalize(place.x, place.height, physical() ? 1 : 0, rec.Kind, rec.KvcHalf, rec.SerialNo);
                // Cancel falls through both tests below and leaves the view without a refill.
                const int result = runDialog(dlg);
                if (result == platform::button::OK)
                    WindowTextAll();
                else if (result == -1)
                    systemError("OnRButtonDown");
            }
        }
    } catch (const std::exception&) {
        systemError("OnRButtonDown");
    }
    TraceLog("CEditForDaD::OnRButtonDown, FUNC_OUT");
}

// ---------------------------------------------------------------- cells of a view

ViewCells::ViewCells(ConfigFrame& view) : view_(view)
{
    // Cells are stored in id order, so the position is the id minus the first id: 5003 in a view
    // starting at 5000 is entry 3. They are held by pointer because the drag context keeps their
    // addresses.
    for (int i = 0; i < view.cellCount(); ++i)
        cells_.push_back(std::make_unique<CEditForDaD>(view, view.firstCellId() + i));
}

// Returns null for an id outside this view.
CEditForDaD* ViewCells::cell(int id)
{
    if (!view_.isCell(id)) return nullptr;
    return cells_[static_cast<std::size_t>(id - view_.firstCellId())].get();
}

} // namespace views
