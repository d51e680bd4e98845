#pragma once
// The log input's services over wx: the open-file dialog without parent, the
// worker run with the main window disabled, the converter nelk links, and
// the editor in its window for a trace.
#include "app/nelk_dlg.h"
#include "platform/wx/worker_run.h"

class WxLogInput {
public:
    WxLogInput();
    WxLogInput(const WxLogInput&) = delete;
    WxLogInput& operator=(const WxLogInput&) = delete;

    LogInputServices& services() { return m_Services; }

private:
    platform::wx::WxWorkerRunner m_Worker;
    LogInputServices m_Services;
};
