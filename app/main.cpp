// The desktop program: the start sequence over the wx application object.
#include <string>
#include <vector>

#include "app/nelk_app.h"
#include "app/windows.h"
#include "platform/core/program_folder.h"
#include "platform/wx/application.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return platform::wx::Application::run(argc, argv, [&] {
        WxShell shell;
        const std::string folder = platform::programFolder();
        CNELKApp app(shell, folder, applicationNameOf(argc > 0 ? argv[0] : "nelk"));
        app.InitInstance(args);
        return app.ExitInstance();
    });
}
