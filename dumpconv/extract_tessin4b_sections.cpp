// The newer family's sections RCF_CNFDMP1 to RCF_CNFDMP4 and its copy-pair
// files.
#include "dumpconv/extract_tessin4b.h"

#include "dumpconv/util.h"

namespace dmpcnv {

enum class RegionCut {
    Whole,
    Chextnt,
    Dhchap,
    Dkacnt,
    Exlut,
    Mngpdv,
    Pdevcnt,
    Sysopt,
    Ldhkt,
    Hddcnf,
    Extdev,
    Cpypnt,
    Mngvds,
    Alubind,
    Rsg,
    LdevNickname,
    Ldevprp,
    Lunsec,
    Vidldev,
    Vidvldev,
    Vidvrmap,
    Vtorldev,
    Weblpr,
    Alua,
    Opnpath,
    Devgrp,
    Cpygrp,
    Snapshotset,
    Aluahg,
};

// A region of a section: start and end (0: none) per variant (4U, 2U), and
// for the two-copy regions the start of copy B.
struct CExtractConfigTessin4B_4U::SectionRegion {
    const char* name;
    RegionCut cut;
    uint32_t start[2];
    uint32_t end[2];
    uint32_t startB[2];
};

// clang-format off
static const CExtractConfigTessin4B_4U::SectionRegion kCnfDmp1[] = {
    {"aryunt.dat",      RegionCut::Whole,   {0x0, 0x0},             {0x120, 0x120},         {}},
    {"cfrev.dat",       RegionCut::Whole,   {0x120, 0x120},         {0x140, 0x140},         {}},
    {"chextnt",         RegionCut::Chextnt, {0x140, 0x140},         {},                     {}},
    {"dhchap",          RegionCut::Dhchap,  {0x80180, 0x80180},     {0x343DA0, 0x343DA0},   {}},
    {"dkacnt",          RegionCut::Dkacnt,  {0x343DA0, 0x343DA0},   {},                     {}},
    {"exlut",           RegionCut::Exlut,   {0x38D900, 0x375900},   {0x3CD9D0, 0x3B59D0},   {}},
    {"extconf.dat",     RegionCut::Whole,   {0x3CD9D0, 0x3B59D0},   {0x3D29E0, 0x3BA9E0},   {}},
    {"extconf2.dat",    RegionCut::Whole,   {0x3D29E0, 0x3BA9E0},   {0x3D69F0, 0x3BE9F0},   {}},
    {"havolattr.dat",   RegionCut::Whole,   {0x3D69F0, 0x3BE9F0},   {0x3D8A00, 0x3C0A00},   {}},
    {"zarpdkc.dat",     RegionCut::Whole,   {0x3D8A00, 0x3C0A00},   {0x3D8B20, 0x3C0B20},   {}},
    {"zarpvidport.dat", RegionCut::Whole,   {0x3D8B20, 0x3C0B20},   {0x3D9330, 0x3C1330},   {}},
    {"maxcnf.dat",      RegionCut::Whole,   {0x3D9330, 0x3C1330},   {0x3D9350, 0x3C1350},   {}},
    {"mngldv.dat",      RegionCut::Whole,   {0x3D9350, 0x3C1350},   {0x3DF370, 0x3C7370},   {}},
    {"mngpdv",          RegionCut::Mngpdv,  {0x3DF370, 0x3C7370},   {0x447390, 0x40F390},   {}},
    {"mngrdv.dat",      RegionCut::Whole,   {0x447390, 0x40F390},   {0x447A30, 0x40F830},   {}},
    {"pdevcnt",         RegionCut::Pdevcnt, {0x447A30, 0x40F830},   {0x4A7A50, 0x43F850},   {}},
    {"syscst.dat",      RegionCut::Whole,   {0x4A7A50, 0x43F850},   {0x4AAEF0, 0x4414F0},   {}},
    {"sysopt",          RegionCut::Sysopt,  {0x4AAEF0, 0x4414F0},   {0x535930, 0x4CBF30},   {}},
    {"tuning.dat",      RegionCut::Whole,   {0x535930, 0x4CBF30},   {0x536CF0, 0x4CD2F0},   {}},
    {"ldhkt",           RegionCut::Ldhkt,   {0x536CF0, 0x4CD2F0},   {0x59ED80, 0x515380},   {}},
    {"acfgt.dat",       RegionCut::Whole,   {0x59ED80, 0x515380},   {0x5DED90, 0x555390},   {}},
    {"pdhkt.dat",       RegionCut::Whole,   {0x5DED90, 0x555390},   {0x5F6E20, 0x561420},   {}},
    {"cmptlst.dat",     RegionCut::Whole,   {0x5F6E20, 0x561420},   {0x636E40, 0x5A1440},   {}},
    {"hddcnf",          RegionCut::Hddcnf,  {0x636E40, 0x5A1440},   {},                     {}},
    {"extdev",          RegionCut::Extdev,  {0x737320, 0x6A1920},   {0x193C760, 0x18A6D60}, {}},
    {"cpback.dat",      RegionCut::Whole,   {0x193C760, 0x18A6D60}, {0x19547B0, 0x18B2DB0}, {}},
    {"cpypnt",          RegionCut::Cpypnt,  {0x19547B0, 0x18B2DB0}, {0x19CEDF0, 0x19090F0}, {}},
    {"mngvds",          RegionCut::Mngvds,  {0x19CEDF0, 0x19090F0}, {0x1B06E10, 0x19E1110}, {}},
    {"aluasts.dat",     RegionCut::Whole,   {0x1B06E10, 0x19E1110}, {0x1B18E30, 0x19F3130}, {}},
    {"alubind",         RegionCut::Alubind, {0x1B18E30, 0x19F3130}, {0x279CCB0, 0x2677030}, {}},
    {"rsg",             RegionCut::Rsg,     {0x279CCB0, 0x2677030}, {0x28DD0C0, 0x27B7440}, {0x28DD0C0, 0x27B7440}},
};

static const CExtractConfigTessin4B_4U::SectionRegion kCnfDmp2[] = {
    {"ldevnickname",    RegionCut::LdevNickname, {0x0, 0x0},             {0x282020, 0x282020},   {}},
    {"ldevprp",         RegionCut::Ldevprp,      {0x282020, 0x282020},   {},                     {}},
    {"lunsec",          RegionCut::Lunsec,       {0x582040, 0x582040},   {0xC2A460, 0xC2A460},   {}},
    {"policy.dat",      RegionCut::Whole,        {0xC2A480, 0xC2A480},   {0xC2A4A0, 0xC2A4A0},   {}},
    {"poolgrpname.dat", RegionCut::Whole,        {0xC2A4A0, 0xC2A4A0},   {0xC2B8D0, 0xC2B8D0},   {}},
    {"rsginf.dat",      RegionCut::Whole,        {0xC2B8D0, 0xC2B8D0},   {0xC39970, 0xC39970},   {}},
    {"sfptype.dat",     RegionCut::Whole,        {0xC39970, 0xC39970},   {0xC39B80, 0xC39B80},   {}},
    {"unimpuser.dat",   RegionCut::Whole,        {0xC39B80, 0xC39B80},   {0xC39BD0, 0xC39BD0},   {}},
    {"vidldev",         RegionCut::Vidldev,      {0xC39BD0, 0xC39BD0},   {0xE39BE0, 0xE39BE0},   {}},
    {"vidst.dat",       RegionCut::Whole,        {0xE3A3F0, 0xE3A3F0},   {0xE3E520, 0xE3E520},   {}},
    {"vidvdkcmng.dat",  RegionCut::Whole,        {0xE3E520, 0xE3E520},   {0xE3EF30, 0xE3EF30},   {}},
    {"vidvldev",        RegionCut::Vidvldev,     {0xE3EF30, 0xE3EF30},   {},                     {}},
    {"vidvrmap",        RegionCut::Vidvrmap,     {0xF3FF70, 0xF3FF70},   {0xF811C0, 0xF811C0},   {}},
    {"vtorldev",        RegionCut::Vtorldev,     {0xF811C0, 0xF811C0},   {},                     {0x11E3870, 0x11E3870}},
    {"weblpr",          RegionCut::Weblpr,       {0x11811D0, 0x11811D0}, {0x11A3860, 0x11A3860}, {}},
    {"alua",            RegionCut::Alua,         {0x11A3860, 0x11A3860}, {0x11E3870, 0x11E3870}, {0x13E3880, 0x13E3880}},
};

static const CExtractConfigTessin4B_4U::SectionRegion kCnfDmp3[] = {
    {"opnpath", RegionCut::Opnpath, {0x0, 0x0}, {0xF480D0, 0xF480D0}, {}},
};

static const CExtractConfigTessin4B_4U::SectionRegion kCnfDmp4[] = {
    {"devgrp",       RegionCut::Devgrp,      {0x100020, 0x100020},   {},                     {0x114140, 0x114140}},
    {"cpygrp.dat",   RegionCut::Cpygrp,      {0x128260, 0x128260},   {0x144380, 0x144380},   {0x144380, 0x144380}},
    {"snapshotset",  RegionCut::Snapshotset, {0x1604A0, 0x1604A0},   {},                     {}},
    {"pdevkey.dat",  RegionCut::Whole,       {0x41604A0, 0x41604A0}, {0x41724B0, 0x41694B0}, {}},
    {"aluahg",       RegionCut::Aluahg,      {0x41724B0, 0x41694B0}, {},                     {}},
    {"chipmode.dat", RegionCut::Whole,       {0x43766C0, 0x436D6C0}, {0x4376840, 0x436D840}, {}},
};
// clang-format on

bool CExtractConfigTessin4B_4U::ExtractCnfDmp1(ByteView image)
{
    return cutSection(image, "RCF_CNFDMP1", kCnfDmp1, std::size(kCnfDmp1));
}
bool CExtractConfigTessin4B_4U::ExtractCnfDmp2(ByteView image)
{
    return cutSection(image, "RCF_CNFDMP2", kCnfDmp2, std::size(kCnfDmp2));
}
bool CExtractConfigTessin4B_4U::ExtractCnfDmp3(ByteView image)
{
    return cutSection(image, "RCF_CNFDMP3", kCnfDmp3, std::size(kCnfDmp3));
}
bool CExtractConfigTessin4B_4U::ExtractCnfDmp4(ByteView image)
{
    return cutSection(image, "RCF_CNFDMP4", kCnfDmp4, std::size(kCnfDmp4));
}

bool CExtractConfigTessin4B_4U::cutSection(ByteView image, const char* tag, const SectionRegion* regions, size_t count)
{
    size_t at = 0;
    if (!FindTableTag(image, 0, image.size(), tag, at)) return true;
    const ByteView data = image.sub(at + kTableHeader, image.size());
    for (size_t i = 0; i < count; ++i) cutRegion(regions[i], data);
    return true;
}

void CExtractConfigTessin4B_4U::cutRegion(const SectionRegion& r, ByteView data)
{
    const int v = layout_.variant;
    const size_t start = r.start[v];
    const size_t length = r.end[v] > start ? r.end[v] - start : 0;
    const ByteView region = data.sub(start, data.size());
    const ByteView copyB = data.sub(r.startB[v], data.size());
    auto twoCopies = [&](OrgBit bit) { return org(bit) ? copyB : region; };

    switch (r.cut) {
    case RegionCut::Whole: writeSpan(r.name, data, start, length); break;
    case RegionCut::Chextnt: WriteChannelExtents(region); break;
    case RegionCut::Dhchap: ExtractDhchap(region, length); break;
    case RegionCut::Dkacnt: {
        ConfigFileBuffer first(150896), second(150880);
        first.put(0, region, 0, 32);
        first.put(32, region, 48, 150848);
        first.put(150880, region, 301744, 4);
        second.put(0, region, 32, 16);
        second.put(16, region, 150896, 150848);
        second.put(150864, region, 301748, 4);
        writeBuffer("dkacnt00.dat", first);
        writeBuffer("dkacnt01.dat", second);
        break;
    }
    case RegionCut::Exlut: ExtractExlut(region, length); break;
    case RegionCut::Mngpdv: ExtractMngpdv(region, length); break;
    case RegionCut::Pdevcnt: ExtractPdevcnt(region, length); break;
    case RegionCut::Sysopt: ExtractSysopt(region, length); break;
    case RegionCut::Ldhkt: ExtractLdhkt(region, length); break;
    case RegionCut::Hddcnf:
        for (size_t i = 0; i < 8; ++i) {
            ConfigFileBuffer file(0x204E0);
            file.put(0, region, 0x4E0 + i * 0x10000, 0x10000);
            file.put(0x10000, region, 0x804E0 + i * 0x10000, 0x10000);
            if (i == 0) file.put(0x20000, region, 0, 0x4E0);
            writeBuffer(i == 0 ? std::string("hddcnf.dat") : IndexedName("hddcnf%02x.dat", i), file);
        }
        break;
    case RegionCut::Extdev:
        ExtractExtdev(region, length);
        for (size_t i = 0; i < 8; ++i)
            writeSpan(IndexedName("extwwn%02x.dat", i), region, 0x1100020 + i * 0x20000, 0x20000);
        break;
    case RegionCut::Cpypnt: ExtractCpypnt(region, length); break;
    case RegionCut::Mngvds: ExtractMngvds(region, length); break;
    case RegionCut::Alubind: ExtractAlubind(region, length); break;
    case RegionCut::Rsg: ExtractRsg(region, copyB, length); break;
    case RegionCut::LdevNickname: ExtractLdevNickname(region, length); break;
    case RegionCut::Ldevprp:
        for (size_t i = 0; i < 16; ++i) {
            ConfigFileBuffer file(0x30210);
            file.put(0, region, 16 + i * 0x30000, 0x30000);
            writeBuffer(IndexedName("ldevprp%x.dat", i), file);
        }
        break;
    case RegionCut::Lunsec: ExtractLunsec(region, length); break;
    case RegionCut::Vidldev: ExtractVidldev(region, length); break;
    case RegionCut::Vidvldev: {
        ConfigFileBuffer head(32);
        head.put(0, region, 0, 4);
        writeBuffer("vidvldev00.dat", head);
        for (size_t i = 0; i < 4; ++i) {
            ConfigFileBuffer file(0x40010);
            file.put(0, region, 16 + i * 0x40000, 0x40000);
            writeBuffer(IndexedName("vidvldev%02x.dat", i + 1), file);
        }
        break;
    }
    case RegionCut::Vidvrmap: ExtractVidvrmap(region, length); break;
    case RegionCut::Vtorldev:
        for (size_t i = 0; i < 8; ++i) {
            ConfigFileBuffer file(0x40010);
            file.put(0, twoCopies({78, uint8_t(9 + i)}), 16 + i * 0x40000, 0x40000);
            writeBuffer(IndexedName("vtorldev%02x.dat", i), file);
        }
        break;
    case RegionCut::Weblpr: ExtractWeblpr(region, length); break;
    case RegionCut::Alua: ExtractAlua(region, copyB, length); break;
    case RegionCut::Opnpath: ExtractOpnpath(region, length); break;
    case RegionCut::Devgrp: {
        ConfigFileBuffer file(82208);
        file.put(0, twoCopies({49, 22}), 16, 82192);
        writeBuffer("devgrp00.dat", file);
        break;
    }
    case RegionCut::Cpygrp: writeSpan(r.name, twoCopies({49, 23}), 0, r.startB[v] - start); break;
    case RegionCut::Snapshotset:
        for (size_t i = 0; i < 256; ++i) writeSpan(IndexedName("snapshotset%02x.dat", i), region, i * 0x40000, 0x40000);
        break;
    case RegionCut::Aluahg:
        writeSpan("aluahgentry.dat", region, 16, 512);
        writeSpan("aluahgpthg.dat", region, 528, 0x4000);
        for (size_t i = 0; i < 8; ++i)
            writeSpan(IndexedName("aluahglun%02x.dat", i), region, 0x4210 + i * 0x40000, 0x40000);
        break;
    }
}

void CExtractConfigTessin4B_4U::splitTwoControllers(ByteView region, const char* name, size_t half, size_t size0,
                                                    size_t size1)
{
    ConfigFileBuffer first(size0), second(size1);
    first.put(0, region, 0, 16 + half);
    second.put(0, region, 16 + half, half);
    writeBuffer(IndexedName(name, 0), first);
    writeBuffer(IndexedName(name, 1), second);
}

bool CExtractConfigTessin4B_4U::ExtractDhchap(ByteView region, size_t)
{
    for (size_t i = 0; i < 32; ++i) {
        ConfigFileBuffer file(0x161F0);
        file.put(0, region, 16 + i * 0x161E0, 0x161E0);
        writeBuffer(IndexedName("dhchap%02x.dat", i), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractExlut(ByteView region, size_t)
{
    return writeSpan("exlut00.dat", region, 16, 0x40010);
}

bool CExtractConfigTessin4B_4U::ExtractMngpdv(ByteView region, size_t)
{
    const size_t size = layout_.mngpdv;
    for (size_t i = 0; i < 2; ++i) {
        ConfigFileBuffer file(size + 16);
        file.put(0, region, 16 + i * size, size);
        writeBuffer(IndexedName("mngpdv%02x.dat", i), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractPdevcnt(ByteView region, size_t)
{
    const size_t h = layout_.pdevcnt;
    splitTwoControllers(region, "pdevcnt%02x.dat", h, h + 32, h + 16);
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractSysopt(ByteView region, size_t)
{
    ConfigFileBuffer first(19008);
    first.put(0, region, 0, 0x4250);
    first.put(0x4250, region, 0x8A250, 0x7F0);
    writeBuffer("sysopt0.dat", first);
    for (size_t k = 1; k <= 4; ++k) {
        ConfigFileBuffer file(0x21810);
        file.put(0, region, 0x4250 + (k - 1) * 0x21800, 0x21800);
        writeBuffer(IndexedName("sysopt%x.dat", k), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractLdhkt(ByteView region, size_t)
{
    const size_t h = layout_.ldhkt;
    ConfigFileBuffer first(h + 0x90), second(h + 16);
    first.put(0, region, 0, 16 + h);
    first.put(16 + h, region, 16 + 2 * h, 0x80);
    second.put(0, region, 16 + h, h);
    writeBuffer("ldhkt00.dat", first);
    writeBuffer("ldhkt01.dat", second);
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractExtdev(ByteView region, size_t)
{
    for (size_t i = 0; i < 128; ++i) {
        ConfigFileBuffer file(0x22000);
        file.put(0, region, 16 + i * 0x10000, 0x10000);
        file.put(0x10000, region, 0x800010 + i * 0x12000, 0x12000);
        writeBuffer(IndexedName("extdev%02x.dat", i), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractCpypnt(ByteView region, size_t)
{
    const size_t h = layout_.cpypntH, t = layout_.cpypntT;
    ConfigFileBuffer first(h + t + 64), second(h + t + 16);
    first.put(0, region, 0, 16 + h);
    first.put(16 + h, region, 16 + 2 * h, t);
    first.put(16 + h + t, region, 16 + 2 * h + 2 * t, 48);
    second.put(0, region, 16 + h, h);
    second.put(h, region, 16 + 2 * h + t, t);
    writeBuffer("cpypnt00.dat", first);
    writeBuffer("cpypnt01.dat", second);
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractMngvds(ByteView region, size_t)
{
    const size_t size = layout_.mngvds;
    for (size_t i = 0; i < 8; ++i) writeSpan(IndexedName("mngvds%x.dat", i), region, 16 + i * size, size);
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractAlubind(ByteView region, size_t)
{
    ConfigFileBuffer first(0x40010);
    first.put(0, region, 0x200010, 16);
    first.put(16, region, 0x200020, 0x40000);
    writeBuffer("alubind00.dat", first);
    for (size_t k = 1; k < 8; ++k) {
        ConfigFileBuffer file(0x40010);
        file.put(0, region, 0x240020 + (k - 1) * 0x40000, 0x40000);
        writeBuffer(IndexedName("alubind%02x.dat", k), file);
    }
    ConfigFileBuffer toIndex(0x40010);
    toIndex.put(0, region, 0x400020, 16);
    toIndex.put(16, region, 0x400030, 0x40000);
    writeBuffer("aluid2index.dat", toIndex);
    ConfigFileBuffer toId(1040);
    toId.put(0, region, 0x440030, 16);
    toId.put(16, region, 0x440040, 1024);
    return writeBuffer("aluindex2id.dat", toId);
}

bool CExtractConfigTessin4B_4U::ExtractRsg(ByteView copyA, ByteView copyB, size_t)
{
    struct Piece {
        const char* name;
        size_t offset, length;
        uint8_t bit;
    };
    Piece pieces[11];
    for (size_t k = 0; k < 4; ++k) {
        pieces[k] = {nullptr, 0x10 + k * 0x20000, 0x20000, uint8_t(5 + k)};
        pieces[4 + k] = {nullptr, 0x80010 + k * 0x20000, 0x20000, uint8_t(9 + k)};
    }
    pieces[8] = {"rsgprt00.dat", 0x100010, 1024, 13};
    pieces[9] = {"rsghstgrp00.dat", 0x100410, 0x20000, 14};
    pieces[10] = {"rsghstgrp01.dat", 0x120410, 0x20000, 15};
    bool result = true;
    for (size_t i = 0; i < 11; ++i) {
        const std::string name = i < 4   ? IndexedName("rsgldv%02x.dat", i)
                                 : i < 8 ? IndexedName("rsgvdv%02x.dat", i - 4)
                                         : std::string(pieces[i].name);
        const ByteView from = org({56, pieces[i].bit}) ? copyB : copyA;
        result = writeSpan(name, from, pieces[i].offset, pieces[i].length);
    }
    return result;
}

bool CExtractConfigTessin4B_4U::ExtractLdevNickname(ByteView region, size_t)
{
    writeSpan("ldevnickname_bmp.dat", region, 16, 0x2010);
    for (size_t i = 0; i < 16; ++i) {
        ConfigFileBuffer file(0x28010);
        file.put(0, region, 0x2020 + i * 0x8000, 0x8000);
        file.put(0x8000, region, 0x82020 + i * 0x20000, 0x20000);
        writeBuffer(IndexedName("ldevnickname%x0.dat", i), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractLunsec(ByteView region, size_t)
{
    for (size_t i = 0; i < 64; ++i) {
        ConfigFileBuffer file(109088);
        file.put(0, region, 16 + i * 109072, 109072);
        writeBuffer(IndexedName("lunsec%02x.dat", i), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractVidldev(ByteView region, size_t)
{
    for (size_t i = 0; i < 16; ++i) {
        ConfigFileBuffer file(0x20010);
        file.put(0, region, 16 + i * 0x20000, 0x20000);
        writeBuffer(IndexedName("vidldev%02x.dat", i), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractVidvrmap(ByteView region, size_t)
{
    ConfigFileBuffer file(4688);
    file.put(0, region, 16, 0x1240);
    file.put(0x1240, region, 8, 4);
    return writeBuffer("vidvrmap.dat", file);
}

bool CExtractConfigTessin4B_4U::ExtractWeblpr(ByteView region, size_t)
{
    ConfigFileBuffer first(2688);
    first.put(0, region, 0x21C10, 2560);
    first.put(2564, region, 0x22614, 4);
    writeBuffer("weblpr00.dat", first);
    for (size_t k = 1; k <= 2; ++k) {
        ConfigFileBuffer file(0x10E10);
        file.put(0, region, 16 + (k - 1) * 0x10E00, 0x10E00);
        file.put(0x10E00, region, 0x22610, 4);
        writeBuffer(IndexedName("weblpr%02x.dat", k), file);
    }
    return true;
}

bool CExtractConfigTessin4B_4U::ExtractAlua(ByteView copyA, ByteView copyB, size_t)
{
    ConfigFileBuffer file(0x40010);
    file.put(0, org({78, 0}) ? copyB : copyA, 16, 0x40000);
    return writeBuffer("alua00.dat", file);
}

bool CExtractConfigTessin4B_4U::ExtractOpnpath(ByteView region, size_t)
{
    for (size_t i = 0; i < 32; ++i) {
        ConfigFileBuffer file(0x38420);
        file.put(0, region, 16, 16);
        file.put(0x30010, region, 0x600220, 16);
        for (size_t j = 0; j < 4; ++j) {
            const size_t k = 4 * i + j;
            // Each 0xC000 slot of the file takes the first 0x6000 bytes of its block.
            file.put(16 + j * 0xC000, region, 0x20 + k * 0xC000, 0x6000);
            file.put(0x30020 + j * 256, region, 0x600230 + k * 256, 256);
            file.put(0x30420 + j * 0x2000, region, 0x608230 + k * 0x2000, 0x2000);
        }
        writeBuffer(IndexedName("opnpath%02x.dat", i), file);
    }
    return writeSpan("fport.dat", region, 0x8892F0, 0x16020);
}

bool CExtractConfigTessin4B_4U::WriteCopyInfo()
{
    const CopyPairLimits& limits = layout_.copyPairs;
    std::vector<uint8_t> actmm(kActmmBlock);
    uint8_t word[4] = {};
    {
        SharedMemoryImage image;
        if (!readImage("dkcsm03.dmp", image)) return true;
        image.view.copy(48, word, 4);
        size_t table = 0, at = 0;
        if (!FindTableTag(image.view, 0, image.view.size(), "rcf_actmtt", table)) return true;
        if (!FindTableTag(image.view, table, image.view.size(), "actmm", at)) return true;
        image.view.copy(at, actmm.data(), actmm.size());
    }
    std::vector<uint8_t> pairs(limits.pairBlock), volumes(limits.volumeBlock), groups(limits.groupBlock);
    {
        SharedMemoryImage image;
        if (!readImage("dkcsm05.dmp", image)) return true;
        struct Take {
            const char* tag;
            std::vector<uint8_t>& into;
        } takes[] = {{"drct_cptrr", pairs}, {"VPDV KA", volumes}, {"radc_ldhkr", groups}};
        for (const Take& t : takes) {
            size_t at = 0;
            if (!FindTableTag(image.view, 0, image.view.size(), t.tag, at)) return true;
            image.view.copy(at, t.into.data(), t.into.size());
        }
    }
    const std::vector<uint8_t> list =
        BuildCopyPairList(ByteView(actmm.data(), actmm.size()), ByteView(pairs.data(), pairs.size()),
                          ByteView(volumes.data(), volumes.size()), ByteView(groups.data(), groups.size()), limits);
    if (!WriteConfigFile(list.data(), list.size(), "ractst.dat")) return false;
    // A dot name is hidden on this system; no attribute to add.
    return WriteConfigFile(word, 4, ".CopyInfo");
}

} // namespace dmpcnv
