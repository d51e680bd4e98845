// The cable figure, without windows: the racks side by side, one picture cell
// per unit at its rack place, each controller's ports composed onto its
// picture once, a click on a cell or a port into the unit's selection bytes,
// the shading of the cells the selection does not concern, and the drawing
// control's cables over all of it, painted in one pass.
#pragma once

#include "platform/core/canvas.h"
#include "plugin/common/const_data.h"
#include "plugin/common/image_tool.h"
#include "plugin/common/unit_static.h"
#include "plugin/common/wiring_static.h"
#include "resources/pictures/picture_geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plugin {

class CConstCtrl;
class CConstData;

// Shading words of the cells.
inline constexpr std::uint16_t SHADE_NORMAL = 255;
inline constexpr std::uint16_t SHADE_DIMMED = 80;
inline constexpr std::uint16_t SHADE_SAME_DEPTH = 0x0780;
inline constexpr std::uint16_t SHADE_CLICKED = 0x40FF;

// The view's background, under every cell.
inline constexpr platform::Rgb WIRING_BACKGROUND{0x80, 0x80, 0x80};

// Ids of the dialog's DKC buttons.
inline constexpr int BUTTON_ALL_DKCS = 8961;
inline constexpr int BUTTON_DKC_0 = 8976; // DKC n: 8976 + 16 n

// Geometry of a rack in the figure.
inline constexpr int RACK_PITCH = 333;
inline constexpr int CELL_ID_BASE = 0x4000; // + 256 rack + slot
inline constexpr int DRAWING_CONTROL_ID = 0x40FF;
inline constexpr int WIRING_SLOTS = 27;

// The DKC number of the stand-in for a DKC button without a controller.
inline constexpr std::uint16_t MISSING_DKC = 0x7FFF;

// The pictures of the enterprise figure.
inline constexpr int PNG_KVB = 8224;
inline constexpr int PNG_KVN = 8256;
inline constexpr int PNG_CONTROLLER = 8448;
inline constexpr int PNG_DKC_NUMBER = 8464; // + DKC
inline constexpr int PNG_CELL_LABEL = 8480; // + cell (CTL 0), + 16 + cell (CTL 1)
inline constexpr int PNG_ONE_DKC_LABEL = 8512;
inline constexpr int PNG_BACK_END = 8576; // label; + 1 the port
inline constexpr int PNG_LAN_PORT = 8592; // label; + 1 the port
inline constexpr int PNG_CHB_MARK = 8608; // label; + CHB type the mark
inline constexpr int PNG_BLANK_CELL = 8688;

// Keys of the drawing control's keyboard scrolling (the toolkit's key codes).
inline constexpr int KEY_LEFT = 314;
inline constexpr int KEY_UP = 315;
inline constexpr int KEY_RIGHT = 316;
inline constexpr int KEY_DOWN = 317;
inline constexpr int KEY_PAGE_UP = 366;
inline constexpr int KEY_PAGE_DOWN = 367;

class CWiringView : public CImageTool {
public:
    // What a controller's port cell holds: kind (back-end, LAN, CHB), its number
    // within the kind and, for a CHB slot, the CHB type drawn there.
    struct PortRecord {
        int kind = PORT_KIND_NONE;
        int number = 0;
        int chbType = 0;
    };
    // A drive-box type's connectors, [side][half].
    struct RackGeometry {
        pictures::BoxConnector at[2][2];
    };

    CWiringView();
    virtual ~CWiringView();
    CWiringView(const CWiringView&) = delete;
    CWiringView& operator=(const CWiringView&) = delete;

    void SetModel(CConstCtrl* model) { m_pModel = model; }     // before OnInitialUpdate; never owned
    void SetDialog(WiringDialogLink* link) { m_pLink = link; } // before OnInitialUpdate; never owned

    // Lays out the figure (reads the model and its physical view's rack heights), composes every cell
    // picture once. Throws the library's UserException for an unsupported drive-box type, or
    // another exception; the dialog turns either into the system error and ends with 3.
    virtual void OnInitialUpdate();

    // Virtual operations, in their order.
    virtual pictures::Edges GetBoxPosition(int ctl, int cell) const;
    virtual void DrawController(CUnitStatic& cell);
    virtual void LoadBoxPicture(CUnitStatic& cell);
    virtual void LoadKvnPicture(CUnitStatic& cell);
    virtual void LoadControllerPicture(CUnitStatic& cell);
    virtual void LoadKvbPicture(CUnitStatic& cell);
    virtual void LoadKvqPicture(CUnitStatic& cell);
    virtual void LoadKvePicture(CUnitStatic& cell);
    virtual void LoadKvfPicture(CUnitStatic& cell);
    virtual void LoadKvhPicture(CUnitStatic& cell);
    virtual void LoadKvjPicture(CUnitStatic& cell);
    virtual void LoadKvkPicture(CUnitStatic& cell);
    // The picture, the DKC number (not for a one-DKC system) and the port-cell label at `position`.
    virtual void DrawBoxLabels(CUnitStatic& cell, platform::Point position, int picture, int ctl, int cellIndex);
    virtual void DrawBackEndPort(CUnitStatic& cell, int ctl, int index);
    virtual void DrawPort2(CUnitStatic& cell, int ctl, int index);
    // A CHB slot's mark with its port labels.
    virtual void DrawCableMarks(CUnitStatic& cell, int ctl, int index, const PortRecord& record);
    virtual int GetMarkPictureBase() const { return PNG_CHB_MARK; }
    virtual int GetBackEndPortPictureBase() const { return PNG_BACK_END; }
    virtual RackGeometry GetRackGeometry(int typeLow) const;
    virtual pictures::Anchored GetPortRect1(int connector) const;
    virtual pictures::Anchored GetPortRect2(int connector) const;
    virtual pictures::Anchored GetPortRect3(int type, int index) const;
    // A CHB port's label; "" outside the table.
    virtual std::string GetPortLabel(int dkc, int ctl, int slot, int port) const;
    virtual const pictures::HubSide& GetLineRect(int side) const;
    virtual std::unique_ptr<CWiringStatic> CreateWiringStatic() const;
    virtual int GetRackCount() const { return 10; }
    // 2 for an odd port cell: the side a CHB port's label box goes to.
    virtual int GetCableCount(const CConstData& unit, const SelectionBytes& sel) const;

