// The drawing control of the wiring figure: the back-end cables, the daisy
// chains along each path and the LAN cables to the hub boxes, all of them
// (thin, dotted) or those of the selection (thick), with the four cable
// counters and the labels of a chosen CHB port's partners. Painting reads the
// model and writes nothing to it: every cable end comes from explicit values.
#pragma once

#include "platform/core/canvas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plugin {

class CConstCtrl;
class CConstData;
class CWiringView;

// What the view and its drawing control need of the wiring dialog (implemented by the dialog).
class WiringDialogLink {
public:
    virtual ~WiringDialogLink() = default;
    // A count static of the dialog (9221-9224, 9477-9480) shows `value` as a signed number.
    virtual void setCounter(int staticId, int value) = 0;
    // Unchecks whichever of the buttons 8961 ("All DKCs") ... 9056 (DKC-5) is checked, then checks
    // `buttonId` unless it is 0.
    virtual void checkDkcButton(int buttonId) = 0;
    // The view's window is to be painted again (its OnDraw is called from the paint event).
    virtual void repaintView() = 0;
};

// Kinds of a controller's port cells.
inline constexpr int PORT_KIND_NONE = 0;
inline constexpr int PORT_KIND_BACK_END = 1;
inline constexpr int PORT_KIND_LAN = 2;
inline constexpr int PORT_KIND_CHB = 3;

// A unit's four selection bytes as values: what a click chose on it.
struct SelectionBytes {
    std::uint8_t port = 0;  // high nibble: port number in its kind (hub box: side); low: connector (hub port)
    std::uint8_t flag = 0;  // low nibble: CTL; 0x10 connector, 0x20 port (or side), 0x40 CTL chosen
    std::uint8_t cell = 0;  // high nibble: kind of the chosen port cell; low nibble: the cell 0..7
    std::uint8_t extra = 0; // back-end connector: the path; CHB port: the CHB type

    static SelectionBytes of(const CConstData& unit);
    void storeIn(CConstData& unit) const;

    int portNumber() const { return port >> 4; }
    int connector() const { return port & 15; }
    int ctl() const { return flag & 15; }
    bool connectorChosen() const { return (flag & 0x10) != 0; }
    bool portChosen() const { return (flag & 0x20) != 0; }
    bool ctlChosen() const { return (flag & 0x40) != 0; }
    int cellKind() const { return cell >> 4; }
    int cellIndex() const { return cell & 15; }
};

// One pen of the drawing control, as data.
struct WiringPen {
    platform::Rgb colour;
    int width = 1;
    platform::PenStyle style = platform::PenStyle::solid;
    friend bool operator==(const WiringPen&, const WiringPen&) = default;
};

// The count statics of the dialog.
inline constexpr int COUNT_DB_SELECTED_TOTAL = 9221;
inline constexpr int COUNT_DB_SYSTEM_TOTAL = 9222;
inline constexpr int COUNT_DB_SELECTED_RACKS = 9223;
inline constexpr int COUNT_DB_SYSTEM_RACKS = 9224;
inline constexpr int COUNT_KVN_SELECTED_TOTAL = 9477;
inline constexpr int COUNT_KVN_SYSTEM_TOTAL = 9478;
inline constexpr int COUNT_KVN_SELECTED_RACKS = 9479;
inline constexpr int COUNT_KVN_SYSTEM_RACKS = 9480;

class CWiringStatic {
public:
    // One back-end path: its drive boxes by depth.
    struct PathInfo {
        std::vector<CConstData*> units;
    };
    // One CBX pair: its controllers by DKC within the pair, its paths by number.
    struct ModuleInfo {
        std::vector<CConstData*> controllers;
        std::vector<std::unique_ptr<PathInfo>> paths;
    };

    static constexpr int PEN_COUNT = 64;
    static constexpr int DEFAULT_PEN_WIDTH = 3;
    // The counters, in their order.
    enum Counter { DB_TOTAL, DB_RACKS, KVN_TOTAL, KVN_RACKS };

    CWiringStatic();
    virtual ~CWiringStatic();
    CWiringStatic(const CWiringStatic&) = delete;
    CWiringStatic& operator=(const CWiringStatic&) = delete;

