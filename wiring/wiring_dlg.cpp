/*
 * Runs the two wiring dialogs, one for up to four cable paths and one for eight, around a figure
 * view and the cable counts of the model. OnInitDialog has to come first: it lets the derived
 * class choose caption and view class, builds the view, arranges the controls and fills in the
 * counts. After that OnCommand turns button presses into a line mode or display switches and
 * passes them to the view. A box clicked in the figure comes back through SetSelectCable, which
 * updates the counts of the selection. The helpers at the top map a model code to its figure
 * class, caption texts and path count.
 */
#include "wiring/wiring_dlg.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace wiring {

namespace {

// Distance from a Japanese text id to the English one; it is added when the language is 1.
constexpr unsigned LANGUAGE_STEP = 1024;

using model::FigureClass;

struct Figure {
    const char* name;
    int racks; // the rack count it is drawn at; 0 the large models' counts
};

// By model::FigureClass.
constexpr Figure FIGURES[] = {
    {"CWiringXSDlg", 2},        {"CWiringSDlg", 3},         {"CWiringPARVOS_S0Dlg", 2}, {"CWiringPARVOS_S1Dlg", 2},
    {"CWiringSORNAS_S2Dlg", 2}, {"CWiringSORNAS_S1Dlg", 2}, {"CWiringSORNAS_S0Dlg", 2}, {"CWiringSORNAS_XSDlg", 2},
    {"CWiringMH10Dlg", 0},      {"CWiringPARVOM_M2Dlg", 0}, {"CWiringPARVOM_M3Dlg", 0}, {"CWiringSORNAM_M3Dlg", 0},
    {"CWiringQZDlg", 0},
};
// figureOf indexes the table unchecked, so a figure class added without a row has to stop the
// build. This compares the count only: the rows must also keep the order of the enum, and Qz must
// stay its last value.
static_assert(std::size(FIGURES) == static_cast<std::size_t>(FigureClass::Qz) + 1);

const Figure& figureOf(FigureClass f)
{
    return FIGURES[static_cast<std::size_t>(f)];
}

} // namespace

// Takes the model's own figure if it is drawn at this rack count, else a stand-by for that size. A
// model with figure S gets CWiringXSDlg at 2 racks, CWiringSDlg at 3 and CWiringQZDlg at 10. An
// unknown code is treated as Qz. An empty name means that there is no figure, and OnInitDialog
// then builds no view.
std::string viewClassFor(int rackCount, int code)
{
    const model::ModelEntry* entry = model::findModel(code);
    const FigureClass own = entry ? entry->figure : FigureClass::Qz;
    const int ownRacks = figureOf(own).racks;
    if (rackCount == 2) return figureOf(ownRacks == 2 ? own : FigureClass::Xs).name;
    if (rackCount == 3) return own == FigureClass::S ? figureOf(own).name : "";
    if (rackCount >= 4 && rackCount <= 9) return "";
    // Reached with 10 racks or more, but also with 0 or 1, so a dialog without a model, which
    // passes 0, still gets a large figure.
    return figureOf(ownRacks == 0 ? own : FigureClass::Qz).name;
}

// Text ids to append to the caption, in table order. Zero entries are unused places and are left
// out; an unknown code gets the single text 6067.
std::vector<unsigned> captionSuffixes(int code)
{
    const model::ModelEntry* entry = model::findModel(code);
    if (!entry) return {6067};
    std::vector<unsigned> ids;
    for (int id : entry->figureCaption)
        if (id != 0) ids.push_back(static_cast<unsigned>(id));
    return ids;
}

int shownPathCount(int code)
{
    // The four-path dialog shows at most four.
    return std::min(model::pathCountOf(code), 4);
}

