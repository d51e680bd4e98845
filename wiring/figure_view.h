#pragma once
// What every wiring figure shares: its colours and pens, the rack labels,
// the cells, the state the dialog sets, and the painting of the cells.
#include <functional>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"
#include "platform/core/canvas.h"
#include "plugin/abi/plugin_abi.h"
#include "wiring/wiring_view.h"

namespace wiring {

inline constexpr platform::Rgb CELL_COLOUR{250, 250, 250};
inline constexpr platform::Rgb SELECT_COLOUR{255, 165, 0};
inline constexpr platform::Rgb FACE_COLOUR{240, 240, 240};
inline constexpr platform::Rgb RED{255, 0, 0};
inline constexpr platform::Rgb BLUE{0, 0, 255};
inline constexpr platform::Rgb GREEN{0, 128, 0};
inline constexpr platform::Rgb PURPLE{128, 0, 128};

struct PenSpec {
    platform::Rgb colour;
    int width;
    platform::PenStyle style;
};
// Pens 0 to 7: red, blue, green, purple; even dotted 1 px, odd solid 2 px.
PenSpec cablePen(int index);

// The rack label above a column: "Rack1".."Rack10" (Japanese: the word for
// rack and the number) and the legend of the port marks, 194 x 19 pixels.
void drawRackLabel(platform::Canvas& canvas, platform::Point topLeft, int rack, int language);
inline constexpr platform::Size RACK_LABEL_SIZE{194, 19};

struct WiringCell {
    int id = 0;
    platform::Rect rect;
    std::string text;
};

inline constexpr int RACK_COUNT = 10;
inline constexpr int HEIGHTS = 21;
inline constexpr int FIRST_CELL_ID = 3001;

class FigureView : public WiringView {
public:
    explicit FigureView(const ViewSetup& setup);

    void SetSelectID(int id) override { m_SelectId = id; }
    void SetLineMode(int mode) override { m_LineMode = mode; }
    void SetPaintFlag(unsigned bits) override { m_PaintFlags |= bits; }
    int DispUnitID() const override { return m_DispUnitID; }
    int DispSerial() const override { return m_DispSerial; }
    void SetDispSwitches(int unitId, int serial) override
    {
        m_DispUnitID = unitId;
        m_DispSerial = serial;
    }
    void SetDialog(CableSelection* dialog) override { m_pWiringDlg = dialog; }
    // The three ways in, each under the failure rule: a failure inside
    // traces the operation, shows the system error and the figure goes on.
    void OnDraw(platform::Canvas& canvas) final;
    bool OnLButtonDown(platform::Point figurePoint) final;
    void SetStaticWindowText() final;

    virtual platform::Rgb ColorSelect(int id) const = 0;
    const WiringCell* Cell(int id) const;
    const std::vector<WiringCell>& Cells() const { return m_Cells; }
    int SelectId() const { return m_SelectId; }
    int LineMode() const { return m_LineMode; }
    unsigned PaintFlags() const { return m_PaintFlags; }

protected:
    // The name the trace lines give the figure.
    virtual const char* ClassName() const = 0;
    // The whole picture in figure pixels; the first paint builds the cells.
    virtual void Draw(platform::Canvas& canvas) = 0;
    // The box hit by a click, if any, selected; true when one was hit.
    virtual bool ClickAt(platform::Point figurePoint) = 0;
    // The cell texts by the switches, then a redraw.
    virtual void RewriteTexts() = 0;
    // Runs body; on a failure traces "Class::operation, SYSTEM_ERR" and
    // shows the system error. False when body failed.
    bool Guarded(const char* operation, const std::function<void()>& body) const;

    // The labels of the first racks, then every cell in its colour.
    void PaintCells(platform::Canvas& canvas, int racks) const;
    // The pending repaint of a click: repaints, and lets the click go on.
    void TakePendingRepaint();
    // A box hit: the dialog shows its counts, the figure selects it.
    void SelectBox(int rack, int height, int id);

    model::CConstCtrl_Base* m_cls_ConstCtrl;
    CableSelection* m_pWiringDlg = nullptr;
    int m_Language;
    int m_ModelCode;
    int m_DispUnitID;
    int m_DispSerial;
    int m_SelectId = 0;
    int m_LineMode = 0;
    unsigned m_PaintFlags = 0;
    std::vector<WiringCell> m_Cells;
    CUnitNameSettings m_UnitNameSettings;
    platform::MessageHost* m_Messages;
};

} // namespace wiring
