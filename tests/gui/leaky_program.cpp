// A program that starts the toolkit as nelk does, paints a window with text
// and leaks two blocks of its own: one in a handler the toolkit's event loop
// calls, one in its start routine. The leak report must name both and
// nothing the system libraries keep.
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/wx/application.h"

namespace {

void* volatile kept = nullptr;

__attribute__((noinline)) void leakInHandler()
{
    kept = new char[4001];
    kept = nullptr;
}

__attribute__((noinline)) void leakInRoutine()
{
    kept = new char[4002];
    kept = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    return platform::wx::Application::run(argc, argv, [] {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "leaky");
        new wxStaticText(frame, wxID_ANY, "Nelk is already running.");
        frame->Show();
        bool called = false;
        wxTheApp->CallAfter([&called] {
            leakInHandler();
            called = true;
        });
        for (int i = 0; i < 500 && !called; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        leakInRoutine();
        frame->Destroy();
        wxTheApp->Yield(true);
        return called ? 0 : 3;
    });
}
