/*
 * Describes the language dialog as a template and handles its commands through the surface it was
 * given. A language button stores the choice before it ends the dialog with 1, so the caller can
 * read m_Language as soon as the run returns.
 */
#include "app/language_dlg.h"

const platform::DialogTemplate& CLanguageSelectDlg::Template()
{
    using namespace platform;
    // Built at the first call and kept, so the returned reference stays valid.
    static const DialogTemplate t{
        IDD,
        {180, 96},
        0,
        {"Courier New", 90, 0, false},
        "",
        {
            {IDC_TITLE, ControlKind::text, {0, 6, 180, 28}, ctl::CENTRE, "NELK"},
            {IDC_VERSION, ControlKind::text, {90, 34, 82, 9}, ctl::RIGHT, "Ver 4.4.1.0"},
            {IDC_ENGLISH, ControlKind::defaultButton, {40, 46, 100, 14}, ctl::TAB_STOP, "English"},
            {IDC_JAPANESE, ControlKind::button, {40, 63, 100, 14}, ctl::TAB_STOP, "Japanese"},
            {IDC_BAND, ControlKind::text, {0, 82, 180, 14}, ctl::CENTRE, ""},
            {2, ControlKind::button, {148, 84, 28, 10}, ctl::TAB_STOP, "Close"},
        },
    };
    return t;
}

void CLanguageSelectDlg::OnInitDialog()
{
    using platform::Rgb;
    const Rgb back{110, 111, 110};
    const Rgb white{255, 255, 255};
    m_Surface.setBackground(back);
    m_Surface.setFont(IDC_TITLE, {"Courier New", 0, 60, true});
    m_Surface.setColours(IDC_TITLE, white, back);
    m_Surface.setColours(IDC_VERSION, white, back);
    m_Surface.setColours(IDC_BAND, white, {117, 96, 94});
    m_Surface.setFocus(IDC_ENGLISH);
}

void CLanguageSelectDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_ENGLISH:
        m_Language = 1;
        m_Surface.endDialog(1);
        break;
    case IDC_JAPANESE:
        m_Language = 0;
        m_Surface.endDialog(1);
        break;
    // Closing ends with 2 and leaves m_Language as it was, so the end code tells whether a choice
    // was made.
    case 2: m_Surface.endDialog(2); break;
    default: break;
    }
}