void drawDialogButton(platform::Canvas& c, platform::Rect r, const std::string& label, bool down, bool focused,
                      const platform::FontSpec& font)
{
    constexpr platform::Rgb face{240, 240, 240}, downFace{218, 218, 218}, light{255, 255, 255}, shadow{150, 150, 150},
        frame{100, 100, 100};
    c.fillRect(r, down ? downFace : face);
    // Without a brush the rectangle draws only its outline and leaves the face just filled.
    c.setNoBrush();
    c.setPen(frame);
    c.drawRectangle(r);
    // The bevel lies one pixel inside the frame: with x = 0 and w = 50 its lines run from 1 to 48.
    const int left = r.x + 1, top = r.y + 1, right = r.x + r.w - 2, bottom = r.y + r.h - 2;
    if (down) {
        // Sunken: a double shadow along the top and left.
        c.setPen(shadow, 2);
        c.drawLine({left + 1, bottom}, {left + 1, top + 1});
        c.drawLine({left + 1, top + 1}, {right, top + 1});
    } else {
        c.setPen(light);
        c.drawLine({left, bottom}, {left, top});
        c.drawLine({left, top}, {right, top});
        c.setPen(shadow);
        c.drawLine({right, top}, {right, bottom});
        c.drawLine({right, bottom}, {left, bottom});
    }
    constexpr int margin = 6, smallest = 60;
    platform::FontSpec f = font;
    // Shrinks the label by half a point at a time until it fits the width less the margin, or the
    // size is down to 6 points. From 9 points that is at most six steps; a label still too wide is
    // drawn as it is. The font set last stays on the canvas and is the one the label is drawn
    // with.
    for (;;) {
        c.setFont(f);
        if (c.textExtent(label).w <= r.w - margin || f.tenthsOfPoint <= smallest) break;
        f.tenthsOfPoint -= 5;
    }
    c.setTextColour({0, 0, 0});
    // The label of a pressed button moves one pixel right and down with the sunken face.
    c.drawTextCentred(label, down ? platform::Rect{r.x + 1, r.y + 1, r.w, r.h} : r);
    if (focused) c.drawFocusRect({r.x + 3, r.y + 3, r.w - 6, r.h - 6});
}

} // namespace wiring

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
namespace ctl = platform::ctl;

// Control ids by path number. The ids of paths 4 to 7 don't follow on from those of 0 to 3, so go
// through these two lists, which must keep the same order, rather than compute an id.
constexpr std::array<int, 8> PATH_COUNTS = {1006, 1008, 1010, 1012, 1044, 1045, 1046, 1047};
constexpr std::array<int, 8> PATH_BUTTONS = {1004, 1007, 1009, 1011, 1034, 1036, 1038, 1040};

// The controls both templates share; y of the two button rows and of the
// Standard button as given.
std::vector<ControlTemplate> sharedControls(int routeY, int pathY, int standardY)
{
    // The texts below are empty because captions and counts are set at run time, the captions in
    // the current language.
    const unsigned c = ctl::CENTRE;
    const unsigned b = ctl::TAB_STOP;
    return {
        {1017, ControlKind::text, {6, 6, 528, 372}, ctl::LEFT, ""},
        {-1, ControlKind::groupBox, {6, 378, 484, 48}, 0, ""},
        {1001, ControlKind::button, {9, standardY, 42, 12}, b, ""},
        {1002, ControlKind::button, {53, routeY, 38, 12}, b, ""},
        {1000, ControlKind::text, {92, routeY, 18, 12}, c, ""},
        {1003, ControlKind::button, {112, routeY, 38, 12}, b, ""},
        {1005, ControlKind::text, {151, routeY, 18, 12}, c, ""},
        {1004, ControlKind::button, {53, pathY, 38, 12}, b, ""},
        {1006, ControlKind::text, {92, pathY, 18, 12}, c, ""},
        {1007, ControlKind::button, {112, pathY, 38, 12}, b, ""},
        {1008, ControlKind::text, {151, pathY, 18, 12}, c, ""},
        {1009, ControlKind::button, {170, pathY, 38, 12}, b, ""},
        {1010, ControlKind::text, {209, pathY, 18, 12}, c, ""},
        {1011, ControlKind::button, {228, pathY, 38, 12}, b, ""},
        {1012, ControlKind::text, {267, pathY, 18, 12}, c, ""},
        {1018, ControlKind::text, {306, 390, 27, 12}, c, ""},
        {1019, ControlKind::text, {306, 408, 27, 12}, c, ""},
        {1020, ControlKind::text, {342, 390, 38, 12}, c, ""},
        {1014, ControlKind::text, {381, 390, 24, 12}, c, ""},
        {1013, ControlKind::button, {342, 408, 38, 12}, b, ""},
        {1015, ControlKind::text, {381, 408, 24, 12}, c, ""},
        {1021, ControlKind::text, {407, 390, 51, 12}, c, ""},
        {1022, ControlKind::text, {460, 390, 24, 12}, c, ""},
        {1016, ControlKind::button, {407, 408, 51, 12}, b, ""},
        {1023, ControlKind::text, {460, 408, 24, 12}, c, ""},
        // The two check boxes are drawn as push buttons.
        {1025, ControlKind::button, {498, 384, 38, 12}, b, ""},
        {1026, ControlKind::button, {498, 399, 38, 12}, b, ""},
        {1024, ControlKind::button, {498, 414, 38, 12}, b, ""},
    };
}

