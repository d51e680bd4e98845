/*
 * Starts the configuration editor either for a model code or from a trace file. OpenModel stores
 * the caller's choices in members and goes on to OnBnClickedOk, which copies them into a newly
 * built editor; OnBnClickedFileInput takes the trace path instead of a model. In both, the editor
 * lives only for the one call, runs only after Initialize has returned 0, and a standard exception
 * ends in the system error box.
 */
#include "app/nelk_tool_dlg.h"

#include <exception>

#include "model/trace_log.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {
constexpr int LANGUAGE_STEP = 1024;
} // namespace

CNELKToolDlg::CNELKToolDlg(ModalRunner run, platform::MessageHost* host, editor::ViewMaker makeView)
    : m_Run(std::move(run)), m_Host(host), m_MakeView(std::move(makeView))
{}

void CNELKToolDlg::OpenModel(int modelCode, const std::string&, const CUnitNameSettings& settings, int language)
{
    m_Model = modelCode;
    m_Language = language;
    m_UnitNameSettings = settings;
    OnBnClickedOk();
}

void CNELKToolDlg::showSystemError()
{
    // The language selects a block of ids 1024 apart: language 0 uses IDS_SYSTEM_ERROR itself,
    // language 1 that id + 1024.
    const auto id = static_cast<unsigned>(resources::IDS_SYSTEM_ERROR + LANGUAGE_STEP * m_Language);
    platform::MessageHost& host = m_Host != nullptr ? *m_Host : platform::runningHost();
    host.DoMessageBox(resources::text(id), platform::box::OK | platform::box::ICON_STOP, id);
}

void CNELKToolDlg::OnBnClickedOk()
{
    TraceLog("CNELKToolDlg::OnBnClickedOk, FUNC_IN");
    try {
        CConstitutionDlg editor(m_Host, m_MakeView);
        if (m_PrepareEditor) m_PrepareEditor(editor);
        editor.Set_Model(m_Model);
        editor.Set_Language(m_Language);
        editor.Set_BaseUnit_SN(m_SerialNo);
        editor.m_UnitNameSettings = m_UnitNameSettings;
        TraceLog("CNELKToolDlg::OnBnClickedOk, FUNC_OK, Unit:%d, SerialUnit:%s", {m_Model, m_SerialNo});
        // A result other than 0 ends the start without a box from here. An empty m_Run counts as
        // an editor that cannot run, the same as -1.
        if (editor.Initialize(0) == 0 && (!m_Run || m_Run(editor) == -1)) showSystemError();
    } catch (const std::exception&) {
        TraceLog("CNELKToolDlg::OnBnClickedOk, SYSTEM_ERR");
        showSystemError();
    }
    TraceLog("CNELKToolDlg::OnBnClickedOk, FUNC_OUT");
}

void CNELKToolDlg::OnBnClickedFileInput()
{
    TraceLog("CNELKToolDlg::OnBnClickedFileInput, FUNC_IN");
    // Remembers that the buttons were really disabled, so that they are enabled again after a
    // caught exception too.
    bool lent = false;
    try {
        CConstitutionDlg editor(m_Host, m_MakeView);
        if (m_EnableButtons) {
            m_EnableButtons(false);
            lent = true;
        }
        editor.Set_Language(m_Language);
        editor.Set_TraceFile_Path(m_TracePath);
        editor.m_UnitNameSettings = m_UnitNameSettings;
        editor.m_StartTraceTimer = m_StartMainTimer;
        if (m_PrepareEditor) m_PrepareEditor(editor);
        const int r = editor.Initialize(1);
        // Called whatever Initialize returned, and before the modal run, which would otherwise
        // hold the timer back until the editor closes.
        if (m_StartMainTimer) m_StartMainTimer();
        // 0 runs the editor, 1 ends quietly and keeps the path, any other result drops the path.
        if (r == 0) {
            if (!m_Run || m_Run(editor) == -1) showSystemError();
        } else if (r != 1) {
            m_TracePath.clear(); // the editor has shown why
        }
    } catch (const std::exception&) {
        TraceLog("CNELKToolDlg::OnBnClickedFileInput, SYSTEM_ERR");
        showSystemError();
    }
    if (lent) m_EnableButtons(true);
    TraceLog("CNELKToolDlg::OnBnClickedFileInput, FUNC_OUT");
}
