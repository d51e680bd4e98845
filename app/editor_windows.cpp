/*
 * Wraps wx windows around three controllers: the configuration editor and its two count dialogs. A
 * command hands the state of the controls to the controller, calls its handler, and then either
 * ends the modal run or shows the controller's new state. The editor window also lends its
 * controller callbacks that need a parent window, and takes them back when it is destroyed. Views
 * made through one of these callbacks place themselves over the editor's place holders at their
 * initial update. View and window share one pointer cell, so either may be destroyed first.
 */
#include "app/editor_windows.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/texts.h"
#include "platform/core/format.h"
#include "platform/wx/application.h"
#include "platform/wx/file_dialog.h"
#include "wiring/wiring_dlg_wx.h"

using platform::wx::TemplateDialog;

namespace {

constexpr int COUNT_DIGITS = 2;

// Count and size edits take digits only, two at most; a pasted text still
// reads through the controller's own number rule.
void limitToDigits(TemplateDialog& dlg, int id)
{
    // An id with no wxTextCtrl behind it gives null here and is left without a limit.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(dlg.window(id))) {
        edit->SetMaxLength(COUNT_DIGITS);
        // SetValidator keeps a clone, so passing a temporary is enough.
        edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    }
}

// A count dialog's controller set up and shown: one font everywhere, statics
// black on the face colour, the caption and the fixed texts.
template <class Dialog>
void showCountDialog(TemplateDialog& window, Dialog& dlg)
{
    // This has to come first: for the rack dialog it builds the caption, labels and row texts that
    // are read below and by the caller's loop.
    dlg.OnInitDialog();
    window.setBackground(views::colours::FACE);
    for (int id : window.controlIds()) {
        window.setFont(id, dlg.font());
        // A null window marks a static, which has no wx control of its own. Edits and buttons keep
        // their native colours.
        if (window.window(id) == nullptr) window.setColours(id, views::colours::BLACK, views::colours::FACE);
    }
    window.setCaption(dlg.m_Caption);
    for (const auto& [id, text] : dlg.controlTexts()) window.setText(id, text);
}

// A configuration view whose window lies over the editor's place holder
// while the editor's window exists.
class HostedView : public views::ConfigFrame {
public:
    HostedView(const views::ViewClass& cls, std::shared_ptr<EditorWindow*> window)
        : ConfigFrame(cls), m_Window(std::move(window))
    {}
    // Runs while the ConfigFrame base is still whole, so unhost can ask it for its side and remove
    // the window built on it.
    ~HostedView() override
    {
        if (*m_Window != nullptr) (*m_Window)->unhost(*this);
    }
    void OnInitialUpdate() override
    {
        // The base class finishes its own update before a window is built on this frame.
        ConfigFrame::OnInitialUpdate();
        if (*m_Window != nullptr) (*m_Window)->host(*this);
    }

private:
    // Owns the cell, not the window: the cell lives as long as a view holds it and contains null
    // once the window is gone.
    std::shared_ptr<EditorWindow*> m_Window;
};

} // namespace

// ---------------------------------------------------------------- count dialogs

BaseDriveWindow::BaseDriveWindow(wxWindow* parent, CBaseDriveDlg& dlg)
    : TemplateDialog(parent, CBaseDriveDlg::Template()), m_Dlg(dlg)
{
    setSwallowRightButton(true);
}

void BaseDriveWindow::onInitDialog()
{
    showCountDialog(*this, m_Dlg);
    // Hidden rows get their text too, because OK reads every row back; without it their stored
    // texts would be lost.
    for (std::size_t r = 0; r < CBaseDriveDlg::ROWS; ++r) {
        setText(CBaseDriveDlg::LABEL_IDS[r], m_Dlg.m_Labels[r]);
        setText(CBaseDriveDlg::EDIT_IDS[r], m_Dlg.m_EditText[r]);
        show(CBaseDriveDlg::LABEL_IDS[r], m_Dlg.m_Shown[r]);
        show(CBaseDriveDlg::EDIT_IDS[r], m_Dlg.m_Shown[r]);
        limitToDigits(*this, CBaseDriveDlg::EDIT_IDS[r]);
    }
}

