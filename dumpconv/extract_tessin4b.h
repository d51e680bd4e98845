// The enterprise model's extractor (model type 21: dkcprp.dat only) and the
// newer family's (31: 4U; 32 to 34: 2U), which derives from it. The two
// newer-family classes differ only in their layout values.
#pragma once

#include "dumpconv/extract_config.h"
#include "dumpconv/extract_copy_pairs.h"
#include "dumpconv/extract_handlers.h"
#include "dumpconv/extract_regions.h"

#include <vector>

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

// The values in which the 4U and the 2U class differ, with the descriptors
// built from them.
struct Tessin4BLayout {
    BlockTable lmcpt, hsemut, actmn, pdevtypebk, pdevprp, hdevprp, vdv2hdv, iscsichap, iscsitarget, own;
    HeadBlocks reseqphv, abreshv;
    std::vector<Region> reseqpRegions, rescndRegions;
    RegionMap reseqp, rescnd;
    AbresFiles abres;
    IscsiInitiatorLayout iscsiInitiator;
    CopyPairLimits copyPairs;
    RegionLayout regions;
};
const Tessin4BLayout& Tessin4BLayout4U();
const Tessin4BLayout& Tessin4BLayout2U();

class CExtractConfigTessin4B_4U : public CExtractConfigVOKSIAN {
public:
    CExtractConfigTessin4B_4U(const DmpcnvOptions& options, uint32_t modelType)
        : CExtractConfigTessin4B_4U(options, modelType, Tessin4BLayout4U())
    {}

    // The tagged tables.
    bool ExtractHdevprp(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.hdevprp); }
    bool ExtractHsemut(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.hsemut); }
    bool ExtractIscsiChap(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.iscsichap); }
    bool ExtractIscsiInitiator(int row, ByteView table)
    {
        return CutIscsiInitiator(*this, row, table, layout_.iscsiInitiator);
    }
    bool ExtractIscsiNetInf(int row, ByteView table) { return CutIscsiNetInf(*this, row, table, 0xEE00, 0x4000); }
    bool ExtractIscsiTarget(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.iscsitarget); }
    bool ExtractLmcpt(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.lmcpt); }
    bool ExtractPdevprp(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.pdevprp); }
    bool ExtractPdevTypeBk(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.pdevtypebk); }
    bool ExtractRescnd(int row, ByteView table) { return CutRegionMap(*this, row, table, layout_.rescnd); }
    bool ExtractReseqp(int row, ByteView table) { return CutRegionMap(*this, row, table, layout_.reseqp); }
    bool ExtractReseqpHv(int row, ByteView table) { return CutHeadBlocks(*this, row, table, layout_.reseqphv); }
    bool ExtractAbres(int row, ByteView table) { return CutGather(*this, row, table, layout_.abres.gather()); }
    bool ExtractAbresHv(int row, ByteView table) { return CutHeadBlocks(*this, row, table, layout_.abreshv); }
    bool ExtractVdv2hdv(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.vdv2hdv); }
    bool ExtractActmn(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.actmn); }
    bool ExtractOwn(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.own); }
    bool ExtractEnvmon(int, ByteView table) { return CutEnvmon(*this, table, 2324); }

    const Tessin4BLayout& layout() const { return layout_; }

protected:
    CExtractConfigTessin4B_4U(const DmpcnvOptions& options, uint32_t modelType, const Tessin4BLayout& layout)
        : CExtractConfigVOKSIAN(options, modelType), layout_(layout)
    {}

    bool ExtractCnfDmp1(ByteView image) override;
    bool ExtractCnfDmp2(ByteView image) override;
    bool ExtractCnfDmp3(ByteView image) override;
    bool ExtractCnfDmp4(ByteView image) override;
    bool WriteCopyInfo() override { return writeCopyInfo(layout_.copyPairs); }
    const DispatchRow* dispatchRows() const override;

private:
    const Tessin4BLayout& layout_;
};

class CExtractConfigTessin4B_2U : public CExtractConfigTessin4B_4U {
public:
    CExtractConfigTessin4B_2U(const DmpcnvOptions& options, uint32_t modelType)
        : CExtractConfigTessin4B_4U(options, modelType, Tessin4BLayout2U())
    {}
};

} // namespace dmpcnv
