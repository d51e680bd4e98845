#pragma once
// The drive-kind dialog on the screen, over its window-free controller.
#include "platform/wx/template_dialog.h"
#include "views/select_drive_dlg.h"

namespace views {

class SelectDriveWindow : public platform::wx::TemplateDialog {
public:
    SelectDriveWindow(wxWindow* parent, CSelectDriveDlg& dlg);

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    void onCloseBox() override;

private:
    CSelectDriveDlg& dlg_;
};

// Runs the dialog of a cell modally over parent: 1 OK, 2 Cancel.
int runSelectDrive(wxWindow* parent, CSelectDriveDlg& dlg);

} // namespace views