// When the controller refuses the entries on OK, the dialog stays open with the texts as typed.
// The close box arrives here as id 2.
void BaseDriveWindow::onCommand(int id)
{
    if (id == 1) {
        for (std::size_t r = 0; r < CBaseDriveDlg::ROWS; ++r) m_Dlg.m_EditText[r] = text(CBaseDriveDlg::EDIT_IDS[r]);
        if (m_Dlg.OnBnClickedOk()) endDialog(1);
    } else if (id == 2) {
        // Cancel ends this dialog whatever the controller does, unlike the rack dialog, where the
        // user can decline.
        m_Dlg.OnBnClickedCancel();
        endDialog(2);
    }
}

MaxRackWindow::MaxRackWindow(wxWindow* parent, CMaxRackDlg& dlg)
    : TemplateDialog(parent, CMaxRackDlg::Template()), m_Dlg(dlg)
{
    setSwallowRightButton(true);
}

void MaxRackWindow::onInitDialog()
{
    showCountDialog(*this, m_Dlg);
    for (const std::string& item : CMaxRackDlg::rackCountItems()) addItem(CMaxRackDlg::IDC_COUNT, item, 0);
    select(CMaxRackDlg::IDC_COUNT, 0);
    // The ids of a row come from two tables and one run: for i = 6 the label is 1012, the edit
    // 1017 and the "U" 1026 + 6 = 1032.
    for (std::size_t i = 0; i < CMaxRackDlg::MAX_RACKS; ++i) {
        const bool shown = m_Dlg.m_RowShown[i];
        setText(CMaxRackDlg::LABEL_IDS[i], m_Dlg.m_Labels[i]);
        setText(CMaxRackDlg::SIZE_EDIT_IDS[i], m_Dlg.m_SizeText[i]);
        for (int id : {CMaxRackDlg::LABEL_IDS[i], CMaxRackDlg::SIZE_EDIT_IDS[i],
                       CMaxRackDlg::FIRST_UNIT_LABEL + static_cast<int>(i)})
            show(id, shown);
        limitToDigits(*this, CMaxRackDlg::SIZE_EDIT_IDS[i]);
    }
}

void MaxRackWindow::onCommand(int id)
{
    if (id == 1) {
        // All ten texts go over, hidden rows included, since the controller parses the whole array
        // on OK.
        for (std::size_t i = 0; i < CMaxRackDlg::MAX_RACKS; ++i)
            m_Dlg.m_SizeText[i] = text(CMaxRackDlg::SIZE_EDIT_IDS[i]);
        if (m_Dlg.OnBnClickedOk()) endDialog(1);
    } else if (id == 2) {
        // The controller asks the user first; a declined question leaves the dialog open, also
        // when it came from the close box.
        if (m_Dlg.OnBnClickedCancel()) endDialog(2);
    }
}

// ---------------------------------------------------------------- editor

class EditorWindow::CreateButtonLink : public model::CreateButton {
public:
    explicit CreateButtonLink(EditorWindow& window) : m_Window(window) {}
    void enable(bool on) override { m_Window.enable(CConstitutionDlg::IDC_CREATE, on); }

private:
    // Not owned. The window owns this link, so the reference holds for the link's whole life.
    EditorWindow& m_Window;
};

