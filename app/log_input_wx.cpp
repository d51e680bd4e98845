#include "app/log_input_wx.h"

#include "app/editor_windows.h"
#include "app/texts.h"
#include "platform/wx/file_dialog.h"

WxLogInput::WxLogInput()
    : m_Services{[](const std::string& filter, const std::string& extension, const std::string& folder) {
                     return platform::wx::chooseFileToOpen(nullptr, openFileTitle(), filter, extension, folder);
                 },
                 linkedDumpConverter(),
                 m_Worker,
                 {},
                 // A trace opens the editor in its window, its rack dialog on the screen.
                 runEditorWindow,
                 prepareEditorWindow}
{}
