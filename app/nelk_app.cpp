#include "app/nelk_app.h"

#include "app/language_switch.h"
#include "model/messages.h"
#include "model/settings.h"
#include "resources/strings.h"

#include <filesystem>

CNELKApp::CNELKApp(Shell& shell, std::string programFolder, std::string appName, std::string lockFolder)
    : m_Shell(shell), m_pszHelpFilePath(std::move(programFolder)), m_pszAppName(std::move(appName)),
      m_Mutex(MUTEX_NAME, std::move(lockFolder))
{
    // Messages shown before the context is set come here too.
    platform::setRunningHost(this);
}

CNELKApp::~CNELKApp()
{
    platform::setRunningHost(nullptr);
    SetMessageContext(nullptr, 1);
}

bool CNELKApp::InitInstance(const std::vector<std::string>& args)
{
    // Common controls, thread locale, OLE and control hosting have no
    // counterpart here; their failures cannot occur.
    if (m_Mutex.acquire() == platform::InstanceLock::Result::alreadyHeld) {
        return failStart(256);
    }
    switch (model::OpenIniFile(m_Settings, m_pszHelpFilePath)) {
    case 0: break;
    case 1: return failStart(257);
    case 2: return failStart(258);
    case 3: return failStart(259);
    default: return failStart(SYSTEM_ERROR_MESSAGE);
    }
    int language = LanguageFromArguments(args);
    if (language < 0) {
        language = 1;
        const int r = m_Shell.RunLanguageDialog(language);
        if (r == platform::button::CANCEL) return false;
        if (r != platform::button::OK) ShowMessageById(SYSTEM_ERROR_MESSAGE, platform::box::ICON_STOP);
    }
    SetMessageContext(this, language);
    model::SetLanguage(m_Settings, language);
    m_Shell.RunMainDialog(*this, &m_Settings);
    return false;
}

bool CNELKApp::failStart(unsigned message)
{
    ShowMessageById(message, platform::box::ICON_STOP);
    m_ExitCode = 1;
    return false;
}

int CNELKApp::ExitInstance()
{
    m_Mutex.release();
    return m_ExitCode;
}

int CNELKApp::DoMessageBox(std::string_view text, unsigned type, unsigned helpId)
{
    // The plug-ins call this across their library boundary: nothing may be
    // thrown back at them. A box that cannot be shown answers Cancel.
    try {
        return msgbox::route(m_Shell, std::string(text), m_pszAppName, type, helpId);
    } catch (...) {
        return platform::button::CANCEL;
    }
}

int CNELKApp::ShowMessageById(unsigned n, unsigned type)
{
    const unsigned number = n | (static_cast<unsigned>(m_Settings.m_Language) << MESSAGE_LANGUAGE_BIT);
    return DoMessageBox(resources::text(number), type, number);
}

std::string applicationNameOf(const std::string& executablePath)
{
    return std::filesystem::path(executablePath).stem().string();
}
