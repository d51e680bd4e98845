/*
 * Forwards the dialog's file and analysis calls, making a new CCsvFileOperation for each read or
 * write, so no file state carries over between calls.
 */
#include "plugin/common/config_io.h"

#include "plugin/common/csv_file.h"
#include "plugin/common/dump_analyze.h"

namespace plugin {

int PluginConfigurationIo::readFile(CConstCtrl& model, const std::string& path, int& fileModelCode)
{
    CCsvFileOperation file(model);
    const int r = file.ReadFile(path);
    // Handed back whatever ReadFile returned.
    fileModelCode = file.m_nModelCode;
    return r;
}

int PluginConfigurationIo::writeFile(CConstCtrl& model, const std::string& path)
{
    CCsvFileOperation file(model);
    return file.WriteFile(path);
}

int PluginConfigurationIo::analyze(CDumpAnalyze& analyzer, CConstCtrl& model)
{
    return analyzer.Analyze(model);
}

} // namespace plugin
