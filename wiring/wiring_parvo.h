#pragma once
// The PARVO and SORNA figures with four and eight paths: the four-path
// figure with the controller box made per model and no KVC pairs. Each model
// variant is one row of a table (racks, controller row, the controller
// cell's extra height, its text layout, rack 0's rows, its port squares and
// cable starts); the SORNA figures also take KVG as a two-row box and pad
// box names to five.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wiring/wiring_qz.h"

namespace wiring {

struct ParvoVariant {
    const char* className;
    int rackMax;
    int controllerRow;
    int rackOffset;                                           // extra height of the controller cell, rise of rack 0
    int textType;                                             // 0 name only, 1 name and UnitID
    int rack0Rows;                                            // rows laid out in rack 0
    std::vector<platform::Point> squares;                     // port squares, relative to the row
    std::array<std::optional<platform::Point>, 8> ctl0, ctl1; // cable starts by path
    bool sorna;
    const char* traceName;
    int paths;                               // 4, or 8 with the display modes of paths 4 to 7
    std::vector<platform::Point> dkbSquares; // added with the DKB option
    // Blanks of the texts: controller before its serial; other boxes before
    // the UnitID with serials, before the UnitID alone, before the serial alone.
    int ctlSerialGap, boxGapBoth, boxGapId, boxGapSerial;
};

// The row of a leaf class name; null for another name.
const ParvoVariant* findParvoVariant(const std::string& className);
std::vector<std::string> parvoVariantNames();

class CWiringPARVODlg : public CWiringQZDlg {
public:
    CWiringPARVODlg(const ViewSetup& setup, const ParvoVariant& variant);

protected:
    int GetRackMax() const override { return m_Variant.rackMax; }
    int GetRack0HeightMax() const override { return m_Variant.rack0Rows - 1; }
    int GetRackOffset() const override { return m_Variant.rackOffset; }
    const std::string& GetModelName() const override;
    int ControllerCellHeight() const override { return 20 + m_Variant.rackOffset; }
    const char* ClassName() const override { return m_Variant.traceName; }
    int PathCount() const override { return m_Variant.paths; }
    int MaxMode() const override { return m_Variant.paths == 8 ? 13 : 9; }
    bool SolidByPath(int mode, int path) const override;
    bool IsTwoRow(const model::ConstData& rec) const override;
    bool HasKvcPairs() const override { return false; }
    std::optional<platform::Point> ControllerPort(int side, int path) const override;
    void DrawControllerMarks(platform::Canvas& canvas, platform::Point row) const override;
    std::string ControllerText(const model::ConstData& rec) const override;
    std::string CellText(const Box& box) const override;

    const ParvoVariant& m_Variant;
    int m_DKB;
};

} // namespace wiring
