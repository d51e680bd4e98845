#include "dumpconv/extract_config.h"

#include "dumpconv/log.h"
#include "dumpconv/output_file.h"
#include "dumpconv/util.h"

namespace dmpcnv {

CExtractConfig::CExtractConfig(const DmpcnvOptions& options, uint32_t modelType)
    : options_(options), modelType_(modelType),
      dumpFolder_(DmpcnvJoinPath(options.outputFolder, "dkc200/dump")),
      configFolder_(DmpcnvJoinPath(options.outputFolder, "dkc200/config")) {}

CExtractConfig::~CExtractConfig() = default;

bool CExtractConfig::MakeConfigFiles() {
    if (!options_.configWanted()) {
        WriteDmpcnvLog("Skip the making of the configuration files.");
        return true;
    }
    WriteDmpcnvLog("Making the configuration files.");
    WriteConfigFile(nullptr, 0, "_MadeFromSystemDump");
    ExtractFamilyFiles();
    return true;
}

bool CExtractConfig::WriteConfigFile(const uint8_t* data, size_t length, const std::string& name) {
    return WriteOutputFile(configFolder_, name, data, length);
}

bool CExtractConfig::WriteOutputFile(const std::string& folder, const std::string& relativeName,
                                     const uint8_t* data, size_t length) {
    DumpOutputFile file;
    if (!file.Create(folder, relativeName)) return false;
    bool ok = length == 0 || file.Write(data, length);
    return file.Close() && ok;
}

std::unique_ptr<CExtractConfig> CreateExtractConfig(const DmpcnvOptions& options, uint32_t modelType) {
    if (const ExtractorFamily* family = FindExtractorFamily(modelType)) return family->create(options, modelType);
    const bool known = (modelType >= 1 && modelType <= 3) || (modelType >= 11 && modelType <= 15) ||
                       modelType == 21 || (modelType >= 31 && modelType <= 34);
    if (!known) return nullptr;
    return std::make_unique<CExtractConfig>(options, modelType);
}

} // namespace dmpcnv
