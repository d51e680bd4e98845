// The model families' configuration extractors, by model type range. A
// family adds its row here; types without a row get the base extractor.
#include "dumpconv/extract_config.h"

namespace dmpcnv {
namespace {

const ExtractorFamily kFamilies[] = {
    {0, 0, nullptr}, // end of the table
};

} // namespace

const ExtractorFamily* FindExtractorFamily(uint32_t modelType) {
    for (const ExtractorFamily& f : kFamilies)
        if (f.create && modelType >= f.firstType && modelType <= f.lastType) return &f;
    return nullptr;
}

} // namespace dmpcnv
