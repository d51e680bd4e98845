#include "app/constitution_dlg.h"

#include "app/base_drive_dlg.h"
#include "app/max_rack_dlg.h"
#include "app/result_message.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "files/file_operation.h"
#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/result_codes.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/format.h"
#include "platform/core/program_folder.h"
#include "resources/strings.h"
#include "resources/text_ids.h"
#include "views/config_frame.h"

namespace {

constexpr int kLanguageStep = 1024;
constexpr int kDefaultControllerRow = 2;

// The model's default snapshot (what Clear returns to), which a rollback
// carries over into the rebuilt model object.
constexpr int kSizeTooLarge = 26; // result codes shown for a refused rack size
constexpr int kFirstRackTooSmall = 27;

bool isOff(int boxRow)
{
    return BoxDispName[boxRow] == "off";
}

} // namespace

namespace editor {

std::string padBaseUnitSerial(const std::string& serial, int modelCode)
{
    const std::size_t n = serial.size();
    if (n == 0 || n >= 8) return serial;
    if (n == 6) return model::inFamily(modelCode, model::ModelFamily::Qz) ? serial : serial + "  ";
    return serial + std::string(8 - n, ' ');
}

} // namespace editor

CConstitutionDlg::CConstitutionDlg(platform::MessageHost* host, editor::ViewMaker makeView) : m_Host(host)
{
    setViewMaker(std::move(makeView));
}

// Views first: they point into the model.
CConstitutionDlg::~CConstitutionDlg()
{
    m_LogiView.reset();
    m_PhysiView.reset();
    m_cls_ConstCtrl.reset();
}

std::unique_ptr<model::CConstCtrl_Base> CConstitutionDlg::createModel(int code)
{
    std::unique_ptr<model::CConstCtrl_Base> c = m_MakeModel ? m_MakeModel(code) : CreateConstCtrl(code);
    if (c) c->m_pCreateButton = m_CreateButton;
    return c;
}

void CConstitutionDlg::setCreateButton(model::CreateButton* button)
{
    m_CreateButton = button;
    if (m_cls_ConstCtrl) m_cls_ConstCtrl->m_pCreateButton = button;
}

void CConstitutionDlg::setViewMaker(editor::ViewMaker maker)
{
    m_MakeView = maker ? std::move(maker) : [](const views::ViewClass& cls) -> std::unique_ptr<views::ConfigView> {
        return std::make_unique<views::ConfigFrame>(cls);
    };
}

void CConstitutionDlg::setModelMaker(editor::ModelMaker maker)
{
    m_MakeModel = std::move(maker);
}

platform::MessageHost& CConstitutionDlg::host() const
{
    return m_Host != nullptr ? *m_Host : platform::runningHost();
}

void CConstitutionDlg::Set_BaseUnit_SN(const std::string& serial)
{
    m_SerialNo = editor::padBaseUnitSerial(serial, m_Model);
}

int CConstitutionDlg::Initialize(int flag)
{
    TraceLog("CConstitutionDlg::Initialize, FUNC_IN");
    int result = 0;
    if (flag != 0) {
        result = Initialize_FileInput();
        if (result == 0) {
            m_cls_ConstCtrl->Create_Default_Info();
            m_FromTrace = 1;
        } else if (result == 2) {
            ErrorMassage(20);
        } else if (result == 3) {
            ErrorMassage(21);
        }
        if (result != 0) m_cls_ConstCtrl.reset();
    } else {
        try {
            m_LogiView.reset();
            m_PhysiView.reset();
            m_cls_ConstCtrl = createModel(m_Model);
            if (!m_cls_ConstCtrl) throw std::runtime_error("no model");
        } catch (const std::exception&) {
            TraceLog("CConstitutionDlg::Initialize, SYSTEM_ERR");
            m_cls_ConstCtrl.reset();
            result = 99;
        }
        if (m_cls_ConstCtrl) {
            try {
                CUnitNameSettings copy;
                copy = m_UnitNameSettings;
                m_cls_ConstCtrl->Set_UnitNameSettings(copy);
                copy = m_UnitNameSettings;
                m_cls_ConstCtrl->Set_UnitNameSettings_Base(copy);
                m_cls_ConstCtrl->presetSlotCounters();
                m_cls_ConstCtrl->AddRackDefault();
                m_cls_ConstCtrl->Create_LP_Data_Default(m_SerialNo);
            } catch (const std::exception&) {
                // The model exists: the editor opens with what it holds.
                TraceLog("CConstitutionDlg::Initialize, SYSTEM_ERR");
            }
        }
    }
    if (result == 99) ErrorMassage(99);
    TraceLog("CConstitutionDlg::Initialize, FUNC_OUT, return:%d", {result});
    return result;
}

editor::Setup CConstitutionDlg::setup() const
{
    editor::Setup s;
    const int lang = kLanguageStep * m_Language;
    const model::ModelEntry* entry = model::servedByEditor(m_Model) ? model::findModel(m_Model) : nullptr;
    int row = kDefaultControllerRow;
    std::array<int, 2> suffixes{resources::IDS_DEFAULT_CAPTION_SUFFIX, 0};
    if (entry != nullptr) {
        row = entry->controllerRow;
        suffixes = entry->captionSuffixes;
    }
    s.caption = CtlDispName[row];
    for (int id : suffixes)
        if (id != 0) s.caption += resources::text(static_cast<std::uint32_t>(id + lang));

    using N = model::MountingNote;
    switch (traits().note) {
    case N::KvfShown:
        if (!isOff(BOX_KVF) || !isOff(BOX_KVG)) s.warningId = resources::IDS_KVF_NOTE;
        break;
    case N::Kvc: s.warningId = resources::IDS_KVC_NOTE; break;
    case N::KvcKvd: s.warningId = isOff(BOX_KVD) ? resources::IDS_KVC_NOTE : resources::IDS_KVC_KVD_NOTE; break;
    case N::KvcKvf: s.warningId = isOff(BOX_KVD) ? resources::IDS_KVC_NOTE : resources::IDS_KVF_NOTE; break;
    case N::Hidden: break;
    }
    if (s.warningId != 0)
        s.warning = platform::formatMessage(resources::text(static_cast<std::uint32_t>(s.warningId + lang)),
                                            {BoxDispName[BOX_KVC]});

    s.slotCountsShown = traits().slotCounts;
    s.rackButtonsShown = traits().rackButtons;
    if (m_cls_ConstCtrl) {
        s.dualShown = m_cls_ConstCtrl->Get_Option_Dual() != 0;
        s.hddShown = m_cls_ConstCtrl->Get_Option_360HDD() != 0;
        s.dkbShown = m_cls_ConstCtrl->Get_Option_DKB() != 0;
        s.createEnabled = m_cls_ConstCtrl->m_KVC_a_Flag != 1;
    }
    return s;
}

