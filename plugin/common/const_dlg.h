// The configuration dialog without windows: it owns the model of the current
// variant, starts it from defaults, a configuration file or a dump, and runs
// the commands. Its shell (const_dlg_wx.*) owns the windows; the dialogs it
// opens, the file chooser and the configuration file come in as interfaces.
#pragma once

#include "platform/core/dialog_surface.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/controls.h"
#include "plugin/common/views.h"

#include <memory>
#include <optional>
#include <string>

class CAppSettings;

namespace plugin {

class CDumpAnalyze;

// Runs a figure dialog (wiring or LAN) modally over the model; -1 failed.
using DiagramDialogRun = int (*)(CConstCtrl& model, void* owner);

// A row of a dialog's model table; the table ends with a row without a model.
struct ModelTableRow {
    int modelCode;
    std::unique_ptr<CConstCtrl> (*createModel)();
    DiagramDialogRun wiringDialog;
    DiagramDialogRun lanDialog;
    std::unique_ptr<CDumpAnalyze> (*createAnalyzer)();
};

// A child frame over a placeholder; it owns the view windows made in it.
class DiagramFrame : public IViewFrame {
public:
    // Destroys the window of a view made in this frame.
    virtual void destroyView(const void* view) = 0;
    virtual void recalcLayout() = 0;
};

// The configuration file and the dump analysis as the dialog calls them.
class ConfigurationIo {
public:
    virtual ~ConfigurationIo() = default;
    // Reads a file into the model: 0 loaded, -1 refused (the code in the
    // model), 1 another variant of this library, 2 the other library, 3 no
    // plug-in model, -2 failed; fileModelCode is the file's model code.
    virtual int readFile(CConstCtrl& model, const std::string& path, int& fileModelCode) = 0;
    // 0 written; else failed, the old file kept.
    virtual int writeFile(CConstCtrl& model, const std::string& path) = 0;
    // Reads "nelktemp" and deletes it: 0 read, -1 refused (already shown).
    virtual int analyze(CDumpAnalyze& analyzer, CConstCtrl& model) = 0;
};

// What the dialog needs of the windows around it.
class ConstDlgWindows {
public:
    virtual ~ConstDlgWindows() = default;
    virtual DiagramFrame& createFrame(int placeholderId) = 0;
    virtual std::optional<std::string> chooseFileToOpen(const std::string& folder, const std::string& name) = 0;
    virtual std::optional<std::string> chooseFileToSave(const std::string& folder, const std::string& name) = 0;
    // The input dialogs over the model; the button they ended with.
    virtual int runRackSizeDialog(CConstCtrl& model, int templateId) = 0;
    virtual int runBaseDriveDialog(CConstCtrl& model, int templateId) = 0;
    virtual int runBaseUnitDialog(CConstCtrl& model, int pairCount) = 0;
    virtual int runDiagramDialog(DiagramDialogRun run, CConstCtrl& model) = 0;
    // A deferred OnLoadStartFile that the dialog cancels when it goes.
    virtual void postLoadStartFile() = 0;
    virtual void repaint() = 0;
    virtual void setCheck(int id, int state) = 0;
    virtual int getCheck(int id) const = 0;
};

// Control ids of template 4096.
namespace cid {
inline constexpr int VERSION_LABEL = 4113, VERSION = 4114;
inline constexpr int LOAD = 4115, SAVE = 4116, BASE = 4117, RESET = 4118, CREATE = 4119, CLOSE = 4120;
inline constexpr int LOGI_AREA = 4160, LOGI_TITLE = 4161, LOGI_STRIP = 4162, LOGI_FRAME = 4163, NOTE = 4176;
inline constexpr int LOGI_EDIT = 4193;
inline constexpr int PHYS_AREA = 4256, PHYS_TITLE = 4257, PHYS_STRIP = 4258, PHYS_FRAME = 4259, PHYS_EDIT = 4260;
inline constexpr int WIRING = 4261, RACK_ADD = 4262, RACK_DEL = 4263, SINGLE = 4264, DUAL = 4265;
inline constexpr int HDD_OFF = 4266, HDD_ON = 4267, DKB_OFF = 4268, DKB_ON = 4269, RACK_SIZE = 4270;
inline constexpr int PAIR_2CTL = 4271, LAN = 4272, SVP = 4273;
} // namespace cid

// Keys as the dialog's key filter sees them.
enum class DialogKey { escape, enter, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, other };
enum class KeyRoute { pass, swallow, repaintAndPass, toLogical, toPhysical };

class CConstDlg : public IModelHost {
public:
    static constexpr platform::Rgb BACKGROUND{0x6E, 0x6F, 0x6E};

    CConstDlg(platform::DialogSurface& surface, ConstDlgWindows& windows, ConfigurationIo& io);
    ~CConstDlg() override;
    CConstDlg(const CConstDlg&) = delete;
    CConstDlg& operator=(const CConstDlg&) = delete;

    // Virtual operations, in their order.
    virtual void UpdateModelControls();
    virtual const ModelTableRow* GetModelTable() const { return nullptr; }
    void UpdateOptionButtons() override;
    void repaintIfColoursDiffer() override;
    void enableCreate() override;

    // Captions, model, views and the start; a failed start ends the dialog
    // (3, or 4 for a refused dump) before it is shown.
    virtual void OnInitDialog();

    std::unique_ptr<CConstCtrl> CreateConstCtrl(int modelCode);
    void CreateViews(CConstCtrl& model);
    int InitialSetup();
    int SwitchModel(int modelCode, const std::string& path);

    void OnCommand(int id);
    void OnLoad();
    void OnSave();
    void OnBase();
    void OnReset();
    void OnEditLogical();
    void OnEditPhysical();
    void OnWiring();
    void OnLan();
    void OnPair2Ctl();
    void OnSingleSvp();
    void OnCloseButton();
    void OnClose();
    void OnShowWindow();
    void OnLoadStartFile();
    static KeyRoute PreTranslateKey(DialogKey key);

    // The area colour of a control (by the edit mode), or none.
    std::optional<platform::Rgb> areaColour(int id) const;
    // The proposed name of Save.
    std::string defaultSaveName() const;

    platform::DialogSurface& m_Surface;
    ConstDlgWindows& m_Windows;
    ConfigurationIo& m_Io;
    CLanguageTool m_Language;
    DiagramFrame* m_pLogiFrame = nullptr;
    DiagramFrame* m_pPhysiFrame = nullptr;
    std::unique_ptr<CConstCtrl> m_pConstCtrl;
    int m_nModelCode = 0;
    CAppSettings* m_pSettings = nullptr;
    platform::Rgb m_colorNormal{0x82, 0x83, 0x82};
    platform::Rgb m_colorEdit{0x64, 0x96, 0x64};
    std::string m_strFilePath;
    int m_nEndCode = 0; // what the dialog ended with; 0 while it runs

protected:
    void endDialog(int code);
    void applyAreaColours();
    const ModelTableRow* findRow(int modelCode) const;
    void destroyViews(CConstCtrl& model);
    void editMode(int mode, int question);
    void runDiagram(bool lan);
};

} // namespace plugin