// Both dialogs have this same size. The lowest shared control ends at 414 + 12 = 426, so little
// room is left below the button rows within the 432.
platform::DialogTemplate wiringTemplate(int id, std::vector<ControlTemplate> controls)
{
    return {id, {547, 432},         platform::dlg::CAPTION | platform::dlg::SYS_MENU, {"MS PGothic", 90, 0, false},
            "", std::move(controls)};
}

// Shifts from the current place, so a second call for the same control moves it further. The
// callers therefore have to run once per dialog.
void moveDown(platform::DialogSurface& s, int id, int pixels)
{
    platform::Rect r = s.rect(id);
    r.y += pixels;
    s.setRect(id, r);
}

} // namespace

// The path count bounds the loops over PATH_BUTTONS and PATH_COUNTS, so it must not exceed 8. The
// class name becomes the prefix of the trace lines.
CWiringDlgBase::CWiringDlgBase(platform::DialogSurface& surface, Services services, int paths, const char* className)
    : m_Surface(surface), m_Services(std::move(services)), m_Paths(paths), m_ClassName(className)
{}

CWiringDlgBase::~CWiringDlgBase() = default;

std::string CWiringDlgBase::Text(unsigned id) const
{
    return std::string(resources::text(id + (m_Language == 1 ? wiring::LANGUAGE_STEP : 0)));
}

platform::FontSpec CWiringDlgBase::Font() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
}

void CWiringDlgBase::Trace(const char* operation, const char* what) const
{
    TraceLog(std::string(m_ClassName) + "::" + operation + ", " + what);
}

// Reports only: it neither throws nor closes the dialog, so each caller decides whether to go on.
// The trace line is written before the message box opens.
void CWiringDlgBase::SystemError(const char* operation)
{
    Trace(operation, "SYSTEM_ERR");
    const unsigned id = resources::IDS_SYSTEM_ERROR + (m_Language == 1 ? wiring::LANGUAGE_STEP : 0);
    m_Services.messages.DoMessageBox(resources::text(id), platform::box::ICON_STOP | platform::box::OK, id);
}

// Clusters selects the other pair of route captions. Path captions lie in two runs of ids: paths 0
// to 3 use 6071 to 6074, paths 4 to 7 use 6127 to 6130, so path 5 gives 6127 + 5 - 4 = 6128.
void CWiringDlgBase::SetButtonTexts(bool clusters)
{
    platform::DialogSurface& s = m_Surface;
    s.setText(IDC_STANDARD, Text(6068));
    s.setText(IDC_BTN_ROUTE0, Text(clusters ? 6092 : 6069));
    s.setText(IDC_BTN_ROUTE1, Text(clusters ? 6093 : 6070));
    for (int p = 0; p < m_Paths; ++p)
        s.setText(PATH_BUTTONS[static_cast<std::size_t>(p)],
                  Text(static_cast<unsigned>(p < 4 ? 6071 + p : 6127 + p - 4)));
    s.setText(IDC_BTN_ALLPATH, Text(6077));
    s.setText(IDC_BTN_RACK, Text(6078));
    s.setText(IDC_UNITID, Text(6083));
    s.setText(IDC_SERIAL, Text(6082));
    s.setText(IDC_END, Text(6079));
}

