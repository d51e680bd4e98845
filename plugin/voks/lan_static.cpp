/*
 * Paints the cables of the LAN figure: the front control from the hub boxes' ports, the rear
 * control from the DKCs' LAN ports. Both look a DKC up in the same panel layout, so its cable has
 * one colour in either pane. Paint reads the model's selection: with none it draws the whole
 * figure, otherwise the selected unit's cables, narrowed by the choice kept in m_Select.
 * IsKvnHidden and IsCtlCabled turn the two check options into which cables exist. Units have to be
 * registered through SetUnit first, as the controls draw only what stands in m_Units.
 */
#include "plugin/voks/lan_static.h"

#include "platform/core/format.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/image_tool.h"
#include "plugin/common/library.h"
#include "plugin/voks/lan_views.h"
#include "resources/pictures/picture_geometry.h"

namespace plugin {

using platform::Canvas;
using platform::Point;
using platform::Rect;
using platform::Rgb;

namespace {

constexpr Rect edges(int left, int top, int right, int bottom)
{
    return {left, top, right - left, bottom - top};
}

// A hub front port where the picture has it.
constexpr Rect frontPort(int row, int column)
{
    const pictures::Edges e = pictures::HUB_FRONT_PORT_RECTS[row][column];
    return edges(e.left, e.top, e.right, e.bottom);
}

constexpr Rgb GREEN{0x09, 0xE9, 0x03}, GREEN_LINE{0x06, 0xB3, 0x02};
constexpr Rgb YELLOW{0xFB, 0xEE, 0x04}, YELLOW_LINE{0xDF, 0xD5, 0x00};
constexpr Rgb BLUE{0x2B, 0x7A, 0xFF}, BLUE_LINE{0x00, 0x48, 0xBF};
constexpr Rgb WHITE{0xFA, 0xFA, 0xFA}, WHITE_LINE{0x82, 0x82, 0x82};
constexpr Rgb CABLE_EDGE{0x00, 0x36, 0x6C};
constexpr Rgb LINK_END{0x52, 0x3C, 0x9F}, LINK_END_INSIDE{0xD9, 0xD2, 0xEE};
constexpr Rgb PAIR_FILL{0xFA, 0x1E, 0x05}, PAIR_LINE{0xA7, 0x13, 0x03};
constexpr Rgb IDLE_CTL{0x80, 0x80, 0x80};
// White like the panes' captions: the rear labels lie on the dark controller panels.
constexpr Rgb LABEL_TEXT{0xFF, 0xFF, 0xFF};
constexpr int BLANK_PICTURE = 8688;

constexpr int EDGE_WIDTH = 5, FILL_WIDTH = 3;
constexpr int ARROW_LENGTH = 16, ARROW_HEIGHT = 12;
constexpr int CABLE_SPACING = 70;    // between the ends of the front cables
constexpr int FRONT_LABEL_BACK = 20; // a front label starts this far before its cable's end
constexpr int REAR_LABEL_AHEAD = 12;

// The first index is the row, 0 being the upper; the second counts from the right, each anchor 12
// pixels further left. A column has the same colour in both rows. DKC #0 and #1 hang on the upper
// row, #2 to #5 on the lower, and upper columns 0 and 2 link the boxes. The rear labels and
// colours are read from here too, so a changed entry alters both panes.
constexpr FrontPanelLayout FRONT_PANEL{
    edges(201, 3, 319, 29),
    {{
         {frontPort(0, 0), {304, 12}, HUB_PORT_LINK, 0, GREEN, GREEN_LINE, CABLE_EDGE},
         {frontPort(0, 1), {292, 12}, HUB_PORT_DKC, 0, YELLOW, YELLOW_LINE, CABLE_EDGE},
         {frontPort(0, 2), {280, 12}, HUB_PORT_LINK, 2, BLUE, BLUE_LINE, CABLE_EDGE},
         {frontPort(0, 3), {268, 12}, HUB_PORT_DKC, 1, WHITE, WHITE_LINE, CABLE_EDGE},
     },
     {
         {frontPort(1, 0), {304, 20}, HUB_PORT_DKC, 2, GREEN, GREEN_LINE, CABLE_EDGE},
         {frontPort(1, 1), {292, 20}, HUB_PORT_DKC, 3, YELLOW, YELLOW_LINE, CABLE_EDGE},
         {frontPort(1, 2), {280, 20}, HUB_PORT_DKC, 4, BLUE, BLUE_LINE, CABLE_EDGE},
         {frontPort(1, 3), {268, 20}, HUB_PORT_DKC, 5, WHITE, WHITE_LINE, CABLE_EDGE},
     }},
};

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}

Rect moved(Rect r, Point by)
{
    return {r.x + by.x, r.y + by.y, r.w, r.h};
}

// The point at a multiple of 90 degrees on a circle, anticlockwise on screen.
Point onCircle(Point centre, int radius, int degrees)
{
    // The sum brings negative angles into range: -90 becomes 270, the point below the centre.
    // Angles between the quarters are not worked out and would fall to that last case.
    switch (((degrees % 360) + 360) % 360) {
    case 0: return {centre.x + radius, centre.y};
    case 90: return {centre.x, centre.y - radius};
    case 180: return {centre.x - radius, centre.y};
    default: return {centre.x, centre.y + radius};
    }
}

void drawTriangle(Canvas& canvas, const std::vector<Point>& points, Rgb colour)
{
    canvas.setPen(colour, 1);
    canvas.setBrush(colour);
    canvas.drawPolygon(points);
}

} // namespace