    // Virtual operations, in their order.
    // A width above 0 becomes the pen width; dotted pens 0-31 are made once,
    // solid pens 32-63 again with the pen width.
    virtual void CreatePens(int width);
    // Bit 0 drive-box cables, bit 1 KVN cables.
    virtual void SetPathVisible(int bit, bool on);
    virtual void ResetCounts();
    virtual void ShowSystemCounts();
    virtual void ShowSelectionCounts();
    // Side `side` from A's out-connector to B's in-connector.
    virtual void DrawBoxCable(platform::Canvas& dc, int side, const CConstData& up, const CConstData& down);
    // From the controller's back-end port of the first box's path to the box.
    virtual void DrawBackEndCable(platform::Canvas& dc, int side, const CConstData& controller,
                                  const CConstData& first);
    // From the controller's LAN port (port number and connector of `ctlSel`) to
    // the hub port of `kvnSel` (side, port) on the hub box.
    virtual void DrawPort2Cable(platform::Canvas& dc, int side, const CConstData& controller,
                                const SelectionBytes& ctlSel, const CConstData& kvn, const SelectionBytes& kvnSel);
    // The chosen CHB port of A and its partner port on B (none: A alone).
    virtual void DrawLink(platform::Canvas& dc, const CConstData& a, const SelectionBytes& aSel, const CConstData* b,
                          const SelectionBytes& bSel);
    virtual void DrawBoxCables(platform::Canvas& dc, const CConstData& box);
    virtual void DrawControllerCables(platform::Canvas& dc, const CConstData& controller);
    virtual void DrawPort2Cables(platform::Canvas& dc, const CConstData& kvn);

    void SetModel(const CConstCtrl* model) { m_pModel = model; }
    void SetView(const CWiringView* view) { m_pView = view; }
    void SetDialog(WiringDialogLink* link) { m_pLink = link; }
    // One (empty) module per CBX pair.
    void SizeModules(int pairs);
    // Files a unit under its pair, path and depth (controllers at their DKC,
    // hub boxes at their KVN number). A unit the figure has no place for is
    // left out.
    void AddUnit(CConstData& unit);
    // Whether the figure has a place for the unit: its pair, path and depth (or
    // hub number) within the model's.
    bool fits(const CConstData& unit) const;
    // Every cable, in module order.
    void DrawAll(platform::Canvas& dc);
    // The paint: the full drawing (System column) with nothing selected, the
    // selection's cables otherwise; "Selected Parts" is written every time.
    void OnPaint(platform::Canvas& dc);

    // The pen of an index; a pen that was not created is 1-pixel black.
    WiringPen penAt(int index) const;
    int count(Counter c) const { return m_nCounts[c]; }
    const std::vector<std::unique_ptr<ModuleInfo>>& modules() const { return m_Modules; }
    const std::vector<CConstData*>& kvns() const { return m_Kvns; }
    // The controller of DKC `dkc` among the modules, or null.
    CConstData* findController(int dkc) const;
    int drawMode() const { return m_nDrawMode; }
    int visibleMask() const { return m_nVisible; }

protected:
    // Creates pen `index`.
    void setPen(int index, platform::Rgb colour, int width, platform::PenStyle style);
    // One cable with pen `penIndex`, counted as a drive-box or KVN cable.
    void drawCable(platform::Canvas& dc, int penIndex, platform::Point from, platform::Point to, bool kvn,
                   const CConstData& a, const CConstData& b);
    // The other half of a two-half box, or null.
    const CConstData* otherHalf(const CConstData& unit) const;
    // The box at (pair, path, depth), or null.
    CConstData* boxAt(int pair, int path, int depth) const;
    int pairOf(const CConstData& unit) const;
    // Whether the controller's CTL `side` is cabled (with 2CTL only CTL = DKC & 1).
    bool sideCabled(const CConstData& controller, int side) const;

    const CConstCtrl* m_pModel = nullptr;
    const CWiringView* m_pView = nullptr;
    WiringDialogLink* m_pLink = nullptr;
    std::array<std::optional<WiringPen>, PEN_COUNT> m_Pens;
    std::vector<std::unique_ptr<ModuleInfo>> m_Modules;
    std::vector<CConstData*> m_Kvns;
    int m_nDrawMode = 0; // 0 full drawing, 1 selection
    int m_nCounts[4] = {};
    int m_nPenWidth = DEFAULT_PEN_WIDTH;
    int m_nVisible = 3;
};

} // namespace plugin
