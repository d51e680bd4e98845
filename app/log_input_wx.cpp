#include "app/log_input_wx.h"

#include "platform/wx/file_dialog.h"

WxLogInput::WxLogInput()
    : m_Services{[](const std::string& filter, const std::string& extension, const std::string& folder) {
                     return platform::wx::chooseFileToOpen(nullptr, filter, extension, folder);
                 },
                 linkedDumpConverter(),
                 m_Worker,
                 {},
                 // The editor's window is not there yet: a trace's editor ends as if cancelled.
                 [](CConstitutionDlg&) { return platform::button::Cancel; },
                 {}}
{}
