// The dump layout of the newer family's HN variant: smaller configuration
// sections, four box words and CHB records of 16 bytes.
#pragma once

#include "plugin/common/dump_analyze.h"

namespace plugin::kelda {

class CDumpAnalyzeKELDAHN : public CDumpAnalyze {
public:
    int GetSectionSize(int section) const override;
    std::uint8_t MapWordIndex(int position) const override;
    int GetChbRecordSize() const override { return 16; }
    unsigned long GetModelDigit() const override { return 4; }
};

} // namespace plugin::kelda