const FrontPanelLayout& frontPanelLayout()
{
    return FRONT_PANEL;
}

// Searches by DKC number: #4 gives row 1, column 2. A number without a port, such as 6, gives an
// empty HubPort, which callers test with found().
HubPort FindHubPort(const FrontPanelLayout& layout, int dkc)
{
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            const HubPortEntry& e = layout.ports[row][column];
            if (e.kind == HUB_PORT_DKC && e.value == dkc) return {row, column};
        }
    return {};
}

// Without duplication only KVN #0 is shown. The two-controller option leaves a box the DKCs of its
// own parity: with both options checked, KVN #1 shows DKC #3 and hides #2.
bool IsKvnHidden(int kvn, int dkc, const LanFigureOptions& options)
{
    if (kvn != 0 && !options.IsSvpDuplicationChecked()) return true;
    return options.IsTwoCtlChecked() && (dkc & 1) != kvn;
}

// The two-controller option cables only the CTL of the DKC's parity, whatever the other option
// says: CTL 1 for DKC #3. Duplication alone cables both CTLs, and with neither option only CTL 0
// has a cable.
bool IsCtlCabled(int dkc, int ctl, const LanFigureOptions& options)
{
    const bool twoCtl = options.IsTwoCtlChecked();
    return (!twoCtl || ctl == (dkc & 1)) && (options.IsSvpDuplicationChecked() || ctl == 0 || twoCtl);
}

namespace lansel {

// FLAG holds marks in its high half and a number in its low half, whose meaning hangs on them: the
// CTL for a DKC, the port row for a hub box. Test the mark before using the number.
bool hasChosenCtl(const CConstData& unit)
{
    return (unit.m_Select[FLAG] & CTL) != 0;
}

int chosenCtl(const CConstData& unit)
{
    return unit.m_Select[FLAG] & 0x0F;
}

bool hasHubPort(const CConstData& unit)
{
    return (unit.m_Select[FLAG] & HUB_PORT) != 0;
}

bool hasDkcPort(const CConstData& unit)
{
    return hasHubPort(unit) && (unit.m_Select[FLAG] & CONNECTOR) != 0;
}

// The row is in FLAG's low half, the column in PORT's high half, beside the DKC number: a PORT of
// 0x13 is column 1 and DKC #3.
HubPort chosenHubPort(const CConstData& unit)
{
    if (!hasHubPort(unit)) return {};
    return {unit.m_Select[FLAG] & 0x0F, unit.m_Select[PORT] >> 4};
}

int chosenPortDkc(const CConstData& unit)
{
    return unit.m_Select[PORT] & 0x0F;
}

// Only the high halves are cleared. The low halves and PORT keep their values, which mean nothing
// once the marks are gone.
void clearChoice(CConstData& unit)
{
    unit.m_Select[CELL] &= 0x0F;
    unit.m_Select[FLAG] &= 0x0F;
}

} // namespace lansel

