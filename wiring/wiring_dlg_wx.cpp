/*
 * Joins a dialog controller to its window on the screen. The constructor picks the controller and
 * hands it the settings; onInitDialog then lets it choose a view, lays a canvas panel in the
 * view's place and connects the two by callbacks, while button commands go back to the controller.
 * The window owns the controller and the controller owns the view, but the panel's callbacks hold
 * a bare pointer to that view, so the order of destruction matters.
 */
#include "wiring/wiring_dlg_wx.h"

#include <algorithm>

#include "model/model_catalogue.h"
#include "platform/core/message_host.h"
#include "wiring/wiring_qz.h"
#include "wiring/wiring_views.h"

namespace wiring {

namespace {

// The form each figure scrolls over, in dialog units: the ten-rack forms
// and the narrow ones of two and three racks.
platform::Size formOf(const std::string& viewClass, int rackCount)
{
    if (viewClass == "CWiringXSDlg" || viewClass == "CWiringSDlg") return {525, 350};
    if (rackCount == 2) return {}; // the two-rack PARVO and SORNA figures have no scroll bars
    return {1749, 344};
}

platform::wx::ButtonLook buttonLook(int language)
{
    platform::wx::ButtonLook look;
    const platform::FontSpec font{language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
    // The font is captured by value because the paint function outlives this call.
    look.paint = [font](platform::Canvas& c, platform::Rect r, const std::string& label, bool down, bool focused) {
        drawDialogButton(c, r, label, down, focused, font);
    };
    return look;
}

} // namespace

WiringDialogWindow::WiringDialogWindow(wxWindow* parent, bool eightPath, model::CConstCtrl_Base* model, int modelCode,
                                       int language, const CUnitNameSettings& settings, int dkb,
                                       platform::MessageHost* messages)
    : TemplateDialog(parent, eightPath ? CWiring8PathDlg::Template() : CWiringDlg::Template(), buttonLook(language))
{
    CWiringDlgBase::Services services{messages != nullptr ? *messages : platform::runningHost(), makeWiringView,
                                      [this] { Refresh(); }};
    if (eightPath) {
        auto dlg = std::make_unique<CWiring8PathDlg>(*this, services);
        // This setter belongs to the eight-path class alone, so it is called before the pointer
        // moves into the base-typed member.
        dlg->Set_ONOFF_DKB(dkb);
        m_Controller = std::move(dlg);
    } else {
        m_Controller = std::make_unique<CWiringDlg>(*this, services);
    }
    m_Controller->SetLanguage(language);
    m_Controller->Set_Model(modelCode);
    m_Controller->m_cls_ConstCtrl = model;
    m_Controller->m_UnitNameSettings = settings;
    // Skip leaves the window's own painting to run; the controller just notes a pending repaint.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
        e.Skip();
        m_Controller->OnPaint();
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_F5) m_Controller->PreTranslateKey(116);
        e.Skip();
    });
}

WiringDialogWindow::~WiringDialogWindow()
{
    // The canvas is a child window: it goes with the dialog, the view with the controller.
    if (m_Figure != nullptr) {
        // Members die before the base class removes child windows, so the view is gone while the
        // panel still stands; without callbacks a late paint or click cannot reach it.
        m_Figure->onPaint = nullptr;
        m_Figure->onLeftDown = nullptr;
    }
}

void WiringDialogWindow::showCheckBoxes()
{
    for (int id : {CWiringDlgBase::IDC_UNITID, CWiringDlgBase::IDC_SERIAL})
        if (auto* b = dynamic_cast<platform::wx::PaintedButton*>(window(id)))
            b->setLatched(m_Controller->IsChecked(id));
}

void WiringDialogWindow::onInitDialog()
{
    // Has to come first, since the controller holds the view asked for below; with no view the
    // dialog stays without a figure panel.
    m_Controller->OnInitDialog();
    showCheckBoxes();
    WiringView* view = m_Controller->View();
    if (view == nullptr) return;
    const platform::Rect place = rect(CWiringDlgBase::IDC_VIEW);
    m_Figure = new platform::wx::CanvasPanel(this, wxID_ANY, wxPoint(place.x, place.y), wxSize(place.w, place.h));
    m_Figure->SetBackgroundColour(wxColour(FACE_COLOUR.r, FACE_COLOUR.g, FACE_COLOUR.b));
    view->invalidate = [this](bool erase) { m_Figure->Refresh(erase); };
    m_Figure->onPaint = [view](platform::Canvas& c) { view->OnDraw(c); };
    m_Figure->onLeftDown = [view](platform::Point p) { view->OnLButtonDown(p); };
    // Build the figure once so that its extent is known.
    platform::MeasuringCanvas measure;
    // In the CWiringQZDlg figures the first draw lays out the cells and Extent reads them; asked
    // earlier, it would return a height of 5.
    view->OnDraw(measure);
    const platform::Size form =
        platform::dluToPixels(formOf(m_Controller->ViewClass(), m_Controller->RackCount()), baseUnits());
    const platform::Size figure = view->Extent();
    // A zero form marks a figure without scroll bars. Otherwise the larger size counts in each
    // direction: a form 1800 pixels wide under a figure of 1900 gives 1900.
    if (form.w == 0)
        m_Figure->setDocumentSize({});
    else
        m_Figure->setDocumentSize({std::max(form.w, figure.w), std::max(form.h, figure.h)});
    // Rack 0 stands at the foot of the form: start scrolled to the left.
    m_Figure->Scroll(0, 0);
}

void WiringDialogWindow::onCommand(int id)
{
    m_Controller->OnCommand(id);
    // The buttons are latched from the controller's state, so this follows the command that
    // changes it.
    if (id == CWiringDlgBase::IDC_UNITID || id == CWiringDlgBase::IDC_SERIAL) showCheckBoxes();
}

int RunCableFigure(wxWindow* parent, model::CConstCtrl_Base* model, int modelCode, int language,
                   const CUnitNameSettings& settings, int dkb)
{
    const bool eightPath = model::isEightPath(modelCode);
    WiringDialogWindow dlg(parent, eightPath, model, modelCode, language, settings, dkb);
    return dlg.runModal();
}

} // namespace wiring