// Everything is installed before the modal run starts, so the editor's own OnInitDialog can
// already make views and open dialogs.
EditorWindow::EditorWindow(CConstitutionDlg& editor, wxWindow* parent)
    : TemplateDialog(parent, CConstitutionDlg::Template()), m_Editor(editor),
      m_CreateButton(std::make_unique<CreateButtonLink>(*this)), m_Self(std::make_shared<EditorWindow*>(this))
{
    // The maker captures the shared cell instead of this, because a view may be destroyed after
    // the window and must then find null.
    m_Editor.setViewMaker([self = m_Self](const views::ViewClass& cls) -> std::unique_ptr<views::ConfigView> {
        return std::make_unique<HostedView>(cls, self);
    });
    m_Editor.setCreateButton(m_CreateButton.get());
    // The result is the code given to endDialog: 1 after an accepted OK, 2 after Cancel.
    m_Editor.m_RunBaseDrive = [this](CBaseDriveDlg& dlg) {
        BaseDriveWindow window(this, dlg);
        return window.runModal();
    };
    m_Editor.m_RunWiring = [this](const editor::WiringRequest& r) {
        return wiring::RunCableFigure(this, r.model, r.modelCode, r.language, r.settings, r.dkb);
    };
    m_Editor.m_ChooseOpenFile = [this](const std::string& folder) {
        return platform::wx::chooseFileToOpen(this, openFileTitle(), editor::CONST_FILE_FILTER,
                                              editor::CONST_FILE_EXTENSION, folder);
    };
    m_Editor.m_ChooseSaveFile = [this](const std::string& folder, const std::string& name) {
        return platform::wx::chooseFileToSave(this, saveFileTitle(), editor::CONST_FILE_FILTER,
                                              editor::CONST_FILE_EXTENSION, folder, name);
    };
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { onRadio(e.GetId()); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        // Skip passes the key on, so F5 adds a repaint without taking any key from the focused
        // control.
        if (e.GetKeyCode() == WXK_F5) Refresh();
        e.Skip();
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        Refresh();
        e.Skip();
    });
    // The cells change the edit mode between messages: the views and the side colours follow.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        // Repaint only on a reported change: an unconditional Refresh here would cause a paint and
        // then another idle event, over and over.
        if (m_Editor.syncEditMode()) {
            showColours();
            Refresh();
        }
        e.Skip();
    });
}

EditorWindow::~EditorWindow()
{
    // The views outlive the window in the editor: they no longer reach it.
    *m_Self = nullptr;
    // The editor can outlive this window. The dialog callbacks hold this, and the Create link is
    // one of its members, so each must be cleared or the editor would call into a destroyed
    // object. m_RunMaxRack may stay, as it captures nothing.
    m_Editor.setViewMaker({});
    m_Editor.setCreateButton(nullptr);
    m_Editor.m_RunBaseDrive = nullptr;
    m_Editor.m_RunWiring = nullptr;
    m_Editor.m_ChooseOpenFile = nullptr;
    m_Editor.m_ChooseSaveFile = nullptr;
}

// Slot 0 is the logical side and slot 1 the other; host and unhost use the same order.
views::ConfigViewWindow* EditorWindow::viewWindow(views::Side side) const
{
    return m_Views[side == views::Side::Logical ? 0 : 1].get();
}

void EditorWindow::host(views::ConfigFrame& frame)
{
    const bool logical = frame.side() == views::Side::Logical;
    const platform::Rect r = rect(logical ? CConstitutionDlg::IDC_LOGI_VIEW : CConstitutionDlg::IDC_PHYSI_VIEW);
    // Empties the side's slot first, whichever frame filled it, so that a side has one window at a
    // time and the old panel is destroyed.
    unhost(frame);
    m_Views[logical ? 0 : 1] =
        std::make_unique<views::ConfigViewWindow>(this, frame, wxPoint(r.x, r.y), wxSize(r.w, r.h));
}

void EditorWindow::unhost(views::ConfigFrame& frame)
{
    auto& slot = m_Views[frame.side() == views::Side::Logical ? 0 : 1];
    // Nothing to do for a view that was never hosted or has already been taken away.
    if (!slot) return;
    // The panel must be asked for before the reset, as the object that knows it is gone
    // afterwards. The wx window itself goes through Destroy.
    wxWindow* panel = slot->panel();
    slot.reset();
    if (panel != nullptr) panel->Destroy();
}

