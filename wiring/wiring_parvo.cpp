/*
 * Adapts the four-path figure to the PARVO and SORNA models through a table with one row per view
 * class. A view keeps a reference to its row and answers from it the questions that the layout,
 * cable and text code of CWiringQZDlg asks: rack count, controller height, cable starts, two-row
 * boxes and blanks in the texts. A new variant is therefore mostly a new row, while the walks over
 * racks and paths stay in the base class.
 */
#include "wiring/wiring_parvo.h"

#include "model/settings.h"
#include "wiring/figure_parts.h"

namespace wiring {

using parts::blanks;
using platform::Point;

namespace {

using Starts = std::array<std::optional<Point>, 8>;
// Marks a path without a port on this controller; OutAnchor then finds no start and the cable is
// not drawn.
constexpr std::nullopt_t NONE = std::nullopt;

// Points count from the top left of the controller's row. CTL0 serves side 0 and CTL1 side 1, and
// a start lies 5 below its square's y: the square at 265, 23 belongs to the start at 265, 28.
const std::vector<Point> M_SQUARES = {{265, 23}, {280, 23}, {265, 9}, {280, 9}};
const Starts M_CTL0 = {Point{265, 28}, Point{280, 28}, NONE, NONE, NONE, NONE, NONE, NONE};
const Starts M_CTL1 = {Point{265, 14}, Point{280, 14}, NONE, NONE, NONE, NONE, NONE, NONE};
const std::vector<Point> S_SQUARES = {{40, 5}, {250, 5}};
const Starts S_CTL0 = {Point{40, 10}, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
const Starts S_CTL1 = {Point{250, 10}, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
const std::vector<Point> M3_SQUARES = {{230, 23}, {245, 23}, {265, 23}, {280, 23},
                                       {230, 9},  {245, 9},  {265, 9},  {280, 9}};
const Starts M3_CTL0 = {Point{230, 28}, Point{245, 28}, Point{265, 28}, Point{280, 28}, NONE, NONE, NONE, NONE};
const Starts M3_CTL1 = {Point{230, 14}, Point{245, 14}, Point{265, 14}, Point{280, 14}, NONE, NONE, NONE, NONE};
// Paths 4 to 7 start in the left half, at the places of DKB_SQUARES; the starts are there with or
// without that option.
const Starts H_CTL0 = {Point{230, 28}, Point{245, 28}, Point{265, 28}, Point{280, 28},
                       Point{10, 28},  Point{25, 28},  Point{45, 28},  Point{60, 28}};
const Starts H_CTL1 = {Point{230, 14}, Point{245, 14}, Point{265, 14}, Point{280, 14},
                       Point{10, 14},  Point{25, 14},  Point{45, 14},  Point{60, 14}};
const std::vector<Point> DKB_SQUARES = {{10, 23}, {25, 23}, {45, 23}, {60, 23}, {10, 9}, {25, 9}, {45, 9}, {60, 9}};
const char* const PARVO = "CWiringPARVODlg";
const char* const SORNA = "CWiringSORNADlg";

const std::vector<ParvoVariant>& variants()
{
    // The values follow the field order of ParvoVariant, so a field added in the middle shifts the
    // rest. An extra height of 22 goes with 20 rows in rack 0 and a controller cell of 42; a
    // height of 0 goes with 21 rows and a cell of 20. The vector is never changed after it is
    // built, which keeps references to its rows valid.
    static const std::vector<ParvoVariant> rows = {
        {"CWiringPARVOM_M2Dlg", 10, 6, 22, 0, 20, M_SQUARES, M_CTL0, M_CTL1, false, PARVO, 4, {}, 5, 5, 5, 6},
        {"CWiringPARVOM_M3Dlg", 10, 7, 22, 0, 20, M_SQUARES, M_CTL0, M_CTL1, false, PARVO, 4, {}, 5, 5, 5, 6},
        {"CWiringPARVOS_S0Dlg", 2, 4, 0, 1, 21, S_SQUARES, S_CTL0, S_CTL1, false, PARVO, 4, {}, 5, 5, 5, 6},
        {"CWiringPARVOS_S1Dlg", 2, 5, 0, 1, 21, S_SQUARES, S_CTL0, S_CTL1, false, PARVO, 4, {}, 5, 5, 5, 6},
        {"CWiringSORNAM_M3Dlg", 10, 10, 22, 0, 20, M3_SQUARES, M3_CTL0, M3_CTL1, true, SORNA, 4, {}, 5, 4, 4, 5},
        {"CWiringSORNAS_S0Dlg", 2, 13, 0, 1, 21, S_SQUARES, S_CTL0, S_CTL1, true, SORNA, 4, {}, 5, 4, 4, 5},
        {"CWiringSORNAS_S1Dlg", 2, 12, 0, 1, 21, S_SQUARES, S_CTL0, S_CTL1, true, SORNA, 4, {}, 5, 4, 4, 5},
        {"CWiringSORNAS_S2Dlg", 2, 11, 0, 1, 21, S_SQUARES, S_CTL0, S_CTL1, true, SORNA, 4, {}, 5, 4, 4, 5},
        {"CWiringSORNAS_XSDlg", 2, 14, 0, 1, 21, S_SQUARES, S_CTL0, S_CTL1, true, SORNA, 4, {}, 5, 4, 4, 5},
        // Eight paths; SORNA H keeps three blanks before the UnitID when serials show.
        {"CWiringPARVOH_HDlg", 10, 8, 22, 0, 20, M3_SQUARES, H_CTL0, H_CTL1, false, "CWiringPARVOHDlg", 8, DKB_SQUARES,
         5, 5, 5, 6},
        {"CWiringSORNAH_HDlg", 10, 9, 22, 0, 20, M3_SQUARES, H_CTL0, H_CTL1, true, "CWiringSORNAHDlg", 8, DKB_SQUARES,
         4, 3, 4, 5},
    };
    return rows;
}

} // namespace

const ParvoVariant* findParvoVariant(const std::string& className)
{
    for (const ParvoVariant& v : variants())
        if (className == v.className) return &v;
    return nullptr;
}

std::vector<std::string> parvoVariantNames()
{
    std::vector<std::string> names;
    for (const ParvoVariant& v : variants()) names.emplace_back(v.className);
    return names;
}

CWiringPARVODlg::CWiringPARVODlg(const ViewSetup& setup, const ParvoVariant& variant)
    : CWiringQZDlg(setup), m_Variant(variant), m_DKB(setup.dkb)
{}

bool CWiringPARVODlg::SolidByPath(int mode, int path) const
{
    // Modes 10 to 13 stand for paths 4 to 7, so mode 12 makes path 6 solid. A four-path variant
    // has no solid cable in them.
    if (mode >= 10 && mode <= 13) return m_Variant.paths == 8 && path == mode - 6;
    return CWiringQZDlg::SolidByPath(mode, path);
}

const std::string& CWiringPARVODlg::GetModelName() const
{
    return CtlDispName[m_Variant.controllerRow];
}

bool CWiringPARVODlg::IsTwoRow(const model::ConstData& rec) const
{
    // A kind accepted here gets JUDGE_KVF from BoxAt, and with it a cell of two rows that pushes
    // the boxes above it up by one.
    return rec.Kind == BoxDispName[BOX_KVF] || (m_Variant.sorna && rec.Kind == BoxDispName[BOX_KVG]);
}

std::optional<Point> CWiringPARVODlg::ControllerPort(int side, int path) const
{
    if (path < 0 || path > 7) return std::nullopt;
    return (side == 0 ? m_Variant.ctl0 : m_Variant.ctl1)[static_cast<std::size_t>(path)];
}

void CWiringPARVODlg::DrawControllerMarks(platform::Canvas& canvas, Point row) const
{
    for (Point p : m_Variant.squares) parts::square(canvas, parts::at(row, p.x, p.y));
    // The list is empty in the four-path rows, so the option changes nothing there.
    if (m_DKB == 1)
        for (Point p : m_Variant.dkbSquares) parts::square(canvas, parts::at(row, p.x, p.y));
}

std::string CWiringPARVODlg::ControllerText(const model::ConstData& rec) const
{
    const std::string p = model::PadUnitName(rec.Kind, m_Variant.sorna ? 5 : 0);
    const std::string s = rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
    if (m_DispUnitID == 0) return m_DispSerial == 0 ? p : p + blanks(2) + s;
    // Text type 0 shows no UnitID even when UnitIDs are on; it just widens the gap before the
    // serial from 2 blanks to ctlSerialGap. Type 1 gives "name id/serial". An empty serial is
    // replaced by 8 blanks.
    if (m_Variant.textType == 0) return m_DispSerial == 0 ? p : p + blanks(m_Variant.ctlSerialGap) + s;
    return m_DispSerial == 0 ? p + " " + rec.UnitID : p + " " + rec.UnitID + "/" + s;
}

std::string CWiringPARVODlg::CellText(const Box& box) const
{
    const model::ConstData& r = box.rec;
    if (IsController(r)) return ControllerText(r);
    const std::string p = model::PadUnitName(r.Kind, m_Variant.sorna ? 5 : 0);
    const std::string s = r.SerialNo.empty() ? blanks(8) : r.SerialNo;
    const ParvoVariant& v = m_Variant;
    // The gap depends on what follows the name: in the PARVO rows 6 blanks before a serial alone,
    // and 5 before a UnitID with or without a serial. The SORNA H row uses 5, 4 and, with both
    // shown, 3.
    if (m_DispUnitID == 0) return m_DispSerial == 0 ? p : p + blanks(v.boxGapSerial) + s;
    return m_DispSerial == 0 ? p + blanks(v.boxGapId) + r.UnitID : p + blanks(v.boxGapBoth) + r.UnitID + "/" + s;
}

} // namespace wiring
