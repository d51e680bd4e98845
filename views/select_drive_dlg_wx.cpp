/*
 * Puts the window-free controller on the screen and carries input back to it. Construction
 * initialises the controller and builds the controls from its template, onInitDialog fills them,
 * and onCommand passes the choice and code over before OK. The controller decides whether OK may
 * close the window.
 */
#include "views/select_drive_dlg_wx.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace views {

namespace {

// The controller's texts exist once OnInitDialog has run.
CSelectDriveDlg& initialised(CSelectDriveDlg& dlg)
{
    // Must run while the base class argument is being evaluated, since the base constructor
    // already takes the finished template.
    dlg.OnInitDialog();
    return dlg;
}

} // namespace

SelectDriveWindow::SelectDriveWindow(wxWindow* parent, CSelectDriveDlg& dlg)
    : TemplateDialog(parent, initialised(dlg).dialogTemplate()), dlg_(dlg)
{}

void SelectDriveWindow::onInitDialog()
{
    for (int id : {1000, 1008}) setColours(id, {0, 0, 0}, {240, 240, 240});
    const auto& rows = dlg_.rows();
    // Items are added in the order of rows_, each with its index as data, so a selection can go
    // straight to OnSelChange.
    for (std::size_t i = 0; i < rows.size(); ++i)
        addItem(CSelectDriveDlg::KIND_LIST, rows[i].text, static_cast<long>(i));
    select(CSelectDriveDlg::KIND_LIST, dlg_.selectedRow());
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window(CSelectDriveDlg::CODE_FIELD)))
        edit->SetMaxLength(static_cast<unsigned long>(dlg_.codeLimit()));
    if (auto* list = dynamic_cast<wxChoice*>(window(CSelectDriveDlg::KIND_LIST)))
        list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            // The controller sets the new limit first, then the field takes it over. Going from
            // KVD to KVB lowers it from 15 to 8; a longer code already typed is refused on OK.
            dlg_.OnSelChange(selection(CSelectDriveDlg::KIND_LIST));
            if (auto* edit = dynamic_cast<wxTextCtrl*>(window(CSelectDriveDlg::CODE_FIELD)))
                edit->SetMaxLength(static_cast<unsigned long>(dlg_.codeLimit()));
        });
}

void SelectDriveWindow::onCommand(int id)
{
    if (id == 2) {
        dlg_.OnBnClickedCancel([this] { endDialog(2); });
        return;
    }
    if (id != 1) {
        TemplateDialog::onCommand(id);
        return;
    }
    // The controller holds its own copies, so the choice and text are read again here; otherwise
    // OK would check the code as it was when the dialog opened.
    dlg_.OnSelChange(selection(CSelectDriveDlg::KIND_LIST));
    dlg_.m_AUT_EDTInputUnitNum = text(CSelectDriveDlg::CODE_FIELD);
    if (dlg_.OnBnClickedOk()) endDialog(1);
}

// The close box is the Cancel button.
void SelectDriveWindow::onCloseBox()
{
    onCommand(2);
}

int runSelectDrive(wxWindow* parent, CSelectDriveDlg& dlg)
{
    SelectDriveWindow window(parent, dlg);
    return window.runModal();
}

} // namespace views
