// The SORNA family's extractor: model types 11 to 13 keep their shared
// memory in the HMEM layout, 14 in MMEM and 15 in SMEM. One extractor serves
// the three; a layout is the set of constants it is given.
#pragma once

#include "dumpconv/extract_layout.h"

namespace dmpcnv {

struct SornaLayout : TableLayout {
    HeadBlocks hsemut;
    VolumeMapLayout volumeMap;
};
const SornaLayout& SornaLayoutHMEM();
const SornaLayout& SornaLayoutMMEM();
const SornaLayout& SornaLayoutSMEM();
SectionTables SornaSections();

// Row 18, which no scan prefix reaches: "cvdevprp00.dat" to "0f".
bool CutCvdevprp(CExtractConfig& self, int row, ByteView table);

class CExtractConfigSORNA : public LayoutExtractor<SornaLayout, CExtractConfig, CutCvdevprp> {
public:
    using LayoutExtractor::LayoutExtractor;

    bool ExtractCvdevprp(int row, ByteView table);

protected:
    bool LoadOrgBitmap() override { return loadOrgWords(256); }
    bool WriteVolumeMap(ByteView dkcsm00, ByteView dkcsm04, uint8_t* buffer) override
    {
        return writeVolumeMap(dkcsm00, dkcsm04, buffer, layout().volumeMap);
    }
};

} // namespace dmpcnv
