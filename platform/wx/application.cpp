/*
 * Wraps the life of the wxWidgets toolkit around one routine and shows message boxes. run creates
 * the application object, starts the toolkit, calls the routine and cleans up. The main window
 * pointer is shared state: setMainWindow fills it, activeOwner falls back on it and run clears it
 * at the end. showStandardBox turns a button list into wx style flags and the answer back into the
 * caller's codes.
 */
#include "platform/wx/application.h"

#include <cstdio>
#include <cstdlib>

#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/toplevel.h>

namespace platform::wx {

namespace {

wxWindow* theMainWindow = nullptr;

} // namespace

void useClassicScrollBars()
{
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
}

int Application::run(int argc, char** argv, const std::function<int()>& routine)
{
    useClassicScrollBars();
    wxApp::SetInstance(new Application);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "%s: the display cannot be opened\n", argc > 0 ? argv[0] : "nelk");
        return 1;
    }
    // The 1 stands when CallOnInit returns false; the cleanup below runs in either case.
    int result = 1;
    if (wxTheApp->CallOnInit()) result = routine();
    theMainWindow = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

wxWindow* Application::mainWindow()
{
    return theMainWindow;
}

void Application::setMainWindow(wxWindow* w)
{
    theMainWindow = w;
    if (wxTheApp) wxTheApp->SetTopWindow(w);
}

wxWindow* Application::activeOwner()
{
    // Without a focused window, or with the focus in a hidden one, the main window is the owner,
    // and that may be null.
    if (wxWindow* focus = wxWindow::FindFocus())
        if (wxWindow* top = wxGetTopLevelParent(focus); top && top->IsShown()) return top;
    return theMainWindow;
}

int showStandardBox(wxWindow* parent, const std::string& text, const std::string& caption, StockIcon icon,
                    const std::vector<BoxButton>& buttons)
{
    long style = 0;
    switch (icon) {
    case StockIcon::error: style |= wxICON_ERROR; break;
    case StockIcon::question: style |= wxICON_QUESTION; break;
    case StockIcon::warning: style |= wxICON_WARNING; break;
    case StockIcon::information: style |= wxICON_INFORMATION; break;
    case StockIcon::none: break;
    }
    // Two buttons form a Yes/No pair only with the results 6 and 7 in that order; another pair,
    // such as 1 and 2, gets OK and Cancel.
    const bool yesNo = buttons.size() == 2 && buttons[0].result == 6 && buttons[1].result == 7;
    if (buttons.size() >= 3)
        style |= wxYES_NO | wxCANCEL;
    else if (yesNo)
        style |= wxYES_NO;
    else if (buttons.size() == 2)
        style |= wxOK | wxCANCEL;
    else
        style |= wxOK;
    // GTK's native box shows no icon; the generic one takes it from the art
    // providers: the icon theme's, else the toolkit's built-in pictures.
    wxGenericMessageDialog box(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    auto label = [&](std::size_t i, const wxString& stock) {
        return i < buttons.size() && !buttons[i].label.empty() ? wxString::FromUTF8(buttons[i].label) : stock;
    };
    if (buttons.size() >= 3)
        box.SetYesNoCancelLabels(label(0, _("&Yes")), label(1, _("&No")), label(2, _("Cancel")));
    else if (!yesNo && buttons.size() == 2)
        box.SetOKCancelLabels(label(0, _("OK")), label(1, _("Cancel")));
    else if (buttons.size() == 1 && !buttons[0].label.empty())
        box.SetOKLabel(label(0, _("OK")));
    const int r = box.ShowModal();
    // An empty list still shows one OK button and gives 1 however the box is closed.
    if (buttons.empty()) return 1;
    switch (r) {
    case wxID_OK:
    case wxID_YES: return buttons[0].result;
    case wxID_NO: return buttons.size() > 1 ? buttons[1].result : buttons.back().result;
    // Cancel and the close box end here: with the results 6, 7 and 2 they give 2.
    default: return buttons.back().result;
    }
}

} // namespace platform::wx
