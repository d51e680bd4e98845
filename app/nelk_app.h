#pragma once
// The application object without windows: the start sequence (single copy,
// ini file, language, main dialog), the message-box operation every message
// of NELK and of the plug-ins goes through, and what the plug-ins read of it.
#include <string>
#include <string_view>
#include <vector>

#include "app/message_box.h"
#include "app/plugin_call.h"
#include "platform/core/instance_lock.h"

class CNELKApp : public NelkHost {
public:
    // The windows of the start, shown by the wx shell (or fakes in tests).
    class Shell : public msgbox::BoxShowers {
    public:
        // The language dialog: IDOK with the language set, IDCANCEL, or any
        // other value when it could not run.
        virtual int RunLanguageDialog(int& language) = 0;
        virtual void RunMainDialog(CNELKApp& app, CAppSettings* settings) = 0;
        virtual void* MainWindow() const = 0;
    };

    inline static const char* const MUTEX_NAME = "Nelk Layout Desk";

    // programFolder ends in "/"; lockFolder empty: the user's runtime folder.
    CNELKApp(Shell& shell, std::string programFolder, std::string appName, std::string lockFolder = {});
    ~CNELKApp() override;

    // Always false: the program ends when it returns.
    bool InitInstance(const std::vector<std::string>& args);
    // The exit status: 1 after a start that failed with a message, else 0
    // (also when the language dialog was cancelled).
    int ExitInstance();

    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override;
    std::string programFolder() const override { return m_pszHelpFilePath; }
    void* mainWindow() const override { return m_Shell.MainWindow(); }

    // Text n | language << 14 with that number as the help value.
    int ShowMessageById(unsigned n, unsigned type);

    const std::string& AppName() const { return m_pszAppName; }
    CAppSettings m_Settings;

private:
    // Shows the stop message and marks the start as failed; returns false.
    bool failStart(unsigned message);

    Shell& m_Shell;
    std::string m_pszHelpFilePath; // the program folder
    std::string m_pszAppName;
    platform::InstanceLock m_Mutex;
    int m_ExitCode = 0;
};

// The executable's file name without its extension: the caption of every box.
std::string applicationNameOf(const std::string& executablePath);