void EditorWindow::onInitDialog()
{
    setBackground(views::colours::FACE);
    for (int id : controlIds())
        setFont(id, CConstitutionDlg::usesSmallFont(id) ? m_Editor.smallFont() : m_Editor.font());
    for (const auto& [id, text] : m_Editor.controlTexts()) setText(id, text);
    // The three counts stand in sunken boxes.
    for (int id : {CConstitutionDlg::IDC_USABLE, CConstitutionDlg::IDC_OVER, CConstitutionDlg::IDC_TOTAL})
        setPainter(id, [this, id](platform::Canvas& c, platform::Rect r) {
            // Grey on the top and left edges with white on the bottom and right makes the box look
            // pressed in.
            c.setPen({128, 128, 128});
            c.drawLine({r.x, r.y}, {r.x + r.w - 1, r.y});
            c.drawLine({r.x, r.y}, {r.x, r.y + r.h - 1});
            c.setPen({255, 255, 255});
            c.drawLine({r.x, r.y + r.h - 1}, {r.x + r.w, r.y + r.h - 1});
            c.drawLine({r.x + r.w - 1, r.y}, {r.x + r.w - 1, r.y + r.h});
            c.setFont(m_Editor.smallFont());
            c.setTextColour(views::colours::BLACK);
            // The text is fetched at each paint, so a later setText shows at the next repaint with
            // the same painter.
            c.drawTextCentred(text(id), r);
        });
    // When the editor cannot start, the dialog ends here, before setup and the counts are read for
    // the display.
    if (!m_Editor.OnInitDialog()) {
        endDialog(platform::button::CANCEL);
        return;
    }
    // showState leaves the Create button alone. Its state is set here, after a load, and by the
    // model through the link.
    enable(CConstitutionDlg::IDC_CREATE, m_Editor.setup().createEnabled);
    showState();
    setFocus(CConstitutionDlg::IDC_END);
}

void EditorWindow::takeControls()
{
    auto checked = [this](int id) {
        // A control that is missing or not a radio counts as unchecked, which sets its member to
        // 0.
        auto* radio = dynamic_cast<wxRadioButton*>(window(id));
        return radio != nullptr && radio->GetValue();
    };
    // One radio of each pair is enough, since the other is its opposite. Writing m_HDD directly
    // will do here: onRadio already called On360HDD at the click.
    m_Editor.m_Dual = checked(CConstitutionDlg::IDC_DUAL) ? 1 : 0;
    m_Editor.m_HDD = checked(CConstitutionDlg::IDC_HDD_ON) ? 1 : 0;
    m_Editor.m_DKB = checked(CConstitutionDlg::IDC_DKB_ON) ? 1 : 0;
}

// The members follow each click at once. The HDD pair goes through the editor's On360HDD handler,
// while the other two pairs just store their value.
void EditorWindow::onRadio(int id)
{
    switch (id) {
    case CConstitutionDlg::IDC_SINGLE: m_Editor.m_Dual = 0; break;
    case CConstitutionDlg::IDC_DUAL: m_Editor.m_Dual = 1; break;
    case CConstitutionDlg::IDC_HDD_OFF: m_Editor.On360HDD(0); break;
    case CConstitutionDlg::IDC_HDD_ON: m_Editor.On360HDD(1); break;
    case CConstitutionDlg::IDC_DKB_OFF: m_Editor.m_DKB = 0; break;
    case CConstitutionDlg::IDC_DKB_ON: m_Editor.m_DKB = 1; break;
    default: break;
    }
}

void EditorWindow::showColours()
{
    for (int id : controlIds()) {
        const std::optional<platform::Rgb> side = m_Editor.staticBackground(id);
        // Only statics, which have no window, and radios are coloured. An id without a side colour
        // gets the face colour.
        if (window(id) == nullptr || dynamic_cast<wxRadioButton*>(window(id)) != nullptr)
            setColours(id, views::colours::BLACK, side.value_or(views::colours::FACE));
    }
}