Course& Course::lineTo(Point p)
{
    steps.push_back({false, p, {}, 0, 0, 0});
    return *this;
}

// A positive sweep turns anticlockwise on screen. The end point is stored for the next step to
// start from: 180 with a sweep of 90 ends at 270, straight below the centre.
Course& Course::arc(Point centre, int radius, int startDegrees, int sweepDegrees)
{
    steps.push_back(
        {true, onCircle(centre, radius, startDegrees + sweepDegrees), centre, radius, startDegrees, sweepDegrees});
    return *this;
}

// An arc need not begin where the last step ended; a short line closes the gap. The hub cables
// rely on this, as their arcs begin one pixel off the port's anchor.
void drawCourse(Canvas& canvas, const Course& course)
{
    Point at = course.start;
    for (const CourseStep& s : course.steps) {
        if (s.arc) {
            const Point from = onCircle(s.centre, s.radius, s.startDegrees);
            if (from != at) canvas.drawLine(at, from);
            canvas.drawArc(s.centre, s.radius, s.startDegrees, s.sweepDegrees);
        } else {
            canvas.drawLine(at, s.to);
        }
        at = s.to;
    }
}

// The whole course is drawn 5 wide and then 3 wide, which leaves a one-pixel border on either
// side. Doing both step by step would lay border over fill at the joints.
void strokeCable(Canvas& canvas, const Course& course, Rgb edge, Rgb fill)
{
    canvas.setPen(edge, EDGE_WIDTH);
    drawCourse(canvas, course);
    canvas.setPen(fill, FILL_WIDTH);
    drawCourse(canvas, course);
}

void drawPortMark(Canvas& canvas, Rect port, Rgb fill, Rgb line)
{
    canvas.fillRect(port, fill);
    canvas.setPen(line, 1);
    canvas.setNoBrush();
    canvas.drawRoundRect(port, {port.w - 4, port.h - 4});
    const Rect inner{port.x + 2, port.y + 1, port.w - 4, port.h - 2};
    canvas.drawRoundRect(inner, {inner.w / 2, inner.h / 2});
}

// The font shrinks as the scale grows: 78 at 100 percent, 52 at 150. A scale of 0 or less counts
// as 100, which also avoids a division by zero.
platform::FontSpec lanLabelFont()
{
    const int scale = PluginScalePercent > 0 ? PluginScalePercent : 100;
    return {"MS Gothic", 7800 / scale};
}

// The front control.

CLanFrontStatic::CLanFrontStatic(CConstCtrl& model, CLanFrontView& view, const LanFigureOptions& options)
    : m_Model(model), m_View(view), m_Options(options), m_Units(model.GetKvnCount(), nullptr), m_Font(lanLabelFont())
{}

// The slot is the box's own number; null and numbers past the end are ignored. The pointers are
// borrowed and must stay valid while the control paints.
void CLanFrontStatic::SetUnit(const CConstData* box)
{
    if (box != nullptr && box->m_Number < m_Units.size()) m_Units[box->m_Number] = box;
}

