// The cable-figure dialog without windows: the wiring view beside a panel of
// DKC, DB and KVN buttons and cable counters, the rack-caption strip under the
// view, and the dialog sized to the diagram. Its shell (wiring_dlg_wx.*) owns
// the windows; the view comes from a factory, found in a view table when the
// dialog names none.
#pragma once

#include "platform/core/canvas.h"
#include "platform/core/dialog_surface.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/controls.h"
#include "plugin/common/wiring_view.h"

#include <memory>
#include <string>

namespace plugin {

// Control ids of template 8192.
namespace wid {
inline constexpr int VIEW = 8458, STRIP = 8448, GROUP = 8704, CLOSE = 8208;
inline constexpr int ALL_DKCS = 8961, DB = 8705, KVN = 8707;
inline constexpr int DKC_COUNT = 6;
constexpr int dkcButton(int n)
{
    return 8976 + 16 * n;
}
constexpr int dbCounter(int n)
{
    return 8977 + 16 * n;
}
constexpr int kvnCounter(int n)
{
    return 8978 + 16 * n;
}
// The drive-box count block: heading, corner, column and row headings, the
// selection's and the system's totals and rack-to-rack counts.
inline constexpr int DB_HEADING = 9216, DB_CORNER = 9471, DB_TOTAL = 9217, DB_RACK_TO_RACK = 9218;
inline constexpr int DB_SELECTED = 9219, DB_SYSTEM = 9220;
inline constexpr int DB_SELECTED_TOTAL = 9221, DB_SYSTEM_TOTAL = 9222;
inline constexpr int DB_SELECTED_RACK = 9223, DB_SYSTEM_RACK = 9224;
// The KVN count block, laid out the same way.
inline constexpr int KVN_HEADING = 9472, KVN_CORNER = 9727, KVN_TOTAL = 9473, KVN_RACK_TO_RACK = 9474;
inline constexpr int KVN_SELECTED = 9475, KVN_SYSTEM = 9476;
inline constexpr int KVN_SELECTED_TOTAL = 9477, KVN_SYSTEM_TOTAL = 9478;
inline constexpr int KVN_SELECTED_RACK = 9479, KVN_SYSTEM_RACK = 9480;
} // namespace wid

// The cable-figure dialog's template, in the font of the current language.
platform::DialogTemplate wiringDlgTemplate();

// The count-block statics (both blocks) and the twelve per-DKC counters: the
// cells the shell paints on the static background.
const std::vector<int>& wiringCountBlockIds();
const std::vector<int>& wiringCounterIds();

// What sizing the dialog to its diagram starts from, in pixels.
struct WiringSizeInput {
    platform::Size diagram; // the whole diagram
    int usedHeight = 0;     // from the topmost cell to the diagram bottom
    platform::Size dialog;  // the dialog window now
    platform::Size view;    // the view's window now
    platform::Size workArea;
    int vScrollWidth = 0; // what the toolkit reports; 0 for overlay bars
    int hScrollHeight = 0;
};

// The dialog's new size: the diagram's whole width and its used height shown,
// cut to the work area (a cut width makes room for the horizontal bar, a cut
// height for the vertical one).
platform::Size wiringDialogSize(const WiringSizeInput& in);

// The four controls that follow a resize: the view grows both ways, the strip
// moves down and grows across, the group box grows down, Close moves down.
struct WiringPlaces {
    platform::Rect view, strip, group, close;
};
WiringPlaces wiringPlacesFor(const WiringPlaces& initial, platform::Size initialClient, platform::Size client);

// The per-DKC cable counts of the panel.
struct DkcCounts {
    int db[wid::DKC_COUNT] = {};
    int kvn[wid::DKC_COUNT] = {};
};
// A controller of DKC d adds 4 cables per KVN cell to KVN[d] (2 with 2CTL);
// a drive box adds 2 to DB[d] of its DKC when that DKC has a controller; with
// 2CTL each DB count above 0 is lowered by 4, never below 0. Units of a DKC
// outside 0..5 add nothing. Refreshes each unit's list index.
DkcCounts countDkcCables(CConstCtrl& model, int kvnCells);

// What the dialog uses of its wiring view; over the real view or a test's.
class WiringFigure {
public:
    virtual ~WiringFigure() = default;
    virtual void OnInitialUpdate() = 0;
    virtual platform::Size GetDiagramSize() const = 0;
    virtual int GetUsedHeight() const = 0;
    virtual int GetKvnCellCount() const = 0;
    virtual int GetShownRackCount() const = 0;
    virtual void SelectDkc(int n) = 0;
    virtual void SelectAllDkcs() = 0;
    virtual void SetPathVisible(int bit, bool on) = 0;
    virtual void OnDraw(platform::Canvas& canvas) = 0;
    virtual void OnLButtonUp(platform::Point p) = 0;
    virtual std::string GetToolTipAt(platform::Point p) const = 0;
};

// A wiring view made by `factory`, over the model and the dialog.
std::unique_ptr<WiringFigure> makeWiringFigure(WiringViewFactory factory, CConstCtrl& model, WiringDialogLink& link);

// The rack captions under the view, "Rack1" ... one per 333-pixel band,
// scrolled across with the view.
class CWiringSubView {
public:
    static constexpr int RACK_WIDTH = 333;

