// The newer family's sections RCF_CNFDMP1 to RCF_CNFDMP4: one column per
// class (4U, 2U).
#include "dumpconv/extract_tessin4b.h"

namespace dmpcnv {
namespace {

// clang-format off
const SectionPiece CNF_DMP1[] = {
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

// Both classes have the same offsets throughout this section. The pieces do not all touch: lunsec
// ends at 0xC2A460 and policy.dat starts at 0xC2A480, so a start cannot be derived from the end
// before it. The last column gives a second offset, and the numbers fit a repeat of the piece
// behind the first run: vtorldev spans 0x200010 bytes up to weblpr, and the same length from
// 0x11E3870 ends at 0x13E3880, alua's second offset. Lengthening either piece therefore means
// moving both columns.
const SectionPiece CNF_DMP2[] = {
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

// One piece, the same for both classes, which the Opnpath cut divides further. Its constants in
// regionLayout, such as `opnpathE` and the source of fport.dat, must stay inside these 0xF480D0
// bytes; fport.dat, for one, ends at 0x8892F0 + 0x16020 = 0x89F310.
const SectionPiece CNF_DMP3[] = {
    {"opnpath", RegionCut::Opnpath, {0x0, 0x0}, {0xF480D0, 0xF480D0}, {}},
};

// The columns part at the end of pdevkey.dat, which is 0x9000 bytes shorter for 2U, and the
// offsets after it carry that difference along. An aluahg piece has no end of its own, but its
// eight 0x40000-byte blocks from 0x4210 end 0x204210 bytes in, exactly where chipmode.dat starts:
// 0x41724B0 + 0x204210 = 0x43766C0 for 4U. In the rows above, devgrp's second offset plus its
// length of 0x14120 gives cpygrp.dat's start, and cpygrp.dat's second offset plus 0x1C120 gives
// snapshotset's.
const SectionPiece CNF_DMP4[] = {
    {"devgrp",       RegionCut::Devgrp,      {0x100020, 0x100020},   {},                     {0x114140, 0x114140}},
    {"cpygrp.dat",   RegionCut::Cpygrp,      {0x128260, 0x128260},   {0x144380, 0x144380},   {0x144380, 0x144380}},
    {"snapshotset",  RegionCut::Snapshotset, {0x1604A0, 0x1604A0},   {},                     {}},
    {"pdevkey.dat",  RegionCut::Whole,       {0x41604A0, 0x41604A0}, {0x41724B0, 0x41694B0}, {}},
    {"aluahg",       RegionCut::Aluahg,      {0x41724B0, 0x41694B0}, {},                     {}},
    {"chipmode.dat", RegionCut::Whole,       {0x43766C0, 0x436D6C0}, {0x4376840, 0x436D840}, {}},
};
// clang-format on

} // namespace

// Hands the four tables to fillLayout, which stores the result in `sections` for 4U and 2U alike.
// One set serves both because each row carries both columns; the region cuts pick theirs through
// `RegionLayout::column`, where 0 is 4U and 1 is 2U.
SectionTables Tessin4BSections()
{
    // The order is the section number, RCF_CNFDMP1 first, and swapping two entries would apply one
    // section's offsets to another's bytes. The arrays live as long as the program, so a result
    // that merely refers to them stays valid after the return.
    return {CNF_DMP1, CNF_DMP2, CNF_DMP3, CNF_DMP4};
}

} // namespace dmpcnv
