// The model families' configuration extractors, by model type range.
#include "dumpconv/extract_config.h"
#include "dumpconv/extract_sorna.h"
#include "dumpconv/extract_tessin4b.h"

namespace dmpcnv {
namespace {

template <class T>
std::unique_ptr<CExtractConfig> make(const DmpcnvOptions& options, uint32_t modelType)
{
    return std::make_unique<T>(options, modelType);
}

template <class T, auto Layout>
std::unique_ptr<CExtractConfig> make(const DmpcnvOptions& options, uint32_t modelType)
{
    return std::make_unique<T>(options, modelType, Layout());
}

// The first range that holds the type wins, and the ranges do not overlap: 12 falls in 11 to 13,
// while 22 falls in none. A layout is named here as a function and is called only when an
// extractor is created.
const ExtractorFamily FAMILIES[] = {
    {1, 3, make<CExtractConfig>},
    {11, 13, make<CExtractConfigSORNA, SornaLayoutHMEM>},
    {14, 14, make<CExtractConfigSORNA, SornaLayoutMMEM>},
    {15, 15, make<CExtractConfigSORNA, SornaLayoutSMEM>},
    {21, 21, make<CExtractConfigVOKSIAN>},
    {31, 31, make<CExtractConfigTessin4B, Tessin4BLayout4U>},
    {32, 34, make<CExtractConfigTessin4B, Tessin4BLayout2U>},
    {0, 0, nullptr}, // end of the table
};

} // namespace

const ExtractorFamily* FindExtractorFamily(uint32_t modelType)
{
    // Testing create first keeps the closing row from matching model type 0. The result points
    // into the static table, so the caller must not free it.
    for (const ExtractorFamily& f : FAMILIES)
        if (f.create && modelType >= f.firstType && modelType <= f.lastType) return &f;
    return nullptr;
}

} // namespace dmpcnv
