#pragma once
// Dialogs as data: every control with its id, kind, rectangle in dialog units,
// style and text. The wx layer builds windows from it; tests build a
// recording surface from the same template.
#include <string>
#include <vector>

#include "platform/core/canvas.h"

namespace platform {

enum class ControlKind {
    text,          // static text, painted by the dialog in its colours
    icon,          // a stock icon chosen at run time
    button,        // push button, painted by us
    defaultButton, // the button that Enter presses
    listBox,
    comboBox, // drop-down list
    edit,
    radio,
    checkBox,
    groupBox,
};

// Control styles of our own.
namespace ctl {
constexpr unsigned LEFT = 0x0;
constexpr unsigned CENTRE = 0x1;
constexpr unsigned RIGHT = 0x2;
constexpr unsigned ALIGN_MASK = 0x3;
constexpr unsigned HIDDEN = 0x10;
constexpr unsigned DISABLED = 0x20;
constexpr unsigned TAB_STOP = 0x40;
constexpr unsigned GROUP = 0x80;   // first control of a group (radio groups)
constexpr unsigned NOTIFY = 0x100; // list box tells its owner about double clicks
constexpr unsigned SUNKEN = 0x200;
constexpr unsigned WRAP = 0x400; // static text wraps at its width
} // namespace ctl

// Dialog styles of our own.
namespace dlg {
constexpr unsigned CAPTION = 0x1; // title bar with a close box
constexpr unsigned SYS_MENU = 0x2;
constexpr unsigned MINIMIZE_BOX = 0x4; // the window can be minimised
constexpr unsigned RESIZABLE = 0x8;    // a sizing border and a maximise box
} // namespace dlg

struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::text;
    Rect dlu;
    unsigned style = 0;
    std::string text;
};

struct DialogTemplate {
    int id = 0;
    Size dlu;
    unsigned style = 0;
    FontSpec font;
    std::string caption;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* find(int id) const;
};

// Dialog base units of the template font: average character width and
// character height in pixels.
struct BaseUnits {
    int x = 6;
    int y = 13;
};

// Dialog units to pixels: x in quarters of the average width, y in eighths of
// the height, rounded to the nearest pixel.
Rect dluToPixels(Rect dlu, BaseUnits units);
Size dluToPixels(Size dlu, BaseUnits units);

// Base units from a text measurer: the average width of the 52 Latin letters
// (rounded) and the line height.
BaseUnits baseUnitsFor(int widthOf52Letters, int lineHeight);
inline constexpr const char* BASE_UNIT_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace platform