// Draws one port of one box with its cable, ending in a joint for a link or in a label with an
// arrow for a DKC. Cables ruled out by the options or by a missing DKC are left out here, so
// callers need not test for them.
void CLanFrontStatic::DrawUnit(Canvas& canvas, const CConstData& box, int row, int column)
{
    const HubPortEntry& e = m_View.GetPanelLayout().ports[row][column];
    if (e.kind == HUB_PORT_DKC) {
        if (!dkcPresent(e.value) || IsKvnHidden(box.m_Number, e.value, m_Options)) return;
    } else if (!m_Options.IsSvpDuplicationChecked()) {
        return;
    }
    const CUnitStatic* cell = m_View.cellOf(box);
    if (cell == nullptr) return;
    const Point origin{cell->m_Rect.x, cell->m_Rect.y};
    drawPortMark(canvas, moved(e.rect, origin), e.fill, e.line);

    const Point a = e.anchor + origin;
    // Radii of 10, 15, 20 and 25 nest the cables: the further left the port, the wider the swing.
    // The lower row's runs so lie 5 pixels apart, from a.y + 11 to a.y + 26.
    const int r = 5 * column + 10;
    const int panelRight = origin.x + LAN_PANEL_EDGE;
    Course course{a, {}};
    if (row == 1) {
        course.arc({a.x + r, a.y + 1}, r, 180, 90).lineTo({panelRight + CABLE_SPACING * (column + 1), a.y + r + 1});
    } else if (e.kind == HUB_PORT_DKC) {
        course.arc({a.x + r, a.y - 1}, r, 180, -90).lineTo({panelRight + CABLE_SPACING * (column + 1), a.y - r - 1});
    } else {
        // Up, right, then towards the other box: up from the lower place, down from the upper.
        const int y = a.y - r - 1;
        // Column 0 turns 20 pixels past the panel and column 2 at 10, so the two upright runs
        // stand 10 apart. Both boxes run to linkMeetingY, where their halves join.
        const int x = panelRight + 20 - 5 * column;
        course.arc({a.x + r, a.y - 1}, r, 180, -90).lineTo({x, y});
        if (box.m_Slot == 0)
            course.arc({x, y - 10}, 10, 270, 90);
        else
            course.arc({x, y + 10}, 10, 90, -90);
        course.lineTo({x + 10, m_View.linkMeetingY()});
    }
    strokeCable(canvas, course, e.edge, e.fill);

    const Point end = course.steps.back().to;
    if (e.kind == HUB_PORT_LINK) {
        canvas.fillRect({end.x - 4, end.y - 4, 9, 9}, LINK_END);
        canvas.fillRect({end.x - 3, end.y - 3, 7, 7}, LINK_END_INSIDE);
        return;
    }
    // CTLs count from 0 in the code but from 1 in this label: under duplication KVN #1 serves
    // CTL2.
    const int ctl = m_Options.IsSvpDuplicationChecked() ? box.m_Number + 1 : 1;
    const std::string label = platform::format(" DKC #%d/CTL%d", {e.value, ctl});
    canvas.setFont(m_Font);
    canvas.setTextColour(LABEL_TEXT);
    const int height = canvas.textExtent(label).h;
    const bool above = row == 1;
    const int x = end.x - FRONT_LABEL_BACK;
    // The label and its arrow end before the next column's label begins.
    const Rect room{x, above ? end.y - height - 2 : end.y + 3, CABLE_SPACING - ARROW_LENGTH - 2, height};
    const platform::Size size = canvas.fitText(label, m_Font, room);
    canvas.drawText(label, {x, room.y});
    const int tip = x + size.w;
    drawTriangle(
        canvas, {{tip, end.y}, {tip + ARROW_LENGTH, end.y}, {tip, above ? end.y - ARROW_HEIGHT : end.y + ARROW_HEIGHT}},
        e.fill);
}

void CLanFrontStatic::drawPass(Canvas& canvas, const CConstData& box, int kind)
{
    const HubPort chosen = lansel::chosenHubPort(box);
    const FrontPanelLayout& layout = m_View.GetPanelLayout();
    for (int row = 1; row >= 0; --row)
        for (int column = 3; column >= 0; --column) {
            if (layout.ports[row][column].kind != kind) continue;
            if (chosen.found() && (chosen.row != row || chosen.column != column)) continue;
            DrawUnit(canvas, box, row, column);
            if (kind == HUB_PORT_LINK) {
                // A link has two halves, so the other box's is drawn too; flipping the lowest bit
                // turns 0 into 1 and 1 into 0.
                const unsigned other = box.m_Number ^ 1u;
                if (other < m_Units.size() && m_Units[other] != nullptr) DrawUnit(canvas, *m_Units[other], row, column);
            }
        }
}

