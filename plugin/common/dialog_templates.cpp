/*
 * Builds the layout of the configuration dialog as one table: a logical pane on the left, a
 * physical pane on the right, and below them options and command buttons. The table sets identity,
 * kind, place and starting style; behaviour is tied to the controls elsewhere through their cid
 * values.
 */
#include "plugin/common/dialog_templates.h"

#include "plugin/common/const_dlg.h"
#include "plugin/common/controls.h"

namespace plugin {

using platform::ControlKind;
namespace ctl = platform::ctl;
namespace dlg = platform::dlg;

// The font is fetched during the call, so a template built before a change of language keeps the
// earlier font and has to be built again.
platform::DialogTemplate constDlgTemplate()
{
    // Controls with this style are absent from view until other code shows them: the edit and rack
    // buttons, the note and the radio buttons.
    constexpr unsigned hidden = ctl::HIDDEN;
    // Given to push buttons and check boxes; the texts and radio buttons go without it.
    constexpr unsigned stop = ctl::TAB_STOP;
    // Rectangles are x, y, width, height. The panes span x 6 to 304 and 310 to 636, and their
    // frames sit 6 units inside: the left one runs from 12 to 298 and ends at y 382, above the
    // pane's end at 388. A resized pane needs its frame and strip changed with it. Radio buttons
    // come in pairs whose first member carries GROUP, so both rows of a pair must stay together
    // and in this order.
    return {
        4096,
        {642, 434},
        dlg::CAPTION | dlg::SYS_MENU,
        languageFont(),
        "",
        {
            {cid::VERSION_LABEL, ControlKind::text, {8, 4, 40, 10}, 0, ""},
            {cid::VERSION, ControlKind::text, {50, 4, 60, 10}, 0, ""},
            {cid::LOGI_AREA, ControlKind::text, {6, 16, 298, 372}, 0, ""},
            {cid::LOGI_TITLE, ControlKind::text, {12, 20, 120, 10}, 0, ""},
            {cid::LOGI_EDIT, ControlKind::button, {240, 19, 58, 12}, hidden | stop, ""},
            {cid::LOGI_STRIP, ControlKind::text, {12, 32, 286, 4}, 0, ""},
            {cid::LOGI_FRAME, ControlKind::text, {12, 38, 286, 344}, 0, ""},
            {cid::PHYS_AREA, ControlKind::text, {310, 16, 326, 372}, 0, ""},
            {cid::PHYS_TITLE, ControlKind::text, {316, 20, 120, 10}, 0, ""},
            {cid::RACK_SIZE, ControlKind::text, {440, 20, 80, 10}, 0, ""},
            {cid::RACK_ADD, ControlKind::button, {524, 19, 32, 12}, hidden | stop, ""},
            {cid::RACK_DEL, ControlKind::button, {558, 19, 32, 12}, hidden | stop, ""},
            {cid::PHYS_EDIT, ControlKind::button, {592, 19, 40, 12}, hidden | stop, ""},
            {cid::PHYS_STRIP, ControlKind::text, {316, 32, 314, 4}, 0, ""},
            {cid::PHYS_FRAME, ControlKind::text, {316, 38, 314, 344}, 0, ""},
            {cid::NOTE, ControlKind::text, {6, 390, 298, 17}, hidden, ""}, // two lines of the small font
            {cid::SINGLE, ControlKind::radio, {310, 391, 50, 10}, hidden | ctl::GROUP, ""},
            {cid::DUAL, ControlKind::radio, {362, 391, 50, 10}, hidden, ""},
            {cid::HDD_OFF, ControlKind::radio, {414, 391, 60, 10}, hidden | ctl::GROUP, ""},
            {cid::HDD_ON, ControlKind::radio, {476, 391, 60, 10}, hidden, ""},
            {cid::DKB_OFF, ControlKind::radio, {538, 391, 48, 10}, hidden | ctl::GROUP, ""},
            {cid::DKB_ON, ControlKind::radio, {588, 391, 48, 10}, hidden, ""},
            {cid::LOAD, ControlKind::button, {6, 408, 56, 18}, stop, ""},
            {cid::SAVE, ControlKind::button, {66, 408, 56, 18}, stop, ""},
            {cid::BASE, ControlKind::button, {126, 408, 56, 18}, stop, ""},
            {cid::RESET, ControlKind::button, {186, 408, 56, 18}, stop, ""},
            {cid::CREATE, ControlKind::button, {246, 408, 56, 18}, stop, ""},
            {cid::PAIR_2CTL, ControlKind::checkBox, {310, 408, 104, 18}, stop, ""},
            {cid::SVP, ControlKind::checkBox, {418, 408, 76, 18}, stop, ""},
            {cid::WIRING, ControlKind::button, {498, 408, 68, 18}, stop, ""},
            {cid::LAN, ControlKind::button, {498, 388, 68, 18}, stop, ""},
            {cid::CLOSE, ControlKind::button, {576, 408, 60, 18}, stop, ""},
        },
    };
}

} // namespace plugin
