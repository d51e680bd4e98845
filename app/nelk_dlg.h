#pragma once
// The main dialog, resource 1024, as its controller: the model list, opening
// a model (NELK's own through the launcher, a plug-in's through its library,
// following the plug-in's switch to another model), and the status text.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/controls.h"
#include "app/dump_tool.h"
#include "app/launcher.h"
#include "app/model_table.h"
#include "app/nelk_tool_dlg.h"
#include "app/plugin_call.h"
#include "platform/core/dialog_template.h"

// What the log input uses besides the dialog; the shell or a test provides it.
struct LogInputServices {
    // The open-file dialog (filter, default extension, initial folder): the
    // chosen path, none on Cancel.
    std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)> chooseFile;
    DumpConverter& converter;
    platform::WorkerRunner& worker;
    std::function<bool()> zlibLoads; // empty: the system's libz.so.1
    // How the launcher of a trace runs and sets up its editor.
    CNELKToolDlg::ModalRunner runEditor;
    std::function<void(CConstitutionDlg&)> prepareEditor;
};

// The file dialog's filter and default extension for the log-input kinds of
// the listed models (1 dump archive, 2 system dump, 4 simple trace).
std::string logInputFilter(int logKinds);
std::string logInputDefaultExtension(int logKinds);

class CNELKDlg : public CLanguageTool {
public:
    enum : int {
        IDD = 1024,
        IDC_TITLE = 1025,
        IDC_MODEL_LIST = 1040,
        IDC_DISPLAY = 1056,
        IDC_LOG_INPUT = 1072,
        IDC_CLOSE = 1088,
        IDC_STATUS_BAND = 1104,
        IDC_PANEL = 1105,
        IDC_PANEL_LOG = 1106,
        IDC_STATUS = 1120,
    };

    struct Services {
        PluginCaller& plugins;
        EditorLauncher& launcher;
        NelkHost& app;
        platform::TimerHost& statusTimers; // timers of the status text 1120
        platform::TimerHost& dialogTimers; // timers of the dialog itself
        std::string appName;
        LogInputServices* logInput = nullptr; // none: the log input does nothing
    };

    CNELKDlg(platform::DialogSurface& surface, const TextSource& texts, CAppSettings* settings, Services services);

    static const platform::DialogTemplate& Template();

    // Texts, the model list, the log-input button; a failure shows the
    // system error and ends the dialog with 3.
    void OnInitDialog();
    void OnCommand(int id);
    void OnListDoubleClick(int id);
    void OnCloseBox();
    void OnTimer(int id); // timer 1 of the dialog: stop the blinking
    void OnStatusTimer(int id) { m_Status.OnTimer(id); }

    // Opens row (none: the list's selection); 1 the editor ran, a plug-in's
    // result, -1 the library was not found or the plug-in failed, 3 the start failed.
    int OpenSelectedModel(const ModelRow* row = nullptr);
    const ModelRow* FindModelItem(int code) const;
    // Button 1072: a dump archive, system dump or simple trace chosen until one
    // opens its model, the user cancels, or a library is missing.
    virtual void OnLogInput();

    int LogKinds() const { return m_LogKinds; }
    CBlinkStatic& Status() { return m_Status; }
    const ModelRow& Row(std::size_t i) const { return m_ModelTable[i]; }

    static constexpr platform::Rgb DIALOG_BACKGROUND{110, 111, 110};

private:
    void OnOK();
    // The trace pass of the log input; true when the log input ends.
    bool traceInput(const std::string& path, const std::string& status);

    platform::DialogSurface& m_Surface;
    std::array<ModelRow, MODEL_ROW_COUNT + 1> m_ModelTable;
    CBlinkStatic m_Status;
    int m_LogKinds = 0;
    CAppSettings* m_pSettings;
    Services m_Services;
};
