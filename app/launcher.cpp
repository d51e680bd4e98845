#include "app/launcher.h"

#include "model/trace_log.h"

namespace {

class PendingEditorLauncher : public EditorLauncher {
public:
    void OpenModel(int, const std::string&, const CUnitNameSettings&, int) override
    {
        TraceLog("CNELKToolDlg::OnBnClickedOk, FUNC_IN");
        TraceLog("CNELKToolDlg::OnBnClickedOk, FUNC_OUT");
    }
};

} // namespace

std::unique_ptr<EditorLauncher> makeEditorLauncher()
{
    return std::make_unique<PendingEditorLauncher>();
}
