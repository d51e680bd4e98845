/*
 * Reorders word positions within groups of eight and turns one dump dword into a pair mode.
 */
#include "plugin/voks/dump_analyze_voks.h"

namespace plugin::voks {

namespace {

constexpr std::size_t PAIR_MODE_OFFSET = 7184;
constexpr std::uint32_t PAIR_MODE_SINGLE = 0x01400020;
constexpr std::uint32_t PAIR_MODE_PAIR = 0x01400028;

} // namespace

std::uint8_t CDumpAnalyzeVOKS::MapWordIndex(int i) const
{
    // Even positions fill the group's first half: 11 gives 8 + 4 + 1 = 13.
    return static_cast<std::uint8_t>(8 * (i / 8) + 4 * (i % 2) + (i % 8) / 2);
}

int CDumpAnalyzeVOKS::GetPairMode(const MappedFile& dkcprp) const
{
    switch (dkcprp.dword(PAIR_MODE_OFFSET)) {
    case PAIR_MODE_SINGLE: return 1;
    case PAIR_MODE_PAIR: return 2;
    default: return 0;
    }
}

} // namespace plugin::voks