void CLanFrontStatic::DrawCables(Canvas& canvas, const CConstData& box)
{
    for (int kind : {HUB_PORT_DKC, HUB_PORT_LINK}) drawPass(canvas, box, kind);
}

// A DKC hangs on the same port of each box. With a CTL chosen under duplication only the box of
// that number is drawn, as CTL 1 goes to KVN #1.
void CLanFrontStatic::DrawLinks(Canvas& canvas, const CConstData& controller)
{
    const HubPort port = FindHubPort(m_View.GetPanelLayout(), controller.m_Number);
    if (!port.found()) return;
    const bool oneCtl = lansel::hasChosenCtl(controller) && m_Options.IsSvpDuplicationChecked();
    for (const CConstData* box : m_Units) {
        if (box == nullptr) continue;
        if (oneCtl && box->m_Number != lansel::chosenCtl(controller)) continue;
        DrawUnit(canvas, *box, port.row, port.column);
    }
}

void CLanFrontStatic::Paint(Canvas& canvas)
{
    const SelectedUnit& s = m_Model.m_Selected;
    const CConstData* unit = s.kind == SelectedUnit::Kind::Unit ? s.unit : nullptr;
    if (unit == nullptr) {
        m_nMode = 0;
        const FrontPanelLayout& layout = m_View.GetPanelLayout();
        // The DKC cables of all boxes come before any link, so the links lie on top. Boxes go from
        // last to first, which puts KVN #0 over #1.
        for (int kind : {HUB_PORT_DKC, HUB_PORT_LINK})
            for (auto box = m_Units.rbegin(); box != m_Units.rend(); ++box) {
                if (*box == nullptr) continue;
                for (int row = 1; row >= 0; --row)
                    for (int column = 3; column >= 0; --column)
                        if (layout.ports[row][column].kind == kind) DrawUnit(canvas, **box, row, column);
            }
        return;
    }
    if (unit->m_Type == TYPE_KVN) {
        m_nMode = 1;
        DrawCables(canvas, *unit);
    } else if (unit->kind() == KIND_DKC) {
        m_nMode = 1;
        DrawLinks(canvas, *unit);
    }
}

// The rear control.

CLanRearStatic::CLanRearStatic(CConstCtrl& model, CLanRearView& view, const LanFigureOptions& options)
    : m_Model(model), m_View(view), m_Options(options),
      m_Units(static_cast<std::size_t>(model.GetDkcPerPair()) * model.GetCbxPairCount(), nullptr),
      m_Font(lanLabelFont())
{
    LoadedImage blank;
    CImageTool::LoadPngResource(blank, BLANK_PICTURE);
    m_Blank = std::move(blank.pixels);
}

void CLanRearStatic::SetUnit(const CConstData* controller)
{
    if (controller != nullptr && controller->m_Number < m_Units.size()) m_Units[controller->m_Number] = controller;
}

int CLanRearStatic::ctlCount() const
{
    return std::min<int>(m_Model.GetCtlPerDkc(), 2);
}

// Flipping the lowest bit pairs 0 with 1, 2 with 3 and so on. Null means that the other DKC is out
// of range or was not registered.
const CConstData* CLanRearStatic::partner(const CConstData& controller) const
{
    const unsigned other = controller.m_Number ^ 1u;
    return other < m_Units.size() ? m_Units[other] : nullptr;
}

