// The configuration editor's set-up: construction, the model object, the start
// from the defaults or a simple trace, and what its controls show.
#include "app/constitution_dlg.h"

#include "app/max_rack_dlg.h"
#include "app/result_message.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "files/file_operation.h"
#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/result_codes.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/format.h"
#include "resources/strings.h"
#include "resources/text_ids.h"
#include "views/config_frame.h"

namespace {

constexpr int LANGUAGE_STEP = 1024;
// Row of CtlDispName that setup() uses for the caption when the model code has no catalogue entry
// served by this editor.
constexpr int DEFAULT_CONTROLLER_ROW = 2;

bool isOff(int boxRow)
{
    return BoxDispName[boxRow] == "off";
}

} // namespace

namespace editor {

// A 5-character serial gets three blanks and a 6-character one two, unless the model is in the Qz
// family, where six characters are a complete serial. Longer serials are not cut.
std::string padBaseUnitSerial(const std::string& serial, int modelCode)
{
    const std::size_t n = serial.size();
    if (n == 0 || n >= 8) return serial;
    if (n == 6) return model::inFamily(modelCode, model::ModelFamily::Qz) ? serial : serial + "  ";
    return serial + std::string(8 - n, ' ');
}

} // namespace editor

void CConstitutionDlg::giveNameSettings(model::CConstCtrl_Base& c) const
{
    c.Set_UnitNameSettings(m_UnitNameSettings);
    c.Set_UnitNameSettings_Base(m_UnitNameSettings);
}

unsigned CConstitutionDlg::inLanguage(int id) const
{
    return static_cast<unsigned>(id + LANGUAGE_STEP * m_Language);
}

// Goes through setViewMaker so that an empty maker is replaced by the default one and m_MakeView
// can be called without a test.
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

// Can return null when the maker has no model for the code, so callers test the result. Handing
// over the Create button here means a newly made model already knows it before any set-up call.
std::unique_ptr<model::CConstCtrl_Base> CConstitutionDlg::createModel(int code)
{
    std::unique_ptr<model::CConstCtrl_Base> c = m_MakeModel ? m_MakeModel(code) : CreateConstCtrl(code);
    if (c) c->m_pCreateButton = m_CreateButton;
    return c;
}

// Stores the button for models made later and also updates the one already held; doing just one of
// the two would leave the other with an old pointer.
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
    // An empty maker is stored as it is; createModel tests for it and falls back to
    // CreateConstCtrl.
    m_MakeModel = std::move(maker);
}

platform::MessageHost& CConstitutionDlg::host() const
{
    return m_Host != nullptr ? *m_Host : platform::runningHost();
}

// Padding depends on the model code, so Set_Model has to come first: a 6-character serial stored
// under the wrong code would keep or lack its two blanks.
void CConstitutionDlg::Set_BaseUnit_SN(const std::string& serial)
{
    m_SerialNo = editor::padBaseUnitSerial(serial, m_Model);
}

// Both starts leave a model in m_cls_ConstCtrl when they return 0. In the trace start a result of
// 1, the user's cancel, passes without a message, while 2 and 3 are turned into messages 20 and 21
// here.
int CConstitutionDlg::Initialize(int flag)
{
    TraceLog("CConstitutionDlg::Initialize, FUNC_IN");
    int result = 0;
    if (flag != 0) {
        result = Initialize_FileInput();
        if (result == 0) {
            m_cls_ConstCtrl->Create_Default_Info();
            // Remembered until OnInitDialog, because marks from the trace can be handed over only
            // once the views exist.
            m_FromTrace = 1;
        } else if (result == 2) {
            ErrorMassage(20);
        } else if (result == 3) {
            ErrorMassage(21);
        }
        // Initialize_FileInput can fail after it has made its model, for example when a rack
        // cannot be added, so the half-filled object is dropped here for every non-zero result.
        if (result != 0) m_cls_ConstCtrl.reset();
    } else {
        try {
            // The views point into the old model, which the assignment below destroys, so they
            // have to go first.
            m_LogiView.reset();
            m_PhysiView.reset();
            m_cls_ConstCtrl = createModel(m_Model);
            if (!m_cls_ConstCtrl) throw std::runtime_error("no model");
        } catch (const std::exception&) {
            TraceLog("CConstitutionDlg::Initialize, SYSTEM_ERR");
            m_cls_ConstCtrl.reset();
            result = 99;
        }
        // From here on a failure no longer changes the result: an exception is logged and 0 is
        // still returned, unlike a failure to make the model, which gives 99.
        if (m_cls_ConstCtrl) {
            try {
                giveNameSettings(*m_cls_ConstCtrl);
                m_cls_ConstCtrl->presetSlotCounters();
                m_cls_ConstCtrl->AddRackDefault();
                m_cls_ConstCtrl->Create_LP_Data_Default(m_SerialNo);
            } catch (const std::exception&) {
                // The model exists: the editor opens with what it holds.
                TraceLog("CConstitutionDlg::Initialize, SYSTEM_ERR");
            }
        }
    }
    // Single place where 99 is shown, for both starts; Initialize_FileInput itself only returns
    // it.
    if (result == 99) ErrorMassage(99);
    TraceLog("CConstitutionDlg::Initialize, FUNC_OUT, return:%d", {result});
    return result;
}