    // The racks captioned and the width scrolled over (the diagram's).
    void SetView(int rackCount, int diagramWidth);
    platform::Size GetScrollSize() const { return {m_nWidth, 0}; }
    int GetRackCount() const { return m_nRacks; }
    // The strip in document coordinates, `height` high.
    void OnDraw(platform::Canvas& canvas, int height) const;

private:
    int m_nRacks = 0;
    int m_nWidth = 0;
};

// Scroll-bar sizes as the toolkit reports them for the dialog.
struct ScrollBarMetrics {
    int vScrollWidth = 0;
    int hScrollHeight = 0;
};

// What the dialog needs of the windows around it.
class WiringDlgWindows {
public:
    virtual ~WiringDlgWindows() = default;
    // The view's window over `place`, painting the initialised `figure`,
    // scrolled to the diagram's bottom; the strip's window under it.
    virtual void createViewWindow(WiringFigure& figure, platform::Rect place) = 0;
    virtual void createStripWindow(CWiringSubView& strip, platform::Rect place) = 0;
    virtual void placeViewWindow(platform::Rect place) = 0;
    virtual void placeStripWindow(platform::Rect place) = 0;
    virtual void repaintView() = 0;
    virtual void focusView() = 0;
    virtual void setCheck(int id, int state) = 0;
    virtual int getCheck(int id) const = 0;
    // The dialog window's outer size; the work area of the monitor holding it
    // (the primary one when none does).
    virtual platform::Size windowSize() const = 0;
    virtual void setWindowSize(platform::Size size) = 0;
    virtual platform::Size workArea() const = 0;
    virtual ScrollBarMetrics scrollBarMetrics() const = 0;
};

// A row of a view table; the table ends with a row whose factory is null.
struct WiringViewRow {
    int modelCode;
    WiringViewFactory createView;
};

class CWiringDlg : public WiringDialogLink {
public:
    static constexpr platform::Rgb BACKGROUND{0x6E, 0x6F, 0x6E};
    static constexpr platform::Rgb STATIC_BACKGROUND{0xE9, 0xED, 0xF4};
    static constexpr platform::Rgb STATIC_TEXT{0, 0, 0};
    static constexpr int END_FAILED = 3;

    // `viewClass` null: the view is looked up in GetViewTable.
    CWiringDlg(platform::DialogSurface& surface, WiringDlgWindows& windows, WiringViewFactory viewClass = nullptr);
    ~CWiringDlg() override;
    CWiringDlg(const CWiringDlg&) = delete;
    CWiringDlg& operator=(const CWiringDlg&) = delete;

    // Virtual operations, in their order.
    // Title and per-DKC counts.
    virtual void SetupControls();
    virtual const WiringViewRow* GetViewTable() const { return nullptr; }

    // Captions, checks, the view, the size; a failure ends the dialog with 3.
    virtual void OnInitDialog();
    void CreateViews();

    void OnCommand(int id);
    void OnAllDkcs();
    void OnDkc(int id);
    void OnPathButton(int id);
    void OnClose();
    // The dialog's client area has a new size.
    void OnSize(platform::Size client);

    // Whether a count cell's text stands centred vertically: all but the
    // selection headings in English.
    bool IsCentredVertically(int id) const;

    // WiringDialogLink
    void setCounter(int staticId, int value) override;
    void checkDkcButton(int buttonId) override;
    void repaintView() override;

    platform::DialogSurface& m_Surface;
    WiringDlgWindows& m_Windows;
    WiringViewFactory m_pViewClass;
    CConstCtrl* m_pConstCtrl = nullptr; // set by the opener; never owned
    std::unique_ptr<WiringFigure> m_pView;
    std::unique_ptr<CWiringSubView> m_pSubView;
    CLanguageTool m_Language;
    int m_nEndCode = 0; // what the dialog ended with; 0 while it runs

protected:
    // Makes the view of `factory`; tests put their own figure in.
    virtual std::unique_ptr<WiringFigure> CreateFigure(WiringViewFactory factory);
    void endDialog(int code);

private:
    void sizeToDiagram();
    WiringPlaces m_InitialPlaces;
    platform::Size m_InitialClient;
    bool m_bLayoutReady = false;
};

} // namespace plugin