void CWiringDlgBase::OnInitDialog()
{
    Trace("OnInitDialog", "FUNC_IN");
    platform::DialogSurface& s = m_Surface;
    try {
        std::string viewClass;
        // The eight-path dialog refuses a model that isn't an eight-path one; the dialog then
        // closes before any view exists.
        if (!ChooseView(viewClass)) {
            SystemError("OnInitDialog");
            s.endDialog(platform::button::CANCEL);
            return;
        }
        // Dark texts on the button face, as the figure's face.
        const platform::Rgb face{240, 240, 240};
        s.setBackground(face);
        // The list covers both dialogs. The four-path template has no controls 1044 to 1047, hence
        // the test for each id.
        for (int id : {1000, 1005, 1006, 1008, 1010, 1012, 1014, 1015, 1018, 1019, 1020, 1021, 1022, 1023, 1044, 1045,
                       1046, 1047})
            if (s.hasControl(id)) s.setColours(id, {0, 0, 0}, face);
        const platform::FontSpec font = Font();
        // The text id follows from the control's distance to IDC_LBL_PARTIAL, so renumbering one
        // of these labels also changes the text it shows.
        for (int id : {IDC_LBL_PARTIAL, IDC_LBL_WHOLE, IDC_LBL_ALLPATH, IDC_LBL_RACK})
            s.setText(id, Text(static_cast<unsigned>(6075 + id - IDC_LBL_PARTIAL)));
        for (int id = 1000; id <= 1047; ++id)
            if (id != IDC_VIEW && s.hasControl(id)) s.setFont(id, font);

        // The starting switches, UnitID on and serial off, must be set before they are copied into
        // the view's setup below.
        m_DispUnitID = 1;
        m_DispSerial = 0;
        m_RackCount = m_cls_ConstCtrl != nullptr ? m_cls_ConstCtrl->GetRackCount() : 0;

        m_ViewClass = viewClass;
        // An empty name is no failure: the dialog opens without a figure and still shows the
        // counts. The later calls to the view test the pointer for this reason.
        if (!viewClass.empty()) {
            wiring::ViewSetup setup;
            setup.language = m_Language;
            setup.modelCode = m_ModelCode;
            setup.model = m_cls_ConstCtrl;
            setup.dispUnitId = m_DispUnitID;
            setup.dispSerial = m_DispSerial;
            setup.dkb = m_DKB;
            setup.messages = &m_Services.messages;
            setup.settings = m_UnitNameSettings;
            // A missing factory and a factory that returns null end the same way, with the system
            // error and a closed dialog.
            m_pWiringView = m_Services.makeView ? m_Services.makeView(viewClass, setup) : nullptr;
            if (!m_pWiringView) {
                SystemError("OnInitDialog");
                s.endDialog(platform::button::CANCEL);
                return;
            }
            m_pWiringView->OnInitialUpdate();
            // The view gets a plain pointer back to this dialog. Until this call a FigureView has
            // none, and its SelectBox then skips the counts.
            m_pWiringView->SetDialog(this);
        }
        ArrangeControls();
        // From here on the check states lead and SetWindowView derives the switches from them;
        // starting them equal keeps dialog and view in step.
        m_CheckUnitID = m_DispUnitID != 0;
        m_CheckSerial = m_DispSerial != 0;
        // Handles its own failures, so a dialog without a model reports the error here but stays
        // open.
        Get_Path_Route_Disp();
    } catch (...) {
        SystemError("OnInitDialog");
        s.endDialog(platform::button::CANCEL);
        return;
    }
    Trace("OnInitDialog", "FUNC_OUT");
}

