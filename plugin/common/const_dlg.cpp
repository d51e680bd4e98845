/*
 * Runs the configuration dialog: it creates the model for a model code, puts a logical and a
 * physical view of it into two frames, and turns button presses into calls on the model, the file
 * access and further dialogs. Start-up has a fixed order: model, views, controls, then the first
 * configuration, which already redraws the views. Model and dialog refer to each other, as the
 * model calls back through m_pHost to refresh option buttons and area colours. A file of another
 * model is read into a second model, which replaces the current one only after the read has
 * succeeded.
 */
#include "plugin/common/const_dlg.h"

#include "plugin/abi/plugin_abi.h"
#include "plugin/common/dump_analyze.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <filesystem>
#include <stdexcept>

namespace plugin {

namespace {

constexpr int IDS_TITLE_BASE = 0x1000;
constexpr int RACK_DIALOG_FIVE = 7685;
constexpr int RACK_DIALOG_TEN = 7690;
constexpr int BASE_UNIT_PAIRS = 1;
constexpr platform::Rgb WHITE{255, 255, 255};

// Controls that get their language text and font when the dialog starts.
constexpr int CAPTIONED[] = {cid::VERSION_LABEL, cid::VERSION,   cid::LOAD,     cid::SAVE,       cid::BASE,
                             cid::RESET,         cid::CREATE,    cid::CLOSE,    cid::LOGI_TITLE, cid::LOGI_EDIT,
                             cid::PHYS_TITLE,    cid::RACK_ADD,  cid::RACK_DEL, cid::PHYS_EDIT,  cid::WIRING,
                             cid::LAN,           cid::RACK_SIZE, cid::SINGLE,   cid::DUAL,       cid::HDD_OFF,
                             cid::HDD_ON,        cid::DKB_OFF,   cid::DKB_ON,   cid::PAIR_2CTL,  cid::SVP};

std::string trimTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The error_code form keeps a path that cannot be examined from throwing; such a path counts as
// absent.
bool exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

CConstDlg::CConstDlg(platform::DialogSurface& surface, ConstDlgWindows& windows, ConfigurationIo& io)
    : m_Surface(surface), m_Windows(windows), m_Io(io), m_Language(surface)
{}

// The model is a member and is destroyed after this body, so its pointer back to the dialog is
// cleared first.
CConstDlg::~CConstDlg()
{
    if (m_pConstCtrl) m_pConstCtrl->m_pHost = nullptr;
}

// The code is also kept in the dialog because OnLoadStartFile looks at it after the end was
// requested.
void CConstDlg::endDialog(int code)
{
    m_nEndCode = code;
    m_Surface.endDialog(code);
}

// Any failure ends the dialog with a result code and lets no exception out. A refused dump has its
// own code; a cancelled rack dialog and a failed build both count as not started.
void CConstDlg::OnInitDialog()
{
    try {
        m_Surface.setBackground(BACKGROUND);
        for (int id : CAPTIONED) m_Language.SetItemText(id);
        platform::FontSpec small = languageFont(78);
        m_Surface.setFont(cid::NOTE, small);
        m_pConstCtrl = CreateConstCtrl(m_nModelCode);
        CreateViews(*m_pConstCtrl);
        UpdateModelControls();
        applyAreaColours();
        const int r = InitialSetup();
        if (r != 0) endDialog(r == 1 ? RESULT_DUMP_REFUSED : RESULT_NOT_STARTED);
    } catch (...) {
        showSystemError();
        endDialog(RESULT_NOT_STARTED);
    }
}

// The table ends at a row without createModel. An unknown code gives null, which CreateConstCtrl
// turns into an exception.
const ModelTableRow* CConstDlg::findRow(int modelCode) const
{
    for (const ModelTableRow* row = GetModelTable(); row != nullptr && row->createModel != nullptr; ++row)
        if (row->modelCode == modelCode) return row;
    return nullptr;
}

// Returns a ready model that has no views yet and is not installed, so SwitchModel can keep the
// current one beside it. The settings and the host are set before Initialize runs.
std::unique_ptr<CConstCtrl> CConstDlg::CreateConstCtrl(int modelCode)
{
    const ModelTableRow* row = findRow(modelCode);
    if (row == nullptr) throw UserException();
    std::unique_ptr<CConstCtrl> model = row->createModel();
    if (!model) throw UserException();
    model->m_nCtlRow = ModelCodeToCtlRow(modelCode);
    model->m_nModelCode = modelCode;
    model->m_pSettings = m_pSettings;
    model->m_pHost = this;
    model->Initialize();
    return model;
}

// The frames stay with m_Windows; the dialog keeps pointers so that SwitchModel can put another
// model's views into the same frames.
void CConstDlg::CreateViews(CConstCtrl& model)
{
    m_pLogiFrame = &m_Windows.createFrame(cid::LOGI_FRAME);
    m_pPhysiFrame = &m_Windows.createFrame(cid::PHYS_FRAME);
    model.CreateLogicalView(*m_pLogiFrame, nullptr);
    model.CreatePhysicalView(*m_pPhysiFrame, nullptr);
    if (model.GetLogicalView() == nullptr || model.GetPhysicalView() == nullptr) throw UserException();
}

// The frame destroys the view, then the model's pointers are cleared. The model tests them for
// null before drawing, so it can still be used without views.
void CConstDlg::destroyViews(CConstCtrl& model)
{
    if (ILogicalView* v = model.GetLogicalView()) m_pLogiFrame->destroyView(v);
    if (IPhysicalView* v = model.GetPhysicalView()) m_pPhysiFrame->destroyView(v);
    model.m_pLogiView = nullptr;
    model.m_pPhysiView = nullptr;
}

void CConstDlg::UpdateModelControls()
{
    CConstCtrl& m = *m_pConstCtrl;
    // The title text follows the variant: variant 0 takes id 0x1001, variant 1 takes 0x1002.
    m_Surface.setCaption(m.GetSeriesName() + loadString(IDS_TITLE_BASE + m.GetTitleVariant() + 1));
    const std::string note = m.GetNoteText();
    m_Surface.setText(cid::NOTE, note);
    m_Surface.show(cid::NOTE, !note.empty());
    m_Surface.show(cid::RACK_ADD, m.HasRackAddDelete());
    m_Surface.show(cid::RACK_DEL, m.HasRackAddDelete());
    m_Surface.show(cid::SINGLE, m.HasSingleDualOption());
    m_Surface.show(cid::DUAL, m.HasSingleDualOption());
    m_Surface.show(cid::HDD_OFF, m.Has360HddOption());
    m_Surface.show(cid::HDD_ON, m.Has360HddOption());
    m_Surface.show(cid::DKB_OFF, m.HasDkbOption());
    m_Surface.show(cid::DKB_ON, m.HasDkbOption());
    // The LAN button needs both a KVN count above zero and a model that has the KVN box.
    m_Surface.show(cid::LAN, m.GetKvnCount() != 0 && m.HasKvnBox());
    UpdateOptionButtons();
}

void CConstDlg::UpdateOptionButtons()
{
    // A new model gets its host before it is stored in m_pConstCtrl, so a call may arrive while
    // there is no model.
    if (!m_pConstCtrl) return;
    m_Surface.enable(cid::PAIR_2CTL, m_pConstCtrl->GetPairsInUse() < 2);
    m_Windows.setCheck(cid::PAIR_2CTL, m_pConstCtrl->m_b2Ctl != 0 ? 1 : 0);
    // The box is ticked when m_bSvp is 0; OnSingleSvp turns the value round again when it reads
    // the box.
    m_Windows.setCheck(cid::SVP, m_pConstCtrl->m_bSvp == 0 ? 1 : 0);
}

void CConstDlg::repaintIfColoursDiffer()
{
    // With equal colours a mode change shows no difference, so the repaint is saved.
    if (m_colorNormal == m_colorEdit) return;
    applyAreaColours();
    m_Windows.repaint();
}

void CConstDlg::enableCreate()
{
    m_Surface.enable(cid::CREATE, true);
}

// Colour of a control by its id: 4160 to 4255 is the logical area, lit in mode 1, and 4256 to 4351
// the physical area, lit in mode 2. The two frames and ids outside both ranges give no colour.
std::optional<platform::Rgb> CConstDlg::areaColour(int id) const
{
    const int mode = m_pConstCtrl ? m_pConstCtrl->m_nEditMode : 0;
    if (id >= 4160 && id <= 4255 && id != cid::LOGI_FRAME) return mode == 1 ? m_colorEdit : m_colorNormal;
    if (id >= 4256 && id <= 4351 && id != cid::PHYS_FRAME) return mode == 2 ? m_colorEdit : m_colorNormal;
    return std::nullopt;
}

void CConstDlg::applyAreaColours()
{
    for (int id : {cid::LOGI_AREA, cid::LOGI_TITLE, cid::LOGI_STRIP, cid::NOTE, cid::PHYS_AREA, cid::PHYS_TITLE,
                   cid::PHYS_STRIP, cid::RACK_SIZE})
        if (auto colour = areaColour(id); colour && m_Surface.hasControl(id)) m_Surface.setColours(id, WHITE, *colour);
}

// Makes the first configuration: from the model's unit counts or, when the path is "*", from a
// dump. It returns 0 when ready, 1 when the dump is refused and -1 when the default build fails or
// the rack dialog is left.
int CConstDlg::InitialSetup()
{
    CConstCtrl& m = *m_pConstCtrl;
    if (m_strFilePath != "*") {
        std::unique_ptr<UnitList> list = m.BuildDefault(m.m_UnitMap);
        if (!list) {
            showSystemError();
            return -1;
        }
        // The list becomes the base, and ResetToBase copies it into the current configuration and
        // draws it.
        m.m_pBaseList = std::move(list);
        m.ResetToBase();
        return 0;
    }
    // Emptied so that OnShowWindow does not take the "*" for a file to load.
    m_strFilePath.clear();
    const ModelTableRow* row = findRow(m_nModelCode);
    if (row == nullptr) return -1;
    std::unique_ptr<CDumpAnalyze> analyzer = row->createAnalyzer != nullptr ? row->createAnalyzer() : nullptr;
    if (!analyzer) throw UserException();
    if (m_Io.analyze(*analyzer, m) != 0) return 1;
    if (m.CheckDumpControllers(*analyzer) != 0 || m.CheckDumpDriveBoxes(*analyzer) != 0) return 1;
    // Up to five shown racks use the smaller dialog; six or more use the one for ten.
    const int dialog = m.GetShownRackCount() > 5 ? RACK_DIALOG_TEN : RACK_DIALOG_FIVE;
    for (;;) {
        if (m_Windows.runRackSizeDialog(m, dialog) != 1) return -1;
        std::unique_ptr<UnitList> list = m.BuildFromDump(*analyzer);
        // The dump did not fit the chosen rack sizes or could not be built, so the dialog opens
        // again. Leaving it with another answer than 1 ends the loop.
        if (!list) continue;
        m.TakeDumpAsBase(*analyzer, std::move(list));
        return 0;
    }
}

// A start file is not read here but posted, and OnLoadStartFile reads it.
void CConstDlg::OnShowWindow()
{
    if (!m_strFilePath.empty()) m_Windows.postLoadStartFile();
}

// Reads the start file; if that fails with -1, the user gets the message and may pick another file
// through OnLoad. The test at the end also looks at the sign because a negative end code such as
// -1 has the switch bit set too.
void CConstDlg::OnLoadStartFile()
{
    guarded([this] {
        int fileCode = 0;
        const int r = m_Io.readFile(*m_pConstCtrl, m_strFilePath, fileCode);
        if (r == -1) {
            // The code is taken and reset before the message, so the next failure does not report
            // an old one.
            const std::uint32_t code = m_pConstCtrl->m_dwErrorCode;
            m_pConstCtrl->m_dwErrorCode = 0;
            ShowMessageWithCode(IDS_LOAD_FAILED, STYLE_ERROR, code);
            OnLoad();
        } else if (r != 0) {
            showSystemError();
        }
    });
    // A switch to the other library hands the chosen file over; else the start file is done with.
    if ((m_nEndCode & RESULT_SWITCH_BIT) == 0 || m_nEndCode < 0) m_strFilePath.clear();
}

void CConstDlg::OnCommand(int id)
{
    switch (id) {
    case cid::LOAD: OnLoad(); break;
    case cid::SAVE: OnSave(); break;
    case cid::BASE: OnBase(); break;
    case cid::RESET: OnReset(); break;
    case cid::LOGI_EDIT: OnEditLogical(); break;
    case cid::PHYS_EDIT: OnEditPhysical(); break;
    case cid::WIRING: OnWiring(); break;
    case cid::LAN: OnLan(); break;
    case cid::PAIR_2CTL: OnPair2Ctl(); break;
    case cid::SVP: OnSingleSvp(); break;
    case cid::CLOSE: OnCloseButton(); break;
    default: break; // OK (Enter) and the buttons without a handler do nothing
    }
}

// Lets the user choose files until one is settled or the choice is cancelled. A failed read (-1)
// and a failed switch of model open the file dialog again; the other results end the method. It
// catches exceptions itself because the error code must be reset as well.
void CConstDlg::OnLoad()
{
    m_pConstCtrl->m_dwErrorCode = 0;
    try {
        const std::string name = std::filesystem::path(m_strFilePath).filename().string();
        while (const auto path = m_Windows.chooseFileToOpen(TheApp.m_HelpFilePath, name)) {
            int fileCode = 0;
            const int r = m_Io.readFile(*m_pConstCtrl, *path, fileCode);
            if (r == -1) {
                const std::uint32_t code = m_pConstCtrl->m_dwErrorCode;
                m_pConstCtrl->m_dwErrorCode = 0;
                ShowMessageWithCode(IDS_LOAD_FAILED, STYLE_ERROR, code);
                continue;
            }
            if (r == 3) ShowMessage(IDS_OTHER_MODEL, STYLE_ERROR);
            if (r == -2) showSystemError();
            // The file needs the other library: the path is kept for the caller, and the end code
            // carries the file's model code together with the switch bit.
            if (r == 2) {
                m_strFilePath = *path;
                endDialog(fileCode | RESULT_SWITCH_BIT);
            }
            // The file belongs to another model that this dialog can create, so the model is
            // replaced without closing.
            if (r == 1 && SwitchModel(fileCode, *path) != 0) continue;
            return;
        }
    } catch (...) {
        showSystemError();
        m_pConstCtrl->m_dwErrorCode = 0;
    }
}

// Loads the file into a new model and then puts that in place of the current one. Returns 0 on
// success and 1 after a reported read failure; other failures throw. In each of these failures
// after the read, the current model and its views stay in use.
int CConstDlg::SwitchModel(int modelCode, const std::string& path)
{
    std::unique_ptr<CConstCtrl> next = CreateConstCtrl(modelCode);
    // Passing the current model tells the new one that it is a replacement, so the frames are not
    // activated again.
    next->CreateLogicalView(*m_pLogiFrame, m_pConstCtrl.get());
    next->CreatePhysicalView(*m_pPhysiFrame, m_pConstCtrl.get());
    int fileCode = 0;
    const int r = m_Io.readFile(*next, path, fileCode);
    if (r != 0) {
        // Copied before next is destroyed, since the message comes afterwards.
        const std::uint32_t code = next->m_dwErrorCode;
        next->m_dwErrorCode = 0;
        destroyViews(*next);
        next.reset();
        if (r != -1) throw UserException();
        ShowMessageWithCode(IDS_LOAD_FAILED, STYLE_ERROR, code);
        return 1;
    }
    // The old views were made with a reference to the old model, so they go before it does. The
    // controls are refreshed after the exchange because they read m_pConstCtrl.
    destroyViews(*m_pConstCtrl);
    m_pConstCtrl = std::move(next);
    m_pLogiFrame->recalcLayout();
    m_pPhysiFrame->recalcLayout();
    UpdateModelControls();
    applyAreaColours();
    return 0;
}

// Joins the display name, the code of controller 0 without trailing blanks, and the extension:
// "A/B" and "123  " give "A_B_123.csv". Missing settings or a blank code just leave that part out.
std::string CConstDlg::defaultSaveName() const
{
    const CConstCtrl& m = *m_pConstCtrl;
    std::string name;
    if (m_pSettings != nullptr && m_pSettings->m_CtlTable != nullptr && m.m_nCtlRow >= 0 && m.m_nCtlRow < 21 &&
        m_pSettings->m_CtlTable[m.m_nCtlRow].DispName != nullptr)
        name = *m_pSettings->m_CtlTable[m.m_nCtlRow].DispName;
    if (const CConstData* dkc = const_cast<CConstCtrl&>(m).FindController(0)) {
        const std::string code = trimTrailingBlanks(dkc->m_BoxCode);
        if (!code.empty()) name += "_" + code;
    }
    // A name from the settings must not lead the file into another folder.
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    return name + ".csv";
}

// Refusing to overwrite or a failed write leads back to the file dialog; a successful write or a
// cancelled choice ends the loop. A failure without an error code gets the plain message.
void CConstDlg::OnSave()
{
    guarded([this] {
        const std::string name = defaultSaveName();
        while (const auto path = m_Windows.chooseFileToSave(TheApp.m_HelpFilePath, name)) {
            if (exists(*path) && ShowMessage(IDS_OVERWRITE, STYLE_QUESTION) != 1) continue;
            if (m_Io.writeFile(*m_pConstCtrl, *path) != 0) {
                const std::uint32_t code = m_pConstCtrl->m_dwErrorCode;
                m_pConstCtrl->m_dwErrorCode = 0;
                if (code != 0)
                    ShowMessageWithCode(IDS_SAVE_FAILED, STYLE_ERROR, code);
                else
                    ShowMessage(IDS_SAVE_FAILED, STYLE_ERROR);
                continue;
            }
            return;
        }
    });
}

void CConstDlg::OnBase()
{
    guarded([this] {
        CConstCtrl& m = *m_pConstCtrl;
        if (m.GetCbxPairCount() == 1)
            m_Windows.runBaseDriveDialog(m, m.GetBaseDialogId());
        else
            m_Windows.runBaseUnitDialog(m, BASE_UNIT_PAIRS);
    });
}

void CConstDlg::OnReset()
{
    guarded([this] {
        // The reset discards the edits made since the base was set, so it goes on only after
        // answer 1.
        if (ShowMessage(IDS_RESET, STYLE_QUESTION) != 1) return;
        m_pConstCtrl->ResetToBase();
        UpdateOptionButtons();
    });
}

// Pressing the button of the mode already active asks nothing. Any answer but 1 keeps the current
// mode.
void CConstDlg::editMode(int mode, int question)
{
    CConstCtrl& m = *m_pConstCtrl;
    if (m.m_nEditMode == mode) return;
    if (ShowMessage(question, STYLE_QUESTION) != 1) return;
    m.SetEditMode(mode);
}

void CConstDlg::OnEditLogical()
{
    guarded([this] { editMode(1, IDS_INIT_PHYSICAL); });
}

void CConstDlg::OnEditPhysical()
{
    guarded([this] { editMode(2, IDS_INIT_LOGICAL); });
}

// The model's own check comes first and can stop the diagram. A row without a wiring dialog ends
// the search, and a search without result, a missing dialog or a return of -1 is shown as a system
// error.
void CConstDlg::runDiagram(bool lan)
{
    CConstCtrl& m = *m_pConstCtrl;
    if (m.CheckBeforeDiagram() != 0) return;
    for (const ModelTableRow* row = GetModelTable(); row != nullptr && row->createModel != nullptr; ++row) {
        if (row->wiringDialog == nullptr) break;
        if (row->modelCode != m_nModelCode) continue;
        const DiagramDialogRun run = lan ? row->lanDialog : row->wiringDialog;
        if (run == nullptr || m_Windows.runDiagramDialog(run, m) == -1) showSystemError();
        return;
    }
    showSystemError();
}

void CConstDlg::OnWiring()
{
    guarded([this] { runDiagram(false); });
}

void CConstDlg::OnLan()
{
    guarded([this] { runDiagram(true); });
}

void CConstDlg::OnPair2Ctl()
{
    guarded([this] {
        CConstCtrl& m = *m_pConstCtrl;
        m.m_b2Ctl = m_Windows.getCheck(cid::PAIR_2CTL) == 1 ? 1 : 0;
        // With the option on, each controller keeps one CTL, the one equal to its lowest number
        // bit: controller 0 keeps CTL 0, controller 1 keeps CTL 1, controller 2 keeps CTL 0.
        // Turning the option off does not bring the cleared kinds back.
        if (m.m_b2Ctl != 0)
            for (int dkc = 0; dkc < DUMP_DKC_COUNT; ++dkc)
                for (int ctl = 0; ctl < 2; ++ctl)
                    if (ctl != (dkc & 1)) m.m_ChbKinds[dkc][ctl] = {};
        if (ILogicalView* v = m.GetLogicalView()) v->UpdateView();
    });
}

void CConstDlg::OnSingleSvp()
{
    guarded([this] { m_pConstCtrl->m_bSvp = m_Windows.getCheck(cid::SVP) == 1 ? 0 : 1; });
}

void CConstDlg::OnCloseButton()
{
    guarded([this] {
        if (ShowMessage(IDS_CLOSE, STYLE_QUESTION) == 1) endDialog(RESULT_CLOSED);
    });
}

// Closing the window asks the same question as the button, so the dialog can stay open.
void CConstDlg::OnClose()
{
    OnCloseButton();
}

// Decides where a key goes before the dialog handles it. Escape is swallowed so that it cannot
// close the dialog without the question; F5 to F8 go to the logical view and F9 to F12 to the
// physical one.
KeyRoute CConstDlg::PreTranslateKey(DialogKey key)
{
    switch (key) {
    case DialogKey::escape: return KeyRoute::swallow;
    case DialogKey::enter: return KeyRoute::swallow; // OK does nothing
    case DialogKey::f4: return KeyRoute::repaintAndPass;
    case DialogKey::f5:
    case DialogKey::f6:
    case DialogKey::f7:
    case DialogKey::f8: return KeyRoute::toLogical;
    case DialogKey::f9:
    case DialogKey::f10:
    case DialogKey::f11:
    case DialogKey::f12: return KeyRoute::toPhysical;
    default: return KeyRoute::pass;
    }
}

} // namespace plugin
