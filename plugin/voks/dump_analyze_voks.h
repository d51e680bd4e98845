// The enterprise model's dump layout: box words interleaved by path pairs and
// the controllers' pair mode.
#pragma once

#include "plugin/common/dump_analyze.h"

namespace plugin::voks {

class CDumpAnalyzeVOKS : public CDumpAnalyze {
public:
    std::uint8_t MapWordIndex(int position) const override;
    int GetPairMode(const MappedFile& dkcprp) const override;
    unsigned long GetModelDigit() const override { return 5; }
};

} // namespace plugin::voks
