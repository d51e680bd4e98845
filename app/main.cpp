// The desktop program: the start sequence over the wx application object.
#include <string>
#include <vector>

#include "app/nelk_app.h"
#include "app/windows.h"
#include "platform/core/program_folder.h"
#include "platform/wx/application.h"

int main(int argc, char** argv)
{
    // Skips the program name; with argc 0 there is none, and the range is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return platform::wx::Application::run(argc, argv, [&] {
        const std::string name = applicationNameOf(argc > 0 ? argv[0] : "nelk");
        WxShell shell(name);
        // The app uses the shell, so the shell is declared first and destroyed last.
        CNELKApp app(shell, platform::programFolder(), name);
        app.InitInstance(args);
        return app.ExitInstance();
    });
}
