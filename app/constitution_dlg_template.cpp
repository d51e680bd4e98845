// The configuration editor's dialog template, control texts and fonts.
#include "app/constitution_dlg.h"

#include "resources/strings.h"

// Describes the dialog's layout once and supplies the texts and fonts that go onto it. The
// captions in the template are empty; controlTexts() delivers them by control id in the current
// language, so a change of language leaves the layout alone. font() and smallFont() follow the
// language as well, and usesSmallFont() tells which controls take the smaller one.
const platform::DialogTemplate& CConstitutionDlg::Template()
{
    using platform::ControlKind;
    namespace ctl = platform::ctl;
    constexpr ControlKind T = ControlKind::text, B = ControlKind::button, R = ControlKind::radio;
    // In each radio pair only the first button has the tab stop and GROUP, and its partner is the
    // next entry. Keep the pairs adjacent, or a radio would join the wrong group.
    constexpr unsigned tab = ctl::TAB_STOP;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Rectangles are x, y, width and height: the left box covers 2 to 272, and the right
    // one starts at 274 and ends at 545, inside the width of 547. Each view's place lies 2 units
    // inside its frame on all sides, so 4 and 267 become 6 and 263. Move a frame and its view
    // together.
    static const platform::DialogTemplate t{
        IDD,
        {547, 434},
        platform::dlg::CAPTION | platform::dlg::SYS_MENU,
        {"MS PGothic", 90, 0, false},
        "",
        {
            {-1, ControlKind::groupBox, {2, 2, 270, 364}, 0, ""},
            {-1, ControlKind::groupBox, {274, 2, 271, 364}, 0, ""},
            // The logical side: caption, Edit, the view's frame and place, the array slot counts.
            {IDC_LOGI_CAPTION, T, {10, 12, 120, 10}, 0, ""},
            {IDC_LOGI_EDIT, B, {206, 9, 60, 14}, tab, ""},
            {IDC_LOGI_FRAME, T, {4, 24, 267, 310}, 0, ""},
            {IDC_LOGI_VIEW, T, {6, 26, 263, 306}, 0, ""},
            {IDC_SLOT_CAPTION, T, {8, 346, 122, 10}, 0, ""},
            {IDC_USABLE_CAPTION, T, {132, 336, 42, 9}, ctl::CENTRE, ""},
            {IDC_OVER_CAPTION, T, {178, 336, 42, 9}, ctl::CENTRE, ""},
            {IDC_TOTAL_CAPTION, T, {224, 336, 42, 9}, ctl::CENTRE, ""},
            {IDC_USABLE, T, {132, 346, 42, 12}, ctl::CENTRE | ctl::SUNKEN, ""},
            {IDC_OVER, T, {178, 346, 42, 12}, ctl::CENTRE | ctl::SUNKEN, ""},
            {IDC_TOTAL, T, {224, 346, 42, 12}, ctl::CENTRE | ctl::SUNKEN, ""},
            // The physical side: caption, controllers, rack buttons, Edit, the view, options.
            {IDC_PHYSI_CAPTION, T, {280, 12, 52, 10}, 0, ""},
            {IDC_SINGLE, R, {332, 10, 40, 12}, ctl::GROUP | tab, ""},
            {IDC_DUAL, R, {373, 10, 36, 12}, 0, ""},
            {IDC_ADD_RACK, B, {411, 9, 30, 14}, tab, ""},
            {IDC_DEL_RACK, B, {443, 9, 30, 14}, tab, ""},
            {IDC_PHYSI_EDIT, B, {479, 9, 60, 14}, tab, ""},
            {IDC_PHYSI_FRAME, T, {276, 24, 267, 310}, 0, ""},
            {IDC_PHYSI_VIEW, T, {278, 26, 263, 306}, 0, ""},
            {IDC_RACK_SIZE, T, {280, 338, 56, 10}, 0, ""},
            {IDC_HDD_OFF, R, {280, 350, 58, 12}, ctl::GROUP | tab, ""},
            {IDC_HDD_ON, R, {340, 350, 56, 12}, 0, ""},
            {IDC_DKB_OFF, R, {398, 337, 82, 12}, ctl::GROUP | tab, ""},
            {IDC_DKB_ON, R, {398, 350, 82, 12}, 0, ""},
            {IDC_WIRING, B, {482, 341, 59, 18}, tab, ""},
            // The mounting-rule warning, the commands, the version.
            {IDC_WARNING, T, {4, 368, 539, 18}, ctl::WRAP, ""},
            {IDC_LOAD, B, {4, 390, 60, 20}, tab, ""},
            {IDC_SAVE, B, {68, 390, 60, 20}, tab, ""},
            {IDC_BASE, B, {132, 390, 60, 20}, tab, ""},
            {IDC_CLEAR, B, {196, 390, 60, 20}, tab, ""},
            {IDC_CREATE, B, {260, 390, 60, 20}, tab, ""},
            {IDC_END, B, {485, 390, 60, 20}, tab, ""},
            {IDC_VERSION_LABEL, T, {4, 420, 44, 10}, 0, ""},
            {IDC_VERSION, T, {50, 420, 80, 10}, 0, ""},
        },
    };
    return t;
}