// Handles three kinds of button: End closes the dialog, UnitID and Serial flip a display switch,
// and the rest select a line mode from the table. Other ids are ignored. This is where a failure
// passed up from below gets its message box.
void CWiringDlgBase::OnCommand(int id)
{
    struct ModeButton {
        int id;
        int mode;
        const char* handler;
    };
    // Modes 3 to 6 stand for paths 0 to 3 and modes 10 to 13 for paths 4 to 7; no button sends 9.
    // In a log the all-path and rack buttons appear as Path02 and Path13.
    static constexpr std::array<ModeButton, 13> modes = {{
        {IDC_STANDARD, 0, "OnBnClickedStandard"},
        {IDC_BTN_ROUTE0, 1, "OnBnClickedRoute0"},
        {IDC_BTN_ROUTE1, 2, "OnBnClickedRoute1"},
        {IDC_BTN_PATH0, 3, "OnBnClickedPath0"},
        {IDC_BTN_PATH1, 4, "OnBnClickedPath1"},
        {IDC_BTN_PATH2, 5, "OnBnClickedPath2"},
        {IDC_BTN_PATH3, 6, "OnBnClickedPath3"},
        {IDC_BTN_ALLPATH, 7, "OnBnClickedPath02"},
        {IDC_BTN_RACK, 8, "OnBnClickedPath13"},
        {IDC_BTN_PATH4, 10, "OnBnClickedPath4"},
        {IDC_BTN_PATH5, 11, "OnBnClickedPath5"},
        {IDC_BTN_PATH6, 12, "OnBnClickedPath6"},
        {IDC_BTN_PATH7, 13, "OnBnClickedPath7"},
    }};
    if (id == IDC_END) {
        Trace("OnBnClickedEnd", "FUNC_IN");
        m_Surface.endDialog(platform::button::CANCEL);
        Trace("OnBnClickedEnd", "FUNC_OUT");
        return;
    }
    if (id == IDC_UNITID || id == IDC_SERIAL) {
        const char* name = id == IDC_UNITID ? "OnBnClickedUnitID" : "OnBnClickedSerial";
        Trace(name, "FUNC_IN");
        // These are push buttons, so the on or off state lives in the member, not in the control.
        bool& state = id == IDC_UNITID ? m_CheckUnitID : m_CheckSerial;
        state = !state;
        try {
            SetWindowView();
        } catch (...) {
            SystemError(name);
            return;
        }
        TraceLog(std::string(m_ClassName) + "::" + name + ", FUNC_OUT, PushBTN:%d", {state ? 1 : 0});
        return;
    }
    for (const ModeButton& b : modes) {
        if (b.id != id) continue;
        // A four-path dialog drops the buttons of paths 4 to 7 before anything is traced.
        if (b.mode >= 10 && m_Paths < 8) return;
        Trace(b.handler, "FUNC_IN");
        try {
            ButtonLineColor(b.mode);
        } catch (...) {
            SystemError(b.handler);
            return;
        }
        Trace(b.handler, "FUNC_OUT");
        return;
    }
}

// Escape is reported as handled without any action, so it doesn't close the dialog. F5 asks for a
// repaint where a callback is set, and like other keys it is then passed on.
bool CWiringDlgBase::PreTranslateKey(int key)
{
    constexpr int ESCAPE = 27;
    constexpr int F5 = 116;
    if (key == ESCAPE) return true;
    if (key == F5 && m_Services.invalidate) m_Services.invalidate();
    return false;
}

// Drops the selection before it changes the mode: the counts are asked for rack -1 and height -1,
// which is no box, and the view's selected id goes to 0. A failure in the view is traced here and
// thrown on, so that OnCommand shows one message box under the button's own name.
void CWiringDlgBase::ButtonLineColor(int mode)
{
    Trace("ButtonLineColor", "FUNC_IN");
    try {
        SetSelectCable(-1, -1);
        if (m_pWiringView && ReachesView()) {
            m_pWiringView->SetSelectID(0);
            m_pWiringView->SetLineMode(mode);
            m_pWiringView->Invalidate(true);
        }
    } catch (...) {
        Trace("ButtonLineColor", "SYSTEM_ERR");
        throw;
    }
    Trace("ButtonLineColor", "FUNC_OUT");
}

// Adds bits to the view's paint flags without repainting. A FigureView keeps them until
// TakePendingRepaint acts on the repaint bit.
void CWiringDlgBase::InvSetPaint(unsigned bits)
{
    try {
        if (m_pWiringView && ReachesView()) m_pWiringView->SetPaintFlag(bits);
    } catch (...) {
        Trace("InvSetPaint", "SYSTEM_ERR");
        throw;
    }
}

