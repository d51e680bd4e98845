// The enterprise model's extractor (model type 21: dkcprp.dat only) and the
// newer family's (31: 4U; 32 to 34: 2U), which derives from it. One
// newer-family extractor serves both; a layout is the set of constants it is
// given.
#pragma once

#include "dumpconv/extract_layout.h"

namespace dmpcnv {

class CExtractConfigVOKSIAN : public CExtractConfig {
public:
    using CExtractConfig::CExtractConfig;

protected:
    bool LoadOrgBitmap() override;
    bool ReadCnfDmp4File() override;
    bool ExtractCnfDmp1(ByteView image) override;
    bool ExtractCnfDmp2(ByteView image) override;
    bool ExtractCnfDmp3(ByteView image) override;
    bool ExtractCnfDmp4(ByteView image) override;
    const DispatchRow* dispatchRows() const override;
};

struct Tessin4BLayout : TableLayout {
    BlockTable hsemut;
};
const Tessin4BLayout& Tessin4BLayout4U();
const Tessin4BLayout& Tessin4BLayout2U();
SectionTables Tessin4BSections();

using CExtractConfigTessin4B = LayoutExtractor<Tessin4BLayout, CExtractConfigVOKSIAN, ExtractNothing>;

} // namespace dmpcnv