editor::SlotDisplay CConstitutionDlg::Get_Array_Slot_Disp() const
{
    const model::ArraySlotCounts n = m_cls_ConstCtrl ? m_cls_ConstCtrl->arraySlotCounts() : model::ArraySlotCounts{};
    return {n.Usable, n.Over, n.Usable + n.Over};
}

std::unique_ptr<views::ConfigView> CConstitutionDlg::makeView(const views::ViewClass* cls)
{
    if (cls == nullptr || !m_cls_ConstCtrl) return nullptr;
    std::unique_ptr<views::ConfigView> v = m_MakeView(*cls);
    if (!v) return nullptr;
    const bool logical = cls->side == views::Side::Logical;
    v->m_Language = m_Language;
    v->m_ModelCode = m_Model;
    v->m_cls_ConstCtrl = m_cls_ConstCtrl.get();
    v->m_UnitNameSettings = m_UnitNameSettings;
    v->m_MessageHost = m_Host;
    v->m_ArrayOverId = logical ? m_LogiOver : m_PhysiOver;
    for (int p = 0; p < views::ConfigView::kPaths; ++p)
        v->m_PathOverId[p] = logical ? m_LogiPathOver[p] : m_PhysiPathOver[p];
    v->m_BlueId = logical ? m_LogiBlue : m_PhysiBlue;
    v->m_Edit_Mode = m_Edit_Mode;
    v->OnInitialUpdate();
    v->m_pConstitutionDlg = this;
    return v;
}

void CConstitutionDlg::rebuild(std::unique_ptr<views::ConfigView>& slot, const views::ViewClass* cls,
                               const char* method)
{
    slot.reset();
    try {
        slot = makeView(cls);
    } catch (const std::exception&) {
        TraceLog(std::string("CConstitutionDlg::") + method + ", SYSTEM_ERR");
        slot.reset();
    }
    if (!slot) m_ScreenError = 1;
}

void CConstitutionDlg::LogicalScreen(int pathCount)
{
    TraceLog("CConstitutionDlg::LogicalScreen, FUNC_IN");
    rebuild(m_LogiView, views::logicalViewFor(pathCount, m_Model), "LogicalScreen");
    TraceLog("CConstitutionDlg::LogicalScreen, FUNC_OUT");
}

