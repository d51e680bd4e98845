// The configuration step's framework and the file sets of every model type.
#include "tests/dumpconv/extract_support.h"
#include "tests/dumpconv/support.h"

#include "dumpconv/extract_copy_pairs.h"
#include "dumpconv/extract_tessin4b.h"

namespace dctest {
namespace {

using dmpcnv::ByteView;

ByteView view(const Bytes& b)
{
    return ByteView(b.data(), b.size());
}

TEST(FindTableTag, FindsOnlyWholeTagsOnTheWordGrid)
{
    // The search compares the tag four bytes at a time, at steps of four from start. In
    // "rcftrcft_fxdkct " the first word matches, the second does not, and that second word is not
    // tried again as the beginning of a tag. An 11-byte tag ends in a 3-byte chunk, which may lie
    // right at the end of the image. The whole tag has to fit below both the end bound and the
    // image's end, so a bound of 1000 is cut to the image while a bound of 12 hides a tag at 4 to
    // 16.
    struct Case {
        const char* what;
        std::string image;
        size_t start, end;
        const char* tag;
        bool found;
        size_t at;
    } cases[] = {
        {"aligned", std::string("....rcft_fxdkct ....", 20), 0, 20, "rcft_fxdkct ", true, 4},
        {"two bytes off the grid", std::string("......rcft_fxdkct ..", 20), 0, 20, "rcft_fxdkct ", false, 0},
        {"grid counted from the start", std::string("......rcft_fxdkct ..", 20), 2, 20, "rcft_fxdkct ", true, 6},
        {"a partial match is not restarted", "rcftrcft_fxdkct ", 0, 16, "rcft_fxdkct ", false, 0},
        {"the last chunk may be short", "xxxxRCF_CNFDMP1", 0, 15, "RCF_CNFDMP1", true, 4},
        {"cut by the end of the image", "xxxxrcft_fxdk", 0, 13, "rcft_fxdkct ", false, 0},
        {"cut by the end bound", "xxxxrcft_fxdkct ", 0, 12, "rcft_fxdkct ", false, 0},
        {"end bound past the image", "xxxxrcft_fxdkct ", 0, 1000, "rcft_fxdkct ", true, 4},
        {"start past the end", "rcft_fxdkct ", 16, 12, "rcft_fxdkct ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image(c.image.begin(), c.image.end());
        // 99 is the answer of no case, so a search that reports success without setting the offset
        // fails the check below.
        size_t at = 99;
        EXPECT_EQ(dmpcnv::FindTableTag(view(image), c.start, c.end, c.tag, at), c.found);
        if (c.found) {
            EXPECT_EQ(at, c.at);
        }
    }
}

// Small tables of every row, the sections and the copy-pair and volume-map tags.
Images everyTag(uint32_t dkcprpLength = 0x40)
{
    SmImage sm00(0x10000);
    sm00.orgBitmap(0, {});
    // The tables start behind the bitmap and stand 0x200 apart, enough for a 24-byte header and
    // 0x100 bytes of data. The loop leaves the offset at the next free slot, which "VFSPPDIR"
    // takes. The image has room for 120 slots in all, a limit to watch when rows are added.
    size_t at = 0x1000;
    // Row 0 is the source of dkcprp.dat. Its length is a parameter because types 11 and up write
    // as many bytes as the table declares, whereas the base family writes a fixed 0x2480.
    for (int r = 0; r < dmpcnv::DISPATCH_ROWS; ++r, at += 0x200)
        sm00.table(at, dmpcnv::ROW_TAGS[r], r == 0 ? dkcprpLength : 0x100, 1, 0x100);
    sm00.table(at, "VFSPPDIR", 0x100, 1);
    SmImage sm01(0x1000), sm03(0x1000), sm04(0x1000), sm05(0x2000), sm09(0x1000);
    sm01.section(0x100, "RCF_CNFDMP4", 0x100, 3);
    sm09.section(0x100, "RCF_CNFDMP4", 0x100, 3);
    sm03.u32(48, 0x0C0FFEE0).table(0x100, "rcf_actmtt", 0x100, 1).text(0x300, "actmm");
    // The volume map needs two tables of this tag; with one of them the aouvolcnct files are not
    // written.
    sm04.table(0x100, "CVDEVINF", 0x100, 1).table(0x400, "CVDEVINF", 0x100, 2);
    // A length of 0x100 is neither variant of section 1 for any base model, so the base family
    // writes its full set. The sections are far shorter than the files made from them, which shows
    // that the file sizes come from the layout and not from the data present.
    sm05.section(0x100, "RCF_CNFDMP1", 0x100, 3)
        .section(0x300, "RCF_CNFDMP2", 0x100, 3)
        .section(0x500, "RCF_CNFDMP3", 0x100, 3)
        .text(0x800, "drct_cptrr")
        .text(0xA00, "VPDV KA")
        .text(0xC00, "radc_ldhkr");
    return {{"dkcsm00.dmp", sm00.take()}, {"dkcsm01.dmp", sm01.take()}, {"dkcsm03.dmp", sm03.take()},
            {"dkcsm04.dmp", sm04.take()}, {"dkcsm05.dmp", sm05.take()}, {"dkcsm09.dmp", sm09.take()}};
}

// The base family's files; type picks the H, M or S sizes.
FileSizes baseFiles(uint32_t type)
{
    // Any type other than 1 and 2 gets the last value, so callers must pass 1 to 3.
    auto pick = [type](size_t h, size_t m, size_t s) { return type == 1 ? h : type == 2 ? m : s; };
    // A group is a name pattern, a count, a size and an optional first index, 0 when left out.
    // {"sysopt%x.dat", 4, 0x21810, 1} stands for sysopt1.dat to sysopt4.dat, and 16 files of
    // "%02x" run from 00 to 0f. Files whose first member has a size of its own, such as
    // sysopt0.dat, are listed apart from the rest.
    return expandGroups({
        // RCF_CNFDMP1, of a data length that is neither variant 0 nor 1
        {"aryunt.dat", 1, 0x120},
        {"cfrev.dat", 1, 0x20},
        {"chextnt%02x.dat", 4, 0x20030},
        {"dhchap%02x.dat", 32, 0x161F0},
        {"dkacnt.dat", 1, 0x18E60},
        {"exlut00.dat", 1, 0x10010},
        {"extconf.dat", 1, 0x5010},
        {"extconf2.dat", 1, 0x4010},
        {"havolattr.dat", 1, 0x810},
        {"zarpdkc.dat", 1, 0x120},
        {"zarpvidport.dat", 1, 0x810},
        {"maxcnf.dat", 1, 0x20},
        {"mngldv.dat", 1, 0x6020},
        {"mngpdv.dat", 1, 0x22020},
        {"mngrdv.dat", 1, 0x240},
        {"pdevcnt.dat", 1, 0x18020},
        {"syscst.dat", 1, 0x10A0},
        {"sysopt0.dat", 1, 0x4A50},
        {"sysopt%x.dat", 4, 0x21810, 1},
        {"tuning.dat", 1, 0x13C0},
        {"ldhkt.dat", 1, pick(0x21090, 0x11090, 0x6890)},
        {"acfgt.dat", 1, 0x30010},
        {"pdhkt.dat", 1, pick(0x6090, 0x3090, 0x1090)},
        {"cmptlst.dat", 1, 0x9020},
        {"hddcnf.dat", 1, 0x3DA10},
        {"extdev%02x.dat", 16, 0x3C000},
        {"extwwn%02x.dat", 8, 0x18000},
        {"cpback.dat", 1, pick(0x6050, 0x3050, 0x1050)},
        {"cpypnt.dat", 1, pick(0x121C0, 0x9100, 0x3080)},
        {"mngvds%x.dat", 2, 0x33000},
        {"aluasts.dat", 1, 0x4820},
        {"alubind%02x.dat", 2, 0x40010},
        {"aluid2index.dat", 1, 0x10010},
        {"aluindex2id.dat", 1, 0x410},
        {"rsgldv00.dat", 1, 0x20000},
        {"rsgvdv00.dat", 1, 0x20000},
        {"rsgprt00.dat", 1, 0x400},
        {"rsghstgrp%02x.dat", 2, 0x20000},
        // RCF_CNFDMP2
        {"ldevnickname_bmp.dat", 1, 0x810},
        {"ldevnickname%x0.dat", 4, 0x28010},
        {"ldevprp%x.dat", 4, 0x30210},
        {"lunsec%02x.dat", 64, 0x1AA20},
        {"policy.dat", 1, 0x20},
        {"poolgrpname.dat", 1, 0x1430},
        {"rsginf.dat", 1, 0xE0A0},
        {"sfptype.dat", 1, 0x210},
        {"unimpuser.dat", 1, 0x30},
        {"vidldev%02x.dat", 4, 0x20010},
        {"vidst.dat", 1, 0x2930},
        {"vidvdkcmng.dat", 1, 0xA10},
        {"vidvldev00.dat", 1, 32},
        {"vidvldev%02x.dat", 4, 0x40010, 1},
        {"vidvrmap.dat", 1, 0x1250},
        {"vtorldev%02x.dat", 8, 0x40010},
        {"weblpr00.dat", 1, 0xA80},
        {"weblpr%02x.dat", 2, 0x4B10, 1},
        {"alua00.dat", 1, 0x40010},
        // RCF_CNFDMP3
        {"opnpath%02x.dat", 16, 0x38820},
        {"fport.dat", 1, 0x16020},
        // RCF_CNFDMP4
        {"devgrp00.dat", 1, 0x14120},
        {"cpygrp.dat", 1, 0x1C120},
        {"snapshotset%02x.dat", 256, 0x40000},
        {"pdevkey.dat", 1, 0x4810},
        {"aluahgentry.dat", 1, 0x200},
        {"aluahgpthg.dat", 1, 0x4000},
        {"aluahglun%02x.dat", 4, 0x40000},
        {"chipmode.dat", 1, 0x180},
        // tagged tables
        {"_MadeFromSystemDump", 1, 0},
        {"dkcprp.dat", 1, 0x2480},
        {"hdevprp%x.dat", 8, 0x20114},
        {"hsemut.dat", 1, 0x80A0},
        {"iscsichap%02x.dat", 128, 0x28030},
        {"iscsiiniport.dat", 1, 0x13120},
        {"iscsiinitarget%02x.dat", 16, 0x28030},
        {"iscsinetinf.dat", 1, 0x3F810},
        {"iscsitarget%02x.dat", 128, 0x22020},
        {"lmcpt.dat", 1, 0xC0},
        {"pdevprp%x.dat", 4, 0x21010},
        {"pdevtypebk.dat", 1, 0x190},
        {"rescnd.dat", 1, 0x3550},
        {"reseqp.dat", 1, 0x82D0},
        {"reseqphv00.dat", 1, 0x4030},
        {"vdv2hdv0.dat", 1, 0x20010},
        {"abres.dat", 1, 0x2BE10},
        {"abreshv00.dat", 1, 0x4020},
        {"actmn.dat", 1, 0x10830},
        {"own%02x.dat", 8, 0x40000},
        {"envmon.dat", 1, 1032},
        {"_EnvmonCreated", 1, 0},
        {"aouvolcnct%02x.dat", 4, 0x80000},
    });
}

// The newer family's files; fourU picks the 4U sizes, else the 2U ones.
FileSizes newerFamilyFiles(bool fourU, size_t dkcprp)
{
    auto pick = [fourU](size_t a, size_t b) { return fourU ? a : b; };
    // These sizes are shared by pairs of files that differ only in what is added around the same
    // data. For 4U, pdevcnt00.dat has 0x30000 + 32 bytes and pdevcnt01.dat 0x30000 + 16.
    const size_t pdevcnt = pick(0x30000, 0x18000), ldhkt = pick(0x34000, 0x24000);
    // cpypnt joins two tables, so both sizes count: for 4U, 0x24000 + 0x300 + 64 = 0x24340 bytes
    // in file 00 and 16 instead of 64 extra bytes, 0x24310, in file 01.
    const size_t cpypntH = pick(0x24000, 0x12000), cpypntT = pick(0x300, 0x180);
    // Unlike the base and SORNA lists, this one has no aouvolcnct files although the images carry
    // the volume map's tags. An extractor that wrote them for types 31 to 34 would fail the
    // comparison.
    return expandGroups({
        // tagged tables
        {"_MadeFromSystemDump", 1, 0},
        {"dkcprp.dat", 1, dkcprp},
        {"hdevprp%x.dat", 32, 0x28118},
        {"hsemut.dat", 1, 0x20220},
        {"iscsichap%02x.dat", 128, 0x28030},
        {"iscsiiniport.dat", 1, 0x13120},
        {"iscsiinitarget%02x.dat", 16, 0x28030},
        {"iscsinetinf%02x.dat", 4, 0x12E10},
        {"iscsitarget%02x.dat", 128, 0x22020},
        {"lmcpt.dat", 1, 0xC0},
        {"pdevprp%x.dat", pick(32, 16), 0x30010},
        {"pdevtypebk.dat", 1, pick(0x610, 0x310)},
        {"rescnd.dat", 1, pick(0xC580, 0x6580)},
        {"reseqp.dat", 1, pick(0x1E2F0, 0x182F0)},
        {"reseqphv00.dat", 1, 0x10030},
        {"vdv2hdv%x.dat", 4, 0x20010},
        {"abres00.dat", 1, 0x10160},
        {"abres01.dat", 1, pick(0x340C0, 0x240C0)},
        {"abres02.dat", 1, pick(0x1A0A0, 0x120A0)},
        {"abres03.dat", 1, pick(0x390C0, 0x1C8C0)},
        {"abreshv00.dat", 1, 0x10020},
        {"actmn.dat", 1, 0x10830},
        {"own%02x.dat", 8, 0x40000},
        {"envmon.dat", 1, 2332},
        {"_EnvmonCreated", 1, 0},
        // RCF_CNFDMP1
        {"aryunt.dat", 1, 0x120},
        {"cfrev.dat", 1, 0x20},
        {"chextnt%02x.dat", 4, 0x20030},
        {"dhchap%02x.dat", 32, 0x161F0},
        {"dkacnt00.dat", 1, 150896},
        {"dkacnt01.dat", 1, 150880},
        {"exlut00.dat", 1, 0x40010},
        {"extconf.dat", 1, 0x5010},
        {"extconf2.dat", 1, 0x4010},
        {"havolattr.dat", 1, 0x2010},
        {"zarpdkc.dat", 1, 0x120},
        {"zarpvidport.dat", 1, 0x810},
        {"maxcnf.dat", 1, 0x20},
        {"mngldv.dat", 1, 0x6020},
        {"mngpdv%02x.dat", 2, pick(0x34010, 0x24010)},
        {"mngrdv.dat", 1, pick(0x6A0, 0x4A0)},
        {"pdevcnt00.dat", 1, pdevcnt + 32},
        {"pdevcnt01.dat", 1, pdevcnt + 16},
        {"syscst.dat", 1, pick(0x34A0, 0x1CA0)},
        {"sysopt0.dat", 1, 19008},
        {"sysopt%x.dat", 4, 0x21810, 1},
        {"tuning.dat", 1, 0x13C0},
        {"ldhkt00.dat", 1, ldhkt + 0x90},
        {"ldhkt01.dat", 1, ldhkt + 16},
        {"acfgt.dat", 1, 0x40010},
        {"pdhkt.dat", 1, pick(0x18090, 0xC090)},
        {"cmptlst.dat", 1, 0x40020},
        {"hddcnf.dat", 1, 0x204E0},
        {"hddcnf%02x.dat", 7, 0x204E0, 1},
        {"extdev%02x.dat", 128, 0x22000},
        {"extwwn%02x.dat", 8, 0x20000},
        {"cpback.dat", 1, pick(0x18050, 0xC050)},
        {"cpypnt00.dat", 1, cpypntH + cpypntT + 64},
        {"cpypnt01.dat", 1, cpypntH + cpypntT + 16},
        {"mngvds%x.dat", 8, pick(0x27000, 0x1B000)},
        {"aluasts.dat", 1, 0x12020},
        {"alubind%02x.dat", 8, 0x40010},
        {"aluid2index.dat", 1, 0x40010},
        {"aluindex2id.dat", 1, 1040},
        {"rsgldv%02x.dat", 4, 0x20000},
        {"rsgvdv%02x.dat", 4, 0x20000},
        {"rsgprt00.dat", 1, 1024},
        {"rsghstgrp%02x.dat", 2, 0x20000},
        // RCF_CNFDMP2
        {"ldevnickname_bmp.dat", 1, 0x2010},
        {"ldevnickname%x0.dat", 16, 0x28010},
        {"ldevprp%x.dat", 16, 0x30210},
        {"lunsec%02x.dat", 64, 109088},
        {"policy.dat", 1, 0x20},
        {"poolgrpname.dat", 1, 0x1430},
        {"rsginf.dat", 1, 0xE0A0},
        {"sfptype.dat", 1, 0x210},
        {"unimpuser.dat", 1, 0x50},
        {"vidldev%02x.dat", 16, 0x20010},
        {"vidst.dat", 1, 0x4130},
        {"vidvdkcmng.dat", 1, 0xA10},
        {"vidvldev00.dat", 1, 32},
        {"vidvldev%02x.dat", 4, 0x40010, 1},
        {"vidvrmap.dat", 1, 4688},
        {"vtorldev%02x.dat", 8, 0x40010},
        {"weblpr00.dat", 1, 2688},
        {"weblpr%02x.dat", 2, 0x10E10, 1},
        {"alua00.dat", 1, 0x40010},
        // RCF_CNFDMP3
        {"opnpath%02x.dat", 32, 0x38420},
        {"fport.dat", 1, 0x16020},
        // RCF_CNFDMP4
        {"devgrp00.dat", 1, 82208},
        {"cpygrp.dat", 1, 0x1C120},
        {"snapshotset%02x.dat", 256, 0x40000},
        {"pdevkey.dat", 1, pick(0x12010, 0x9010)},
        {"aluahgentry.dat", 1, 512},
        {"aluahgpthg.dat", 1, 0x4000},
        {"aluahglun%02x.dat", 8, 0x40000},
        {"chipmode.dat", 1, 0x180},
        // copy pairs
        {"ractst.dat", 1, 5156},
        {".CopyInfo", 1, 4},
    });
}

// The SORNA family's files; type 14 is MMEM, 15 SMEM, 11 to 13 HMEM.
FileSizes sornaFiles(uint32_t type, size_t dkcprp)
{
    // The arguments stand in the order H, M, S. Types 14 and 15 are singled out and any other type
    // takes the H value, which covers 11 to 13.
    auto pick = [type](size_t h, size_t m, size_t s) { return type == 14 ? m : type == 15 ? s : h; };
    // Not const, because two files are added below for the types that have them.
    FileSizes files = expandGroups({
        // tagged tables
        {"_MadeFromSystemDump", 1, 0},
        {"dkcprp.dat", 1, dkcprp},
        {"hdevprp%x.dat", 32, pick(0x28118, 0xA058, 0xA058)},
        {"hsemut.dat", 1, pick(0x20220, 0x80A0, 0x80A0)},
        {"iscsichap%02x.dat", pick(128, 128, 8), 0x28030},
        {"iscsiiniport.dat", 1, pick(0x13120, 0x2720, 0x1420)},
        {"iscsiinitarget%02x.dat", 16, pick(0x28030, 0x27030, 0x27030)},
        {"iscsinetinf%02x.dat", 4, pick(0x12E10, 0x2DD0, 0x1EF0)},
        {"iscsitarget%02x.dat", pick(128, 128, 8), 0x22020},
        {"lmcpt.dat", 1, pick(0xC0, 0x40, 0x40)},
        {"pdevprp%x.dat", 16, pick(0x21010, 0x21010, 0x8410)},
        {"pdevtypebk.dat", 1, pick(0x610, 0x610, 0x190)},
        {"rescnd.dat", 1, pick(50544, 49776, 12880)},
        {"reseqp.dat", 1, pick(123632, 123424, 86560)},
        {"reseqphv00.dat", 1, pick(0x10030, 0x4030, 0x4030)},
        {"vdv2hdv%x.dat", 4, 0x20010},
        {"abres00.dat", 1, 65888},
        {"abres01.dat", 1, pick(213184, 67776, 67776)},
        {"abres02.dat", 1, pick(106656, 33952, 33952)},
        {"abres03.dat", 1, pick(233664, 233664, 58560)},
        {"abreshv00.dat", 1, pick(0x10020, 0x4020, 0x4020)},
        {"actmn.dat", 1, 0x10830},
        {"own%02x.dat", 8, 0x40000},
        {"envmon.dat", 1, pick(2312, 2312, 776)},
        {"_EnvmonCreated", 1, 0},
        // RCF_CNFDMP1
        {"aryunt.dat", 1, 0x120},
        {"cfrev.dat", 1, 0x20},
        {"chextnt%02x.dat", 4, 0x20030},
        {"dhchap%02x.dat", pick(32, 4, 2), 0x161F0},
        {"dkacnt.dat", 1, 0x24E60},
        {"exlut00.dat", 1, pick(0x40010, 0x10010, 0x10010)},
        {"extconf.dat", 1, 0x5010},
        {"extconf2.dat", 1, 0x4010},
        {"havolattr.dat", 1, pick(0x2010, 0x810, 0x810)},
        {"zarpdkc.dat", 1, 0x120},
        {"zarpvidport.dat", 1, pick(0x810, 0x110, 0x90)},
        {"maxcnf.dat", 1, 0x20},
        {"mngldv.dat", 1, 0x6020},
        {"mngpdv%02x.dat", 2, pick(0x34010, 0x10810, 0x10810)},
        {"mngrdv.dat", 1, pick(0x6A0, 0x230, 0x230)},
        {"pdevcnt00.dat", 1, pick(0x30020, 0x30020, 0x18020)},
        {"syscst.dat", 1, pick(0x34A0, 0x34A0, 0x10A0)},
        {"sysopt0.dat", 1, pick(19024, 19008, 19008)},
        {"sysopt%x.dat", 4, 0x21810, 1},
        {"tuning.dat", 1, 0x13C0},
        {"ldhkt00.dat", 1, pick(0x34090, 0x10890, 0x10890)},
        {"ldhkt01.dat", 1, pick(0x34010, 0x10810, 0x10810)},
        {"acfgt.dat", 1, 0x30010},
        {"pdhkt.dat", 1, pick(0x18090, 0x18090, 0x6090)},
        {"cmptlst.dat", 1, 0x9020},
        {"hddcnf.dat", 1, 0x3F210},
        {"extdev%02x.dat", 64, 0x3C000},
        {"extwwn%02x.dat", 8, 0x18000},
        {"cpback.dat", 1, pick(0x18050, 0x18050, 0x6050)},
        {"cpypnt00.dat", 1, pick(0x24340, 0x24340, 0x121C0)},
        {"mngvds%x.dat", 8, pick(0x27000, 0xC600, 0xC600)},
        {"aluasts.dat", 1, pick(0x12020, 0x4820, 0x4820)},
        {"alubind%02x.dat", 8, pick(0x40010, 0x10010, 0x10010)},
        {"aluid2index.dat", 1, pick(0x40010, 0x10010, 0x10010)},
        {"aluindex2id.dat", 1, 1040},
        {"rsgldv%02x.dat", 4, pick(0x20000, 0x8000, 0x8000)},
        {"rsgvdv%02x.dat", 4, 0x20000},
        {"rsgprt00.dat", 1, pick(1024, 128, 64)},
        {"rsghstgrp%02x.dat", 2, pick(0x20000, 0x4000, 8192)},
        // RCF_CNFDMP2
        {"ldevnickname_bmp.dat", 1, pick(0x2010, 0x810, 0x810)},
        {"ldevnickname%x0.dat", 16, pick(0x28010, 0xA010, 0xA010)},
        {"ldevprp%x.dat", 16, 0x30210},
        {"lunsec%02x.dat", pick(64, 8, 4), 0x1AA20},
        {"policy.dat", 1, 0x20},
        {"poolgrpname.dat", 1, 0x1430},
        {"rsginf.dat", 1, 0xE0A0},
        {"sfptype.dat", 1, pick(0x210, 0x50, 0x30)},
        {"unimpuser.dat", 1, pick(0x50, 0x20, 0x20)},
        {"vidldev%02x.dat", 16, pick(0x20010, 0x8010, 0x8010)},
        {"vidst.dat", 1, pick(0x4130, 0x2930, 0x2930)},
        {"vidvdkcmng.dat", 1, 0xA10},
        {"vidvldev00.dat", 1, 32},
        {"vidvldev%02x.dat", 4, 0x40010, 1},
        {"vidvrmap.dat", 1, pick(4688, 4240, 4208)},
        {"vtorldev%02x.dat", 8, 0x40010},
        {"weblpr00.dat", 1, 2688},
        {"weblpr%02x.dat", 2, pick(69136, 19216, 19216), 1},
        {"alua00.dat", 1, pick(0x40010, 0x8010, 0x4010)},
        // RCF_CNFDMP3
        {"opnpath%02x.dat", pick(16, 2, 1), 0x38820},
        {"fport.dat", 1, pick(90144, 11296, 5664)},
        // RCF_CNFDMP4
        {"devgrp00.dat", 1, 0x14120},
        {"cpygrp.dat", 1, 0x1C120},
        {"snapshotset%02x.dat", 256, 0x40000},
        {"pdevkey.dat", 1, pick(0x12010, 0x12010, 0x4810)},
        {"aluahgentry.dat", 1, 512},
        {"aluahgpthg.dat", 1, 0x4000},
        {"aluahglun%02x.dat", 4, 0x40000},
        {"chipmode.dat", 1, pick(0x180, 0x30, 0x20)},
        // copy pairs and the volume map
        {"ractst.dat", 1, 5156},
        {".CopyInfo", 1, 4},
        {"aouvolcnct%02x.dat", 4, 0x80000},
    });
    if (type != 15) {
        // SMEM has one controller's copy of these.
        files["pdevcnt01.dat"] = 0x30010;
        files["cpypnt01.dat"] = 0x24310;
    }
    return files;
}

FileSizes expectedFiles(uint32_t type, size_t dkcprp)
{
    // The base list takes no dkcprp length, as its file has a fixed size.
    if (type <= 3) return baseFiles(type);
    if (type == 21) return expandGroups({{"_MadeFromSystemDump", 1, 0}, {"dkcprp.dat", 1, dkcprp}});
    if (type >= 11 && type <= 15) return sornaFiles(type, dkcprp);
    // Whatever is left counts as the newer family, with 31 as its only 4U type. A type the
    // converter does not support would also end up here, so callers have to pass supported ones.
    return newerFamilyFiles(type == 31, dkcprp);
}

TEST(ExtractFileSets, EachModelTypeWritesItsFilesInTheirSizes)
{
    // One pass for each supported type, including those that share a layout, so that a type routed
    // to the wrong extractor shows up by its file set.
    for (uint32_t type : {1u, 2u, 3u, 11u, 12u, 13u, 14u, 15u, 21u, 31u, 32u, 33u, 34u}) {
        SCOPED_TRACE(type);
        const auto sink = extractInMemory(type, everyTag(), false);
        // Whole maps are compared: an extra file fails the test just as a missing one or a wrong
        // size does. The 0x40 is the table length everyTag() gives row 0 by default.
        EXPECT_EQ(sink->sizes, expectedFiles(type, 0x40));
        // The size map does not keep the order of writing, so the marker's place at the front is
        // checked on the list of writes.
        EXPECT_EQ(sink->order.front(), "_MadeFromSystemDump");
    }
}

TEST(ExtractFileSets, TypesOutsideTheConverterHaveNoExtractor)
{
    dmpcnv::DmpcnvOptions options;
    // The values lie next to the supported ranges 1 to 3, 11 to 15, 21 and 31 to 34, on both sides
    // of each, so a bound that is off by one is caught.
    for (uint32_t type : {0u, 4u, 10u, 16u, 20u, 22u, 30u, 35u})
        EXPECT_EQ(dmpcnv::CreateExtractConfig(options, type), nullptr);
}

// A digest of every file's bytes, so that whole runs compare without holding two.
std::map<std::string, size_t> digests(const dmpcnv::MemoryConfigSink& sink)
{
    // The hash values hold for one run of the program only: they can be compared with each other
    // but not stored as expected results.
    std::map<std::string, size_t> d;
    for (const auto& [name, bytes] : sink.files)
        d[name] =
            std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return d;
}

TEST(ExtractFileSets, TypesOfOneLayoutWriteTheSameFiles)
{
    const Images images = everyTag();
    // Types 14, 15 and 31 are left out because their sizes differ from those of their neighbours.
    for (auto [first, others] : {std::pair{32u, std::vector<uint32_t>{33, 34}}, {11u, std::vector<uint32_t>{12, 13}}}) {
        // The sink is a temporary that is released at the end of the statement, so only the
        // digests of the first type are kept while the others run.
        const auto files = digests(*extractInMemory(first, images));
        for (uint32_t type : others) EXPECT_EQ(digests(*extractInMemory(type, images)), files) << type;
    }
}

TEST(ExtractFramework, WithoutImagesOnlyTheMarkerAndNoCopyInformation)
{
    // One type from the base family, type 21 and one from the newer family. The last would
    // otherwise write .CopyInfo, which must not appear when there was nothing to copy from.
    for (uint32_t type : {1u, 21u, 31u}) {
        const auto sink = extractInMemory(type, {});
        EXPECT_EQ(sink->order, std::vector<std::string>{"_MadeFromSystemDump"}) << type;
    }
}

TEST(ExtractFramework, AShortTagNeedsAZeroByteAfterIt)
{
    for (char after : {'\0', 'x'}) {
        SmImage sm(0x100000);
        sm.table(0x100, "sm_ownp", 0x100, 1);
        // "sm_ownp" has seven characters, so 0x107 is the byte that completes its second word. It
        // is set after the table is laid, and since the two rounds differ in nothing else, the
        // presence of own00.dat depends on this byte alone.
        sm.bytes(0x107, {uint8_t(after)});
        const auto sink = extractInMemory(31, {{"dkcsm02.dmp", sm.take()}}, false);
        EXPECT_EQ(sink->sizes.count("own00.dat"), after == '\0' ? 1u : 0u) << int(after);
    }
}

TEST(ExtractFramework, TheFirstImageInNameOrderHoldsTheTable)
{
    // The copy numbers 5, 6 and 4 tell the images apart in the output. The list below names
    // dkcsm04 before dkcsm02, so copy 5 can only win through the order of the names, not through
    // the order in which the images are given.
    SmImage first(0x1000), second(0x1000), stale(0x1000);
    first.table(0x100, "rcft_fxdkct ", 0x40, 5);
    second.table(0x200, "rcft_fxdkct ", 0x40, 6);
    stale.table(0x100, "rcft_lmcpt  ", 0xC0, 4);
    for (uint32_t type : {1u, 21u, 31u}) {
        SCOPED_TRACE(type);
        // "DKCSM07.DMP" is a file left by an earlier run: it is scanned too.
        const auto sink = extractInMemory(
            type, {{"dkcsm04.dmp", second.image()}, {"dkcsm02.dmp", first.image()}, {"DKCSM07.DMP", stale.image()}});
        EXPECT_TRUE(wordsFrom(sink->files["dkcprp.dat"], 0, 0x40, 5, 0));
        // Type 21 writes nothing from this table: the marker and dkcprp.dat are its whole file
        // set.
        if (type != 21) {
            EXPECT_TRUE(wordsFrom(sink->files["lmcpt.dat"], 0, 0xC0, 4, 0));
        }
    }
}

TEST(ExtractFramework, TheMirrorByItsOrgBitThePrimaryOtherwise)
{
    // The second copy is used only when three things hold together: it is there, the bitmap is
    // found, and the table's bit is set. Each of the last three cases takes away one of them and
    // expects copy 1.
    struct Case {
        const char* what;
        bool mirror, bitmap, bit;
        uint32_t copy;
    } cases[] = {
        {"mirror with its bit", true, true, true, 2},
        {"mirror without its bit", true, true, false, 1},
        {"no mirror", false, true, true, 1},
        {"no rcft_allorgt", true, false, true, 1},
    };
    for (const Case& c : cases) {
        for (uint32_t type : {1u, 31u, 32u}) {
            SCOPED_TRACE(std::string(c.what) + " type " + std::to_string(type));
            SmImage sm(0x2000);
            std::vector<std::pair<int, int>> bits;
            // One bit for each of the two tables in the image, so that both files are expected
            // from the same copy.
            if (c.bit) bits = {{4, 27}, {4, 22}};
            // In the other branch the bits are still written, but the tag is then spoiled in its
            // last character. Bits that stand in the image must have no effect when their tag is
            // not found.
            if (c.bitmap)
                sm.orgBitmap(0, bits);
            else
                sm.orgBitmap(0, bits).text(0, "rcft_allorgx");
            sm.table(0x800, "rcft_lmcpt  ", 0xC0, 1);
            // A second copy has to begin directly behind the first one's data: 0x800 + 24 + 0xC0 =
            // 0x8D8. The dkcprp pair follows the same rule, with its second copy at 0x1098.
            if (c.mirror) sm.table(0x800 + 24 + 0xC0, "rcft_lmcpt  ", 0xC0, 2);
            sm.table(0x1000, "rcft_fxdkct ", 0x80, 1);
            if (c.mirror) sm.table(0x1000 + 24 + 0x80, "rcft_fxdkct ", 0x80, 2);
            const auto sink = extractInMemory(type, {{"dkcsm00.dmp", sm.take()}});
            // A file that was not written turns up here as an empty entry, so the size check
            // reports it.
            EXPECT_EQ(sink->files["lmcpt.dat"].size(), 0xC0u);
            EXPECT_TRUE(wordsFrom(sink->files["lmcpt.dat"], 0, 0xC0, c.copy, 0));
            // For type 1 only the first 0x80 bytes are compared, because dkcprp.dat is 0x2480
            // bytes long there while the table holds 0x80. In the other families the file ends
            // with the table.
            EXPECT_TRUE(wordsFrom(sink->files["dkcprp.dat"], 0, type == 1 ? 0x80 : sink->files["dkcprp.dat"].size(),
                                  c.copy, 0));
        }
    }
}

TEST(ExtractFramework, PdevTypeBkMirrorsOnlyUnderItsOwnTag)
{
    // The first round gives the second copy the tag expected of it, the other round repeats the
    // primary's tag in the same place. With the repeated tag the primary is used although the bit
    // is set.
    for (const char* mirrorTag : {"ptypbkvld2r ", "ptypbkvldr  "}) {
        for (uint32_t type : {1u, 31u}) {
            SCOPED_TRACE(std::string(mirrorTag) + std::to_string(type));
            // The file's size in each family. The table gets the same length, so the second copy
            // lands exactly where the extractor looks for it.
            const size_t size = type == 1 ? 0x190 : 0x610;
            SmImage sm(0x4000);
            // Word 127 is the last one the base family loads, so this bit works for both types.
            sm.orgBitmap(0, {{127, 7}}).table(0x800, "ptypbkvldr  ", uint32_t(size), 1);
            sm.table(0x800 + 24 + size, mirrorTag, uint32_t(size), 2);
            const auto sink = extractInMemory(type, {{"dkcsm00.dmp", sm.take()}});
            const bool mirrored = std::string(mirrorTag) == "ptypbkvld2r ";
            EXPECT_TRUE(wordsFrom(sink->files["pdevtypebk.dat"], 0, size, mirrored ? 2 : 1, 0));
        }
    }
}

TEST(ExtractFramework, EnvmonAndItsMarker)
{
    SmImage sm(0x4000);
    sm.table(0x100, "ENVMON  ", 0x1000, 1);
    for (uint32_t type : {2u, 31u}) {
        const auto sink = extractInMemory(type, {{"dkcsm06.dmp", sm.image()}});
        const Bytes& envmon = sink->files["envmon.dat"];
        // The file starts with the eight characters of the tag, standing where data bytes 0 to 7
        // would be. From byte 8 on, file offset and data offset agree, hence the two 8s in the
        // next check.
        EXPECT_EQ(std::string(envmon.begin(), envmon.begin() + 8), "ENVMON  ");
        EXPECT_TRUE(wordsFrom(envmon, 8, envmon.size() - 8, 1, 8)) << type;
        // The marker has to be the very next write after envmon.dat; its mere presence would not
        // show that order.
        auto at = std::find(sink->order.begin(), sink->order.end(), "envmon.dat");
        ASSERT_NE(at, sink->order.end());
        EXPECT_EQ(*(at + 1), "_EnvmonCreated");
    }
}

TEST(ExtractFramework, Row18IsNeverDispatched)
{
    dmpcnv::DmpcnvOptions options;
    // The run is set up by hand because the test asks the extractor itself for the row's state,
    // while extractInMemory() hands back only the sink.
    options.switches = dmpcnv::kSwSharedMemory;
    SmImage sm(0x1000);
    sm.table(0x100, "cvdevinf    ", 0x100, 1);
    dmpcnv::MemoryImageSource source;
    source.images["dkcsm00.dmp"] = sm.take();
    dmpcnv::MemoryConfigSink sink;
    auto x = dmpcnv::CreateExtractConfig(options, 31);
    // The extractor gets the addresses of the sink and the source, so both must outlive its run,
    // and they have to be set before MakeConfigFiles() starts.
    x->setIo(&sink, &source);
    x->MakeConfigFiles();
    // The table of this row is present in the image, so the row stays open because it is skipped
    // and not because its tag is missing.
    EXPECT_FALSE(x->rowDone(18));
}

TEST(ExtractFramework, TheBaseLoads128WordsTheFamilies256)
{
    SmImage sm(0x1000);
    // The three bits mark the edges: the last word of the base family's range, the first word past
    // it and the last word of the larger range.
    sm.orgBitmap(0x40, {{127, 1}, {128, 0}, {255, 31}});
    dmpcnv::DmpcnvOptions options;
    options.switches = dmpcnv::kSwSharedMemory;
    for (auto [type, words] : {std::pair{1u, 128u}, std::pair{21u, 256u}, std::pair{31u, 256u}}) {
        dmpcnv::MemoryImageSource source;
        source.images["dkcsm00.dmp"] = sm.image();
        dmpcnv::MemoryConfigSink sink;
        auto x = dmpcnv::CreateExtractConfig(options, type);
        x->setIo(&sink, &source);
        x->MakeConfigFiles();
        // Bit 0 is the top bit of a word, so bit 1 reads as 0x40000000, bit 0 as 0x80000000 and
        // bit 31 as 1. Words 128 and up can be read for the base family too, where they stay 0.
        EXPECT_EQ(x->orgBitmap()[127], 0x40000000u) << type;
        EXPECT_EQ(x->orgBitmap()[128], words == 256 ? 0x80000000u : 0u) << type;
        EXPECT_EQ(x->orgBitmap()[255], words == 256 ? 1u : 0u) << type;
    }
}

} // namespace
} // namespace dctest

namespace dctest {
namespace {

// The product path: a system dump whose records carry the images, converted
// into the configuration folder on disk.
class ExtractRunTest : public ConverterTest {};

TEST_F(ExtractRunTest, AConversionWritesTheFamilysFilesIntoTheConfigurationFolder)
{
    // Each row pairs the family and sub-model written into the dump with the model type whose file
    // set must come out.
    const struct {
        uint32_t family, subModel, type;
    } cases[] = {{1, 5, 1}, {3, 0, 21}, {4, 5, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The folder is listed in full below, so files left by the previous round would count as
        // written by this one.
        fs::remove_all(out());
        dumpgen::Dump dump(c.family, c.subModel);
        for (const auto& [name, image] : everyTag())
            dump.add(dumpgen::imageRecords(image, uint32_t(std::stoul(name.substr(5, 2), nullptr, 16)), 0x800));
        writeDump(dump);
        ASSERT_EQ(convert(0x10002), 0);
        FileSizes written;
        for (const auto& e : fs::directory_iterator(out() + "/dkc200/config"))
            written[e.path().filename().string()] = size_t(e.file_size());
        // The same expectation as for the runs in memory, so the path through the dump and the
        // disk may neither add nor lose a file.
        EXPECT_EQ(written, expectedFiles(c.type, 0x40));
    }
}

} // namespace
} // namespace dctest

namespace dctest {
namespace {

// A sink that refuses the first writes of one name.
class RefusingSink : public dmpcnv::ConfigSink {
public:
    RefusingSink(std::string name, int refusals) : name_(std::move(name)), refusals_(refusals) {}
    // A refused write is not passed on, so `kept` shows only what got through. The counter falls
    // with each refusal, and once it reaches 0 the same name is accepted like any other.
    bool write(const std::string& folder, const std::string& name, const uint8_t* data, size_t length) override
    {
        if (name == name_ && refusals_ > 0) {
            --refusals_;
            attempts.push_back(name);
            return false;
        }
        return kept.write(folder, name, data, length);
    }
    dmpcnv::MemoryConfigSink kept;
    // Holds refused writes only. A later attempt that succeeds is found in kept.order instead.
    std::vector<std::string> attempts;

private:
    std::string name_;
    int refusals_;
};

TEST(ExtractFramework, AnEnvmonThatFailsLeavesItsRowToALaterImage)
{
    // dkcsm02 holds two tables: the failed first one ends that image's scan for
    // the prefix, so the table of dkcsm03, when there is one, is the one
    // written. The marker follows every attempt at envmon.dat.
    SmImage second(0x2000), third(0x2000);
    // Both tables fit without overlap: the first ends at 0x100 + 24 + 0x920 = 0xA38. The second is
    // intact and would be written if the scan of this image went on, so the copy number 2 must not
    // show up in the result.
    second.table(0x100, "ENVMON  ", 0x920, 1).table(0x1000, "ENVMON  ", 0x920, 2);
    third.table(0x100, "ENVMON  ", 0x920, 3);
    const struct {
        const char* what;
        bool laterImage;
        std::vector<std::string> written; // in order, after the refused envmon.dat
    } cases[] = {
        {"a later image", true, {"_EnvmonCreated", "envmon.dat", "_EnvmonCreated"}},
        {"no later image", false, {"_EnvmonCreated"}},
    };
    for (const auto& c : cases) {
        for (uint32_t type : {1u, 31u}) {
            SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
            dmpcnv::DmpcnvOptions options;
            options.switches = dmpcnv::kSwSharedMemory;
            dmpcnv::MemoryImageSource source;
            source.images = {{"dkcsm02.dmp", second.image()}};
            if (c.laterImage) source.images["dkcsm03.dmp"] = third.image();
            // Exactly one refusal: the table in dkcsm02 fails, and the next attempt, from
            // whichever image it comes, succeeds.
            RefusingSink sink("envmon.dat", 1);
            auto x = dmpcnv::CreateExtractConfig(options, type);
            x->setIo(&sink, &source);
            x->MakeConfigFiles();
            // The counter allows a single refusal, so this shows that the first table was tried at
            // all.
            EXPECT_EQ(sink.attempts.size(), 1u);
            std::vector<std::string> expected = {"_MadeFromSystemDump"};
            expected.insert(expected.end(), c.written.begin(), c.written.end());
            std::vector<std::string> envmonFiles;
            // Only the marker and the envmon names are compared, so the other files a family may
            // write do not disturb the expected order.
            for (const std::string& name : sink.kept.order)
                if (name == "_MadeFromSystemDump" || name == "_EnvmonCreated" || name == "envmon.dat")
                    envmonFiles.push_back(name);
            EXPECT_EQ(envmonFiles, expected);
            if (c.laterImage) {
                // Copy 3 belongs to dkcsm03. Copy 2 here would mean that the scan had gone on
                // within dkcsm02.
                EXPECT_TRUE(wordsFrom(sink.kept.files["envmon.dat"], 8, 64, 3, 8));
            }
            // Row 19 is the envmon row. It counts as done only after a write that succeeded, which
            // is what leaves it open for the next image.
            EXPECT_EQ(x->rowDone(19), c.laterImage);
        }
    }
}

TEST(ExtractFramework, AFileThatFailsStillMarksItsRowDone)
{
    SmImage first(0x1000), second(0x1000);
    first.table(0x100, "rcft_lmcpt  ", 0xC0, 1);
    // The second image could supply the file, since its write would no longer be refused. Leaving
    // it unused is the opposite of what the envmon row does.
    second.table(0x100, "rcft_lmcpt  ", 0xC0, 2);
    dmpcnv::DmpcnvOptions options;
    options.switches = dmpcnv::kSwSharedMemory;
    dmpcnv::MemoryImageSource source;
    source.images = {{"dkcsm02.dmp", first.image()}, {"dkcsm03.dmp", second.image()}};
    RefusingSink sink("lmcpt.dat", 1);
    auto x = dmpcnv::CreateExtractConfig(options, 31);
    x->setIo(&sink, &source);
    x->MakeConfigFiles();
    EXPECT_EQ(sink.attempts.size(), 1u);
    // This is the check that rules out a second attempt: the sink would have accepted one and kept
    // the file, while the number of refusals would still be 1.
    EXPECT_EQ(sink.kept.files.count("lmcpt.dat"), 0u);
}

} // namespace
} // namespace dctest
