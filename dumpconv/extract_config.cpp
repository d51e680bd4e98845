/*
 * Finds tagged tables in memory dump images and cuts them, together with a few fixed sections,
 * into configuration files. The organisation bitmap is loaded first, as its bits tell which of two
 * stored copies of an item is used. Each image is then searched once per tag prefix, and each hit
 * goes to the handler of the row whose full tag matches; a row that succeeded is not run again for
 * later images. The configuration sections follow, then, for some model types, the copy list and
 * the volume map. Reading and writing go through a replaceable source and sink.
 */
#include "dumpconv/extract_config.h"

#include "dumpconv/extract_copy_pairs.h"
#include "dumpconv/extract_handlers.h"
#include "dumpconv/log.h"
#include "dumpconv/mapped_file.h"
#include "dumpconv/tag_search.h"
#include "dumpconv/util.h"

#include <algorithm>
#include <cstring>

namespace dmpcnv {

// The position is the row number shared by the labels, the dispatch rows and the done flags, so
// the order must match in all of them.
const char* const ROW_TAGS[DISPATCH_ROWS] = {
    "rcft_fxdkct ", "RCF FXHDV G0", "RCF HSEM G0 ", "iSCSI_INIINF", "iSCSI_I_TGT",  "iSCSI_NETINF", "iSCSI_TGTINF",
    "rcft_lmcpt  ", "rcrt_fxpdvt ", "ptypbkvldr  ", "rcft_phrest ", "rcft_eqrest ", "RCF EQHDV G0", "vdvtoldvt   ",
    "rcft_abrest ", "RCF ABHDV G0", "rcf_actmtt",   "sm_ownp",      "cvdevinf    ", "ENVMON  ",
};

const char* const ROW_LABELS[DISPATCH_ROWS] = {
    "rcft_fxdkct",   "rcft_fxhdvt",     "rcft_hsemut",  "rcft_chapinft",  "rcft_iscsi_i_targett",
    "rcft_iscsinft", "rcft_alliscwwnt", "rcft_lmcpt",   "rcft_fxpdvt",    "rcft_ptypbkvldt",
    "rcft_phrest",   "rcft_eqrest",     "rcft_eqhdvt",  "rcft_vdvtoldvt", "rcft_abrest",
    "rcft_abhdvt",   "rcft_actmmt",     "own_mngtblst", "rcft_fxcvdvt",   "erwt_dkustndt",
};

namespace {

// The scan's prefixes, in this order; none matches row 18's tag.
const char* const SCAN_PREFIXES[] = {"rcft", "rcrt", "rcf_", "RCF ", "iSCS", "ptyp", "vdvt", "sm_o", "ENVMON  "};

// Whether the row's tag stands at the start of table: at most 12 characters,
// and a shorter tag needs a zero byte right after it.
bool tagMatches(ByteView table, const char* tag)
{
    const size_t n = std::strlen(tag);
    // For a short tag the terminator of the string is compared too: "sm_ownp" has 7 characters and
    // compares 8 bytes, so a longer name that merely begins with it does not match.
    const size_t compared = n < 12 ? n + 1 : 12;
    if (!table.contains(0, compared)) return false;
    return std::memcmp(table.data(), tag, compared) == 0;
}

} // namespace

CExtractConfig::CExtractConfig(const DmpcnvOptions& options, uint32_t modelType)
    : options_(options), modelType_(modelType), dumpFolder_(DmpcnvJoinPath(options.outputFolder, "dkc200/dump")),
      configFolder_(DmpcnvJoinPath(options.outputFolder, "dkc200/config")), folderSource_(dumpFolder_),
      sink_(&fileSink_), source_(&folderSource_)
{}

CExtractConfig::~CExtractConfig() = default;

// A null argument brings back the built-in object. The pointers are kept but not owned, so the
// objects passed in must outlive their use here.
void CExtractConfig::setIo(ConfigSink* sink, ImageSource* source)
{
    sink_ = sink ? sink : &fileSink_;
    source_ = source ? source : &folderSource_;
}

// Returns true whether files were wanted or not, and results of single files are not passed on.
// The empty marker file is written before the extraction starts.
bool CExtractConfig::MakeConfigFiles()
{
    if (!options_.configWanted()) {
        WriteDmpcnvLog("Skip the making of the configuration files.");
        return true;
    }
    WriteDmpcnvLog("Making the configuration files.");
    WriteConfigFile(nullptr, 0, "_MadeFromSystemDump");
    ExtractFamilyFiles();
    return true;
}

bool CExtractConfig::ExtractFamilyFiles()
{
    // Must come before any handler runs: with the bitmap not loaded, the choice between copies
    // would not follow the dump.
    LoadOrgBitmap();
    // The images read whole stay put through the step: their tags are indexed once.
    TagIndexScope tags;
    for (const std::string& name : source_->listImages()) {
        SharedMemoryImage image;
        // An unreadable image is passed over; its tables may still turn up in another one.
        if (!readImage(name, image)) continue;
        tags.add(image.view);
        for (const char* prefix : SCAN_PREFIXES) ScanAndDispatch(image.view, prefix);
        // An image that owns its bytes frees them at the end of this pass, so its index entries
        // have to go first, before the address can be used again.
        if (!image.owned.empty()) tags.remove(image.view.data());
    }
    {
        SharedMemoryImage image;
        if (readImage("dkcsm05.dmp", image)) {
            ExtractCnfDmp1(image.view);
            ExtractCnfDmp2(image.view);
            ExtractCnfDmp3(image.view);
        }
    }
    ReadCnfDmp4File();
    // The model type decides how far the step goes: one group stops here, another after the copy
    // list, and the rest also get the volume map.
    if (isVoksianType(modelType_)) return true;
    WriteCopyInfo();
    if (isTessin4BType(modelType_)) return true;

    // Each 32-byte entry starts with an all-ones word meaning nothing assigned, followed by its
    // own index. The map step replaces the first word where it finds a volume.
    std::vector<uint8_t> map(VOLUME_MAP_SIZE, 0);
    for (uint32_t entry = 0; entry < VOLUME_MAP_SIZE / 32; ++entry) {
        PutU32(map.data() + 32 * size_t(entry), 0xFFFFFFFFu);
        PutU32(map.data() + 32 * size_t(entry) + 4, entry);
    }
    // If an image or tag is missing, none of the four blocks is written.
    if (MakeVolumeMap(map.data())) {
        for (size_t block = 0; block < 4; ++block)
            WriteConfigFile(map.data() + block * 0x80000, 0x80000, IndexedName("aouvolcnct%02x.dat", block));
    }
    return true;
}

bool CExtractConfig::WriteConfigFile(const uint8_t* data, size_t length, const std::string& name)
{
    return WriteOutputFile(configFolder_, name, data, length);
}

bool CExtractConfig::WriteOutputFile(const std::string& folder, const std::string& relativeName, const uint8_t* data,
                                     size_t length)
{
    const bool ok = sink_->write(folder, relativeName, data, length);
    // Comes after the write, when the sink is done with the bytes.
    NoteMappedRead(data, length);
    return ok;
}

bool CExtractConfig::readImage(const std::string& name, SharedMemoryImage& image)
{
    return source_->read(name, image);
}

bool CExtractConfig::ScanAndDispatch(ByteView image, const char* prefix)
{
    bool result = true;
    size_t from = 0, hit = 0;
    while (FindTableTag(image, from, image.size(), prefix, hit)) {
        // The search continues four bytes behind the last hit rather than behind the table, so a
        // tag inside a table is found as well.
        size_t advance = 4;
        result = DispatchTable(image.sub(hit, image.size() - hit), advance);
        // A failed handler ends the search for this prefix; the caller still goes on with the next
        // prefix.
        if (!result) break;
        from = hit + advance;
    }
    return result;
}

bool CExtractConfig::DispatchTable(ByteView table, size_t& advance)
{
    advance = 4;
    const DispatchRow* rows = dispatchRows();
    for (int r = 0; r < DISPATCH_ROWS; ++r) {
        if (!tagMatches(table, rows[r].tag)) continue;
        // A later table with the same tag is accepted without work, so the first successful one
        // decides the output.
        if (rowDone_[r]) return true;
        const bool ok = rows[r].handler(*this, r, table);
        // A failed row stays open and can be tried again with a table found later.
        if (ok) rowDone_[r] = 1;
        return ok;
    }
    return true;
}

const DispatchRow* CExtractConfig::dispatchRows() const
{
    return BASE_DISPATCH_ROWS;
}

// Bits count from the top of the word: bit 22 is the mask 0x80000000 >> 22 = 0x200. A position
// outside the bitmap reads as clear, which selects the primary copy.
bool CExtractConfig::org(OrgBit bit) const
{
    return bit.word < ORG_BITMAP_WORDS && bit.bit < 32 && (OrgBitmap_[bit.word] & (0x80000000u >> bit.bit)) != 0;
}

TableCopies CExtractConfig::findCopies(ByteView table, const char* tag, size_t mirrorFrom, bool searchMirror) const
{
    TableCopies c;
    c.length = table.u32(12);
    c.primary = table.sub(TABLE_HEADER, table.size());
    if (!searchMirror) return c;
    // Without a given start, the search begins behind the primary copy, so its own tag is not
    // taken for the mirror.
    const size_t from = mirrorFrom ? mirrorFrom : size_t(c.length) + TABLE_HEADER;
    size_t at = 0;
    if (FindTableTag(table, from, table.size(), tag, at)) {
        c.mirror = table.sub(at + TABLE_HEADER, table.size());
        c.hasMirror = true;
    }
    return c;
}

// A set bit has no effect when no mirror was found; the primary copy is used then.
ByteView CExtractConfig::choose(const TableCopies& copies, OrgBit bit) const
{
    return copies.hasMirror && org(bit) ? copies.mirror : copies.primary;
}

bool CExtractConfig::writeBuffer(const std::string& name, const ConfigFileBuffer& buffer)
{
    // The pieces are pointers and lengths, so the buffer must stay unchanged until the sink has
    // written them.
    const std::vector<FilePiece> pieces = buffer.pieces();
    const bool ok = sink_->writePieces(configFolder_, name, pieces.data(), pieces.size());
    for (const FilePiece& p : pieces) NoteMappedRead(p.data, p.length);
    return ok;
}

bool CExtractConfig::writeSpan(const std::string& name, ByteView src, size_t offset, size_t length)
{
    const ByteView part = src.sub(offset, length);
    // A span that lies wholly in the source is written straight from it. One cut off by the end of
    // the image goes through a buffer, so that the file still gets its full length.
    if (part.size() == length) return WriteConfigFile(part.data(), length, name);
    ConfigFileBuffer file(length);
    file.put(0, src, offset, length);
    return writeBuffer(name, file);
}

bool CExtractConfig::loadOrgWords(size_t words)
{
    SharedMemoryImage image;
    // An unreadable image is a failure, but an image without the tag is not: the bitmap then stays
    // as it was.
    if (!readImage("dkcsm00.dmp", image)) return false;
    size_t at = 0;
    if (FindTableTag(image.view, 0, image.view.size(), "rcft_allorgt", at)) {
        for (size_t w = 0; w < words && w < ORG_BITMAP_WORDS; ++w)
            OrgBitmap_[w] = image.view.u32(at + TABLE_HEADER + 4 * w);
    }
    return true;
}

bool CExtractConfig::LoadOrgBitmap()
{
    return loadOrgWords(128);
}

bool CExtractConfig::readCnfDmp4From(const char* name)
{
    SharedMemoryImage image;
    if (!readImage(name, image)) return false;
    ExtractCnfDmp4(image.view);
    return true;
}

bool CExtractConfig::ReadCnfDmp4File()
{
    return readCnfDmp4From("dkcsm09.dmp");
}

bool CExtractConfig::MakeVolumeMap(uint8_t* buffer)
{
    SharedMemoryImage a, b;
    if (!readImage("dkcsm00.dmp", a) || !readImage("dkcsm04.dmp", b)) return false;
    return WriteVolumeMap(a.view, b.view, buffer);
}

bool CExtractConfig::WriteVolumeMap(ByteView a, ByteView b, uint8_t* buffer)
{
    // The number of volumes to walk: 8192 for model type 2, 4096 for type 3 and 32768 otherwise.
    const size_t n = modelType_ == 2 ? 8192 : modelType_ == 3 ? 4096 : 0x8000;
    return writeVolumeMap(a, b, buffer, {n, 48, 32, 0x4000, 0x300060});
}

bool CExtractConfig::writeVolumeMap(ByteView a, ByteView b, uint8_t* buffer, const VolumeMapLayout& layout)
{
    size_t v = 0, c1 = 0, c2 = 0;
    if (!FindTableTag(a, 0, a.size(), "VFSPPDIR", v)) return false;
    if (!FindTableTag(b, 0, b.size(), "CVDEVINF", c1)) return false;
    // Starts four bytes on, so that the first copy is not found again.
    if (!FindTableTag(b, c1 + 4, b.size(), "CVDEVINF", c2)) return false;
    for (size_t i = 0; i < layout.count; ++i) {
        // One bit of word 38 covers 4096 volumes: volume 0x5000 looks at bit 5. A set bit takes
        // the second copy.
        const size_t copy = org({38, uint8_t((i >> 12) & 31)}) ? c2 : c1;
        const size_t gAt = copy + layout.field + layout.stride * i;
        // Entries outside the image or the limits are skipped one by one, which leaves their
        // defaults in the map.
        if (!b.contains(gAt, 4)) continue;
        const uint32_t g = b.u32(gAt);
        if (g >= layout.limit) continue;
        const size_t hAt = v + layout.directory + 16 * i;
        if (!a.contains(hAt, 4)) continue;
        const uint32_t h = a.u32(hAt);
        if (h >= 0x10000) continue;
        const size_t e = v + 32 * size_t(h);
        if (!a.contains(e + 36, 2) || !a.contains(e + 60, 4)) continue;
        if (a.u32(e + 60) & 0x40000000u) continue;
        // Replaces the first word of the entry and leaves the index behind it. If two volumes name
        // the same g, the later one stays.
        PutU32(buffer + 32 * size_t(g), a.u16(e + 36) & 0x7fffu);
    }
    return true;
}

// Collects parts of two images, builds the pair list from them and writes two files. A missing
// image or tag counts as nothing to do and returns true; false means that a write failed.
bool CExtractConfig::writeCopyInfo(const CopyPairLimits& limits)
{
    std::vector<uint8_t> actmm(ACTMM_BLOCK);
    uint8_t word[4] = {};
    {
        SharedMemoryImage image;
        if (!readImage("dkcsm03.dmp", image)) return true;
        // Kept aside now because the image is gone when the second file is written.
        image.view.copy(48, word, 4);
        size_t table = 0, at = 0;
        if (!FindTableTag(image.view, 0, image.view.size(), "rcf_actmtt", table)) return true;
        // Searched from the start of the table found just before, so an earlier occurrence in the
        // image is ignored.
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
        // All three blocks are needed: one missing tag ends the step before anything is written.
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

bool ExtractNothing(CExtractConfig&, int, ByteView)
{
    // Success marks the row as done, so a table with this tag is not handed over again.
    return true;
}

// The caller owns the result and must check it: a model type without a family gives null.
std::unique_ptr<CExtractConfig> CreateExtractConfig(const DmpcnvOptions& options, uint32_t modelType)
{
    if (const ExtractorFamily* family = FindExtractorFamily(modelType)) return family->create(options, modelType);
    return nullptr;
}

} // namespace dmpcnv
