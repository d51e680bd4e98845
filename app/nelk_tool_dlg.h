#pragma once
// The launcher of NELK's own configuration editor: builds the editor for one
// model, initialises it, runs it modally and destroys it. Never shown itself.
#include <functional>
#include <string>

#include "app/constitution_dlg.h"
#include "app/launcher.h"

class CNELKToolDlg : public EditorLauncher {
public:
    // Runs the editor modally; the dialog's end code, -1 when it cannot run.
    using ModalRunner = std::function<int(CConstitutionDlg&)>;

    // host null: the running application's message host.
    CNELKToolDlg(ModalRunner run, platform::MessageHost* host = nullptr, editor::ViewMaker makeView = {});

    void OpenModel(int modelCode, const std::string& entryText, const CUnitNameSettings& settings,
                   int language) override;

    // Opens the editor for m_Model with its default configuration.
    void OnBnClickedOk();
    // Opens the editor from the trace at m_TracePath; clears the path when the
    // trace could not be loaded.
    void OnBnClickedFileInput();

    CUnitNameSettings m_UnitNameSettings;
    int m_Language = 0;
    int m_Model = 0;
    std::string m_SerialNo; // no operation fills it
    std::string m_TracePath;

    // What the caller lends for a trace start: its OK, Cancel and file-input
    // buttons, its timer 1, and the editor's set-up before the trace is read
    // (the window-bound steps, which every start gets).
    std::function<void(bool enabled)> m_EnableButtons;
    std::function<void()> m_StartMainTimer;
    std::function<void(CConstitutionDlg&)> m_PrepareEditor;

private:
    void showSystemError();

    ModalRunner m_Run;
    platform::MessageHost* m_Host;
    editor::ViewMaker m_MakeView;
};
