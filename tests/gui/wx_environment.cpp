/*
 * Starts and stops wx around a test program's run, and drives modal dialogs from inside their own
 * event loop. The display turn is held from before wx starts until after it has been cleaned up. A
 * one-shot timer polls for the painted window, runs the caller's check, then ends the dialog so
 * that the blocked modal call returns.
 */
#include "wx_environment.h"

#include <chrono>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "platform/wx/application.h"
#include "platform/wx/template_dialog.h"

#include "x11_probe.h"

namespace probe {

void pump(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
    }
}

WxEnvironment::WxEnvironment(std::string programName) : name_(std::move(programName)) {}

WxEnvironment::~WxEnvironment() = default;

void WxEnvironment::SetUp()
{
    turn_ = std::make_unique<DisplayTurn>();
    // Static because wx may keep these pointers after SetUp returns.
    static int argc = 1;
    static char* argv[] = {name_.data(), nullptr};
    platform::wx::useClassicScrollBars();
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    wxTheApp->CallOnInit();
}

void WxEnvironment::TearDown()
{
    wxTheApp->OnExit();
    wxEntryCleanup();
    turn_.reset();
}

int whileShown(platform::wx::TemplateDialog& dlg, const std::string& title, Rgb colour,
               const std::function<void()>& look)
{
    wxTimer timer;
    PaintedCheck painted(colour);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dlg.IsModal()) {
            // Rearmed only while waiting, so events handled inside look cannot start it a second
            // time.
            timer.StartOnce(20);
            return;
        }
        const auto w = find(title);
        if (!(w && painted(*w))) {
            if (std::chrono::steady_clock::now() < end) {
                timer.StartOnce(50);
                return;
            }
            ADD_FAILURE() << title << " was not painted on the screen";
        } else {
            look();
        }
        if (dlg.IsModal()) dlg.EndModal(99);
    });
    // Must be armed before runModal, which blocks until the dialog ends.
    timer.StartOnce(50);
    return dlg.runModal();
}

} // namespace probe
