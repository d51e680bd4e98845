#include "app/constitution_dlg.h"

#include "app/result_message.h"

#include <cstring>
#include <exception>
#include <stdexcept>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/format.h"
#include "resources/strings.h"
#include "views/config_frame.h"

namespace {

constexpr int kLanguageStep = 1024;
constexpr int kKvcNote = 6642;
constexpr int kKvfNote = 6649;
constexpr int kKvcKvdNote = 6103;
constexpr int kDefaultControllerRow = 2;
constexpr int kDefaultCaptionSuffix = 6032;
constexpr int kLastOwnModel = 23;

bool in(int v, int first, int last) { return v >= first && v <= last; }

bool isOff(int boxRow) { return BoxDispName[boxRow] == "off"; }

// Codes whose rack count changes with the rack buttons.
bool hasRackButtons(int code) { return in(code, 4, 6) || in(code, 11, 15); }

} // namespace

namespace editor {

std::string padBaseUnitSerial(const std::string& serial, int modelCode)
{
    const std::size_t n = serial.size();
    if (n == 0 || n >= 8) return serial;
    if (n == 6) return (modelCode == 4 || modelCode == 6) ? serial : serial + "  ";
    return serial + std::string(8 - n, ' ');
}

} // namespace editor

CConstitutionDlg::CConstitutionDlg(platform::MessageHost* host, editor::ViewMaker makeView)
    : m_Host(host), m_MakeView(std::move(makeView))
{
    if (!m_MakeView)
        m_MakeView = [](const views::ViewClass& cls) -> std::unique_ptr<views::ConfigView> {
            return std::make_unique<views::ConfigFrame>(cls);
        };
}

// Views first: they point into the model.
CConstitutionDlg::~CConstitutionDlg()
{
    m_LogiView.reset();
    m_PhysiView.reset();
    m_cls_ConstCtrl.reset();
}

platform::MessageHost& CConstitutionDlg::host() const
{
    return m_Host != nullptr ? *m_Host : platform::runningHost();
}

void CConstitutionDlg::Set_BaseUnit_SN(const std::string& serial)
{
    m_SerialNo = editor::padBaseUnitSerial(serial, m_Model);
}

void CConstitutionDlg::presetSlotCounters()
{
    model::SlotMarks& m = m_cls_ConstCtrl->m_Marks;
    m.ArraySlotTotal = 0;
    m.ArraySlotOver = 0;
    for (int p = 0; p < model::SlotMarks::kPaths; ++p) {
        m.ArrayOverPerPath[p] = 0;
        m.PathUsable[p] = 0;
        m.PathOver[p] = 0;
    }
    int slots = 0, path = 0;
    switch (m_Model) {
    case 0: case 2: slots = 24; break;
    case 1: case 3: slots = 12; break;
    case 5: case 6: slots = 24; break;
    default: return;
    }
    if (m_Model == 2 || m_Model == 3) path = 1;
    m.ArraySlotTotal = slots;
    m.PathUsable[path] = slots;
}

int CConstitutionDlg::Initialize(int flag)
{
    TraceLog("CConstitutionDlg::Initialize, FUNC_IN");
    int result = 0;
    if (flag != 0) {
        // The start from a simple trace arrives with the log input.
        result = 99;
    } else {
        try {
            m_LogiView.reset();
            m_PhysiView.reset();
            m_cls_ConstCtrl = CreateConstCtrl(m_Model);
            if (!m_cls_ConstCtrl) throw std::runtime_error("no model");
        } catch (const std::exception&) {
            TraceLog("CConstitutionDlg::Initialize, SYSTEM_ERR");
            m_cls_ConstCtrl.reset();
            result = 99;
        }
        if (m_cls_ConstCtrl) {
            try {
                CUnitNameSettings copy;
                m_UnitNameSettings.CopyTo(copy);
                m_cls_ConstCtrl->Set_UnitNameSettings(copy);
                m_UnitNameSettings.CopyTo(copy);
                m_cls_ConstCtrl->Set_UnitNameSettings_Base(copy);
                presetSlotCounters();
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
    const model::ModelEntry* entry = in(m_Model, 0, kLastOwnModel) ? model::findModel(m_Model) : nullptr;
    int row = kDefaultControllerRow;
    std::array<int, 2> suffixes{kDefaultCaptionSuffix, 0};
    if (entry != nullptr && entry->create != nullptr) {
        row = entry->controllerRow;
        suffixes = entry->captionSuffixes;
    }
    s.caption = CtlDispName[row];
    for (int id : suffixes)
        if (id != 0) s.caption += resources::text(static_cast<std::uint32_t>(id + lang));

    if (in(m_Model, 7, 21)) {
        if (!isOff(BOX_KVF) || !isOff(BOX_KVG)) s.warningId = kKvfNote;
    } else if (m_Model == 4) {
        s.warningId = kKvcNote;
    } else if (in(m_Model, 2, 3) || in(m_Model, 5, 6)) {
        s.warningId = isOff(BOX_KVD) ? kKvcNote : m_Model == 6 ? kKvfNote : kKvcKvdNote;
    }
    if (s.warningId != 0)
        s.warning = platform::formatMessage(resources::text(static_cast<std::uint32_t>(s.warningId + lang)),
                                            {BoxDispName[BOX_KVC]});

    s.slotCountsShown = in(m_Model, 0, 3) || in(m_Model, 5, 6);
    s.rackButtonsShown = hasRackButtons(m_Model);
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
    int usable = 0, over = 0;
    if (m_cls_ConstCtrl) {
        const model::SlotMarks& m = m_cls_ConstCtrl->m_Marks;
        const int* X = m.ArrayOverPerPath;
        const int* U = m.PathUsable;
        const int* O = m.PathOver;
        switch (m_Model) {
        case 0: case 1:
            usable = m.ArraySlotTotal;
            over = O[0];
            break;
        case 2: case 3:
            usable = m.ArraySlotTotal;
            if (X[0] == 0 && X[1] == 0) {
                over = O[0] + O[1];
            } else {
                if (X[0] != 0 && O[0] == 0 && O[1] == 0) over = X[0];
                if (X[1] != 0 && O[0] == 0 && O[1] == 0) over = X[1];
                if (X[0] != 0 && O[0] != 0) over = O[0] + O[1];
                if (X[1] != 0 && O[1] != 0) over = O[0] + O[1];
            }
            break;
        case 5:
            usable = m.ArraySlotTotal;
            for (int p = 0; p < model::SlotMarks::kPaths; ++p) {
                over += X[p] != 0 ? X[p] : O[p];
                if (X[p] == 0) usable -= O[p];
            }
            break;
        case 6:
            for (int p = 0; p < model::SlotMarks::kPaths; ++p) {
                usable += U[p];
                over += O[p];
            }
            break;
        default:
            break;
        }
    }
    return {usable, over, usable + over};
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
    m_UnitNameSettings.CopyTo(v->m_UnitNameSettings);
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
    if (m_cls_ConstCtrl && hasRackButtons(m_Model)) {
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
            if (in(m_Model, 0, 3) || m_Model == 5) m_LogiView->Get_Path_Slot_Disp();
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
    const model::ModelEntry* entry = model::findModel(m_Model);
    const model::ModelFamily family = entry != nullptr ? entry->family : model::ModelFamily::Qz;
    using F = model::ModelFamily;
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