void CConstitutionDlg::PhysicalScreen(int rackCount, int operation)
{
    TraceLog("CConstitutionDlg::PhysicalScreen, FUNC_IN");
    if (m_cls_ConstCtrl && traits().rackButtons) {
        if (operation == 1) {
            if (m_cls_ConstCtrl->AddRack(rackCount, 42) != 0) {
                TraceLog("CConstitutionDlg::PhysicalScreen, FUNC_OUT");
                return;
            }
            ++rackCount;
        } else if (operation == 2) {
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

bool CConstitutionDlg::OnInitDialog()
{
    TraceLog("CConstitutionDlg::OnInitDialog, FUNC_IN");
    bool ok = true;
    try {
        m_ScreenError = 0;
        m_Dual = m_Load_Dual;
        if (!m_cls_ConstCtrl) throw std::runtime_error("no model");
        LogicalScreen(m_cls_ConstCtrl->GetPathCount());
        PhysicalScreen(m_cls_ConstCtrl->GetRackCount(), 0);
        if (m_ScreenError != 0) {
            ErrorMassage(99);
            m_LogiView.reset();
            m_PhysiView.reset();
            ok = false;
        } else if (m_FromTrace == 1) {
            if (model::isTavel(m_Model)) {
                markHandOver();
                keepMarksAsLoaded();
            }
            m_FromTrace = 0;
        }
    } catch (const std::exception&) {
        TraceLog("CConstitutionDlg::OnInitDialog, SYSTEM_ERR");
        ErrorMassage(99);
        ok = false;
    }
    TraceLog("CConstitutionDlg::OnInitDialog, FUNC_OUT");
    return ok;
}

void CConstitutionDlg::SetSelectColor(int selectId, int dropId)
{
    m_SelectId = selectId;
    m_DropId = dropId;
    views::ConfigView* views[] = {m_LogiView.get(), m_PhysiView.get()};
    using F = model::ModelFamily;
    const F family = this->family();
    if (family == F::ParvoH || family == F::SornaH || family == F::SornaM) {
        if (views[0]) views[0]->SetSelectColor(selectId, dropId, m_LogiOver);
        if (views[1]) views[1]->SetSelectColor(selectId, dropId, m_PhysiOver);
        return;
    }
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

void CConstitutionDlg::ErrorMassage(int code)
{
    editor::showResultMessage(host(), m_Language, code);
    TraceLog("CConstitutionDlg::ErrorMassage, FUNC_OUT, errnum:%d", {code});
}

// ---------------------------------------------------------------- commands

bool CConstitutionDlg::ask(int id)
{
    const auto full = static_cast<unsigned>(id + kLanguageStep * m_Language);
    return host().DoMessageBox(resources::text(full), platform::box::OkCancel | platform::box::IconQuestion, full) ==
           platform::button::Ok;
}

bool CConstitutionDlg::OnBnClickedEnd()
{
    return ask(resources::IDS_CLOSE_QUESTION);
}

bool CConstitutionDlg::tenRackMhView() const
{
    return m_PhysiView && std::strcmp(m_PhysiView->className(), "CConstPhysiMH10Dlg") == 0;
}

int CConstitutionDlg::rackSizeStep()
{
    if (!model::servedByEditor(m_Model) || !m_PhysiView) return 1;
    const int racks = m_cls_ConstCtrl->GetRackCount();
    std::vector<int> sizes;
    for (int i = 0; i < racks; ++i) {
        const std::optional<int> size = m_PhysiView->Get_RackUnitSize(i);
        if (!size) return 1; // nothing stored
        sizes.push_back(*size);
    }
    for (int i = 0; i < racks; ++i) {
        const int r = m_cls_ConstCtrl->CheckRackUnitSize(i, sizes[static_cast<std::size_t>(i)]);
        if (r != 0) {
            ErrorMassage(r == 1 ? kSizeTooLarge : kFirstRackTooSmall);
            return 1;
        }
        m_cls_ConstCtrl->ModifyRackUnitSize(i, sizes[static_cast<std::size_t>(i)]);
    }
    m_PhysiView->Init_RackUnitSize();
    return 0;
}

void CConstitutionDlg::WindowTextAll()
{
    if (m_LogiView) {
        m_LogiView->m_UnitNameSettings = m_UnitNameSettings;
        m_LogiView->SetLogiWindowText();
    }
    if (m_PhysiView) {
        m_PhysiView->m_UnitNameSettings = m_UnitNameSettings;
        m_PhysiView->SetPhysiWindowText();
    }
}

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
    if (resets) resetViewMarks(true, family != F::TavelMh || tenRackMhView());
}

void CConstitutionDlg::clearModelMarks()
{
    model::SlotMarks& m = m_cls_ConstCtrl->m_Marks;
    for (model::OverMark& o : m.Over) o = model::OverMark{};
    m.HalfA = model::Slot{};
    m.HalfAPartnerCellId = 0;
    m.HalfAPhysiCellId = 0;
    m.HalfAUnitID.clear();
}

void CConstitutionDlg::numberLogical()
{
    if (traits().logicalNumbering == model::Numbering::LogicalQz)
        m_cls_ConstCtrl->Create_UnitID_for_Logical_QZ();
    else
        m_cls_ConstCtrl->Create_UnitID_for_Logical();
}

int CConstitutionDlg::Create_Logical()
{
    int r = m_cls_ConstCtrl->Check_Logical_Data();
    if (r != 0) {
        ErrorMassage(r);
    } else {
        numberLogical();
        m_cls_ConstCtrl->Create_Physical_Data();
        m_cls_ConstCtrl->Create_UnitID_for_Physical();
        WindowTextAll();
        m_Edit_Mode = views::edit_mode::None;
    }
    TraceLog("CConstitutionDlg::Create_Logical, FUNC_OUT, return:%d", {r});
    return r;
}

int CConstitutionDlg::Create_Physical()
{
    int r = m_cls_ConstCtrl->Check_Physical_Data();
    if (r == 0) {
        r = m_cls_ConstCtrl->Create_Logical_Data();
        const bool checked = traits().checksDerivedSide;
        if (checked) r = m_cls_ConstCtrl->Check_Logical_Data_Phy();
        if (r != 0 && checked && m_Edit_Mode != views::edit_mode::None) m_cls_ConstCtrl->Delete_Logical_Data();
    }
    if (r != 0) {
        ErrorMassage(r);
    } else {
        m_cls_ConstCtrl->Create_UnitID_for_Physical();
        numberLogical();
        WindowTextAll();
        m_Edit_Mode = views::edit_mode::None;
    }
    TraceLog("CConstitutionDlg::Create_Physical, FUNC_OUT, return:%d", {r});
    return r;
}

int CConstitutionDlg::generate()
{
    if (m_Edit_Mode == views::edit_mode::Logical) return Create_Logical();
    if (!traits().checksOnlyUnedited || m_Edit_Mode == views::edit_mode::Physical) return Create_Physical();
    // The 8-path and SORNA M models only check both sides in edit mode 0.
    int r = m_cls_ConstCtrl->Check_Logical_Data();
    if (r == 0) r = m_cls_ConstCtrl->Check_Physical_Data();
    if (r != 0) ErrorMassage(r);
    return r;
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
    if (!mh || mh10) m_PhysiView->m_ArrayOverId = c.m_Marks.array().PhysiCellId;
    if (mh10 || lumis)
        for (int p = 0; p < views::ConfigView::kPaths; ++p)
            m_PhysiView->m_PathOverId[p] = c.m_Marks.path(p).PhysiCellId;
    if (family == F::TavelS || mh10) m_PhysiView->m_BlueId = c.m_Marks.HalfAPhysiCellId;
    // The logical view took its marks from the model when it was filled.
    views::ConfigView& l = *m_LogiView;
    l.m_ArrayOverId = l.m_PendingOverId[0];
    for (int p = 0; p < views::ConfigView::kPaths; ++p) l.m_PathOverId[p] = l.m_PendingOverId[1 + p];
    l.m_BlueId = l.m_PendingBlueId;
    takeViewMarks();
    SetSelectColor(0, 0);
}

void CConstitutionDlg::takeViewMarks()
{
    const views::ConfigView* l = m_LogiView.get();
    const views::ConfigView* r = m_PhysiView.get();
    m_LogiOver = l ? l->m_ArrayOverId : 0;
    m_PhysiOver = r ? r->m_ArrayOverId : 0;
    for (int p = 0; p < views::ConfigView::kPaths; ++p) {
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
    for (int p = 0; p < views::ConfigView::kPaths; ++p) {
        m_LoadLogiPathOver[p] = m_LogiPathOver[p];
        m_LoadPhysiPathOver[p] = m_PhysiPathOver[p];
    }
    m_LoadLogiBlue = m_LogiBlue;
    m_LoadPhysiBlue = m_PhysiBlue;
}

// A button's handler: its trace lines around the body, and the system-error
// message for whatever the body throws.
void CConstitutionDlg::command(const char* method, const std::function<void()>& body)
{
    const std::string name = std::string("CConstitutionDlg::") + method;
    TraceLog(name + ", FUNC_IN");
    try {
        body();
    } catch (const std::exception&) {
        TraceLog(name + ", SYSTEM_ERR");
        ErrorMassage(99);
    }
    TraceLog(name + ", FUNC_OUT");
}

void CConstitutionDlg::OnBnClickedCreate()
{
    command("OnBnClickedCreate", [&] {
        if (rackSizeStep() == 0) {
            model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
            c.Check_Logical_Data_KVC_a();
            passOptions();
            if (generate() == 0) {
                markHandOver();
                SetSelectColor(0, 0);
            }
        }
    });
}

void CConstitutionDlg::enterEditMode(int mode)
{
    const bool wasPhysical = m_Edit_Mode == views::edit_mode::Physical;
    model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
    c.m_KVC_a_Flag = 0;
    c.Check_Logical_Data_KVC_a();
    c.enableCreateButton(true);
    if (mode == views::edit_mode::Logical && wasPhysical && traits().rackButtons) {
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
        else if (family != F::Qz || mode == views::edit_mode::Physical ||
                 wasPhysical) // LUMIS only into or out of physical edits
            resetViewMarks(true, true);
    }
    clearModelMarks();
    WindowTextClearAll(mode == views::edit_mode::Logical ? 0 : 1);
    m_Edit_Mode = mode;
    SetSelectColor(0, 0);
}

void CConstitutionDlg::OnBnClicked_L_Edit()
{
    command("OnBnClicked_L_Edit", [&] {
        if (m_Edit_Mode != views::edit_mode::Logical && ask(resources::IDS_INIT_PHYSICAL))
            enterEditMode(views::edit_mode::Logical);
    });
}

void CConstitutionDlg::OnBnClicked_P_Edit()
{
    command("OnBnClicked_P_Edit", [&] {
        if (m_Edit_Mode != views::edit_mode::Physical && ask(resources::IDS_INIT_LOGICAL))
            enterEditMode(views::edit_mode::Physical);
    });
}

void CConstitutionDlg::OnBnClickedAddRack()
{
    command("OnBnClickedAddRack", [&] { PhysicalScreen(m_cls_ConstCtrl->GetRackCount(), 1); });
}

void CConstitutionDlg::On360HDD(int on)
{
    if (m_cls_ConstCtrl) m_cls_ConstCtrl->m_TAVELS_360HDD = on;
}

model::ModelFamily CConstitutionDlg::family() const
{
    const model::ModelEntry* entry = model::findModel(m_Model);
    return entry != nullptr ? entry->family : model::ModelFamily::Qz;
}

void CConstitutionDlg::passOptions()
{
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
            const int run = m_RunBaseDrive ? m_RunBaseDrive(dlg) : -1;
            if (run == -1) {
                ErrorMassage(99);
            } else if (run == platform::button::Ok) {
                std::vector<model::ConstData> backup;
                if (c.Backup_ConstData(backup, m_Edit_Mode) == 0) {
                    if (c.Create_LP_Data_Base(dlg.counts()) == 0)
                        m_Edit_Mode = views::edit_mode::None;
                    else
                        editor::restoreBackup(c, backup, m_Edit_Mode);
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
            const int racks = c.InitRackData();
            c.InitConstData();
            bool failed = racks != 0;
            if (!failed) {
                // A rack count with a layout of its own gets its view back.
                const views::ViewClass* cls = views::physicalViewFor(c.GetRackCount(), m_Model);
                if (m_PhysiView && cls != nullptr && std::strcmp(cls->name, m_PhysiView->className()) != 0)
                    PhysicalScreen(c.GetRackCount(), 0);
                WindowTextAll();
                if (m_PhysiView) m_PhysiView->Init_RackUnitSize();
                if (m_Edit_Mode == views::edit_mode::None) {
                    failed = c.recountDriveSlots(model::kClearRecount, m_HDD) != 0;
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
                    m_LogiOver = m_LogiView->m_ArrayOverId = m_LoadLogiOver;
                    m_PhysiOver = m_PhysiView->m_ArrayOverId = m_LoadPhysiOver;
                    for (int p = 0; p < views::ConfigView::kPaths; ++p) {
                        m_LogiPathOver[p] = m_LogiView->m_PathOverId[p] = m_LoadLogiPathOver[p];
                        m_PhysiPathOver[p] = m_PhysiView->m_PathOverId[p] = m_LoadPhysiPathOver[p];
                    }
                    m_LogiBlue = m_LogiView->m_BlueId = m_LoadLogiBlue;
                    m_PhysiBlue = m_PhysiView->m_BlueId = m_LoadPhysiBlue;
                }
                c.enableCreateButton(m_LoadLogiBlue == 0 && m_LoadPhysiBlue == 0);
                SetSelectColor(0, 0);
            }
        }
    });
}

std::string editor::defaultSaveName(int modelCode, const std::string& serial)
{
    std::string name;
    if (model::editorTraits(modelCode).namedByKvf) {
        name = BoxDispName[BOX_KVF];
    } else {
        const model::ModelEntry* entry = model::findModel(modelCode);
        if (entry != nullptr && entry->create != nullptr) name = CtlDispName[entry->controllerRow];
    }
    // A display name never becomes a path.
    for (char& ch : name)
        if (ch == '/' || ch == '\\' || ch == '\0') ch = '_';
    std::string sn = serial;
    while (!sn.empty() && std::isspace(static_cast<unsigned char>(sn.back()))) sn.pop_back();
    return sn.empty() ? name + ".csv" : name + "_" + sn + ".csv";
}

void CConstitutionDlg::OnBnClickedSave()
{
    command("OnBnClickedSave", [&] {
        CFileOperation file;
        model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
        bool ended = rackSizeStep() != 0;
        if (!ended) {
            c.m_DKB_Copy = m_DKB;
            c.Set_ONOFF_DKB(m_DKB);
            if (m_Edit_Mode == views::edit_mode::None && c.Check_Logical_Data() != 0) {
                ErrorMassage(23);
                ended = true;
            }
        }
        std::vector<int> sizes;
        std::string name;
        if (!ended) {
            const std::string serial = c.Get_BaseUnit_SerialNo();
            const int racks = c.GetRackCount();
            c.Set_SD_Control(m_Dual);
            c.Set_ONOFF_HDD(m_HDD);
            c.Set_ONOFF_DKB(m_DKB);
            for (int i = 0; i < racks && !ended; ++i) {
                const std::optional<int> size = m_PhysiView ? m_PhysiView->Get_RackUnitSize(i) : std::nullopt;
                if (size)
                    sizes.push_back(*size);
                else
                    ended = true; // nothing stored, nothing written
            }
            name = editor::defaultSaveName(m_Model, serial);
        }
        if (!ended) {
            bool refused = false;
            if (family() == model::ModelFamily::TavelS) {
                c.Set_ONOFF_HDD(c.m_TAVELS_360HDD);
                if (c.m_TAVELS_360HDD == 0 && m_Edit_Mode == views::edit_mode::None &&
                    c.Check_Drive_Num_For_Save() != 0) {
                    ErrorMassage(23);
                    refused = true;
                }
            } else {
                c.Set_ONOFF_HDD(0);
            }
            c.Set_ONOFF_DKB(traits().dkb == model::DkbCopy::Saved ? c.m_DKB_Copy : 0);
            for (std::size_t i = 0; i < sizes.size(); ++i) c.ModifyRackUnitSize(static_cast<int>(i), sizes[i]);
            const std::string folder = platform::programFolder();
            std::error_code ec;
            if (!refused && !std::filesystem::is_directory(folder, ec)) {
                ErrorMassage(23);
                refused = true;
            }
            while (!refused && m_ChooseSaveFile) {
                const std::optional<std::string> path = m_ChooseSaveFile(folder, name);
                if (!path) break;
                if (std::filesystem::exists(*path, ec) && !ask(resources::IDS_OVERWRITE_QUESTION)) continue;
                file.Set_Model(m_Model);
                file.Set_Edit_Mode(m_Edit_Mode);
                file.Set_SD_Control(c.Get_SD_Control());
                file.Set_ONOFF_HDD(c.Get_ONOFF_HDD());
                file.Set_ONOFF_DKB(c.Get_ONOFF_DKB());
                file.m_cls_ConstCtrl = &c;
                file.m_UnitNameSettings = m_UnitNameSettings;
                if (file.ConstFile_Save(*path) == 0) break;
                ErrorMassage(23);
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
            if (generate() == 0) {
                if (family() == model::ModelFamily::TavelXs) c.Set_SD_Control(m_Dual);
                markHandOver();
                SetSelectColor(0, 0);
                editor::WiringRequest request{model::isEightPath(m_Model), m_Language, m_Model, m_DKB, &c,
                                              m_UnitNameSettings};
                if (!m_RunWiring || m_RunWiring(request) == -1) ErrorMassage(99);
            }
        }
    });
}

int CConstitutionDlg::Initialize_FileInput()
{
    TraceLog("CConstitutionDlg::Initialize_FileInput, FUNC_IN");
    int result = 99;
    try {
        result = [&] {
            CMaxRackDlg rack(m_Host);
            rack.SetLanguage(m_Language);
            CFileOperation file;
            file.m_UnitNameSettings = m_UnitNameSettings;
            const int read = m_ReadTrace ? m_ReadTrace(file, m_TraceFilePath) : file.TraceFile_Load(m_TraceFilePath);
            if (m_StartTraceTimer) m_StartTraceTimer();
            if (read != 0) return read == 5 ? 2 : 3;
            m_Model = file.Get_Model();
            rack.SetModel(m_Model);
            rack.m_UnitNameSettings = m_UnitNameSettings;
            if (!model::inDriveSlotFamily(m_Model)) {
                TraceLog("CConstitutionDlg::Initialize_FileInput, model invalid. model=%d", {m_Model});
                return 99;
            }
            m_cls_ConstCtrl = createModel(m_Model);
            if (!m_cls_ConstCtrl) throw std::runtime_error("no model");
            model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
            CUnitNameSettings copy;
            copy = m_UnitNameSettings;
            c.Set_UnitNameSettings(copy);
            copy = m_UnitNameSettings;
            c.Set_UnitNameSettings_Base(copy);
            // The reader's flag is 1 for a single-controller trace.
            m_Load_Dual = file.Get_SD_Control() == 1 ? 0 : 1;
            c.Set_SD_Control(m_Load_Dual);
            if (OptionValue[OPTION_DUAL] == "off" && m_Load_Dual == 0) return 2;
            const int hdd = file.Get_ONOFF_HDD();
            c.Set_ONOFF_HDD(hdd);
            m_Load_HDD = m_HDD = hdd;
            if (family() == model::ModelFamily::TavelS) c.m_TAVELS_360HDD = hdd;
            m_Load_DKB = m_DKB = file.Get_ONOFF_DKB();
            std::vector<const model::ConstData*> units;
            file.Get_Const_Data_Array(units);
            rack.m_pConstCtrl = &c;
            rack.Initialize();
            for (;;) {
                const int run = m_RunMaxRack ? m_RunMaxRack(rack) : -1;
                if (run == -1) return 99;
                if (run != platform::button::Ok) {
                    m_cls_ConstCtrl.reset();
                    return 1;
                }
                for (int i = 0; i < rack.GetRackCount(); ++i)
                    if (c.AddRack(i, rack.GetRackUnitSize(i)) != 0) {
                        TraceLog("CConstitutionDlg::Initialize_FileInput, AddRack fail rackno=%d", {i});
                        return 99;
                    }
                for (const model::ConstData* u : units) c.Set_Logical_Data(*u);
                const int check = c.Check_Logical_Data();
                if (check == 0) {
                    // Unlike Create, the trace start numbers LUMIS the QZ way too.
                    if (family() == model::ModelFamily::Qz)
                        c.Create_UnitID_for_Logical_QZ();
                    else
                        c.Create_UnitID_for_Logical();
                    c.Create_Physical_Data();
                    return 0;
                }
                if (check == model::result::kRackFull) ErrorMassage(29);
                c.Delete_Logical_Data();
                for (int i = 0; i < rack.GetRackCount(); ++i)
                    if (c.DeleteRack(i)) {
                        TraceLog("CConstitutionDlg::Initialize_FileInput, DeleteRack fail rackno=%d", {i});
                        return 99;
                    }
                if (check != model::result::kRackFull) {
                    m_cls_ConstCtrl.reset();
                    return 3;
                }
            }
        }();
    } catch (const std::exception&) {
        TraceLog("CConstitutionDlg::Initialize_FileInput, SYSTEM_ERR");
        result = 99;
    }
    TraceLog("CConstitutionDlg::Initialize_FileInput, FUNC_OUT, return:%d", {result});
    return result;
}

// ---------------------------------------------------------------- load

std::unique_ptr<model::CConstCtrl_Base> CConstitutionDlg::makeModel(int code, bool restoring)
{
    if (!model::servedByEditor(code)) return nullptr;
    std::unique_ptr<model::CConstCtrl_Base> c = createModel(code);
    if (!c) return nullptr;
    CUnitNameSettings copy;
    copy = m_UnitNameSettings;
    c->Set_UnitNameSettings(copy);
    copy = m_UnitNameSettings;
    c->Set_UnitNameSettings_Base(copy);
    if (model::inFamily(code, model::ModelFamily::TavelS)) c->m_TAVELS_360HDD = m_HDD;
    // A roll-back gives the DKB copy back only to the models that save it.
    const model::DkbCopy dkb = model::editorTraits(code).dkb;
    if (dkb == model::DkbCopy::Saved || (dkb == model::DkbCopy::Loaded && !restoring)) {
        c->m_DKB_Copy = m_DKB;
        if (!restoring) c->Set_ONOFF_DKB(m_DKB);
    }
    return c;
}

void CConstitutionDlg::placeRecords(model::CConstCtrl_Base& c, const std::vector<model::ConstData>& records) const
{
    const std::string& kvc = BoxDispName[BOX_KVC];
    for (const model::ConstData& rec : records) {
        if (m_Edit_Mode != views::edit_mode::Physical)
            c.Set_Logical_Data(rec);
        else if (rec.Kind == kvc)
            c.Set_P_Data_KVC_Array(rec);
        else
            c.Set_Physical_Data(rec);
    }
}

CConstitutionDlg::Backup CConstitutionDlg::takeBackup()
{
    Backup b;
    model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
    b.racks = c.racks();
    b.dual = m_Dual;
    b.model = m_Model;
    b.editMode = m_Edit_Mode;
    b.dkb = m_DKB;
    b.hdd = family() == model::ModelFamily::TavelS ? c.m_TAVELS_360HDD : 0;
    b.counters = c.m_Marks;
    if (c.Backup_ConstData(b.records, m_Edit_Mode) != 0) throw std::runtime_error("backup");
    b.defaults = c.GetDefaultSnapshot();
    return b;
}

void CConstitutionDlg::repointViews()
{
    if (m_cls_ConstCtrl) m_cls_ConstCtrl->m_pCreateButton = m_CreateButton;
    for (views::ConfigView* v : {m_LogiView.get(), m_PhysiView.get()})
        if (v != nullptr) v->m_cls_ConstCtrl = m_cls_ConstCtrl.get();
    WindowTextAll();
}

void CConstitutionDlg::rollback(const Backup& b)
{
    m_cls_ConstCtrl.reset();
    m_Edit_Mode = b.editMode;
    m_Dual = b.dual;
    m_DKB = b.dkb;
    m_Model = b.model;
    m_HDD = b.hdd;
    try {
        m_cls_ConstCtrl = makeModel(m_Model, true);
        if (!m_cls_ConstCtrl) {
            TraceLog("CConstitutionDlg::Excute_ConstChange, model is invalid. model=%d", {m_Model});
            throw std::runtime_error("model");
        }
        m_cls_ConstCtrl->m_Marks.copyCounters(b.counters);
        placeRecords(*m_cls_ConstCtrl, b.records);
        for (const model::RackData& r : b.racks)
            if (m_cls_ConstCtrl->AddRack(r.RackNo, r.UnitSize) != 0) {
                TraceLog("CConstitutionDlg::Excute_ConstChange, AddRack fail. rackno=%d", {r.RackNo});
                throw std::runtime_error("rack");
            }
        m_cls_ConstCtrl->SetDefaultSnapshot(b.defaults);
    } catch (const std::exception&) {
        // The editor never runs without a model: a default one of the code.
        TraceLog("CConstitutionDlg::Excute_ConstChange, SYSTEM_ERR");
        ErrorMassage(99);
        // Straight from the class table: the maker is what just failed.
        m_cls_ConstCtrl = CreateConstCtrl(m_Model);
        m_cls_ConstCtrl->m_pCreateButton = m_CreateButton;
        CUnitNameSettings copy;
        copy = m_UnitNameSettings;
        m_cls_ConstCtrl->Set_UnitNameSettings(copy);
        copy = m_UnitNameSettings;
        m_cls_ConstCtrl->Set_UnitNameSettings_Base(copy);
        m_cls_ConstCtrl->AddRackDefault();
        m_cls_ConstCtrl->Create_LP_Data_Default(m_SerialNo);
        m_Edit_Mode = views::edit_mode::None;
    }
    repointViews();
}

int CConstitutionDlg::Excute_ConstChange(CFileOperation& file)
{
    TraceLog("CConstitutionDlg::Excute_ConstChange, FUNC_IN");
    Backup b;
    bool haveBackup = false;
    bool failed = false;
    try {
        b = takeBackup();
        haveBackup = true;
        m_Model = file.Get_Model();
        m_Edit_Mode = file.Get_Edit_Mode();
        m_Dual = file.Get_SD_Control();
        m_HDD = file.Get_ONOFF_HDD();
        m_DKB = file.Get_ONOFF_DKB();
        std::vector<const model::ConstData*> units;
        file.Get_Const_Data_Array(units);
        std::unique_ptr<model::CConstCtrl_Base> next = makeModel(m_Model, false);
        failed = !next;
        if (!failed) {
            std::vector<model::ConstData> records;
            for (const model::ConstData* u : units) records.push_back(*u);
            placeRecords(*next, records);
            for (int j = 0; j < file.Get_Rack_Num() && !failed; ++j)
                failed = next->AddRack(j, file.Get_Rack_Unitsize(j)) != 0;
        }
        if (!failed) {
            const int check = m_Edit_Mode == 0   ? next->Check_Logical_Data()
                              : m_Edit_Mode == 1 ? next->Check_KVD_360HDD_Logical()
                                                 : next->Check_KVD_360HDD();
            failed = check != 0;
        }
        if (!failed) {
            // The views are pointed at the new model before the old one goes.
            m_cls_ConstCtrl.swap(next);
            repointViews();
        }
    } catch (const std::exception&) {
        TraceLog("CConstitutionDlg::Excute_ConstChange, SYSTEM_ERR");
        ErrorMassage(99);
        failed = true;
    }
    int result = 0;
    if (failed) {
        result = 1;
        if (haveBackup) {
            rollback(b);
        } else {
            repointViews();
        }
    }
    TraceLog("CConstitutionDlg::Excute_ConstChange, FUNC_OUT, return:%d", {result});
    return result;
}

void CConstitutionDlg::OnBnClickedLoad()
{
    command("OnBnClickedLoad", [&] {
        const std::string folder = platform::programFolder();
        while (model::servedByEditor(m_Model) && m_ChooseOpenFile) {
            const std::optional<std::string> path = m_ChooseOpenFile(folder);
            if (!path) break;
            CFileOperation file;
            file.m_cls_ConstCtrl = m_cls_ConstCtrl.get();
            file.m_UnitNameSettings = m_UnitNameSettings;
            if (file.ConstFile_Load(*path) != 0) {
                ErrorMassage(22);
                continue;
            }
            const Backup before = takeBackup();
            if (Excute_ConstChange(file) != 0) {
                ErrorMassage(22);
                continue;
            }
            if (m_Edit_Mode == views::edit_mode::None &&
                m_cls_ConstCtrl->recountDriveSlots(model::kLoadRecount, m_HDD) != 0) {
                // A configuration that fails its checks does not stay behind 22.
                rollback(before);
                ErrorMassage(22);
                continue;
            }
            model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
            c.Create_Default_Info();
            m_Load_Edit_Mode = m_Edit_Mode;
            m_Load_Dual = m_Dual;
            m_Load_HDD = m_HDD;
            m_Load_DKB = m_DKB;
            if (m_Edit_Mode != views::edit_mode::None) {
                c.m_Marks.clearCounters();
                clearModelMarks();
            }
            // The previous configuration's marks belong to nothing now; only
            // the hand-over gives the loaded one's to the views it rebuilds.
            resetViewMarks(true, true);
            takeViewMarks();
            keepMarksAsLoaded();
            OnInitDialog();
            if (m_Edit_Mode == views::edit_mode::None) {
                markHandOver();
            } else {
                SetSelectColor(0, 0);
                takeViewMarks();
            }
            keepMarksAsLoaded();
            break;
        }
    });
}

void CConstitutionDlg::OnBnClickedDelRack()
{
    command("OnBnClickedDelRack", [&] {
        model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
        const int racks = c.GetRackCount();
        if (racks >= 4) {
            bool occupied = false;
            for (int h = 0; h <= 20 && !occupied; ++h) {
                model::ConstData probe;
                probe.P_RackNo = racks - 1;
                probe.P_Height = h;
                occupied = c.Get_Physical_Data(probe);
            }
            bool remove = !occupied;
            if (occupied) {
                const auto id = static_cast<unsigned>(resources::IDS_DELETE_RACK_QUESTION + kLanguageStep * m_Language);
                const std::string text = platform::format(resources::text(id), {racks});
                remove = host().DoMessageBox(text, platform::box::OkCancel | platform::box::IconQuestion, id) ==
                         platform::button::Ok;
            }
            // The units of the deleted rack keep their records.
            if (remove) PhysicalScreen(racks, 2);
        }
    });
}

std::optional<platform::Rgb> CConstitutionDlg::staticBackground(int controlId) const
{
    static constexpr int kLogicalSide[] = {1000, 1006, 1013, 1023, 1024, 1025, 1026, 1027, 1028, 1031};
    static constexpr int kPhysicalSide[] = {1002, 1003, 1004, 1005, 1014, 1029, 1030, 1032, 1033};
    auto has = [&](const auto& ids) { return std::find(std::begin(ids), std::end(ids), controlId) != std::end(ids); };
    if (has(kLogicalSide))
        return m_Edit_Mode == views::edit_mode::Logical ? views::colours::Edit : views::colours::Face;
    if (has(kPhysicalSide))
        return m_Edit_Mode == views::edit_mode::Physical ? views::colours::Edit : views::colours::Face;
    return std::nullopt;
}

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

// ---------------------------------------------------------------- dialog

const platform::DialogTemplate& CConstitutionDlg::Template()
{
    using platform::ControlKind;
    namespace ctl = platform::ctl;
    constexpr ControlKind T = ControlKind::text, B = ControlKind::button, R = ControlKind::radio;
    constexpr unsigned tab = ctl::tabStop;
    static const platform::DialogTemplate t{
        IDD,
        {547, 434},
        platform::dlg::caption | platform::dlg::sysMenu,
        {"MS PGothic", 90, 0, false},
        "",
        {
            {-1, ControlKind::groupBox, {2, 2, 270, 364}, 0, ""},
            {-1, ControlKind::groupBox, {274, 2, 271, 364}, 0, ""},
            // The logical side: caption, Edit, the view's frame and place, the array slot counts.
            {IDC_LOGI_CAPTION, T, {10, 12, 120, 10}, 0, ""},
            {IDC_LOGI_EDIT, B, {206, 9, 60, 14}, tab, ""},
            {IDC_LOGI_FRAME, T, {4, 24, 267, 310}, 0, ""},
            {IDC_LOGI_VIEW, T, {6, 26, 263, 306}, 0, ""},
            {IDC_SLOT_CAPTION, T, {8, 346, 122, 10}, 0, ""},
            {IDC_USABLE_CAPTION, T, {132, 336, 42, 9}, ctl::centre, ""},
            {IDC_OVER_CAPTION, T, {178, 336, 42, 9}, ctl::centre, ""},
            {IDC_TOTAL_CAPTION, T, {224, 336, 42, 9}, ctl::centre, ""},
            {IDC_USABLE, T, {132, 346, 42, 12}, ctl::centre | ctl::sunken, ""},
            {IDC_OVER, T, {178, 346, 42, 12}, ctl::centre | ctl::sunken, ""},
            {IDC_TOTAL, T, {224, 346, 42, 12}, ctl::centre | ctl::sunken, ""},
            // The physical side: caption, controllers, rack buttons, Edit, the view, options.
            {IDC_PHYSI_CAPTION, T, {280, 12, 52, 10}, 0, ""},
            {IDC_SINGLE, R, {332, 10, 40, 12}, ctl::group | tab, ""},
            {IDC_DUAL, R, {373, 10, 36, 12}, 0, ""},
            {IDC_ADD_RACK, B, {411, 9, 30, 14}, tab, ""},
            {IDC_DEL_RACK, B, {443, 9, 30, 14}, tab, ""},
            {IDC_PHYSI_EDIT, B, {479, 9, 60, 14}, tab, ""},
            {IDC_PHYSI_FRAME, T, {276, 24, 267, 310}, 0, ""},
            {IDC_PHYSI_VIEW, T, {278, 26, 263, 306}, 0, ""},
            {IDC_RACK_SIZE, T, {280, 338, 56, 10}, 0, ""},
            {IDC_HDD_OFF, R, {280, 350, 58, 12}, ctl::group | tab, ""},
            {IDC_HDD_ON, R, {340, 350, 56, 12}, 0, ""},
            {IDC_DKB_OFF, R, {398, 337, 82, 12}, ctl::group | tab, ""},
            {IDC_DKB_ON, R, {398, 350, 82, 12}, 0, ""},
            {IDC_WIRING, B, {482, 341, 59, 18}, tab, ""},
            // The mounting-rule warning, the commands, the version.
            {IDC_WARNING, T, {4, 368, 539, 18}, ctl::wrap, ""},
            {IDC_LOAD, B, {4, 390, 60, 20}, tab, ""},
            {IDC_SAVE, B, {68, 390, 60, 20}, tab, ""},
            {IDC_BASE, B, {132, 390, 60, 20}, tab, ""},
            {IDC_CLEAR, B, {196, 390, 60, 20}, tab, ""},
            {IDC_CREATE, B, {260, 390, 60, 20}, tab, ""},
            {IDC_END, B, {485, 390, 60, 20}, tab, ""},
            {IDC_VERSION_LABEL, T, {4, 420, 44, 10}, 0, ""},
            {IDC_VERSION, T, {50, 420, 80, 10}, 0, ""},
        },
    };
    return t;
}

std::vector<std::pair<int, std::string>> CConstitutionDlg::controlTexts() const
{
    static constexpr std::pair<int, int> kTexts[] = {
        {IDC_LOAD, 6056},          {IDC_SAVE, 6057},          {IDC_BASE, 6058},         {IDC_CLEAR, 6059},
        {IDC_CREATE, 6060},        {IDC_END, 6061},           {IDC_LOGI_CAPTION, 6033}, {IDC_LOGI_EDIT, 6052},
        {IDC_PHYSI_CAPTION, 6038}, {IDC_SINGLE, 6050},        {IDC_DUAL, 6051},         {IDC_ADD_RACK, 6054},
        {IDC_DEL_RACK, 6055},      {IDC_PHYSI_EDIT, 6052},    {IDC_WIRING, 6053},       {IDC_RACK_SIZE, 6039},
        {IDC_VERSION_LABEL, 6094}, {IDC_VERSION, 6095},       {IDC_HDD_OFF, 6097},      {IDC_HDD_ON, 6096},
        {IDC_DKB_OFF, 6131},       {IDC_DKB_ON, 6132},        {IDC_SLOT_CAPTION, 6098}, {IDC_USABLE_CAPTION, 6100},
        {IDC_OVER_CAPTION, 6101},  {IDC_TOTAL_CAPTION, 6102},
    };
    std::vector<std::pair<int, std::string>> texts;
    for (const auto& [control, id] : kTexts)
        texts.emplace_back(control,
                           std::string(resources::text(static_cast<std::uint32_t>(id + kLanguageStep * m_Language))));
    return texts;
}

platform::FontSpec CConstitutionDlg::font() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
}

platform::FontSpec CConstitutionDlg::smallFont() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 78, 0, false};
}

bool CConstitutionDlg::usesSmallFont(int controlId)
{
    switch (controlId) {
    case IDC_WARNING:
    case IDC_USABLE:
    case IDC_OVER:
    case IDC_TOTAL:
    case IDC_USABLE_CAPTION:
    case IDC_OVER_CAPTION:
    case IDC_TOTAL_CAPTION: return true;
    default: return false;
    }
}