    platform::Size GetDiagramSize() const { return m_Size; } // width x height of the diagram in pixels
    int GetUsedHeight() const { return m_nUsedHeight; }      // from the topmost cell's top to the diagram bottom (+2)
    int GetKvnCellCount() const { return m_nKvnCells; }      // KVN cells laid out
    int GetShownRackCount() const { return m_nRacks; }       // R: the racks drawn and captioned
    int GetBaseLine() const { return m_nBase; }              // B: the bottom of every rack
    void SelectDkc(int n);                                   // DKC-n button
    void SelectAllDkcs();                                    // "All DKCs": nothing selected, every cell 255
    CWiringStatic& GetWiringStatic() { return *m_pStatic; }
    const CWiringStatic& GetWiringStatic() const { return *m_pStatic; }
    // The whole figure in one pass, in document (view) coordinates: background #808080, rack frames,
    // cell pictures with their shading, then cables, DrawLink marks and labels; writes the counters
    // through the link.
    void OnDraw(platform::Canvas& canvas);
    void OnLButtonUp(platform::Point p);               // a click at p (view coordinates); calls the link
    std::string GetToolTipAt(platform::Point p) const; // caption + "/" + serial of the cell under p, or ""

    // The cell of (rack, slot), or null outside the grid; a cell without a unit has no window.
    const CUnitStatic* GetCell(int rack, int slot) const;
    CUnitStatic* GetCell(int rack, int slot);
    // The cell showing `unit` (either half of a two-half box), or null.
    const CUnitStatic* FindCell(const CConstData& unit) const;
    // The other half of a two-half box sharing the unit's cell, or null.
    const CConstData* OtherHalfOf(const CConstData& unit) const;
    // The top-left corner of the unit's cell, or nothing when it has none.
    std::optional<platform::Point> GetCellOrigin(const CConstData& unit) const;
    // The chosen port cell of a controller in view coordinates.
    platform::Rect GetPortCellRect(const CConstData& unit, const SelectionBytes& sel) const;
    // The chosen CHB connector of a controller in view coordinates.
    platform::Rect GetConnectorRect(const CConstData& unit, const SelectionBytes& sel) const;
    // Cell origin plus the box type's in-connector (or out-connector) of that side and half.
    std::optional<platform::Point> GetBoxConnectorPoint(const CConstData& unit, int side, bool out) const;
    const PortRecord& GetPortRecord(int ctl, int cell) const { return m_PortTable[ctl & 1][cell & 7]; }
    const CConstCtrl* GetModel() const { return m_pModel; }
    // Whether the system has exactly one DKC.
    bool IsOneDkcSystem() const;

protected:
    // The CHB type of DKC / CTL / slot in the model's CHB bytes; 0 outside them.
    int chbTypeOf(int dkc, int ctl, int slot) const;
    // Whether the unit gets a cell and cables: inside the racks, slots, pairs,
    // paths, depths and hub numbers of the model.
    bool inFigure(const CConstData& unit) const;
    // The shading of a cell showing `other` while `selected` is chosen.
    std::uint16_t shadingFor(const CConstData& other, const CConstData& selected) const;
    // The clicked unit's cells shaded, the view repainted, the DKC buttons set.
    void UpdateUnitShading(CConstData& unit, bool portHit);
    // The point of the cell holding `unit`; the unit's selection bytes are set.
    bool HitTestUnit(CConstData& unit, platform::Point local);
    // Text in a picture, centred in `r`, cut to it when `clip`.
    static void drawPictureText(platform::Image& image, const std::string& text, pictures::Edges r,
                                platform::Rgb colour, bool clip);
    void repaint();

    CConstCtrl* m_pModel = nullptr;
    WiringDialogLink* m_pLink = nullptr;
    std::unique_ptr<CWiringStatic> m_pStatic;
    std::vector<CUnitStatic> m_Cells; // [rack * 27 + slot]
    platform::Size m_Size;
    int m_nBase = 0;
    int m_nUsedHeight = 0;
    int m_nKvnCells = 0;
    int m_nRacks = 0;
    PortRecord m_PortTable[2][8];
    CConstData m_StandIn; // the selection of a DKC button without a controller
};

using WiringViewFactory = std::unique_ptr<CWiringView> (*)();
std::unique_ptr<CWiringView> CreateWiringView(); // the enterprise view (base behaviour)

// Keyboard scrolling of the drawing control: the new scroll position for a key (wx key code: WXK_PAGEUP,
// WXK_PAGEDOWN, WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN; `alt` held), from `position` within `range`
// (0..range per axis), for the axes whose scroll bar exists. Page = 10 when the range is below 110, else
// range / 10; line = page / 10.
platform::Point ScrollByKey(int keyCode, bool alt, platform::Point position, platform::Size range, bool hasHorizontal,
                            bool hasVertical);

} // namespace plugin