// Draws the hub cable's rear end, from the LAN port round to the left and 2 pixels past the cell.
// ports[0] is the port towards the hub, ports[1] the one towards the partner DKC. The colours come
// from the hub port's entry.
void CLanRearStatic::DrawUnit(Canvas& canvas, const CConstData& controller, int ctl)
{
    const int dkc = controller.m_Number;
    if (!IsCtlCabled(dkc, ctl, m_Options)) return;
    const FrontPanelLayout& layout = m_View.panelLayout();
    const HubPort port = FindHubPort(layout, dkc);
    const CUnitStatic* cell = m_View.cellOf(controller);
    if (!port.found() || cell == nullptr) return;
    const HubPortEntry& e = layout.ports[port.row][port.column];
    const Point origin{cell->m_Rect.x, cell->m_Rect.y};
    const LanPort& lan = m_View.GetPortRect(ctl).ports[0];
    Rect mark = moved(lan.rect, origin);
    ++mark.w;
    ++mark.h;
    drawPortMark(canvas, mark, e.fill, e.line);

    const Point a = lan.anchor + origin;
    const int y = a.y - 11;
    const int end = origin.x - 2;
    Course course{a, {}};
    course.arc({a.x - 10, a.y - 1}, 10, 0, 90).lineTo({end, y});
    strokeCable(canvas, course, e.edge, e.fill);

    const bool upper = port.row == 0;
    drawTriangle(canvas,
                 {{end, y}, {end + ARROW_LENGTH, y}, {end + ARROW_LENGTH, upper ? y - ARROW_HEIGHT : y + ARROW_HEIGHT}},
                 e.fill);
    // Under duplication CTL n goes to KVN #n, otherwise the label names KVN #0. DKC #3 at CTL 1
    // then reads KVN #1/L1: lower row, column 1.
    const int kvn = m_Options.IsSvpDuplicationChecked() ? ctl : 0;
    const std::string label = platform::format("KVN #%d/%c%d ", {kvn, upper ? 'U' : 'L', port.column});
    canvas.setFont(m_Font);
    canvas.setTextColour(LABEL_TEXT);
    // Above the cable's straight run, which ends where it rounds to the port.
    const int height = canvas.textExtent(label).h;
    const int x = end + REAR_LABEL_AHEAD;
    canvas.fitText(label, m_Font, {x, y - (height + 4), a.x - 10 - x, height});
    canvas.drawText(label, {x, y - (height + 4)});
}

// Draws this DKC's half of the cable between two partners, which exists only under the
// two-controller option. It starts at the CTL of the DKC's parity; the partner's half takes a call
// of its own.
void CLanRearStatic::DrawCables(Canvas& canvas, const CConstData& controller)
{
    if (!m_Options.IsTwoCtlChecked()) return;
    const CUnitStatic* cell = m_View.cellOf(controller);
    if (cell == nullptr) return;
    const Point origin{cell->m_Rect.x, cell->m_Rect.y};
    const LanPort& lan = m_View.GetPortRect(controller.m_Number & 1).ports[1];
    Rect mark = moved(lan.rect, origin);
    ++mark.w;
    ++mark.h;
    drawPortMark(canvas, mark, PAIR_FILL, PAIR_LINE);

    const Point a{lan.anchor.x + origin.x, lan.anchor.y + origin.y + 1};
    const int top = origin.y;
    const Point centre{a.x + 10, a.y};
    // At the open end the fill runs 5 pixels beyond the border, to 15 against 20 here and 155
    // against 150 for the upper DKC, so that no border end cuts across the join.
    if (controller.m_Slot == 0) {
        // The lower DKC: round under its port, then up towards the upper DKC.
        for (const auto& [pen, far] : {std::pair{CABLE_EDGE, top + 20}, std::pair{PAIR_FILL, top + 15}}) {
            canvas.setPen(pen, pen == CABLE_EDGE ? EDGE_WIDTH : FILL_WIDTH);
            drawCourse(canvas, Course{a, {}}.arc(centre, 10, 180, 180).lineTo({a.x + 20, far}));
        }
        return;
    }
    // The upper DKC: a quarter down from its port, and the run down that meets the lower DKC's.
    for (const auto& [pen, far] : {std::pair{CABLE_EDGE, top + 150}, std::pair{PAIR_FILL, top + 155}}) {
        canvas.setPen(pen, pen == CABLE_EDGE ? EDGE_WIDTH : FILL_WIDTH);
        drawCourse(canvas, Course{a, {}}.arc(centre, 10, 180, 90));
        // Drawn backwards from the open end; its arc ends at (a.x + 10, a.y + 10), where the first
        // one stopped.
        drawCourse(canvas, Course{{a.x + 20, far}, {}}.arc({a.x + 10, a.y + 20}, 10, 0, 90));
    }
}

