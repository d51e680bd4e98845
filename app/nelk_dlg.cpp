/*
 * Runs the main dialog: it lists the enabled models, opens the selected one and takes log files
 * that lead to a model. The item data of a list entry is its index in m_ModelTable, which is how
 * FindModelItem and OpenSelectedModel get from the list back to a row. OnInitDialog has to come
 * first, as it fills the list and collects m_LogKinds, which OnLogInput uses for the file filter
 * and for refusing files. An archive or system dump ends in OpenSelectedModel with the row found
 * for it; a trace goes to the editor through traceInput.
 */
#include "app/nelk_dlg.h"

#include "app/message_box.h"
#include "files/trace_check.h"
#include "model/messages.h"
#include "model/model_catalogue.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

#include <stdexcept>

using platform::ControlKind;
using platform::Rect;
using platform::Rgb;

namespace {

constexpr Rgb LIST_BACKGROUND{241, 247, 252};
constexpr Rgb BAND_COLOUR{117, 96, 94};
constexpr Rgb PANEL_COLOUR{135, 138, 135};
constexpr Rgb WHITE{255, 255, 255};

constexpr unsigned EDITOR_LANGUAGE_STEP = 1024;
// The one plug-in result after which OnLogInput asks for another file.
constexpr int PLUGIN_REJECTED_DUMP = 4;

// Restores NELK's own message dialog however the editor returns.
struct StandardBoxesWhileEditing {
    StandardBoxesWhileEditing() { UseStandardMessageBox(); }
    // Turns the own dialog on whatever was set before, so an inner scope would end the standard
    // boxes of an outer one.
    ~StandardBoxesWhileEditing() { UseCustomMessageBox(); }
};

} // namespace

// Services holds references to the plug-in caller, launcher, host and timers, so these must
// outlive the dialog.
CNELKDlg::CNELKDlg(platform::DialogSurface& surface, const TextSource& texts, CAppSettings* settings, Services services)
    : CLanguageTool(surface, texts, 9.0, 9.0), m_Surface(surface),
      m_Status(services.statusTimers, [&surface](const std::string& t) { surface.setText(IDC_STATUS, t); }),
      m_pSettings(settings), m_Services(std::move(services))
{
    // The shared table is constant, so the controller rows are filled into this dialog's own copy.
    // The closing row is copied too, because the loops over the table stop at its -1.
    for (std::size_t i = 0; i < m_ModelTable.size(); ++i) {
        m_ModelTable[i] = MODEL_TABLE[i];
        if (m_ModelTable[i].Code != -1) m_ModelTable[i].CtlRow = ModelCodeToCtlRow(m_ModelTable[i].Code);
    }
}

const platform::DialogTemplate& CNELKDlg::Template()
{
    using namespace platform;
    static const DialogTemplate t{
        IDD,
        {187, 175},
        dlg::CAPTION | dlg::SYS_MENU | dlg::MINIMIZE_BOX, // the program's only window: it can be minimised
        {"MS Gothic", 90, 0, false},
        "",
        {
            {IDC_PANEL, ControlKind::text, {0, 0, 187, 131}, ctl::CENTRE, ""},
            {IDC_PANEL_LOG, ControlKind::text, {12, 136, 162, 20}, ctl::HIDDEN, ""},
            {IDC_TITLE, ControlKind::text, {40, 4, 105, 12}, ctl::CENTRE, ""},
            {IDC_MODEL_LIST, ControlKind::listBox, {13, 14, 160, 93}, ctl::NOTIFY | ctl::TAB_STOP, ""},
            {IDC_DISPLAY, ControlKind::defaultButton, {13, 109, 160, 16}, ctl::TAB_STOP, ""},
            {IDC_LOG_INPUT, ControlKind::button, {13, 138, 160, 16}, ctl::TAB_STOP, ""},
            {IDC_STATUS_BAND, ControlKind::text, {0, 159, 187, 18}, 0, ""},
            {IDC_STATUS, ControlKind::text, {32, 159, 121, 18}, ctl::CENTRE, ""},
            {IDC_CLOSE, ControlKind::button, {154, 161, 30, 12}, ctl::TAB_STOP, ""},
        },
    };
    return t;
}

