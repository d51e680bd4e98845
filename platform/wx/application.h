#pragma once
// The application object over wxApp: the toolkit's start and end around one
// start routine, the main window, and the standard message box. Every
// window of the program is modal, so the routine runs the dialogs itself
// and the program ends when it returns.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>

#include "platform/core/dialog_surface.h"

namespace platform::wx {

class Application : public wxApp {
public:
    // Starts the toolkit, runs routine, ends the toolkit; returns the
    // routine's result, or 1 when the toolkit cannot start (no display).
    static int run(int argc, char** argv, const std::function<int()>& routine);

    static wxWindow* mainWindow();
    static void setMainWindow(wxWindow* w);
    // The owner for a box shown now: the top-level window that has the
    // focus (a dialog over the main window), else the main window.
    static wxWindow* activeOwner();

    bool OnInit() override { return true; }
};

// Scroll bars drawn classic, always at full size, instead of GTK's overlay
// indicators that show only while the pointer moves over them; takes effect
// for the toolkit started after it (the program's and the plug-ins' windows).
void useClassicScrollBars();

// A button of the standard box: the code it returns and its label (empty:
// the toolkit's own).
struct BoxButton {
    int result;
    std::string label;
};

// The toolkit's standard message box with up to three buttons; the close box
// counts as the last button (or the only one).
int showStandardBox(wxWindow* parent, const std::string& text, const std::string& caption, StockIcon icon,
                    const std::vector<BoxButton>& buttons);

} // namespace platform::wx
