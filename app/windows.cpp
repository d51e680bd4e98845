/*
 * Connects the start-up dialogs' controllers to real wx windows. Each window hands its events to a
 * controller, which makes the decisions, and all of them share the button look built here. WxShell
 * creates a window for each request, runs it modally and returns its result; the plug-in caller
 * and the editor launcher outlive those windows because the shell owns them.
 */
#include "app/windows.h"

#include <wx/display.h>

#include "app/program_icon.h"
#include "model/messages.h"
#include "platform/wx/application.h"
#include "platform/wx/icons.h"

using platform::wx::TemplateDialog;

platform::wx::ButtonLook pushButtonLook()
{
    // Shared ownership keeps the button alive inside the painter after this function has returned.
    auto button = std::make_shared<CPushButton>();
    platform::wx::ButtonLook look;
    look.paint = [button](platform::Canvas& c, platform::Rect r, const std::string& label, bool pressed, bool focused) {
        button->DrawItem(c, r, label, {pressed, focused});
    };
    look.move = [](const std::vector<platform::wx::FocusStop>& stops, std::size_t self, platform::wx::MoveKey key,
                   bool shift) {
        // The stops are copied in the same order, so the index self stays valid for the new list.
        std::vector<TabStop> tabs;
        for (const auto& s : stops) tabs.push_back({s.id, s.radio, s.groupStart, s.checked});
        using K = CCustomButton::Key;
        using M = platform::wx::MoveKey;
        // A key other than the four tested here is treated as down.
        const K k = key == M::tab     ? K::tab
                    : key == M::left  ? K::left
                    : key == M::right ? K::right
                    : key == M::up    ? K::up
                                      : K::down;
        return CCustomButton::NextFocus(tabs, self, k, shift);
    };
    return look;
}

MessageDlgWindow::MessageDlgWindow(wxWindow* owner, CMessageDlg controller)
    : TemplateDialog(owner, CMessageDlg::Template(), pushButtonLook()), m_Dlg(std::move(controller)), m_Owner(owner)
{}

void MessageDlgWindow::onInitDialog()
{
    // A long text grows the box no taller than the work area of its screen.
    const wxRect area = wxDisplay(m_Owner ? m_Owner : this).GetClientArea();
    // The difference of the two heights is the window's frame. With a work area of 1040 and a
    // frame of 40, the client area may grow to 1000.
    m_Dlg.LimitClientHeight(area.height - (GetSize().y - GetClientSize().y));
    m_Dlg.OnInitDialog(*this);
    // Shown over a minimised owner: bring the box to the front.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(m_Owner); top && top->IsIconized()) CallAfter([this] { Raise(); });
}

bool MessageDlgWindow::onEnter()
{
    // Enter presses OK only when OK is the box's only button; else it is swallowed.
    if (m_Dlg.EnterPressesOk()) endDialog(1);
    return true;
}

LanguageDlgWindow::LanguageDlgWindow()
    : TemplateDialog(nullptr, CLanguageSelectDlg::Template(), pushButtonLook()), m_Dlg(*this)
{}

// The controller is handed the texts and both timer hosts, so it must stay declared after them: it
// is then built last and destroyed first. Two hosts keep the status timers apart from the dialog's
// own, as each reports to a different handler.
MainDlgWindow::MainDlgWindow(CAppSettings* settings, NelkHost& app, std::string appName, PluginCaller& plugins,
                             EditorLauncher& launcher, LogInputServices* logInput)
    : TemplateDialog(nullptr, CNELKDlg::Template(), pushButtonLook()),
      m_StatusTimers([this](int id) { m_Dlg.OnStatusTimer(id); }),
      m_DialogTimers([this](int id) { m_Dlg.OnTimer(id); }),
      m_Dlg(*this, m_Texts, settings,
            {plugins, launcher, app, m_StatusTimers, m_DialogTimers, std::move(appName), logInput})
{}

void MainDlgWindow::onInitDialog()
{
    SetIcons(platform::wx::paintedIcons(DrawProgramIcon, {16, 32, 48}));
    m_Dlg.OnInitDialog();
}

// The plug-in caller gets no folder and therefore loads from the program folder.
WxShell::WxShell(std::string appName)
    : m_AppName(std::move(appName)), m_Plugins(std::make_unique<LibraryPluginCaller>()),
      m_Launcher(makeEditorLauncher())
{}

WxShell::~WxShell() = default;

int WxShell::RunLanguageDialog(int& language)
{
    LanguageDlgWindow dlg;
    dlg.SetTitle(wxString::FromUTF8(m_AppName));
    const int r = dlg.runModal();
    // Written whatever runModal returned, so the caller has to look at the result before relying
    // on it.
    language = dlg.language();
    return r;
}

void WxShell::RunMainDialog(CNELKApp& app, CAppSettings* settings)
{
    MainDlgWindow dlg(settings, app, app.AppName(), *m_Plugins, *m_Launcher, &m_LogInput.services());
    // Registered only while the dialog runs. The dialog is a local object, so the pointer must be
    // cleared before it is destroyed.
    platform::wx::Application::setMainWindow(&dlg);
    dlg.runModal();
    platform::wx::Application::setMainWindow(nullptr);
}

void* WxShell::MainWindow() const
{
    return platform::wx::Application::mainWindow();
}

int WxShell::showStandard(const std::string& text, const std::string& caption, unsigned type, unsigned)
{
    // Help contexts have no meaning here.
    std::vector<platform::wx::BoxButton> buttons;
    for (const auto& b : msgbox::standardButtonsFor(type, GetLanguage())) buttons.push_back({b.result, b.label});
    // Without icon bits in the type the box shows no icon, and iconFor is not asked.
    const platform::StockIcon icon = (type & msgbox::ICON_MASK) ? msgbox::iconFor(type) : platform::StockIcon::none;
    return platform::wx::showStandardBox(platform::wx::Application::activeOwner(), text, caption, icon, buttons);
}

int WxShell::showOwn(const std::string& text, const std::string& caption, unsigned type, unsigned code)
{
    MessageDlgWindow dlg(platform::wx::Application::activeOwner(),
                         CMessageDlg(text, caption, type, code, GetLanguage()));
    return dlg.runModal();
}
