/*
 * Limits typing with a digit filter and a maximum length, and reports text events to onChange
 * unless show is setting the text.
 */
#include "platform/wx/digit_field.h"

#include <wx/valtext.h>

namespace platform::wx {

DigitField::DigitField(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int maxDigits)
    : wxTextCtrl(parent, id, wxString(), pos, size, wxTE_CENTRE | wxBORDER_SIMPLE, wxTextValidator(wxFILTER_DIGITS))
{
    SetMaxLength(static_cast<unsigned long>(maxDigits));
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        // onChange is read at each event, so it may be set after construction.
        if (!showing_ && onChange) onChange(GetValue().utf8_string());
        e.Skip();
    });
}

void DigitField::show(const std::string& text)
{
    showing_ = true;
    ChangeValue(wxString::FromUTF8(text));
    showing_ = false;
}

} // namespace platform::wx
