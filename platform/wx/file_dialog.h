#pragma once
// Open and save file dialogs, titled by their callers in their language. The
// initial folder is used when it is a folder, else the user's home folder; a
// name given is proposed (selected when it is a file of that folder). The
// save dialog does not ask about overwriting: the commands ask that themselves.
#include <optional>
#include <string>

class wxWindow;

namespace platform::wx {

std::optional<std::string> chooseFileToOpen(wxWindow* parent, const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension, const std::string& folder,
                                            const std::string& defaultName = "");
std::optional<std::string> chooseFileToSave(wxWindow* parent, const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension, const std::string& folder,
                                            const std::string& defaultName);

} // namespace platform::wx
