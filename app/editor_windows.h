#pragma once
// The wx shells of the configuration editor and its two count dialogs: each
// owns its controls (through the template dialog) and forwards events to its
// controller. The editor's views lie over their place holders 1012 and 1015.
#include <array>
#include <memory>

#include "app/base_drive_dlg.h"
#include "app/constitution_dlg.h"
#include "app/max_rack_dlg.h"
#include "app/nelk_tool_dlg.h"
#include "platform/wx/template_dialog.h"
#include "views/config_frame.h"
#include "views/config_view_wx.h"

class BaseDriveWindow : public platform::wx::TemplateDialog {
public:
    BaseDriveWindow(wxWindow* parent, CBaseDriveDlg& dlg);

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    void onCloseBox() override { onCommand(2); }

private:
    CBaseDriveDlg& m_Dlg;
};

class MaxRackWindow : public platform::wx::TemplateDialog {
public:
    MaxRackWindow(wxWindow* parent, CMaxRackDlg& dlg);

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    void onCloseBox() override { onCommand(2); }

private:
    CMaxRackDlg& m_Dlg;
};

class EditorWindow : public platform::wx::TemplateDialog {
public:
    // Sets the editor's window-bound steps (views, count and wiring dialogs,
    // file dialogs, the Create button) for the time the window lives.
    explicit EditorWindow(CConstitutionDlg& editor, wxWindow* parent = nullptr);
    ~EditorWindow() override;

    CConstitutionDlg& controller() { return m_Editor; }
    // The window of a side's view; null while the side has none.
    views::ConfigViewWindow* viewWindow(views::Side side) const;

    // Puts a view's window over its place holder, and takes it away again.
    void host(views::ConfigFrame& frame);
    void unhost(views::ConfigFrame& frame);

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    void onCloseBox() override;

private:
    class CreateButtonLink;
    // The radios into the editor's members, and the editor's state into the controls.
    void takeControls();
    void showState();
    void showColours();
    void onRadio(int id);

    CConstitutionDlg& m_Editor;
    std::unique_ptr<CreateButtonLink> m_CreateButton;
    std::array<std::unique_ptr<views::ConfigViewWindow>, 2> m_Views;
    // What the editor's views see of this window; emptied when it goes.
    std::shared_ptr<EditorWindow*> m_Self;
};

// Runs an editor in its window: the dialog's end code.
int runEditorWindow(CConstitutionDlg& editor);
// The window-bound steps an editor needs before its window exists: the rack
// dialog of the trace start.
void prepareEditorWindow(CConstitutionDlg& editor);

// The launcher of the program's model list: the editor in its window.
std::unique_ptr<CNELKToolDlg> makeEditorLauncher();