void CNELKDlg::OnInitDialog()
{
    platform::DialogSurface& s = m_Surface;
    try {
        s.setCaption(m_Services.appName);
        s.setBackground(DIALOG_BACKGROUND);
        SetItemText(IDC_TITLE, IDC_TITLE);
        SetItemText(IDC_DISPLAY, IDC_DISPLAY, true);
        SetItemText(IDC_LOG_INPUT, IDC_LOG_INPUT);
        SetItemText(IDC_CLOSE, IDC_CLOSE);
        SetItemFont(IDC_STATUS);
        SetItemFont(IDC_MODEL_LIST);

        if (m_pSettings == nullptr || m_pSettings->m_CtlTable == nullptr)
            throw std::runtime_error("settings without name tables");
        // Becomes the union of the kinds of the listed models only; a model skipped below adds
        // nothing.
        m_LogKinds = 0;
        for (std::size_t i = 0; m_ModelTable[i].Code != -1; ++i) {
            const ModelRow& row = m_ModelTable[i];
            // Catches the row number that stands for "no controller" before it is used as an index
            // into m_CtlTable.
            if (row.CtlRow < 0 || row.CtlRow >= model::NO_CONTROLLER_ROW) continue;
            const std::string& name = *m_pSettings->m_CtlTable[row.CtlRow].DispName;
            if (name == "off") continue;
            std::string suffix;
            if (row.SuffixId != 0) LoadLangString(suffix, static_cast<unsigned>(row.SuffixId));
            // The table index is stored because skipped rows make it differ from the list
            // position: if row 0 is off, the first entry carries 1.
            s.addItem(IDC_MODEL_LIST, name + suffix, static_cast<long>(i));
            m_LogKinds |= row.LogKinds;
        }
        s.select(IDC_MODEL_LIST, 0);

        if (m_LogKinds == 0) {
            // No listed model takes log input: without its button the dialog
            // closes up from the band to the panel.
            s.show(IDC_LOG_INPUT, false);
            // The gap left by the hidden button, taken from the actual rectangles: a panel ending
            // at 200 and a band starting at 242 give 42. The client height shrinks by the same
            // amount.
            const int lift = s.rect(IDC_STATUS_BAND).y - s.rect(IDC_PANEL).bottom();
            for (int id : {IDC_STATUS_BAND, IDC_CLOSE}) {
                Rect r = s.rect(id);
                r.y -= lift;
                s.setRect(id, r);
            }
            const platform::Size client = s.clientSize();
            s.setClientSize({client.w, client.h - lift});
        }

        s.setColours(IDC_MODEL_LIST, {0, 0, 0}, LIST_BACKGROUND);
        s.setColours(IDC_STATUS_BAND, WHITE, BAND_COLOUR);
        s.setColours(IDC_STATUS, WHITE, BAND_COLOUR);
        s.setColours(IDC_PANEL, WHITE, PANEL_COLOUR);
        s.setColours(IDC_PANEL_LOG, WHITE, PANEL_COLOUR);
        // The title lies over the panel, so its background follows whichever surface is visible
        // behind it.
        s.setColours(IDC_TITLE, WHITE, s.isShown(IDC_PANEL) ? PANEL_COLOUR : DIALOG_BACKGROUND);
    } catch (...) {
        ShowSystemError();
        s.endDialog(3);
    }
}

void CNELKDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_DISPLAY: OnOK(); break;
    case IDC_LOG_INPUT: OnLogInput(); break;
    case IDC_CLOSE: m_Surface.endDialog(2); break;
    default: break;
    }
}

void CNELKDlg::OnListDoubleClick(int id)
{
    if (id == IDC_MODEL_LIST) OnOK();
}

void CNELKDlg::OnCloseBox()
{
    m_Surface.endDialog(2);
}

// Timer 1 is started by the m_StartMainTimer hook set in traceInput. Killing it first makes it
// fire once; its work is to end the blinking begun there.
void CNELKDlg::OnTimer(int id)
{
    if (id != 1) return;
    m_Services.dialogTimers.killTimer(1);
    m_Status.StopBlink();
}

void CNELKDlg::OnOK()
{
    OpenSelectedModel(nullptr);
}

// Kinds 1 and 2 share one entry: 3 gives the patterns "*.tgz;*.dmp", while 2 alone gives "*.dmp"
// without a leading semicolon. Kind 4 adds an entry of its own, and 0 yields just "|".
std::string logInputFilter(int logKinds)
{
    const unsigned language = static_cast<unsigned>(GetLanguage()) << MESSAGE_LANGUAGE_BIT;
    std::string filter;
    if (logKinds & (model::LOG_DUMP_ARCHIVE | model::LOG_SYSTEM_DUMP)) {
        std::string patterns;
        if (logKinds & model::LOG_DUMP_ARCHIVE) patterns = platform::format("*%s", {".tgz"});
        if (logKinds & model::LOG_SYSTEM_DUMP)
            patterns += (patterns.empty() ? "" : ";") + platform::format("*%s", {".dmp"});
        filter += platform::format(resources::text(resources::IDS_DUMP_FILTER | language), {patterns, patterns});
    }
    if (logKinds & model::LOG_SIMPLE_TRACE)
        filter += platform::format(resources::text(resources::IDS_TRACE_FILTER | language), {".dat", ".dat"});
    return filter + "|";
}

