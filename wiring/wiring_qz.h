#pragma once
// The four-path wiring view as a window-free figure: the grid of cells of
// every rack, their texts, the port marks and the cables of each display
// mode, painted through a Canvas in one pass, and the hit areas of the boxes.
// Positions come from one bounds-checked table: a box whose row was not laid
// out gets no cell, marks, cable end or hit area.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"
#include "platform/core/canvas.h"
#include "plugin/abi/plugin_abi.h"
#include "wiring/figure_view.h"

namespace wiring {

// Kind codes of SelectJudge.
inline constexpr int JUDGE_NONE = 0;
inline constexpr int JUDGE_BOX = 1;
inline constexpr int JUDGE_KVC_FIRST = 2;
inline constexpr int JUDGE_KVC_SECOND = 3;
inline constexpr int JUDGE_KVF = 4;

// KVC sides of SelectKVCPath.
inline constexpr int SIDE_NONE = 0;
inline constexpr int SIDE_NOT_KVC = 1;
inline constexpr int SIDE_A = 2;
inline constexpr int SIDE_B = 3;

class CWiringQZDlg : public FigureView {
public:
    explicit CWiringQZDlg(const ViewSetup& setup);

    // WiringView
    void OnInitialUpdate() override;

    // Builds the cells and the position table with the origin (x0, y0).
    virtual void CreateStaticRackAll(int x0, int y0);
    // The figure's extent in pixels (rack 9's right edge, the lowest cell).
    platform::Size Extent() const override;

    int SelectJudge(int id) const;
    int GetCtrlLine(int id, int path, int mode) const;
    int GetKVCCnt(int id) const;
    int SelectKVCPath(int id, int path) const;
    virtual int SelctCtrlColor(int id, int direction) const;

    platform::Rgb ColorSelect(int id) const override;

protected:
    struct Box {
        model::ConstData rec;
        int kind = JUDGE_NONE;
        int rack = 0, height = 0;
        int id() const { return FIRST_CELL_ID + HEIGHTS * rack + height; }
    };

    // Hooks of the derived families.
    virtual int GetRackMax() const { return RACK_COUNT; }
    virtual int GetRack0HeightMax() const { return 18; }
    virtual int GetRackOffset() const { return 33; } // rack 0's rise for the controller box
    virtual const std::string& GetModelName() const; // the controller box's kind
    virtual int ControllerCellHeight() const { return 53; }
    virtual int PathCount() const { return 4; }
    const char* ClassName() const override { return "CWiringQZDlg"; }
    // Rack labels, cells, marks and cables; the first paint builds the cells.
    void Draw(platform::Canvas& canvas) override;
    // The pending repaint, then the box hit, if any, is selected.
    bool ClickAt(platform::Point figurePoint) override;
    void RewriteTexts() override;
    virtual bool IsTwoRow(const model::ConstData& rec) const;
    // Whether a box counts in the row offset (GetKVCCnt) of the cells above it.
    virtual bool CountsInRowOffset(const Box& box) const { return box.kind >= JUDGE_KVC_FIRST; }
    // The controller's port of a path for each side, relative to its row;
    // nothing for a path the model lacks.
    virtual std::optional<platform::Point> ControllerPort(int side, int path) const;
    virtual bool HasKvcPairs() const { return true; }
    // The highest display mode; a mode above it draws as Standard.
    virtual int MaxMode() const { return 9; }
    // Modes that draw the cables of one path solid.
    virtual bool SolidByPath(int mode, int path) const { return mode >= 3 && mode <= 6 && path == mode - 3; }
    virtual void DrawControllerMarks(platform::Canvas& canvas, platform::Point row) const;
    virtual std::string ControllerText(const model::ConstData& rec) const;
    virtual std::string CellText(const Box& box) const;
    virtual int PenFor(int side, int path, bool solid) const;
    // Where a box's anchors are measured from: its figure row.
    virtual std::optional<platform::Point> AnchorPos(const Box& box) const;
    // The anchor of a tall box's side (OUT or IN), relative to AnchorPos;
    // nothing where it takes the one-row anchors (plain: a KVC cable's
    // other end).
    virtual std::optional<platform::Point> TallAnchor(int side, bool out, bool plain) const;
    virtual void InOutFigure(platform::Canvas& canvas) const;

    std::optional<Box> BoxAt(int rack, int height) const;
    std::optional<Box> BoxOfId(int id) const;
    std::optional<Box> LogicalBox(int path, int height) const;
    std::optional<Box> ControllerBox() const;
    // The first box of a path, found from the controller's logical place:
    // height 0 when it stands off the paths, else the height above it.
    std::optional<Box> FirstBox(const model::ConstData& controller, int path) const;
    bool IsController(const model::ConstData& rec) const { return rec.Kind == GetModelName(); }
    // Position of a grid row (nothing when the rack has no such row).
    std::optional<platform::Point> RowPos(int rack, int row) const;
    // Position of a box's figure row: its row's, or the unraised row in rack
    // 0 below the controller box.
    std::optional<platform::Point> BoxRowPos(const Box& box, int row) const;
    int FigureRow(const Box& box) const;
    std::string PairText(const model::ConstData& first, const model::ConstData& partner) const;
    bool Solid(int mode, int side, int path, const Box& from, const Box& to) const;
    void Line(platform::Canvas& canvas, int pen, platform::Point from, platform::Point to) const;
    void LineCableFigure(platform::Canvas& canvas, int mode) const;
    void CableBetween(platform::Canvas& canvas, int mode, int path, const Box& from, const Box& to) const;
    // One end of a cable: its box and, on a KVC, the side it meets.
    struct CableEnd {
        const Box& box;
        int kvcSide;
    };
    // The cable of one path between two ends, on both sides; `plain` goes to the anchors.
    void SideCables(platform::Canvas& canvas, int mode, int path, CableEnd from, CableEnd to, bool plain) const;
    void LineToUnitKVC(platform::Canvas& canvas, int mode, const Box& from, const Box& to, int path) const;
    void MoveToUnitKVC(platform::Canvas& canvas, int mode, const Box& from, const Box& to, int path) const;
    std::optional<platform::Point> OutAnchor(const Box& box, int side, int path, int kvcSide, bool plain) const;
    std::optional<platform::Point> InAnchor(const Box& box, int side, int kvcSide, bool plain) const;
    int SelctCtrlColorKVC(int direction, model::ConstData rec) const;
    // A display switch's new text into the box's cell; a box without a cell
    // is passed by with a trace line.
    void RewriteCell(const Box& box);
    static bool IsKvc(const Box& box) { return box.kind == JUDGE_KVC_FIRST || box.kind == JUDGE_KVC_SECOND; }
    int ControllerHeight() const;

    std::array<std::optional<platform::Point>, RACK_COUNT * HEIGHTS> m_StaticPos{};
};

} // namespace wiring
