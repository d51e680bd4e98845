// The system dump reader: the 64-byte file header, the 192-byte records with
// raw, zlib or LZ4 payloads, and the classification of each record into an
// output file under dkc200/dump.
#pragma once

#include "dumpconv/bytes.h"
#include "dumpconv/input_file.h"
#include "dumpconv/library.h"
#include "dumpconv/options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dmpcnv {

// Layout of a record in the record buffer.
constexpr size_t FILE_HEADER_SIZE = 64;
constexpr size_t RECORD_HEADER_SIZE = 192;
constexpr size_t RECORD_BUFFER_SIZE = 0x100000;
constexpr size_t COMPRESSED_BUFFER_SIZE = 0x100000;
constexpr size_t MAX_DECOMPRESSED_SIZE = 0xA2800; // 665600
constexpr uint32_t RECORD_SIZE_BASE = 160;        // record size = 160 + payload length
constexpr uint32_t END_MARKER = 0xFFFFFFFF;

namespace record {
constexpr size_t TRANS_STA = 4;
constexpr size_t END_MARKER_FIELD = 16;
constexpr size_t COMPRESSION = 28;
constexpr size_t APID = 36;
constexpr size_t SIZE = 40;
constexpr size_t SUB_CODE = 64;
constexpr size_t ADD_INFO0 = 68;
constexpr size_t ADD_INFO1 = 72;
constexpr size_t ERROR_CODE = 76;
constexpr size_t SEQ_NUM = 80;
constexpr size_t PAYLOAD = 192;
} // namespace record

constexpr uint32_t COMPRESS_ZLIB = 0x4;
constexpr uint32_t COMPRESS_LZ4 = 0x8;
constexpr uint32_t APID_WEV = 0x30001;

enum RecordKind : uint32_t {
    kKindUnclassified = 0,
    kKindWevDump = 1,
    kKindWevResult = 2,
    kKindDkcDump = 3,
    kKindDkcResult = 4,
    kKindDkcFinalReport = 5,
    kKindSwitchedOff = 6,
};

struct DumpRecordClass {
    uint32_t kind = kKindUnclassified;
    uint32_t subCode = 0;
    uint32_t addInfo0 = 0; // bit 31 masked
    uint32_t addInfo1 = 0;
    std::string name; // relative to the output folder, "/" separated
};

// The model type of a family and sub-model, or 0 when the header names none.
uint32_t ModelTypeOf(uint32_t family, uint32_t subModel);

class CDataManager {
public:
    CDataManager(const DmpcnvOptions* options, const ZlibLibrary* zlib, uint32_t modelType);
    virtual ~CDataManager();

    bool Open(const std::string& dumpPath);
    bool ReadFileHeader();
    uint32_t GetModelType() const { return modelType_; }
    bool ReadNextRecord(bool& eof);
    virtual void ClassifyRecord(DumpRecordClass& out, bool log) const;
    virtual void PostProcess(const std::string& outputFolder);
    void Close();

    // The current record.
    ByteView record() const
    {
        return ByteView(buffer_.get(), RECORD_BUFFER_SIZE).sub(0, RECORD_HEADER_SIZE + payloadLength());
    }
    uint32_t RecordSize() const { return header().u32(record::SIZE); }
    uint32_t TransSta() const { return header().u32(record::TRANS_STA); }
    uint32_t SeqNum() const { return header().u32(record::SEQ_NUM); }
    uint32_t EndMarker() const { return header().u32(record::END_MARKER_FIELD); }
    uint32_t ErrorCode() const { return header().u32(record::ERROR_CODE); }
    size_t payloadLength() const
    {
        uint32_t size = RecordSize();
        return size > RECORD_SIZE_BASE ? size - RECORD_SIZE_BASE : 0;
    }
    ByteView payload() const { return record().sub(record::PAYLOAD, payloadLength()); }

protected:
    ByteView header() const { return {buffer_.get(), RECORD_HEADER_SIZE}; }
    // The name of a check-dump record (SubCode 49).
    virtual std::string CheckDumpName(uint32_t addInfo0, uint32_t addInfo1) const;

private:
    bool Inflate(const uint8_t* in, size_t inLength, size_t& outLength);
    bool DecodeLz4(const uint8_t* in, size_t inLength, size_t& outLength);
    void SetRecordSize(uint32_t size);

    uint32_t modelType_;
    const DmpcnvOptions* options_;
    const ZlibLibrary* zlib_;
    DumpInputFile input_;
    // Never filled in advance: only what a record brings is ever read (the
    // header starts zeroed). A reader hands them on to the next one.
    std::unique_ptr<uint8_t[]> buffer_;
    std::unique_ptr<uint8_t[]> compressed_;
    bool firstRecord_ = true;
};

// Enterprise model: check dumps land in parts "…dmp_%02x", renamed afterwards.
class CDataManagerVOKSIAN : public CDataManager {
public:
    using CDataManager::CDataManager;
    void PostProcess(const std::string& outputFolder) override;

protected:
    std::string CheckDumpName(uint32_t addInfo0, uint32_t addInfo1) const override;
};

// Newer family: as the enterprise model.
class CDataManagerTessin4B : public CDataManagerVOKSIAN {
public:
    using CDataManagerVOKSIAN::CDataManagerVOKSIAN;
};

std::unique_ptr<CDataManager> CreateDataManager(const DmpcnvOptions* options, const ZlibLibrary* zlib,
                                                uint32_t modelType);

// The final names of the split check-dump parts, given the sorted part names
// of one folder: pairs (old, new) for the parts whose name changes.
std::vector<std::pair<std::string, std::string>> CheckDumpRenames(const std::vector<std::string>& names);

} // namespace dmpcnv
