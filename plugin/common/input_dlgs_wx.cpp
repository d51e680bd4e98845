/*
 * Hosts the dialog controllers in wxWidgets windows and runs them modally. Each window is itself
 * the DialogSurface its controller works on: ControllerWindow holds the controller as a member,
 * fills the controls through it in onInitDialog and asks it in onCommand whether OK may end the
 * dialog. The derived windows add list events, edit limits and their own cancel handling. The run
 * functions build a window on the stack and return what runModal gives.
 */
#include "plugin/common/input_dlgs_wx.h"

#include "plugin/common/const_dlg.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/input_dlgs.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <utility>

namespace plugin {

namespace {

// The manners every input dialog shares: its background, Enter and Escape do
// nothing, OK ends only when the controller agrees.
class InputDlgWindow : private ButtonHolder, public platform::wx::TemplateDialog {
public:
    // ButtonHolder is the first base so that it is constructed before TemplateDialog, whose
    // constructor already takes the look of the buttons.
    InputDlgWindow(wxWindow* parent, const platform::DialogTemplate& t) : TemplateDialog(parent, t, m_Buttons.look())
    {
        setBackground(CConstDlg::BACKGROUND);
    }

protected:
    bool onEnter() override { return true; }
    void limitEdit(int id, int characters, bool digits)
    {
        // A missing control, or one that isn't a text field, gives null and is left alone.
        // SetValidator clones its argument, so the temporary is enough.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window(id))) {
            edit->SetMaxLength(characters);
            if (digits) edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
        }
    }
    void onChoice(int id, std::function<void()> handler)
    {
        // The handler is copied into the lambda and so lives as long as the binding. wxChoice
        // sends this event for the user's choices, not for selections set by code.
        if (wxWindow* w = window(id)) w->Bind(wxEVT_CHOICE, [handler](wxCommandEvent&) { handler(); });
    }
};

// An input dialog over its controller: OK ends when the controller agrees.
template <class Dlg>
class ControllerWindow : public InputDlgWindow {
public:
    // m_Dlg is constructed after the base window, so *this can already serve as its surface; the
    // extra arguments follow the model in the controller's own order.
    template <class... Args>
    ControllerWindow(wxWindow* parent, const platform::DialogTemplate& t, CConstCtrl& model, Args&&... args)
        : InputDlgWindow(parent, t), m_Dlg(*this, model, std::forward<Args>(args)...)
    {}

protected:
    void onInitDialog() override { m_Dlg.OnInitDialog(); }
    void onCommand(int id) override
    {
        if (id == IDOK && m_Dlg.OnOK()) endDialog(IDOK);
        // Cancel takes the same virtual path as the close box, so an override of onCloseBox covers
        // both.
        if (id == IDCANCEL) onCloseBox();
    }

    Dlg m_Dlg;
};

class BaseUnitDlgWindow : public ControllerWindow<CBaseUnitDlg> {
public:
    BaseUnitDlgWindow(wxWindow* parent, CConstCtrl& model, int pairCount)
        : ControllerWindow(parent, baseUnitDlgTemplate(), model, pairCount)
    {
        onChoice(CBaseUnitDlg::PAIR_LIST, [this] { m_Dlg.OnPairCountChange(); });
    }
};

class RackSizeDlgWindow : public ControllerWindow<CRackSizeDlg> {
public:
    RackSizeDlgWindow(wxWindow* parent, CConstCtrl& model, int templateId)
        : ControllerWindow(parent, rackSizeDlgTemplate(templateId), model, templateId)
    {
        // Two digits still allow values up to 99; the height limit itself is checked in
        // CRackSizeDlg::OnOK.
        for (int i = 0; i < m_Dlg.rows(); ++i) limitEdit(CRackSizeDlg::fieldId(i), 2, true);
    }

protected:
    // No key filter of its own: Enter is OK and Escape Cancel, which asks first.
    bool onEnter() override
    {
        onCommand(IDOK);
        return true;
    }
    void onEscape() override { onCloseBox(); }
    void onCloseBox() override
    {
        if (m_Dlg.OnCancel()) endDialog(IDCANCEL);
    }
};

class UnitSelectDlgWindow : public ControllerWindow<CUnitSelectDlg> {
public:
    UnitSelectDlgWindow(wxWindow* parent, CConstCtrl& model, Place& place, CConstData* unit)
        : ControllerWindow(parent, unitSelectDlgTemplate(), model, place, unit)
    {
        limitEdit(CUnitSelectDlg::CODE, CUnitSelectDlg::CODE_LIMIT, false);
        onChoice(CUnitSelectDlg::PAIR_LIST, [this] { m_Dlg.OnPairChange(); });
    }

protected:
    void onInitDialog() override
    {
        // Must come first, because it decides whether the code field is shown; the text is
        // selected only if it is.
        m_Dlg.OnInitDialog();
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window(CUnitSelectDlg::CODE)); edit && edit->IsShown())
            edit->SelectAll();
    }
};

} // namespace

int runBaseDriveDialog(wxWindow* parent, CConstCtrl& model, int templateId)
{
    // The same id picks the template and goes to the controller.
    ControllerWindow<CBaseDriveDlg> dlg(parent, baseDriveDlgTemplate(templateId), model, templateId);
    return dlg.runModal();
}

int runBaseUnitDialog(wxWindow* parent, CConstCtrl& model, int pairCount)
{
    BaseUnitDlgWindow dlg(parent, model, pairCount);
    return dlg.runModal();
}

int runRackSizeDialog(wxWindow* parent, CConstCtrl& model, int templateId)
{
    RackSizeDlgWindow dlg(parent, model, templateId);
    return dlg.runModal();
}

int runUnitSelectDialog(wxWindow* parent, CConstCtrl& model, Place& place, CConstData* unit)
{
    // The controller keeps references to the model and place and a pointer to the unit; they need
    // to last only until runModal returns.
    UnitSelectDlgWindow dlg(parent, model, place, unit);
    return dlg.runModal();
}

} // namespace plugin
