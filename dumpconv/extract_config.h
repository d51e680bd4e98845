// The configuration step: the extractor of a model family cuts the
// configuration files out of the shared-memory dumps into dkc200/config.
// The families plug in through the table in extract_families.cpp; a model
// type that no family serves yet gets the base, which makes the folder's
// marker file only.
#pragma once

#include "dumpconv/options.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dmpcnv {

class CExtractConfig {
public:
    CExtractConfig(const DmpcnvOptions& options, uint32_t modelType);
    virtual ~CExtractConfig();

    // The whole step; a file that fails is logged and left out, the step
    // itself does not fail.
    bool MakeConfigFiles();

    bool WriteConfigFile(const uint8_t* data, size_t length, const std::string& name);
    bool WriteOutputFile(const std::string& folder, const std::string& relativeName, const uint8_t* data,
                         size_t length);

    uint32_t modelType() const { return modelType_; }
    const std::string& dumpFolder() const { return dumpFolder_; }
    const std::string& configFolder() const { return configFolder_; }

protected:
    // The family's own work after the marker file.
    virtual bool ExtractFamilyFiles() { return true; }

    const DmpcnvOptions& options_;

private:
    uint32_t modelType_;
    std::string dumpFolder_;
    std::string configFolder_;
};

using ExtractConfigFactory = std::unique_ptr<CExtractConfig> (*)(const DmpcnvOptions&, uint32_t modelType);

struct ExtractorFamily {
    uint32_t firstType;
    uint32_t lastType;
    ExtractConfigFactory create;
};

// The family serving a model type, or none (extract_families.cpp).
const ExtractorFamily* FindExtractorFamily(uint32_t modelType);

// The extractor for a model type; none for a type outside the converter's.
std::unique_ptr<CExtractConfig> CreateExtractConfig(const DmpcnvOptions& options, uint32_t modelType);

} // namespace dmpcnv
