// The drawing controls of the LAN panes: port marks, cables drawn twice with
// quarter-arc corners, labels with their arrows, the hub and pair links and
// the idle CTL's greying, painted over the panes' cells on the pane's canvas.
#pragma once

#include "platform/core/canvas.h"
#include "platform/core/image.h"

#include <array>
#include <string>
#include <vector>

namespace plugin {

class CConstCtrl;
class CConstData;
class CLanFrontView;
class CLanRearView;

// The dialog's two check buttons as the figure reads them; they change the
// figure only, never the model.
class LanFigureOptions {
public:
    virtual ~LanFigureOptions() = default;
    virtual bool IsTwoCtlChecked() const = 0;         // the 2CBX-2CTL button
    virtual bool IsSvpDuplicationChecked() const = 0; // the SVP duplication button
};

// Kinds of a hub port on the front panel.
inline constexpr int HUB_PORT_DKC = 1;
inline constexpr int HUB_PORT_LINK = 4;

struct HubPortEntry {
    platform::Rect rect;
    platform::Point anchor;
    int kind;
    int value; // the DKC a DKC port serves
    platform::Rgb fill, line, edge;
};

// The hub box's front panel: its port block and [row][column] ports, the
// columns counted from the right.
struct FrontPanelLayout {
    platform::Rect block;
    HubPortEntry ports[2][4];
};
const FrontPanelLayout& frontPanelLayout();

struct HubPort {
    int row = -1;
    int column = -1;
    bool found() const { return row >= 0; }
    friend bool operator==(HubPort, HubPort) = default;
};
// The first DKC port serving `dkc`, rows first; none when no port does.
HubPort FindHubPort(const FrontPanelLayout& layout, int dkc);

// A KVN box is hidden for a DKC when it is not KVN #0 and the SVP is not
// duplicated, or with 2CBX-2CTL when its number is not the DKC's parity.
bool IsKvnHidden(int kvn, int dkc, const LanFigureOptions& options);
// Whether CTL `ctl` of DKC `dkc` has a LAN cable in the figure.
bool IsCtlCabled(int dkc, int ctl, const LanFigureOptions& options);

struct LanPort {
    platform::Rect rect;
    platform::Point anchor;
};
// A CTL's rear LAN ports: the CTL's port area and its two ports.
struct RearPortRecord {
    platform::Rect area;
    LanPort ports[2];
};

// The selection bytes as the LAN panes use them: a KVN box's chosen hub port
// (row in the flag's low nibble, column in the port byte's high nibble, a DKC
// port's DKC in its low nibble) and a controller's chosen CTL.
namespace lansel {
inline constexpr int PORT = 0, FLAG = 1, CELL = 2;
inline constexpr std::uint8_t CONNECTOR = 0x10, HUB_PORT = 0x20, CTL = 0x40;
bool hasChosenCtl(const CConstData& unit);
int chosenCtl(const CConstData& unit);
bool hasHubPort(const CConstData& unit);
bool hasDkcPort(const CConstData& unit);
HubPort chosenHubPort(const CConstData& unit);
int chosenPortDkc(const CConstData& unit);
// A click starts over: the cell and flag bytes keep only their low nibbles.
void clearChoice(CConstData& unit);
} // namespace lansel

// One step of a cable's course: a straight run to a point, or an arc of a
// multiple of 90 degrees, reached by a straight run from where the course is.
struct CourseStep {
    bool arc = false;
    platform::Point to;
    platform::Point centre;
    int radius = 0;
    int startDegrees = 0;
    int sweepDegrees = 0;
};
struct Course {
    platform::Point start;
    std::vector<CourseStep> steps;

    Course& lineTo(platform::Point p);
    Course& arc(platform::Point centre, int radius, int startDegrees, int sweepDegrees);
};
// Draws a course with the canvas's pen.
void drawCourse(platform::Canvas& canvas, const Course& course);
// A cable: the 5-pixel edge stroke, then the 3-pixel fill stroke on the same course.
void strokeCable(platform::Canvas& canvas, const Course& course, platform::Rgb edge, platform::Rgb fill);
// A port filled, framed as a round rectangle, and framed again inside.
void drawPortMark(platform::Canvas& canvas, platform::Rect port, platform::Rgb fill, platform::Rgb line);

// The labels' font: the Japanese face, 7.8 points at the standard scale.
platform::FontSpec lanLabelFont();

class CLanFrontStatic {
public:
    CLanFrontStatic(CConstCtrl& model, CLanFrontView& view, const LanFigureOptions& options);
    virtual ~CLanFrontStatic() = default;

    virtual void DrawUnit(platform::Canvas& canvas, const CConstData& box, int row, int column);
    virtual void DrawCables(platform::Canvas& canvas, const CConstData& box);
    virtual void DrawLinks(platform::Canvas& canvas, const CConstData& controller);

    // Enters a KVN copy by its number; a number outside the array is left out.
    void SetUnit(const CConstData* box);
    // DKCs whose controller exists, as a bit set.
    void SetDkcsPresent(unsigned mask) { m_DkcsPresent = mask; }
    // Everything the control draws, by the model's selected unit.
    void Paint(platform::Canvas& canvas);

    CConstCtrl& m_Model;
    CLanFrontView& m_View;
    const LanFigureOptions& m_Options;
    std::vector<const CConstData*> m_Units; // by KVN number
    platform::FontSpec m_Font;
    int m_nMode = 0; // 0 full, 1 selection

private:
    void drawPass(platform::Canvas& canvas, const CConstData& box, int kind);
    bool dkcPresent(int dkc) const { return dkc >= 0 && dkc < 32 && (m_DkcsPresent >> dkc & 1) != 0; }
    unsigned m_DkcsPresent = 0;
};

class CLanRearStatic {
public:
    CLanRearStatic(CConstCtrl& model, CLanRearView& view, const LanFigureOptions& options);
    virtual ~CLanRearStatic() = default;

    virtual void DrawUnit(platform::Canvas& canvas, const CConstData& controller, int ctl);
    virtual void DrawCables(platform::Canvas& canvas, const CConstData& controller);
    virtual void DrawPeerLink(platform::Canvas& canvas, const CConstData& controller);
    virtual void DrawLinks(platform::Canvas& canvas, const CConstData& box);

    // Enters a controller copy by its DKC number; a number outside the array is left out.
    void SetUnit(const CConstData* controller);
    void Paint(platform::Canvas& canvas);

    CConstCtrl& m_Model;
    CLanRearView& m_View;
    const LanFigureOptions& m_Options;
    std::vector<const CConstData*> m_Units; // by DKC number
    platform::Image m_Blank;                // 8688
    platform::FontSpec m_Font;
    int m_nMode = 0;

private:
    const CConstData* partner(const CConstData& controller) const;
    void greyIdleCtl(platform::Canvas& canvas, const CConstData& controller);
    int ctlCount() const;
};

} // namespace plugin
