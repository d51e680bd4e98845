#include "app/launcher.h"

#include "app/nelk_tool_dlg.h"
#include "platform/core/message_host.h"

std::unique_ptr<EditorLauncher> makeEditorLauncher()
{
    // The editor's window is not there yet: the editor is built and set up,
    // then ends as if cancelled.
    return std::make_unique<CNELKToolDlg>([](CConstitutionDlg&) { return platform::button::Cancel; });
}
