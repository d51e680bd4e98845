#pragma once
// The TAVEL MH and TAVEL S figures: the four-path figure's chains, KVC
// routing, modes and colours over cells stacked by the rack units of their
// boxes. Every place of a rack gets its own cell, from the foot up, until
// the rack passes 42 units; a place beyond that gets no cell, marks, cable
// end or hit area. The tall box is the KVD box.
#include <optional>
#include <string>

#include "wiring/wiring_qz.h"

namespace wiring {

inline constexpr int JUDGE_KVD = JUDGE_KVF; // the tall box of these figures

class StackedFigure : public CWiringQZDlg {
public:
    using CWiringQZDlg::CWiringQZDlg;

    void CreateStaticRackAll(int x0, int y0) override;

protected:
    void RewriteTexts() override;
    bool ClickAt(platform::Point figurePoint) override;
    bool IsTwoRow(const model::ConstData& rec) const override;
    // Only KVC boxes count: no place takes another's position.
    bool CountsInRowOffset(const Box& box) const override { return IsKvc(box); }
    // Rack units of the controller box (its cell is ControllerCellHeight()).
    virtual int ControllerUnits() const = 0;
    // The text a cell gets when it is laid out.
    virtual std::string FirstText(const Box& box) const = 0;
    std::string CellText(const Box& box) const override;
    // The serial column: 15 wide while the KVD kind is shown, else as it is
    // (an empty one eight blanks).
    std::string SerialColumn(const model::ConstData& rec) const;
    // The kind, then by the switches gap blanks and the UnitID, "/" and the
    // serial column, or gap blanks and the serial column.
    std::string Compose(const model::ConstData& rec, int gap) const;
    std::optional<platform::Point> AnchorPos(const Box& box) const override;
    std::optional<platform::Point> TallAnchor(int side, bool out, bool plain) const override;
    void InOutFigure(platform::Canvas& canvas) const override;

private:
    int Units(const Box& box) const;
    int CellHeight(const Box& box) const;
    int ClickHeight(const Box& box) const;
};

// TAVEL MH with ten racks.
class CWiringMH10Dlg final : public StackedFigure {
public:
    using StackedFigure::StackedFigure;

protected:
    const std::string& GetModelName() const override;
    int ControllerCellHeight() const override { return 30; }
    int ControllerUnits() const override { return 3; }
    const char* ClassName() const override { return "CWiringMH10Dlg"; }
    std::optional<platform::Point> ControllerPort(int side, int path) const override;
    void DrawControllerMarks(platform::Canvas& canvas, platform::Point cell) const override;
    std::string ControllerText(const model::ConstData& rec) const override;
    std::string FirstText(const Box& box) const override;
};

// TAVEL S: three racks, two paths; the controller box stands on path 1 at
// height 0, so the first box of each path is at height 1.
class CWiringSDlg final : public StackedFigure {
public:
    using StackedFigure::StackedFigure;

    int SelctCtrlColor(int id, int direction) const override;

protected:
    int GetRackMax() const override { return 3; }
    int PathCount() const override { return 2; }
    const std::string& GetModelName() const override;
    int ControllerCellHeight() const override { return 20; }
    int ControllerUnits() const override { return 2; }
    const char* ClassName() const override { return "CWiringSDlg"; }
    std::optional<platform::Point> ControllerPort(int side, int path) const override;
    void DrawControllerMarks(platform::Canvas& canvas, platform::Point cell) const override;
    std::string ControllerText(const model::ConstData& rec) const override;
    std::string FirstText(const Box& box) const override;

private:
    int NeighbourOfKvc(int direction, model::ConstData rec) const;
    // The cell of the box at a logical place; 3001 below height 0.
    int CellAt(int path, int height) const;
};

} // namespace wiring
