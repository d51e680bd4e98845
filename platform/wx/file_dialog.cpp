/*
 * Shows the native open and save dialogs through one shared helper that differs only by style
 * flags. It converts UTF-8 strings to wx strings and back, picks a start folder and returns the
 * chosen path, or nothing when the user cancels.
 */
#include "platform/wx/file_dialog.h"

#include <filesystem>

#include <wx/filedlg.h>
#include <wx/utils.h>

#include "platform/core/file_filter.h"

namespace platform::wx {

namespace {

std::optional<std::string> run(wxWindow* parent, long style, const std::string& title, const std::string& filter,
                               const std::string& defaultExtension, const std::string& folder,
                               const std::string& defaultName)
{
    std::error_code ec;
    // The error_code overload reports a missing or unreadable folder as false instead of throwing,
    // so an empty folder name also leads to the home folder.
    const wxString start = std::filesystem::is_directory(folder, ec) ? wxString::FromUTF8(folder) : wxGetHomeDir();
    const wxString name = wxString::FromUTF8(defaultName);
    wxFileDialog dialog(parent, wxString::FromUTF8(title), start, name, wxString::FromUTF8(fileDialogWildcard(filter)),
                        style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    std::string path = dialog.GetPath().utf8_string();
    // A name typed without an extension gets the default one, as the
    // platform's own save dialog does.
    if ((style & wxFD_SAVE) && !defaultExtension.empty() && std::filesystem::path(path).extension().empty())
        path += defaultExtension;
    return path;
}

} // namespace

std::optional<std::string> chooseFileToOpen(wxWindow* parent, const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension, const std::string& folder,
                                            const std::string& defaultName)
{
    // The default extension has no effect here, since run applies it only when saving.
    return run(parent, wxFD_OPEN | wxFD_FILE_MUST_EXIST, title, filter, defaultExtension, folder, defaultName);
}

std::optional<std::string> chooseFileToSave(wxWindow* parent, const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension, const std::string& folder,
                                            const std::string& defaultName)
{
    return run(parent, wxFD_SAVE, title, filter, defaultExtension, folder, defaultName);
}

} // namespace platform::wx