void CWiringDlgBase::SetWindowView()
{
    Trace("SetWindowView", "FUNC_IN");
    try {
        m_DispUnitID = m_CheckUnitID ? 1 : 0;
        m_DispSerial = m_CheckSerial ? 1 : 0;
        wiring::WiringView* v = ReachesView() ? m_pWiringView.get() : nullptr;
        // The view is touched only if a switch really differs, which saves a rewrite of the cell
        // texts. The switches have to go in first because the rewrite builds the texts from them.
        if (v != nullptr && (v->DispUnitID() != m_DispUnitID || v->DispSerial() != m_DispSerial)) {
            v->SetDispSwitches(m_DispUnitID, m_DispSerial);
            v->SetStaticWindowText();
        }
    } catch (...) {
        Trace("SetWindowView", "SYSTEM_ERR");
        throw;
    }
    Trace("SetWindowView", "FUNC_OUT");
}

// Fills in the totals of the whole configuration and sets both counts of the selection to 0, as no
// box is selected yet.
void CWiringDlgBase::Get_Path_Route_Disp()
{
    Trace("Get_Path_Route_Disp", "FUNC_IN");
    try {
        // Thrown only to reach the catch below, which reports the error and leaves the fields not
        // yet written as they are.
        if (m_cls_ConstCtrl == nullptr) throw std::logic_error("no model");
        model::CConstCtrl_Base& m = *m_cls_ConstCtrl;
        platform::DialogSurface& s = m_Surface;
        int sum = 0;
        for (int p = 0; p < m_Paths; ++p) {
            const int n = m.GetENC_CableNum(p);
            // The sum takes in all paths of the dialog, also those whose controls ArrangeControls
            // has hidden: counts of 4, 4, 2 and 0 give 10.
            sum += n;
            s.setText(PATH_COUNTS[static_cast<std::size_t>(p)], std::to_string(n));
        }
        s.setText(IDC_ROUTE0, std::to_string(m.GetENC_CableNum_CTL(0)));
        s.setText(IDC_ROUTE1, std::to_string(m.GetENC_CableNum_CTL(1)));
        s.setText(IDC_ALLPATH, std::to_string(sum));
        s.setText(IDC_SEL_ALLPATH, "0");
        s.setText(IDC_RACK, std::to_string(m.GetENC_BetweenRack(0)));
        s.setText(IDC_SEL_RACK, "0");
    } catch (...) {
        SystemError("Get_Path_Route_Disp");
        return;
    }
    Trace("Get_Path_Route_Disp", "FUNC_OUT");
}

// Called by the figure for a box that was hit, and by ButtonLineColor with -1, -1 to drop the
// selection. Failures are reported here and not thrown on, so the figure still marks its box when
// the counts can't be had.
void CWiringDlgBase::SetSelectCable(int rack, int height)
{
    Trace("SetSelectCable", "FUNC_IN");
    try {
        if (m_cls_ConstCtrl == nullptr) throw std::logic_error("no model");
        m_Surface.setText(IDC_SEL_ALLPATH,
                          std::to_string(m_cls_ConstCtrl->GetENC_SelectDrive_Cable_Path(rack, height, 0)));
        m_Surface.setText(IDC_SEL_RACK,
                          std::to_string(m_cls_ConstCtrl->GetENC_SelectDrive_Cable_Rack(rack, height, 0)));
    } catch (...) {
        SystemError("SetSelectCable");
        return;
    }
    Trace("SetSelectCable", "FUNC_OUT");
}

// The four-path dialog.

CWiringDlg::CWiringDlg(platform::DialogSurface& surface, Services services)
    : CWiringDlgBase(surface, std::move(services), 4, "CWiringDlg")
{}

const platform::DialogTemplate& CWiringDlg::Template()
{
    // Built on the first call and shared afterwards. The route buttons are in the upper row at
    // 390; the path buttons and Standard share the lower one at 408.
    static const platform::DialogTemplate t = wiringTemplate(IDD, sharedControls(390, 408, 408));
    return t;
}

// Builds the caption from the controller's name and the suffix texts. It accepts any model code
// and any rack count; without a figure for them the class name is left empty.
bool CWiringDlg::ChooseView(std::string& className)
{
    // The remainder keeps the row inside the name table whatever the code gives.
    std::string caption = CtlDispName[model::controllerRowOf(m_ModelCode) % CTL_ROW_COUNT];
    for (unsigned id : wiring::captionSuffixes(m_ModelCode)) caption += Text(id);
    m_Surface.setCaption(caption);
    // The eight-path models have a dialog of their own.
    const bool clusters = model::namesClusters(m_ModelCode) && !model::isEightPath(m_ModelCode);
    SetButtonTexts(clusters);
    className = wiring::viewClassFor(m_cls_ConstCtrl != nullptr ? m_cls_ConstCtrl->GetRackCount() : 0, m_ModelCode);
    return true;
}

