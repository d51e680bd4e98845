// A stand-in plug-in: it reads nelk's settings block and talks to the host
// only through the shared header, as the real plug-ins do.
#include "model/app_settings.h"

#include <cstdio>

#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Writes "language|controller display name|OVERSEAS value" into `out`.
TEST_PLUGIN_EXPORT int ReadSettings(const CAppSettings* settings, int ctlRow, char* out, int size)
{
    const std::string& name = *settings->m_CtlTable[ctlRow].DispName;
    const std::string& overseas = *settings->m_MarketTable[1].Value;
    std::snprintf(out, static_cast<std::size_t>(size), "%d|%s|%s|%s", settings->m_Language, name.c_str(),
                  settings->m_CtlTable[ctlRow].Code, overseas.c_str());
    return settings->m_Language;
}

// Shows `text` through the host, owned by its main window; returns the answer.
TEST_PLUGIN_EXPORT int AskHost(NelkHost* host, const char* text)
{
    if (host->mainWindow() == nullptr) return -1;
    return host->DoMessageBox(text, platform::box::OkCancel | platform::box::IconQuestion,
                              static_cast<unsigned>(host->programFolder().size()));
}