// The first matching kind wins, archive before system dump before trace: 6 gives ".dmp", and 0
// gives an empty extension.
std::string logInputDefaultExtension(int logKinds)
{
    return (logKinds & model::LOG_DUMP_ARCHIVE)   ? ".tgz"
           : (logKinds & model::LOG_SYSTEM_DUMP)  ? ".dmp"
           : (logKinds & model::LOG_SIMPLE_TRACE) ? ".dat"
                                                  : "";
}

// In the loop, continue means that this file was refused and another is asked for, while return
// ends the log input. Each file gets a fresh CDumpTool, so nothing carries over from a refused
// one.
void CNELKDlg::OnLogInput()
{
    if (m_Services.logInput == nullptr || !m_Services.logInput->chooseFile) return;
    LogInputServices& io = *m_Services.logInput;
    const std::string filter = logInputFilter(m_LogKinds);
    const std::string extension = logInputDefaultExtension(m_LogKinds);
    const std::string folder = m_Services.app.programFolder();
    std::string status;
    LoadLangString(status, IDC_STATUS);

    while (const std::optional<std::string> path = io.chooseFile(filter, extension, folder)) {
        CDumpTool tool({m_Services.app, io.converter, io.worker, io.zlibLoads});
        const int kind = tool.SetDumpFile(*path);
        int refusal = 0;
        if (kind <= 0) {
            // 3 is a file whose kind was not recognised; 1 is a kind or model that the list does
            // not offer.
            refusal = 3;
        } else if ((kind == CDumpTool::KindArchive && !(m_LogKinds & model::LOG_DUMP_ARCHIVE)) ||
                   (kind == CDumpTool::KindTrace && !(m_LogKinds & model::LOG_SIMPLE_TRACE)) ||
                   (kind == CDumpTool::KindSystemDump && !(m_LogKinds & model::LOG_SYSTEM_DUMP))) {
            refusal = 1;
        } else if (kind == CDumpTool::KindSystemDump) {
            // A system dump is identified before unpacking, so one for an unlisted model is
            // refused early. An archive reveals its model only after UnpackAndIdentify.
            refusal = tool.IdentifyByConverter();
            if (refusal == 0 && FindModelItem(tool.GetPluginModelCode()) == nullptr) refusal = 1;
        }
        if (refusal != 0) {
            tool.ShowDumpError(refusal);
            continue;
        }
        // Ends the log input instead of asking again, since the failure does not depend on the
        // chosen file.
        if (!tool.LoadArchiverDll()) {
            tool.ShowArchiverDllError();
            return;
        }
        if (kind == CDumpTool::KindTrace) {
            if (traceInput(*path, status)) return;
            continue;
        }
        m_Status.StartBlink(status);
        const int r = tool.UnpackAndIdentify();
        m_Status.StopBlink();
        if (r != 0) {
            tool.ShowDumpError(r);
            continue;
        }
        // Looks among the listed entries, so a model switched off in the settings is refused
        // although its row exists.
        const ModelRow* row = FindModelItem(tool.GetPluginModelCode());
        if (row == nullptr) {
            // This file has already been unpacked, so its temporary folder is removed before the
            // refusal is shown.
            tool.DeleteTempFolder();
            tool.ShowDumpError(1);
            continue;
        }
        // Other results, including the failures -1 and 3, end the log input.
        if (OpenSelectedModel(row) != PLUGIN_REJECTED_DUMP) return;
    }
}

