// The configuration step: the extractor of a model family finds the tagged
// tables and sections in the shared-memory dumps (dkcsm*.dmp), assembles each
// from the valid copy of its blocks and writes it into dkc200/config.
// CExtractConfig is the framework and the base family (model types 1 to 3);
// the other families plug in through the table in extract_families.cpp.
#pragma once

#include "dumpconv/bytes.h"
#include "dumpconv/config_file_buffer.h"
#include "dumpconv/extract_io.h"
#include "dumpconv/options.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dmpcnv {

// Organisation bit (word, bit): mask 0x80000000 >> bit of OrgBitmap[word].
struct OrgBit {
    uint16_t word;
    uint8_t bit;
};

class CExtractConfig;
struct CopyPairLimits;

// The volume map's reads: entries `stride` bytes apart in the CVDEVINF copy,
// each with its mapped index at `field`; indexes below `limit` count, and the
// directory of volumes lies at `directory` past VFSPPDIR.
struct VolumeMapLayout {
    size_t count, stride, field;
    uint32_t limit;
    size_t directory;
};

using RowHandler = bool (*)(CExtractConfig& self, int row, ByteView table);

struct DispatchRow {
    const char* tag;
    const char* label; // the table's name in the organisation table; nothing reads it
    RowHandler handler;
};

constexpr int DISPATCH_ROWS = 20;
constexpr size_t ORG_BITMAP_WORDS = 256;
constexpr size_t TABLE_HEADER = 24;
constexpr size_t VOLUME_MAP_SIZE = 0x200000;

// The tags and labels of the 20 rows, the same in every extractor.
extern const char* const ROW_TAGS[DISPATCH_ROWS];
extern const char* const ROW_LABELS[DISPATCH_ROWS];

// Walks image in 4-byte steps from start while below end, comparing the tag
// chunk by chunk; a mismatch starts the tag again at the next word. Only
// bytes inside the image are compared.
bool FindTableTag(ByteView image, size_t start, size_t end, const char* tag, size_t& offset);

// A table found at its start: the data of the primary copy and, when the tag
// occurs again, of the mirror copy (both run to the end of the image).
struct TableCopies {
    uint32_t length = 0; // L, the u32 at offset 12 of the table
    ByteView primary;
    ByteView mirror;
    bool hasMirror = false;
};

class CExtractConfig {
public:
    CExtractConfig(const DmpcnvOptions& options, uint32_t modelType);
    virtual ~CExtractConfig();
    CExtractConfig(const CExtractConfig&) = delete;
    CExtractConfig& operator=(const CExtractConfig&) = delete;

    // Reads images from and writes files to other places than the dump and
    // configuration folders (tests, the fuzzer); both must outlive the step.
    void setIo(ConfigSink* sink, ImageSource* source);

    // The whole step; a file that fails is logged and left out, the step
    // itself does not fail.
    bool MakeConfigFiles();

    bool WriteConfigFile(const uint8_t* data, size_t length, const std::string& name);
    bool WriteOutputFile(const std::string& folder, const std::string& relativeName, const uint8_t* data,
                         size_t length);

    bool ScanAndDispatch(ByteView image, const char* prefix);
    bool MakeVolumeMap(uint8_t* buffer);

    uint32_t modelType() const { return modelType_; }
    const std::string& dumpFolder() const { return dumpFolder_; }
    const std::string& configFolder() const { return configFolder_; }
    const uint32_t* orgBitmap() const { return OrgBitmap_; }
    bool rowDone(int row) const { return rowDone_[row] != 0; }

    // Shared pieces of the handlers.
    bool org(OrgBit bit) const;
    // The table at the start of `table`; the mirror is the tag (the row's, or
    // mirrorTag) searched again from mirrorFrom, or from L + 24 when it is 0.
    TableCopies findCopies(ByteView table, const char* tag, size_t mirrorFrom = 0, bool searchMirror = true) const;
    ByteView choose(const TableCopies& copies, OrgBit bit) const;
    bool writeBuffer(const std::string& name, const ConfigFileBuffer& buffer);
    // length bytes of src from offset as one file; missing bytes are zero.
    bool writeSpan(const std::string& name, ByteView src, size_t offset, size_t length);
    bool readImage(const std::string& name, SharedMemoryImage& image);
    // "chextnt00.dat" to "chextnt03.dat" from a region with a 16-byte head.
    bool WriteChannelExtents(ByteView region);
    // The five resource-group files, each from copy Q when its bit on word 56
    // is set, else from P; the result of the last write.
    bool WriteResourceGroupFiles(ByteView copyP, ByteView copyQ, size_t rsgprtLength);

protected:
    // Steps 3 to 9 of the step, after the marker file.
    virtual bool ExtractFamilyFiles();

    virtual bool LoadOrgBitmap();
    virtual bool ReadCnfDmp4File();
    virtual bool DispatchTable(ByteView table, size_t& advance);
    virtual bool ExtractCnfDmp1(ByteView image);
    virtual bool ExtractCnfDmp2(ByteView image);
    virtual bool ExtractCnfDmp3(ByteView image);
    virtual bool ExtractCnfDmp4(ByteView image);
    virtual bool WriteCopyInfo() { return true; }
    virtual bool WriteVolumeMap(ByteView dkcsm00, ByteView dkcsm04, uint8_t* buffer);
    virtual const DispatchRow* dispatchRows() const;

    // Fills OrgBitmap words 0 to words - 1 from "rcft_allorgt" in dkcsm00.
    bool loadOrgWords(size_t words);
    // Reads the named image and hands it to ExtractCnfDmp4.
    bool readCnfDmp4From(const char* name);
    // ractst.dat from the actmm block of dkcsm03 and the pair, volume and
    // group blocks of dkcsm05, then ".CopyInfo"; nothing when a tag is missing.
    bool writeCopyInfo(const CopyPairLimits& limits);
    // An entry with any read outside its image keeps its initial pattern.
    bool writeVolumeMap(ByteView dkcsm00, ByteView dkcsm04, uint8_t* buffer, const VolumeMapLayout& layout);

    const DmpcnvOptions& options_;

private:
    uint32_t modelType_;
    std::string dumpFolder_;
    std::string configFolder_;
    uint32_t rowDone_[DISPATCH_ROWS] = {};
    uint32_t OrgBitmap_[ORG_BITMAP_WORDS] = {};
    FileConfigSink fileSink_;
    DumpFolderSource folderSource_;
    ConfigSink* sink_;
    ImageSource* source_;
};

inline DispatchRow MakeRow(int row, RowHandler handler)
{
    return {ROW_TAGS[row], ROW_LABELS[row], handler};
}

// Base row handlers (the base family's dispatch table), by row.
extern const DispatchRow BASE_DISPATCH_ROWS[DISPATCH_ROWS];

// A row whose handler writes nothing and counts as done.
bool ExtractNothing(CExtractConfig& self, int row, ByteView table);

using ExtractConfigFactory = std::unique_ptr<CExtractConfig> (*)(const DmpcnvOptions&, uint32_t modelType);

struct ExtractorFamily {
    uint32_t firstType;
    uint32_t lastType;
    ExtractConfigFactory create;
};

// The family serving a model type, or none (extract_families.cpp).
const ExtractorFamily* FindExtractorFamily(uint32_t modelType);

// The extractor for a model type; none for a type outside the converter's.
std::unique_ptr<CExtractConfig> CreateExtractConfig(const DmpcnvOptions& options, uint32_t modelType);

} // namespace dmpcnv
