#pragma once
// The wx shells of the start-up dialogs: each owns its controls (through the
// template dialog) and forwards events to its controller.
#include <memory>

#include "app/editor_windows.h"
#include "app/language_dlg.h"
#include "app/log_input_wx.h"
#include "app/message_box.h"
#include "app/nelk_app.h"
#include "app/nelk_dlg.h"
#include "app/texts.h"
#include "platform/wx/template_dialog.h"
#include "platform/wx/wx_timers.h"

// The look of every button of the start-up dialogs: CPushButton's painting
// and CCustomButton's keyboard moves.
platform::wx::ButtonLook pushButtonLook();

class MessageDlgWindow : public platform::wx::TemplateDialog {
public:
    MessageDlgWindow(wxWindow* owner, CMessageDlg controller);
    const CMessageDlg& controller() const { return m_Dlg; }

protected:
    void onInitDialog() override;
    bool onEnter() override;

private:
    CMessageDlg m_Dlg;
    wxWindow* m_Owner;
};

class LanguageDlgWindow : public platform::wx::TemplateDialog {
public:
    LanguageDlgWindow();
    int language() const { return m_Dlg.m_Language; }

protected:
    void onInitDialog() override { m_Dlg.OnInitDialog(); }
    void onCommand(int id) override { m_Dlg.OnCommand(id); }
    void onCloseBox() override { m_Dlg.OnCloseBox(); }

private:
    CLanguageSelectDlg m_Dlg;
};

class MainDlgWindow : public platform::wx::TemplateDialog {
public:
    MainDlgWindow(CAppSettings* settings, NelkHost& app, std::string appName, PluginCaller& plugins,
                  EditorLauncher& launcher, LogInputServices* logInput = nullptr);
    CNELKDlg& controller() { return m_Dlg; }

protected:
    // The program's icon, large and small, then the controller's set-up.
    void onInitDialog() override;
    void onCommand(int id) override { m_Dlg.OnCommand(id); }
    void onListDoubleClick(int id) override { m_Dlg.OnListDoubleClick(id); }
    void onCloseBox() override { m_Dlg.OnCloseBox(); }

private:
    StringTableTexts m_Texts;
    platform::wx::WxTimerHost m_StatusTimers;
    platform::wx::WxTimerHost m_DialogTimers;
    CNELKDlg m_Dlg;
};

// The start's windows over wx: language dialog, main dialog, message boxes.
class WxShell : public CNELKApp::Shell {
public:
    // appName: the title of the language dialog's window (it has no caption bar).
    explicit WxShell(std::string appName);
    ~WxShell() override;

    int RunLanguageDialog(int& language) override;
    void RunMainDialog(CNELKApp& app, CAppSettings* settings) override;
    void* MainWindow() const override;
    int showStandard(const std::string& text, const std::string& caption, unsigned type, unsigned helpContext) override;
    int showOwn(const std::string& text, const std::string& caption, unsigned type, unsigned code) override;

private:
    std::string m_AppName;
    std::unique_ptr<PluginCaller> m_Plugins;
    std::unique_ptr<CNELKToolDlg> m_Launcher;
    WxLogInput m_LogInput;
};
