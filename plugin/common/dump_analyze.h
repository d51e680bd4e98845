// What the dump analysis leaves for the model to build from and check.
#pragma once

#include <cstdint>

namespace plugin {

inline constexpr int DUMP_DKC_COUNT = 6;
inline constexpr int DUMP_UNIT_COUNT = 192;

class CDumpAnalyze {
public:
    virtual ~CDumpAnalyze() = default;

    // The digit that leads a controller's box code.
    virtual unsigned long GetModelDigit() const = 0;

    std::uint8_t m_DkcPresent[DUMP_DKC_COUNT] = {};
    std::uint16_t m_UnitTypes[DUMP_UNIT_COUNT] = {}; // by unit number; 0 none, 0xFFFF unknown
    int m_nPairMode = 0;                             // 0 refused, 1 single, 2 pair
    std::uint32_t m_nSerial = 0;
    std::uint8_t m_ChbTypes[DUMP_DKC_COUNT][2][4] = {}; // [dkc][ctl][slot]: 0 empty .. 5 unknown
    int m_nSvpMode = 0;                                 // 1 single, 2 duplex
};

} // namespace plugin