// Makes new strings on each call, in the language set at that moment, so a caller has to ask again
// after the language changes.
std::vector<std::pair<int, std::string>> CConstitutionDlg::controlTexts() const
{
    // These are base ids, which inLanguage() turns into the ids of the current language. Both Edit
    // buttons share 6052. Controls whose text depends on the configuration, such as the slot
    // counts and the warning, have no entry.
    static constexpr std::pair<int, int> TEXTS[] = {
        {IDC_LOAD, 6056},          {IDC_SAVE, 6057},          {IDC_BASE, 6058},         {IDC_CLEAR, 6059},
        {IDC_CREATE, 6060},        {IDC_END, 6061},           {IDC_LOGI_CAPTION, 6033}, {IDC_LOGI_EDIT, 6052},
        {IDC_PHYSI_CAPTION, 6038}, {IDC_SINGLE, 6050},        {IDC_DUAL, 6051},         {IDC_ADD_RACK, 6054},
        {IDC_DEL_RACK, 6055},      {IDC_PHYSI_EDIT, 6052},    {IDC_WIRING, 6053},       {IDC_RACK_SIZE, 6039},
        {IDC_VERSION_LABEL, 6094}, {IDC_VERSION, 6095},       {IDC_HDD_OFF, 6097},      {IDC_HDD_ON, 6096},
        {IDC_DKB_OFF, 6131},       {IDC_DKB_ON, 6132},        {IDC_SLOT_CAPTION, 6098}, {IDC_USABLE_CAPTION, 6100},
        {IDC_OVER_CAPTION, 6101},  {IDC_TOTAL_CAPTION, 6102},
    };
    std::vector<std::pair<int, std::string>> texts;
    // The text is copied into a std::string, so the list does not depend on how the resources
    // store it.
    for (const auto& [control, id] : TEXTS) texts.emplace_back(control, std::string(resources::text(inLanguage(id))));
    return texts;
}

// Language 1 gets Courier New and any other value MS Gothic. Both are fixed-pitch faces, so texts
// padded with blanks keep their columns in either language.
platform::FontSpec CConstitutionDlg::font() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
}

// The same face as font() at 78 instead of 90. The language test has to stay the same in both, or
// one dialog would mix two faces.
platform::FontSpec CConstitutionDlg::smallFont() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 78, 0, false};
}

bool CConstitutionDlg::usesSmallFont(int controlId)
{
    // Lists the warning and the slot count fields with their headings. A control added to the
    // template gets the normal font unless it is named here; the caption in front of the counts is
    // not listed and stays at normal size.
    switch (controlId) {
    case IDC_WARNING:
    case IDC_USABLE:
    case IDC_OVER:
    case IDC_TOTAL:
    case IDC_USABLE_CAPTION:
    case IDC_OVER_CAPTION:
    case IDC_TOTAL_CAPTION: return true;
    default: return false;
    }
}
