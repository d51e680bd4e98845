#pragma once
// An edit field that takes digits only, at most a given number of them.
#include <functional>
#include <string>

#include <wx/textctrl.h>

namespace platform::wx {

class DigitField : public wxTextCtrl {
public:
    DigitField(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int maxDigits);

    // Shows a text without reporting it as typed.
    void show(const std::string& text);
    // Called with the field's text after each change the user makes.
    std::function<void(const std::string&)> onChange;

private:
    bool showing_ = false;
};

} // namespace platform::wx