// With two paths shown, p runs over 2 and 3 and hides buttons 1009 and 1011 with their counts 1010
// and 1012.
void CWiringDlg::ArrangeControls()
{
    const int shown = wiring::shownPathCount(m_ModelCode);
    for (int p = shown; p < 4; ++p) {
        m_Surface.show(PATH_BUTTONS[static_cast<std::size_t>(p)], false);
        m_Surface.show(PATH_COUNTS[static_cast<std::size_t>(p)], false);
    }
}

// The eight-path dialog.

CWiring8PathDlg::CWiring8PathDlg(platform::DialogSurface& surface, Services services)
    : CWiringDlgBase(surface, std::move(services), 8, "CWiring8PathDlg")
{}

const platform::DialogTemplate& CWiring8PathDlg::Template()
{
    // Three rows instead of two: routes at 383, paths 0 to 3 at 398, paths 4 to 7 at 411. The
    // added row repeats the x positions of the row above, and each count lies 39 to the right of
    // its button, as in 53 + 39 = 92.
    static const platform::DialogTemplate t = [] {
        std::vector<ControlTemplate> controls = sharedControls(383, 398, 398);
        const unsigned c = ctl::CENTRE;
        for (int i = 0; i < 4; ++i) {
            constexpr std::array<int, 4> xs = {53, 112, 170, 228};
            const int x = xs[static_cast<std::size_t>(i)];
            controls.push_back({PATH_BUTTONS[static_cast<std::size_t>(4 + i)],
                                ControlKind::button,
                                {x, 411, 38, 12},
                                ctl::TAB_STOP,
                                ""});
            controls.push_back(
                {PATH_COUNTS[static_cast<std::size_t>(4 + i)], ControlKind::text, {x + 39, 411, 18, 12}, c, ""});
        }
        return wiringTemplate(IDD, std::move(controls));
    }();
    return t;
}

bool CWiring8PathDlg::ChooseView(std::string& className)
{
    // Must come first: the caption and the choice below hold for eight-path models only, and false
    // makes OnInitDialog close the dialog.
    if (!model::isEightPath(m_ModelCode)) return false;
    m_Surface.setCaption(CtlDispName[model::controllerRowOf(m_ModelCode)] + Text(6066));
    SetButtonTexts(true);
    // Two figures serve the eight-path models: ParvoH has its own, and any other family takes the
    // second.
    const bool parvo = model::viewFamilyOf(m_ModelCode) == model::ViewFamily::ParvoH;
    className = parvo ? "CWiringPARVOH_HDlg" : "CWiringSORNAH_HDlg";
    return true;
}

// Guards the base class's calls to the view with the same test that ChooseView makes, applied to
// the current model code.
bool CWiring8PathDlg::ReachesView() const
{
    return model::isEightPath(m_ModelCode);
}

void CWiring8PathDlg::ArrangeControls()
{
    // The template layout, with all eight paths, stays when the option is set or there is no
    // model.
    if (m_cls_ConstCtrl == nullptr || m_cls_ConstCtrl->Get_Option_DKB() != 0) return;
    for (std::size_t p = 4; p < 8; ++p) {
        m_Surface.show(PATH_BUTTONS[p], false);
        m_Surface.show(PATH_COUNTS[p], false);
    }
    // With the third row hidden the other two move down into its space, the routes by 10 pixels
    // and the paths with Standard by 15, which also widens the gap between them by 5.
    for (int id : {IDC_BTN_ROUTE0, IDC_ROUTE0, IDC_BTN_ROUTE1, IDC_ROUTE1}) moveDown(m_Surface, id, 10);
    for (int id : {IDC_STANDARD, IDC_BTN_PATH0, IDC_PATH0, IDC_BTN_PATH1, IDC_PATH1, IDC_BTN_PATH2, IDC_PATH2,
                   IDC_BTN_PATH3, IDC_PATH3})
        moveDown(m_Surface, id, 15);
}