// Writes the editor's whole state into the controls, so a handler only has to change the editor
// and need not know what is displayed.
void EditorWindow::showState()
{
    using D = CConstitutionDlg;
    const editor::Setup s = m_Editor.setup();
    setCaption(s.caption);
    setText(D::IDC_WARNING, s.warning);
    show(D::IDC_WARNING, s.warningId != 0);
    for (int id : {D::IDC_USABLE, D::IDC_OVER, D::IDC_TOTAL, D::IDC_SLOT_CAPTION, D::IDC_USABLE_CAPTION,
                   D::IDC_OVER_CAPTION, D::IDC_TOTAL_CAPTION})
        show(id, s.slotCountsShown);
    for (int id : {D::IDC_SINGLE, D::IDC_DUAL}) show(id, s.dualShown);
    for (int id : {D::IDC_HDD_OFF, D::IDC_HDD_ON}) show(id, s.hddShown);
    for (int id : {D::IDC_DKB_OFF, D::IDC_DKB_ON}) show(id, s.dkbShown);
    for (int id : {D::IDC_ADD_RACK, D::IDC_DEL_RACK}) show(id, s.rackButtonsShown);
    const editor::SlotDisplay counts = m_Editor.Get_Array_Slot_Disp();
    const int countIds[] = {D::IDC_USABLE, D::IDC_OVER, D::IDC_TOTAL};
    // countIds must keep the order of the array from Get_Array_Slot_Disp and have an entry for
    // each of its elements, because the loop runs to that array's size.
    for (std::size_t i = 0; i < counts.size(); ++i) setText(countIds[i], platform::format("%d", {counts[i]}));
    auto check = [this](int id, bool on) {
        if (auto* radio = dynamic_cast<wxRadioButton*>(window(id))) radio->SetValue(on);
    };
    // Only the chosen radio is set, as wx clears the rest of its group. SetValue sends no radio
    // event, so onRadio is not entered from here.
    check(m_Editor.m_Dual != 0 ? D::IDC_DUAL : D::IDC_SINGLE, true);
    check(m_Editor.m_HDD != 0 ? D::IDC_HDD_ON : D::IDC_HDD_OFF, true);
    check(m_Editor.m_DKB != 0 ? D::IDC_DKB_ON : D::IDC_DKB_OFF, true);
    showColours();
    Refresh();
}

void EditorWindow::onCommand(int id)
{
    using D = CConstitutionDlg;
    // The radios are read before the handler runs, so it works with what the screen shows.
    takeControls();
    switch (id) {
    case D::IDC_END:
        // An accepted end returns at once, without refreshing a closing window. A refused one goes
        // on to the refresh below.
        if (m_Editor.OnBnClickedEnd()) {
            endDialog(platform::button::CANCEL);
            return;
        }
        break;
    case D::IDC_LOAD: {
        // The old address serves only for the comparison and must not be followed after the load,
        // which may have replaced the object. An unchanged address leaves the Create button as it
        // was.
        const model::CConstCtrl_Base* before = m_Editor.constCtrl();
        m_Editor.OnBnClickedLoad();
        // A loaded file sets the dialog up again, the Create button with it.
        if (m_Editor.constCtrl() != before) enable(D::IDC_CREATE, m_Editor.setup().createEnabled);
        break;
    }
    case D::IDC_SAVE: m_Editor.OnBnClickedSave(); break;
    case D::IDC_BASE: m_Editor.OnBnClickedBase(); break;
    case D::IDC_CLEAR: m_Editor.OnBnClickedClear(); break;
    case D::IDC_CREATE: m_Editor.OnBnClickedCreate(); break;
    case D::IDC_LOGI_EDIT: m_Editor.OnBnClicked_L_Edit(); break;
    case D::IDC_PHYSI_EDIT: m_Editor.OnBnClicked_P_Edit(); break;
    case D::IDC_ADD_RACK: m_Editor.OnBnClickedAddRack(); break;
    case D::IDC_DEL_RACK: m_Editor.OnBnClickedDelRack(); break;
    case D::IDC_WIRING: m_Editor.OnBnClickedWiring(); break;
    default: return;
    }
    // The result can be dropped here, unlike in the idle handler, because showState recolours and
    // repaints in either case.
    m_Editor.syncEditMode();
    showState();
}

void EditorWindow::onCloseBox()
{
    // The controller may refuse to close; the window then stays open.
    if (m_Editor.OnClose()) endDialog(platform::button::CANCEL);
}

// The window lives for this call only. On return its callbacks are out of the editor again, and
// the caller still owns the editor.
int runEditorWindow(CConstitutionDlg& editor)
{
    EditorWindow window(editor);
    return window.runModal();
}

void prepareEditorWindow(CConstitutionDlg& editor)
{
    // The owner is looked up when the dialog opens, not now, because the editor's own window may
    // not exist yet.
    editor.m_RunMaxRack = [](CMaxRackDlg& dlg) {
        MaxRackWindow window(platform::wx::Application::activeOwner(), dlg);
        return window.runModal();
    };
}

std::unique_ptr<CNELKToolDlg> makeEditorLauncher()
{
    // Both hooks are plain functions without state, so the launcher can be kept for any length of
    // time.
    auto launcher = std::make_unique<CNELKToolDlg>(runEditorWindow);
    launcher->m_PrepareEditor = prepareEditorWindow;
    return launcher;
}