bool CNELKDlg::traceInput(const std::string& path, const std::string& status)
{
    LogInputServices& io = *m_Services.logInput;
    CNELKToolDlg launcher(io.runEditor, &m_Services.app);
    launcher.m_Language = m_pSettings->m_Language;
    if (CheckTraceFile(path, launcher.m_TracePath) != 0) {
        // These texts are numbered in steps of 1024 per language, unlike the filter texts, which
        // shift the language by MESSAGE_LANGUAGE_BIT.
        const unsigned id = resources::IDS_TRACE_REFUSED + EDITOR_LANGUAGE_STEP * static_cast<unsigned>(GetLanguage());
        m_Services.app.DoMessageBox(resources::text(id), platform::box::OK | platform::box::ICON_STOP, id);
        return false;
    }
    {
        // Starts after the refusal above, which therefore still uses the own dialog. The enclosing
        // block ends the standard boxes before the result is returned.
        StandardBoxesWhileEditing standardBoxes;
        launcher.m_UnitNameSettings = m_pSettings->m_UnitNameSettings;
        // The launcher acts on buttons 1056, 1088 and 1072 and timer 1 for the time of the call.
        launcher.m_EnableButtons = [this](bool enabled) {
            for (int id : {IDC_DISPLAY, IDC_CLOSE, IDC_LOG_INPUT}) m_Surface.enable(id, enabled);
        };
        launcher.m_StartMainTimer = [this] { m_Services.dialogTimers.startTimer(1, 0); };
        launcher.m_PrepareEditor = io.prepareEditor;
        // No StopBlink follows here: the blinking ends through timer 1 and OnTimer.
        m_Status.StartBlink(status);
        launcher.OnBnClickedFileInput();
        launcher.m_EnableButtons = nullptr;
        launcher.m_StartMainTimer = nullptr;
        m_Surface.setFocus(IDC_LOG_INPUT);
    }
    // An empty path after the editor run sends OnLogInput back to the file dialog.
    return !launcher.m_TracePath.empty();
}

// Searches the list entries, not the whole table, so a model left out by OnInitDialog gives null.
// The range check also keeps the closing row from matching a code of -1.
const ModelRow* CNELKDlg::FindModelItem(int code) const
{
    const int count = m_Surface.itemCount(IDC_MODEL_LIST);
    for (int i = 0; i < count; ++i) {
        const long row = m_Surface.itemData(IDC_MODEL_LIST, i);
        if (row >= 0 && row < static_cast<long>(MODEL_ROW_COUNT) &&
            m_ModelTable[static_cast<std::size_t>(row)].Code == code)
            return &m_ModelTable[static_cast<std::size_t>(row)];
    }
    return nullptr;
}

// A null row means the list's selection and an empty path; a given row starts with the path "*".
// The loop repeats only when a plug-in asks for another model, and the other branches return.
int CNELKDlg::OpenSelectedModel(const ModelRow* row)
{
    const int selected = m_Surface.selection(IDC_MODEL_LIST);
    const std::string entryText = selected >= 0 ? m_Surface.itemText(IDC_MODEL_LIST, selected) : std::string();
    std::string path;
    if (row == nullptr) {
        // No selection becomes -1 and fails the range check below, so an empty list returns 3
        // without a message.
        const long index = selected >= 0 ? m_Surface.itemData(IDC_MODEL_LIST, selected) : -1;
        if (index < 0 || index >= static_cast<long>(MODEL_ROW_COUNT)) return 3;
        row = &m_ModelTable[static_cast<std::size_t>(index)];
    } else {
        path = "*";
    }
    for (;;) {
        if (row->LibName == nullptr) {
            // The standard boxes last until OpenModel returns or throws.
            StandardBoxesWhileEditing standardBoxes;
            m_Services.launcher.OpenModel(row->Code, entryText, m_pSettings->m_UnitNameSettings,
                                          m_pSettings->m_Language);
            return 1;
        }
        const PluginOutcome o =
            m_Services.plugins.call(row->LibName, row->CtlRow, row->Code, m_pSettings, &m_Services.app, path);
        if (o.status == PluginOutcome::Status::notFound) {
            ShowMessageById(1279, platform::box::ICON_STOP, {o.fileName});
            return -1;
        }
        if (o.status == PluginOutcome::Status::failed) {
            ShowSystemError();
            return 3;
        }
        const int r = o.result;
        // Has to precede the bit test: -1 has all bits set, so it would pass for a switch to model
        // 0xFFFFFF.
        if (r == -1) {
            ShowSystemError();
            return -1;
        }
        if ((r & MODEL_SWITCH_BIT) == 0) return r;
        // A result of 0x1000012 asks for the model with code 0x12.
        const int code = r & MODEL_CODE_MASK;
        const ModelRow* next = nullptr;
        // Unlike FindModelItem this covers the whole table, so a plug-in can switch to a model
        // that is not listed.
        for (std::size_t i = 0; m_ModelTable[i].Code != -1; ++i)
            if (m_ModelTable[i].Code == code) {
                next = &m_ModelTable[i];
                break;
            }
        if (next == nullptr) {
            ShowSystemError();
            return 3;
        }
        // Without a returned path the next model gets the same one as the last, be it empty or
        // "*".
        if (o.pathReturned) path = o.path;
        row = next;
    }
}
