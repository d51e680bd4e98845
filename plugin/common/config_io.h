// The configuration file and the dump analysis behind the dialog's interface.
#pragma once

#include "plugin/common/const_dlg.h"

namespace plugin {

class PluginConfigurationIo : public ConfigurationIo {
public:
    int readFile(CConstCtrl& model, const std::string& path, int& fileModelCode) override;
    int writeFile(CConstCtrl& model, const std::string& path) override;
    int analyze(CDumpAnalyze& analyzer, CConstCtrl& model) override;
};

} // namespace plugin
