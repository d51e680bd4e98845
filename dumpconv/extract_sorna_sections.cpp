// The SORNA family's sections RCF_CNFDMP1 to RCF_CNFDMP4: one column per
// layout (HMEM, MMEM, SMEM).
#include "dumpconv/extract_sorna.h"

namespace dmpcnv {
namespace {

// clang-format off
const SectionPiece CNF_DMP1[] = {
    {"aryunt.dat",      RegionCut::Whole,   {0x0, 0x0, 0x0},                   {0x120, 0x120, 0x120},                {}},
    {"cfrev.dat",       RegionCut::Whole,   {0x120, 0x120, 0x120},             {0x140, 0x140, 0x140},                {}},
    {"chextnt",         RegionCut::Chextnt, {0x140, 0x140, 0x140},             {0x80180, 0x80180, 0x80180},          {}},
    {"dhchap",          RegionCut::Dhchap,  {0x80180, 0x80180, 0x80180},       {0x343DA0, 0xD8920, 0xAC560},         {}},
    {"dkacnt.dat",      RegionCut::Whole,   {0x343DA0, 0xD8920, 0xAC560},      {0x368C00, 0xFD780, 0xD13C0},         {}},
    {"exlut",           RegionCut::Exlut,   {0x368C00, 0xFD780, 0xD13C0},      {0x3A8CD0, 0x10D850, 0xE1490},        {}},
    {"extconf.dat",     RegionCut::Whole,   {0x3A8CD0, 0x10D850, 0xE1490},     {0x3ADCE0, 0x112860, 0xE64A0},        {}},
    {"extconf2.dat",    RegionCut::Whole,   {0x3ADCE0, 0x112860, 0xE64A0},     {0x3B1CF0, 0x116870, 0xEA4B0},        {}},
    {"havolattr.dat",   RegionCut::Whole,   {0x3B1CF0, 0x116870, 0xEA4B0},     {0x3B3D00, 0x117080, 0xEACC0},        {}},
    {"zarpdkc.dat",     RegionCut::Whole,   {0x3B3D00, 0x117080, 0xEACC0},     {0x3B3E20, 0x1171A0, 0xEADE0},        {}},
    {"zarpvidport.dat", RegionCut::Whole,   {0x3B3E20, 0x1171A0, 0xEADE0},     {0x3B4630, 0x1172B0, 0xEAE70},        {}},
    {"maxcnf.dat",      RegionCut::Whole,   {0x3B4630, 0x1172B0, 0xEAE70},     {0x3B4650, 0x1172D0, 0xEAE90},        {}},
    {"mngldv.dat",      RegionCut::Whole,   {0x3B4650, 0x1172D0, 0xEAE90},     {0x3BA670, 0x11D2F0, 0xF0EB0},        {}},
    {"mngpdv",          RegionCut::Mngpdv,  {0x3BA670, 0x11D2F0, 0xF0EB0},     {0x422690, 0x13E310, 0x111ED0},       {}},
    {"mngrdv.dat",      RegionCut::Whole,   {0x422690, 0x13E310, 0x111ED0},    {0x422D30, 0x13E540, 0x112100},       {}},
    {"pdevcnt",         RegionCut::Pdevcnt, {0x422D30, 0x13E540, 0x112100},    {0x482D50, 0x19E560, 0x12A120},       {}},
    {"syscst.dat",      RegionCut::Whole,   {0x482D50, 0x19E560, 0x12A120},    {0x4861F0, 0x1A1A00, 0x12B1C0},       {}},
    {"sysopt",          RegionCut::Sysopt,  {0x4861F0, 0x1A1A00, 0x12B1C0},    {0x510C40, 0x22C440, 0x1B5C00},       {}},
    {"tuning.dat",      RegionCut::Whole,   {0x510C40, 0x22C440, 0x1B5C00},    {0x512000, 0x22D800, 0x1B6FC0},       {}},
    {"ldhkt",           RegionCut::Ldhkt,   {0x512000, 0x22D800, 0x1B6FC0},    {0x57A090, 0x24E890, 0x1D8050},       {}},
    {"acfgt.dat",       RegionCut::Whole,   {0x57A090, 0x24E890, 0x1D8050},    {0x5AA0A0, 0x27E8A0, 0x208060},       {}},
    {"pdhkt.dat",       RegionCut::Whole,   {0x5AA0A0, 0x27E8A0, 0x208060},    {0x5C2130, 0x296930, 0x20E0F0},       {}},
    {"cmptlst.dat",     RegionCut::Whole,   {0x5C2130, 0x296930, 0x20E0F0},    {0x5CB150, 0x29F950, 0x217110},       {}},
    {"hddcnf.dat",      RegionCut::Whole,   {0x5CB150, 0x29F950, 0x217110},    {0x60A360, 0x2DEB60, 0x256320},       {}},
    {"extdev",          RegionCut::Extdev,  {0x60A360, 0x2DEB60, 0x256320},    {0x15CF7A0, 0x12A3C20, 0x121B3A0},    {}},
    {"cpback.dat",      RegionCut::Whole,   {0x15CF7A0, 0x12A3C20, 0x121B3A0}, {0x15E77F0, 0x12BBC70, 0x12213F0},    {}},
    {"cpypnt",          RegionCut::Cpypnt,  {0x15E77F0, 0x12BBC70, 0x12213F0}, {0x162FE30, 0x13042B0, 0x12335B0},    {}},
    {"mngvds",          RegionCut::Mngvds,  {0x162FE30, 0x13042B0, 0x12335B0}, {0x1767E50, 0x13672D0, 0x12965D0},    {}},
    {"aluasts.dat",     RegionCut::Whole,   {0x1767E50, 0x13672D0, 0x12965D0}, {0x1779E70, 0x136BAF0, 0x129ADF0},    {}},
    {"alubind",         RegionCut::Alubind, {0x1779E70, 0x136BAF0, 0x129ADF0}, {0x23FDD68, 0x1CBE8E8, 0x1BEDA68},    {}},
    {"rsg",             RegionCut::Rsg,     {0x23FDD68, 0x1CBE8E8, 0x1BEDA68}, {0x253E178, 0x1D66978, 0x1C91AB8},
                                                                               {0x253E178, 0x1D66978, 0x1C91AB8}},
};

// Offsets count from TABLE_HEADER bytes past the tag. An empty end means the cut fixes its own
// length: ldevprp takes 16 + 16 * 0x30000 = 0x300010 bytes, which in HMEM ends at 0x582030, 0x10
// before lunsec. The copies interleave: vtorldev A is 16 + 8 * 0x40000 = 0x200010 bytes and ends
// at 0x11811D0, where weblpr starts; alua A follows, then vtorldev B at 0x11E3870 and alua B at
// 0x13E3880. Rows need not touch: 0x20 bytes lie between lunsec and policy.dat in each column.
const SectionPiece CNF_DMP2[] = {
    {"ldevnickname",    RegionCut::LdevNickname, {0x0, 0x0, 0x0},                {0x282020, 0xA0820, 0xA0820},      {}},
    {"ldevprp",         RegionCut::Ldevprp,      {0x282020, 0xA0820, 0xA0820},   {},                                {}},
    {"lunsec",          RegionCut::Lunsec,       {0x582040, 0x3A0840, 0x3A0840}, {0xC2A460, 0x4758E0, 0x40B0A0},    {}},
    {"policy.dat",      RegionCut::Whole,        {0xC2A480, 0x475900, 0x40B0C0}, {0xC2A4A0, 0x475920, 0x40B0E0},    {}},
    {"poolgrpname.dat", RegionCut::Whole,        {0xC2A4A0, 0x475920, 0x40B0E0}, {0xC2B8D0, 0x476D50, 0x40C510},    {}},
    {"rsginf.dat",      RegionCut::Whole,        {0xC2B8D0, 0x476D50, 0x40C510}, {0xC39970, 0x484DF0, 0x41A5B0},    {}},
    {"sfptype.dat",     RegionCut::Whole,        {0xC39970, 0x484DF0, 0x41A5B0}, {0xC39B80, 0x484E40, 0x41A5E0},    {}},
    {"unimpuser.dat",   RegionCut::Whole,        {0xC39B80, 0x484E40, 0x41A5E0}, {0xC39BD0, 0x484E60, 0x41A600},    {}},
    {"vidldev",         RegionCut::Vidldev,      {0xC39BD0, 0x484E60, 0x41A600}, {0xE39BE0, 0x504E70, 0x49A610},    {}},
    {"vidst.dat",       RegionCut::Whole,        {0xE3A3F0, 0x504F80, 0x49A6A0}, {0xE3E520, 0x5078B0, 0x49CFD0},    {}},
    {"vidvdkcmng.dat",  RegionCut::Whole,        {0xE3E520, 0x5078B0, 0x49CFD0}, {0xE3EF30, 0x5082C0, 0x49D9E0},    {}},
    {"vidvldev",        RegionCut::Vidvldev,     {0xE3EF30, 0x5082C0, 0x49D9E0}, {},                                {}},
    {"vidvrmap",        RegionCut::Vidvrmap,     {0xF3FF70, 0x609300, 0x59EA20}, {0xF811C0, 0x61A390, 0x5AFA90},    {}},
    {"vtorldev",        RegionCut::Vtorldev,     {0xF811C0, 0x61A390, 0x5AFA90}, {},                                {0x11E3870, 0x82C440, 0x7BDB40}},
    {"weblpr",          RegionCut::Weblpr,       {0x11811D0, 0x81A3A0, 0x7AFAA0}, {0x11A3860, 0x824430, 0x7B9B30},  {}},
    {"alua",            RegionCut::Alua,         {0x11A3860, 0x824430, 0x7B9B30}, {0x11E3870, 0x82C440, 0x7BDB40},  {0x13E3880, 0xA2C450, 0x9BDB50}},
};

// One region covers the section, and both the opnpath files and those of fport are cut from it.
// The ends do not limit the cut: its reads follow the opnpath constants and the fport row of the
// layout, so a change to the amount read has to be made there.
const SectionPiece CNF_DMP3[] = {
    {"opnpath", RegionCut::Opnpath, {0x0, 0x0, 0x0}, {0xBC80D0, 0x179990, 0xBD230}, {}},
};

// After the head, which writes nothing, the two-copy regions lie back to back. In HMEM devgrp A
// takes 0x14120 bytes from 0x100020, so B starts at 0x114140 and ends at 0x128260, the start of
// cpygrp.dat, whose two copies of 0x1C120 bytes end at 0x1604A0. There snapshotset begins, 256 *
// 0x40000 = 0x4000000 bytes up to pdevkey.dat at 0x41604A0. A changed start must keep these sums.
// For cpygrp.dat the length comes from startB, not from the end given.
const SectionPiece CNF_DMP4[] = {
    {"head",         RegionCut::CnfDmp4Head, {0x0, 0x0, 0x0},                   {0x80010, 0x20010, 0x20010},       {}},
    {"devgrp",       RegionCut::Devgrp,      {0x100020, 0x40020, 0x40020},      {},                                {0x114140, 0x54140, 0x54140}},
    {"cpygrp.dat",   RegionCut::Cpygrp,      {0x128260, 0x68260, 0x68260},      {0x144380, 0x84380, 0x84380},      {0x144380, 0x84380, 0x84380}},
    {"snapshotset",  RegionCut::Snapshotset, {0x1604A0, 0xA04A0, 0xA04A0},      {},                                {}},
    {"pdevkey.dat",  RegionCut::Whole,       {0x41604A0, 0x40A04A0, 0x40A04A0}, {0x41724B0, 0x40B24B0, 0x40A4CB0}, {}},
    {"aluahg",       RegionCut::Aluahg,      {0x41724B0, 0x40B24B0, 0x40A4CB0}, {},                                {}},
    {"chipmode.dat", RegionCut::Whole,       {0x42766C0, 0x41B66C0, 0x41A8EC0}, {0x4276840, 0x41B66F0, 0x41A8EE0}, {}},
};
// clang-format on

} // namespace

// The same four tables serve HMEM, MMEM and SMEM; the layout's RegionLayout::column, 0, 1 or 2 in
// that order, decides which offsets are read. For mngrdv.dat this gives 0x422D30 - 0x422690 =
// 0x6A0 bytes in column 0 and 0x230 in the other two.
SectionTables SornaSections()
{
    // The order matters: cutSection picks a table by position, so CNF_DMP1 must stay at index 0.
    // Each array turns into a span with the length taken from its type, so a row added to a table
    // needs no count changed, and as the arrays have static storage the spans stay valid in copies
    // of the result. In CNF_DMP1 each row starts where the one before it ends, so moving a
    // boundary there means editing two rows, in the same column.
    return {CNF_DMP1, CNF_DMP2, CNF_DMP3, CNF_DMP4};
}

} // namespace dmpcnv