void CLanRearStatic::DrawPeerLink(Canvas& canvas, const CConstData& controller)
{
    for (int ctl = 0; ctl < ctlCount(); ++ctl)
        if (!lansel::hasChosenCtl(controller) || lansel::chosenCtl(controller) == ctl)
            DrawUnit(canvas, controller, ctl);
    // Only the selected DKC is drawn in this mode, so the partner's half has to be added here.
    if (const CConstData* other = partner(controller)) {
        DrawCables(canvas, controller);
        DrawCables(canvas, *other);
    }
}

void CLanRearStatic::DrawLinks(Canvas& canvas, const CConstData& box)
{
    const bool dkcPort = lansel::hasDkcPort(box);
    if (lansel::hasHubPort(box) && !dkcPort) return; // a hub link serves no DKC
    const bool svp = m_Options.IsSvpDuplicationChecked();
    for (const CConstData* controller : m_Units) {
        if (controller == nullptr) continue;
        if (dkcPort && controller->m_Number != lansel::chosenPortDkc(box)) continue;
        // Under duplication a box feeds the CTL of its own number; otherwise each CTL is tried and
        // IsCtlCabled drops the idle one.
        for (int ctl = 0; ctl < ctlCount(); ++ctl)
            if (!svp || ctl == box.m_Number) DrawUnit(canvas, *controller, ctl);
        if (const CConstData* other = partner(*controller)) {
            DrawCables(canvas, *controller);
            // For a whole box the partner draws its half in its own turn; a chosen port skips the
            // other controllers, so that half is drawn here.
            if (dkcPort) DrawCables(canvas, *other);
        }
    }
}

// Under the two-controller option DKC n works with CTL n & 1, so the other's cells are covered:
// CTL 1 on DKC #2. The low byte of the cell's m_nState goes into the blending of the blank
// picture.
void CLanRearStatic::greyIdleCtl(Canvas& canvas, const CConstData& controller)
{
    const CUnitStatic* cell = m_View.cellOf(controller);
    if (cell == nullptr) return;
    const Point origin{cell->m_Rect.x, cell->m_Rect.y};
    for (int ctl = 0; ctl < ctlCount(); ++ctl) {
        if (ctl == (controller.m_Number & 1)) continue;
        for (int i = 0; i < m_Model.GetPortCellCount(); ++i) {
            const Rect r = moved(m_View.GetBoxPosition(ctl, i), origin);
            canvas.fillRect(r, IDLE_CTL);
            canvas.drawImageBlended(m_Blank, {r.x, r.y}, cell->m_nState & 0xFF);
        }
    }
}

// Idle CTLs are greyed first, with or without a selection, so that the cables lie over the grey.
void CLanRearStatic::Paint(Canvas& canvas)
{
    if (m_Options.IsTwoCtlChecked())
        for (const CConstData* controller : m_Units)
            if (controller != nullptr) greyIdleCtl(canvas, *controller);
    const SelectedUnit& s = m_Model.m_Selected;
    const CConstData* unit = s.kind == SelectedUnit::Kind::Unit ? s.unit : nullptr;
    if (unit == nullptr) {
        m_nMode = 0;
        for (const CConstData* controller : m_Units) {
            if (controller == nullptr) continue;
            for (int ctl = 0; ctl < ctlCount(); ++ctl) DrawUnit(canvas, *controller, ctl);
            if (partner(*controller) != nullptr) DrawCables(canvas, *controller);
        }
        return;
    }
    m_nMode = 1;
    if (unit->kind() == KIND_DKC)
        DrawPeerLink(canvas, *unit);
    else if (unit->m_Type == TYPE_KVN)
        DrawLinks(canvas, *unit);
}

} // namespace plugin
