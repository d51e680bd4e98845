#include "wx_environment.h"

#include <wx/app.h>
#include <wx/init.h>

#include "x11_probe.h"

namespace probe {

WxEnvironment::WxEnvironment(std::string programName) : name_(std::move(programName)) {}

WxEnvironment::~WxEnvironment() = default;

void WxEnvironment::SetUp()
{
    turn_ = std::make_unique<DisplayTurn>();
    static int argc = 1;
    static char* argv[] = {name_.data(), nullptr};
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

} // namespace probe