// Works without a model object too: the option fields then keep their defaults, with Create
// enabled and the dual, HDD and DKB controls hidden.
editor::Setup CConstitutionDlg::setup() const
{
    editor::Setup s;
    const int lang = LANGUAGE_STEP * m_Language;
    const model::ModelEntry* entry = model::servedByEditor(m_Model) ? model::findModel(m_Model) : nullptr;
    int row = DEFAULT_CONTROLLER_ROW;
    std::array<int, 2> suffixes{resources::IDS_DEFAULT_CAPTION_SUFFIX, 0};
    if (entry != nullptr) {
        row = entry->controllerRow;
        suffixes = entry->captionSuffixes;
    }
    s.caption = CtlDispName[row];
    // An id of 0 means no suffix, so the default pair adds one text and an entry can add none, one
    // or two.
    for (int id : suffixes)
        if (id != 0) s.caption += resources::text(static_cast<std::uint32_t>(id + lang));

    using N = model::MountingNote;
    // The note comes from the catalogue but is adapted to the kinds switched on. KvfShown gives no
    // warning when KVF and KVG are both off, and KvcKvd falls back to the plain KVC text when KVD
    // is off.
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

// Expects a successful Initialize; without a model it shows 99 and returns false.
bool CConstitutionDlg::OnInitDialog()
{
    TraceLog("CConstitutionDlg::OnInitDialog, FUNC_IN");
    bool ok = true;
    try {
        // Cleared before the two screen calls, which report a view that could not be made through
        // this member and not through a return value.
        m_ScreenError = 0;
        m_Dual = m_Load_Dual;
        if (!m_cls_ConstCtrl) throw std::runtime_error("no model");
        LogicalScreen(m_cls_ConstCtrl->GetPathCount());
        PhysicalScreen(m_cls_ConstCtrl->GetRackCount(), 0);
        if (m_ScreenError != 0) {
            ErrorMassage(99);
            // One view may have been made although the other failed, so both are dropped and no
            // half-built pair remains.
            m_LogiView.reset();
            m_PhysiView.reset();
            ok = false;
        } else if (m_FromTrace == 1) {
            if (model::isTavel(m_Model)) {
                // The model's marks go to the views and the editor first, and are then kept as the
                // state Clear returns to; in the other order Clear would bring back the marks from
                // before the trace.
                markHandOver();
                keepMarksAsLoaded();
            }
            // Cleared so that a later call does not hand the trace marks over a second time.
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

void CConstitutionDlg::ErrorMassage(int code)
{
    editor::showResultMessage(host(), m_Language, code);
    TraceLog("CConstitutionDlg::ErrorMassage, FUNC_OUT, errnum:%d", {code});
}

// Reads the trace, makes a model for the code found in it, then lets the user choose racks until
// the traced units fit.
int CConstitutionDlg::Initialize_FileInput()
{
    TraceLog("CConstitutionDlg::Initialize_FileInput, FUNC_IN");
    int result = 99;
    try {
        // The lambda lets each early return end in the same trace line and lets the catch below
        // turn an exception into 99.
        result = [&] {
            CMaxRackDlg rack(m_Host);
            rack.SetLanguage(m_Language);
            CFileOperation file;
            file.m_UnitNameSettings = m_UnitNameSettings;
            const int read = m_ReadTrace ? m_ReadTrace(file, m_TraceFilePath) : file.TraceFile_Load(m_TraceFilePath);
            // Started before the read result is looked at, so it runs after a failed read as well.
            if (m_StartTraceTimer) m_StartTraceTimer();
            if (read != 0) return read == 5 ? 2 : 3;
            // The trace decides the model code and overwrites what Set_Model stored, before the
            // code is checked.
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
            giveNameSettings(c);
            // The reader's flag is 1 for a single-controller trace.
            m_Load_Dual = file.Get_SD_Control() == 1 ? 0 : 1;
            c.Set_SD_Control(m_Load_Dual);
            if (OptionValue[OPTION_DUAL] == "off" && m_Load_Dual == 0) return 2;
            const int hdd = file.Get_ONOFF_HDD();
            c.Set_ONOFF_HDD(hdd);
            m_Load_HDD = m_HDD = hdd;
            if (family() == model::ModelFamily::TavelS) c.m_TAVELS_360HDD = hdd;
            m_Load_DKB = m_DKB = file.Get_ONOFF_DKB();
            // Holds pointers, not copies, so file has to stay alive through the whole loop, which
            // may place the same units several times.
            std::vector<const model::ConstData*> units;
            file.Get_Const_Data_Array(units);
            rack.m_pConstCtrl = &c;
            rack.Initialize();
            // Each pass tries one rack layout. A fit returns 0, a full rack shows message 29 and
            // asks again, and any other check result ends with 3. With no runner set, run is -1
            // and the start fails with 99 instead of looping.
            for (;;) {
                const int run = m_RunMaxRack ? m_RunMaxRack(rack) : -1;
                if (run == -1) return 99;
                if (run != platform::button::OK) {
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
                if (check == model::result::RACK_FULL) ErrorMassage(29);
                // Undoes the refused attempt, units and racks, so that the next pass can add racks
                // from number 0 again and place every unit anew.
                c.Delete_Logical_Data();
                for (int i = 0; i < rack.GetRackCount(); ++i)
                    if (c.DeleteRack(i)) {
                        TraceLog("CConstitutionDlg::Initialize_FileInput, DeleteRack fail rackno=%d", {i});
                        return 99;
                    }
                if (check != model::result::RACK_FULL) {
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

// Falls back to Qz for an unknown code, so a Qz answer does not prove that the code is in the
// catalogue.
model::ModelFamily CConstitutionDlg::family() const
{
    const model::ModelEntry* entry = model::findModel(m_Model);
    return entry != nullptr ? entry->family : model::ModelFamily::Qz;
}
