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

class ConstDlgWindow : private ButtonHolder, public platform::wx::TemplateDialog, public ConstDlgWindows {
public:
    ConstDlgWindow(wxWindow* owner, const DialogStart& start, const ConstDlgMaker& maker, ConfigurationIo& io,
                   FileChooser& chooser);
    ~ConstDlgWindow() override;

    CConstDlg& controller() { return *m_pDlg; }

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
    void setCheck(int id, int state) override;
    int getCheck(int id) const override;

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    void onCloseBox() override;
    bool onEnter() override { return true; }

private:
    void onKey(wxKeyEvent& e);

    FileChooser& m_Chooser;
    std::unique_ptr<CConstDlg> m_pDlg;
    std::vector<ViewFrameWindow*> m_Frames;
};

// The dialog hook of a library whose dialog is `maker`'s: the dialog over nelk's
// main window, the dpi of the screen.
DialogHook wxDialogHook(std::unique_ptr<IConstDialog> (*create)(const DialogStart&));
// Runs the configuration dialog of `maker` with the system's file dialogs.
std::unique_ptr<IConstDialog> makeWxConstDialog(const DialogStart& start, ConstDlgMaker maker);

} // namespace plugin
