// The configuration dialog's shell: owns the windows (template 4096, the two
// diagram frames, the painted buttons) and forwards events to its controller.
#pragma once

#include "platform/wx/template_dialog.h"
#include "plugin/common/const_dlg.h"
#include "plugin/common/controls_wx.h"
#include "plugin/common/entry.h"

#include <functional>
#include <memory>
#include <vector>

namespace plugin {

class ViewFrameWindow;

// Makes the dialog's controller (a library's subclass) over its windows.
using ConstDlgMaker =
    std::function<std::unique_ptr<CConstDlg>(platform::DialogSurface&, ConstDlgWindows&, ConfigurationIo&)>;

// The file chooser of Load and Save, apart so tests can script it.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> open(wxWindow* parent, const std::string& folder, const std::string& name) = 0;
    virtual std::optional<std::string> save(wxWindow* parent, const std::string& folder, const std::string& name) = 0;
};
// The system's file dialogs with the configuration-file filter.
FileChooser& systemFileChooser();

// Holds the buttons before the dialog base makes them.
struct ButtonHolder {
    ButtonSet m_Buttons;
};

// A dialog shell over its controller and the windows interface the controller
// sees: the painted buttons answer the check states, and the dialog's start,
// commands and close box go to the controller. The shell makes the controller.
template <class Controller, class Windows>
class ControllerShell : protected ButtonHolder, public platform::wx::TemplateDialog, public Windows {
public:
    Controller& controller() { return *m_pDlg; }

    void setCheck(int id, int state) override { m_Buttons.setCheck(id, state); }
    int getCheck(int id) const override { return m_Buttons.getCheck(id); }

protected:
    ControllerShell(wxWindow* parent, const platform::DialogTemplate& t) : TemplateDialog(parent, t, m_Buttons.look())
    {}

    void onInitDialog() override { m_pDlg->OnInitDialog(); }
    void onCommand(int id) override { m_pDlg->OnCommand(id); }
    void onCloseBox() override { m_pDlg->OnClose(); }
    bool onEnter() override { return true; }

    std::unique_ptr<Controller> m_pDlg;
};

class ConstDlgWindow : public ControllerShell<CConstDlg, ConstDlgWindows> {
public:
    ConstDlgWindow(wxWindow* owner, const DialogStart& start, const ConstDlgMaker& maker, ConfigurationIo& io,
                   FileChooser& chooser);
    ~ConstDlgWindow() override;

    // ConstDlgWindows
    DiagramFrame& createFrame(int placeholderId) override;
    std::optional<std::string> chooseFileToOpen(const std::string& folder, const std::string& name) override;
    std::optional<std::string> chooseFileToSave(const std::string& folder, const std::string& name) override;
    int runRackSizeDialog(CConstCtrl& model, int templateId) override;
    int runBaseDriveDialog(CConstCtrl& model, int templateId) override;
    int runBaseUnitDialog(CConstCtrl& model, int pairCount) override;
    int runDiagramDialog(DiagramDialogRun run, CConstCtrl& model) override;
    void postLoadStartFile() override;
    void repaint() override;

private:
    void onKey(wxKeyEvent& e);

    FileChooser& m_Chooser;
    std::vector<ViewFrameWindow*> m_Frames;
};

// The dialog hook of a library whose dialog is `maker`'s: the dialog over nelk's
// main window, the dpi of the screen.
DialogHook wxDialogHook(std::unique_ptr<IConstDialog> (*create)(const DialogStart&));
// Runs the configuration dialog of `maker` with the system's file dialogs.
std::unique_ptr<IConstDialog> makeWxConstDialog(const DialogStart& start, ConstDlgMaker maker);

} // namespace plugin
