/*
 * Computes section sizes, 0 for an unknown section, and word indexes for one dump layout.
 */
#include "plugin/kelda/dump_analyze_kelda_hn.h"

#include <iterator>

namespace plugin::kelda {

namespace {

constexpr int SECTION_SIZES[] = {16, 144, 64, 48, 32, 16, 16, 16};

} // namespace

int CDumpAnalyzeKELDAHN::GetSectionSize(int section) const
{
    return section >= 0 && section < static_cast<int>(std::size(SECTION_SIZES)) ? SECTION_SIZES[section] : 0;
}

// Groups of four lie eight apart: 3 gives 3, 4 gives 8.
std::uint8_t CDumpAnalyzeKELDAHN::MapWordIndex(int i) const
{
    return static_cast<std::uint8_t>(8 * (i / 4) + i % 4);
}

} // namespace plugin::kelda
