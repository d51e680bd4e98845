// An extractor over a memory layout: the tagged tables and the sections the
// SORNA and the newer family have in common, cut by the descriptors of one
// layout. A family names its layout type, its base class and what it does
// with row 18; each layout is one instance's constructor argument.
#pragma once

#include "dumpconv/extract_config.h"
#include "dumpconv/extract_copy_pairs.h"
#include "dumpconv/extract_handlers.h"
#include "dumpconv/extract_regions.h"

#include <array>
#include <span>
#include <vector>

namespace dmpcnv {

using SectionTables = std::array<std::span<const SectionPiece>, 4>; // RCF_CNFDMP1 to 4

// The descriptors every layout has; hsemut is the family's.
struct TableLayout {
    BlockTable hdevprp, pdevprp, lmcpt, pdevtypebk, iscsichap, iscsitarget, vdv2hdv, actmn, own;
    HeadBlocks reseqphv, abreshv;
    std::vector<Region> rescndRegions, reseqpRegions;
    RegionMap rescnd, reseqp;
    AbresFiles abres;
    IscsiInitiatorLayout iscsiInitiator;
    size_t netinfA, netinfC; // the two parts of each iscsinetinf file
    size_t envmon;           // bytes after the tag
    CopyPairLimits copyPairs;
    // Its column picks the offsets in the section tables below, so the two have to describe the
    // same memory layout.
    RegionLayout regions;
    // Position 0 holds the pieces of RCF_CNFDMP1, position 3 those of RCF_CNFDMP4; the spans own
    // nothing, so the arrays behind them must outlive the layout.
    SectionTables sections;
};

// vdv2hdv, actmn and own, the same in every layout.
void FillSharedTables(TableLayout& l);

// These two overloads let the descriptor's type choose the cut at compile time. ExtractHsemut
// needs that, as a family may declare its hsemut as either type; SornaLayout has HeadBlocks, which
// leads to CutHeadBlocks.
inline bool CutTable(CExtractConfig& x, int row, ByteView table, const BlockTable& d)
{
    return CutBlockTable(x, row, table, d);
}
inline bool CutTable(CExtractConfig& x, int row, ByteView table, const HeadBlocks& d)
{
    return CutHeadBlocks(x, row, table, d);
}

// Layout must add an hsemut member to what TableLayout has, and Base must derive from
// CExtractConfig and take the options and the model type. The Extract methods only pair a
// descriptor of the layout with the routine that cuts it, so a change of offsets belongs in the
// layout and a change in how bytes are cut belongs in the routine.
template <class Layout, class Base, RowHandler Row18>
class LayoutExtractor : public Base {
public:
    // The layout is kept by reference, not copied, so it has to outlive the extractor; a temporary
    // passed here would leave layout_ dangling.
    LayoutExtractor(const DmpcnvOptions& options, uint32_t modelType, const Layout& layout)
        : Base(options, modelType), layout_(layout)
    {}

    bool ExtractHdevprp(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.hdevprp); }
    bool ExtractHsemut(int row, ByteView table) { return CutTable(*this, row, table, layout_.hsemut); }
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
    bool ExtractVdv2hdv(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.vdv2hdv); }
    bool ExtractAbres(int row, ByteView table) { return CutGather(*this, row, table, layout_.abres.gather()); }
    bool ExtractAbresHv(int row, ByteView table) { return CutHeadBlocks(*this, row, table, layout_.abreshv); }
    bool ExtractActmn(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.actmn); }
    bool ExtractOwn(int row, ByteView table) { return CutBlockTable(*this, row, table, layout_.own); }
    bool ExtractEnvmon(int, ByteView table) { return CutEnvmon(*this, table, layout_.envmon); }

    const Layout& layout() const { return layout_; }

protected:
    // The section number counts from 0 and the tag from 1, so RCF_CNFDMP1 goes with sections[0].
    bool ExtractCnfDmp1(ByteView image) override { return cutSection(image, 0, "RCF_CNFDMP1"); }
    bool ExtractCnfDmp2(ByteView image) override { return cutSection(image, 1, "RCF_CNFDMP2"); }
    bool ExtractCnfDmp3(ByteView image) override { return cutSection(image, 2, "RCF_CNFDMP3"); }
    bool ExtractCnfDmp4(ByteView image) override { return cutSection(image, 3, "RCF_CNFDMP4"); }
    // The this-> is required: Base is a template parameter, and an unqualified name is not looked
    // up in it.
    bool WriteCopyInfo() override { return this->writeCopyInfo(layout_.copyPairs); }
    const DispatchRow* dispatchRows() const override;

private:
    bool cutSection(ByteView image, size_t section, const char* tag)
    {
        const std::span<const SectionPiece> pieces = layout_.sections[section];
        return CutSection(*this, layout_.regions, image, tag, pieces.data(), pieces.size());
    }

    // Turns a member into the plain function a dispatch row holds, with the member fixed at
    // compile time. The cast is valid only if self is an object of this very instantiation, which
    // holds while the rows are reached through its own dispatchRows.
    template <bool (LayoutExtractor::*Op)(int, ByteView)>
    static bool forward(CExtractConfig& self, int row, ByteView table)
    {
        return (static_cast<LayoutExtractor&>(self).*Op)(row, table);
    }

    const Layout& layout_;
};

template <class Layout, class Base, RowHandler Row18>
const DispatchRow* LayoutExtractor<Layout, Base, Row18>::dispatchRows() const
{
    using X = LayoutExtractor;
    // Built on the first call and shared by all extractors of this instantiation, so nothing from
    // a single layout may go in; the layout is reached through self when a row runs. For a SORNA
    // extractor, row 2 goes through forward to ExtractHsemut, then to CutTable and CutHeadBlocks
    // with that object's hsemut. Rows 0 and 18 do not come from this class and are passed without
    // forward.
    static const DispatchRow rows[DISPATCH_ROWS] = {
        MakeRow(0, ExtractDkcprp),
        MakeRow(1, forward<&X::ExtractHdevprp>),
        MakeRow(2, forward<&X::ExtractHsemut>),
        MakeRow(3, forward<&X::ExtractIscsiChap>),
        MakeRow(4, forward<&X::ExtractIscsiInitiator>),
        MakeRow(5, forward<&X::ExtractIscsiNetInf>),
        MakeRow(6, forward<&X::ExtractIscsiTarget>),
        MakeRow(7, forward<&X::ExtractLmcpt>),
        MakeRow(8, forward<&X::ExtractPdevprp>),
        MakeRow(9, forward<&X::ExtractPdevTypeBk>),
        MakeRow(10, forward<&X::ExtractRescnd>),
        MakeRow(11, forward<&X::ExtractReseqp>),
        MakeRow(12, forward<&X::ExtractReseqpHv>),
        MakeRow(13, forward<&X::ExtractVdv2hdv>),
        MakeRow(14, forward<&X::ExtractAbres>),
        MakeRow(15, forward<&X::ExtractAbresHv>),
        MakeRow(16, forward<&X::ExtractActmn>),
        MakeRow(17, forward<&X::ExtractOwn>),
        MakeRow(18, Row18),
        MakeRow(19, forward<&X::ExtractEnvmon>),
    };
    return rows;
}

} // namespace dmpcnv
