// The SORNA family's extractors: model types 11 to 13 keep their shared
// memory in the HMEM layout, 14 in MMEM and 15 in SMEM. One engine serves the
// three; a layout is the set of constants its class hands to it.
#pragma once

#include "dumpconv/extract_config.h"
#include "dumpconv/extract_copy_pairs.h"
#include "dumpconv/extract_handlers.h"
#include "dumpconv/extract_regions.h"

#include <vector>

namespace dmpcnv {

struct SornaLayout {
    BlockTable hdevprp, pdevprp, lmcpt, pdevtypebk, iscsichap, iscsitarget;
    HeadBlocks hsemut, reseqphv, abreshv;
    std::vector<Region> rescndRegions, reseqpRegions;
    RegionMap rescnd, reseqp;
    AbresFiles abres;
    IscsiInitiatorLayout iscsiInitiator;
    size_t netinfA, netinfC; // the two parts of each iscsinetinf file
    size_t envmon;           // bytes after the tag
    CopyPairLimits copyPairs;
    VolumeMapLayout volumeMap;
    RegionLayout regions;
};
const SornaLayout& SornaLayoutHMEM();
const SornaLayout& SornaLayoutMMEM();
const SornaLayout& SornaLayoutSMEM();

class CExtractConfigSORNA : public CExtractConfig {
public:
    // The rows the same in every layout.
    bool ExtractVdv2hdv(int row, ByteView table);
    bool ExtractActmn(int row, ByteView table);
    bool ExtractOwn(int row, ByteView table);
    // Row 18, which no scan prefix reaches: "cvdevprp00.dat" to "0f".
    bool ExtractCvdevprp(int row, ByteView table);

    // The rows of the layout.
    bool ExtractHdevprp(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.hdevprp); }
    bool ExtractHsemut(int row, ByteView table) { return CutHeadBlocks(*this, row, table, layout_.hsemut); }
    bool ExtractIscsiChap(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.iscsichap); }
    bool ExtractIscsiInitiator(int row, ByteView table)
    {
        return CutIscsiInitiator(*this, row, table, layout_.iscsiInitiator);
    }
    bool ExtractIscsiNetInf(int row, ByteView table)
    {
        return CutIscsiNetInf(*this, row, table, layout_.netinfA, layout_.netinfC);
    }
    bool ExtractIscsiTarget(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.iscsitarget); }
    bool ExtractLmcpt(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.lmcpt); }
    bool ExtractPdevprp(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.pdevprp); }
    bool ExtractPdevTypeBk(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.pdevtypebk); }
    bool ExtractRescnd(int row, ByteView table) { return CutRegionMap(*this, row, table, layout_.rescnd); }
    bool ExtractReseqp(int row, ByteView table) { return CutRegionMap(*this, row, table, layout_.reseqp); }
    bool ExtractReseqpHv(int row, ByteView table) { return CutHeadBlocks(*this, row, table, layout_.reseqphv); }
    bool ExtractAbres(int row, ByteView table) { return CutGather(*this, row, table, layout_.abres.gather()); }
    bool ExtractAbresHv(int row, ByteView table) { return CutHeadBlocks(*this, row, table, layout_.abreshv); }
    bool ExtractEnvmon(int, ByteView table) { return CutEnvmon(*this, table, layout_.envmon); }

    const SornaLayout& layout() const { return layout_; }

protected:
    CExtractConfigSORNA(const DmpcnvOptions& options, uint32_t modelType, const SornaLayout& layout)
        : CExtractConfig(options, modelType), layout_(layout)
    {}

    bool LoadOrgBitmap() override { return loadOrgWords(256); }
    bool ExtractCnfDmp1(ByteView image) override;
    bool ExtractCnfDmp2(ByteView image) override;
    bool ExtractCnfDmp3(ByteView image) override;
    bool ExtractCnfDmp4(ByteView image) override;
    bool WriteCopyInfo() override { return writeCopyInfo(layout_.copyPairs); }
    bool WriteVolumeMap(ByteView dkcsm00, ByteView dkcsm04, uint8_t* buffer) override
    {
        return writeVolumeMap(dkcsm00, dkcsm04, buffer, layout_.volumeMap);
    }
    const DispatchRow* dispatchRows() const override;

private:
    const SornaLayout& layout_;
};

class CExtractConfigSORNA_HMEM : public CExtractConfigSORNA {
public:
    CExtractConfigSORNA_HMEM(const DmpcnvOptions& options, uint32_t modelType)
        : CExtractConfigSORNA(options, modelType, SornaLayoutHMEM())
    {}
};

class CExtractConfigSORNA_MMEM : public CExtractConfigSORNA {
public:
    CExtractConfigSORNA_MMEM(const DmpcnvOptions& options, uint32_t modelType)
        : CExtractConfigSORNA_MMEM(options, modelType, SornaLayoutMMEM())
    {}

protected:
    CExtractConfigSORNA_MMEM(const DmpcnvOptions& options, uint32_t modelType, const SornaLayout& layout)
        : CExtractConfigSORNA(options, modelType, layout)
    {}
};

class CExtractConfigSORNA_SMEM : public CExtractConfigSORNA_MMEM {
public:
    CExtractConfigSORNA_SMEM(const DmpcnvOptions& options, uint32_t modelType)
        : CExtractConfigSORNA_MMEM(options, modelType, SornaLayoutSMEM())
    {}
};

} // namespace dmpcnv
