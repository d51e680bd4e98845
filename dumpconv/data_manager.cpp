/*
 * Reads a system dump record by record and names the output file each one belongs to. Open comes
 * first, then ReadFileHeader, which sets the model type, then ReadNextRecord until it reports the
 * end. Each record replaces the previous one in a single buffer, and a compressed payload goes
 * through a second buffer and is unpacked into the first. The size field is then rewritten, so the
 * accessors see a plain record. ClassifyRecord works from the header alone, and PostProcess gives
 * split check dumps their final names.
 */
#include "dumpconv/data_manager.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/util.h"

#include <lz4.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace dmpcnv {
namespace {

// The buffers of the last reader, for the next: a check and a conversion make
// three readers in a row, and fresh buffers of this size cost more than the
// reading of a small dump.
std::mutex g_keptMutex;
std::unique_ptr<uint8_t[]> g_keptRecord, g_keptCompressed;

// Moving the kept pair out leaves the slots null, so two readers alive at once cannot share a
// buffer: the second allocates its own.
void takeBuffers(std::unique_ptr<uint8_t[]>& record, std::unique_ptr<uint8_t[]>& compressed)
{
    {
        std::lock_guard<std::mutex> lock(g_keptMutex);
        record = std::move(g_keptRecord);
        compressed = std::move(g_keptCompressed);
    }
    // Allocated outside the lock and left uninitialised. A kept buffer likewise still holds the
    // bytes of the reader before.
    if (!record) record = std::make_unique_for_overwrite<uint8_t[]>(RECORD_BUFFER_SIZE);
    if (!compressed) compressed = std::make_unique_for_overwrite<uint8_t[]>(COMPRESSED_BUFFER_SIZE);
}

// A slot that is already filled keeps its buffer, and the one passed in is freed with the
// parameter, so at most one pair waits between readers.
void keepBuffers(std::unique_ptr<uint8_t[]> record, std::unique_ptr<uint8_t[]> compressed)
{
    std::lock_guard<std::mutex> lock(g_keptMutex);
    if (!g_keptRecord) g_keptRecord = std::move(record);
    if (!g_keptCompressed) g_keptCompressed = std::move(compressed);
}

} // namespace

// Zero means refusal, and ReadFileHeader relies on that. Family 2 with sub-model 0 gives 15, but
// family 1 with sub-model 0 gives 0; family 3 has one type whatever the sub-model.
uint32_t ModelTypeOf(uint32_t family, uint32_t subModel)
{
    switch (family) {
    case 1:
        switch (subModel) {
        case 5: return 1;
        case 3: return 2;
        case 1: return 3;
        }
        return 0;
    case 2:
        switch (subModel) {
        case 5: return 11;
        case 3: return 12;
        case 2: return 13;
        case 1: return 14;
        case 0: return 15;
        }
        return 0;
    case 3: return 21;
    case 4:
        switch (subModel) {
        case 5: return 31;
        case 3: return 32;
        case 1: return 33;
        case 0: return 34;
        }
        return 0;
    }
    return 0;
}

CDataManager::CDataManager(const DmpcnvOptions* options, const ZlibLibrary* zlib, uint32_t modelType)
    : modelType_(modelType), options_(options), zlib_(zlib)
{
    takeBuffers(buffer_, compressed_);
    // The buffer may hold an earlier reader's record or uninitialised memory. With a zeroed header
    // RecordSize and payloadLength are 0 until a record is read.
    std::memset(buffer_.get(), 0, RECORD_HEADER_SIZE);
}

CDataManager::~CDataManager()
{
    // The next reader overwrites these buffers, so a view obtained from record() or payload() must
    // not be used after the reader is gone.
    keepBuffers(std::move(buffer_), std::move(compressed_));
}

bool CDataManager::Open(const std::string& dumpPath)
{
    return input_.Open(dumpPath);
}

void CDataManager::Close()
{
    input_.Close();
}

// Borrows the start of the record buffer for the file header, so it belongs between Open and the
// first ReadNextRecord. The model type changes only when every check passes; a refusal leaves the
// old value and sets kNotSystemDump.
bool CDataManager::ReadFileHeader()
{
    size_t got = 0;
    bool eof = false;
    bool ok = input_.Read(buffer_.get(), FILE_HEADER_SIZE, got, eof);
    const char* refusal = nullptr;
    // The eight bytes compared below include the zero that ends the seven-letter text, so the file
    // must have it too. An empty file and a short one differ just in the logged reason.
    if (ok && got == 0 && eof) {
        refusal = "(Illegal header(EOF))";
    } else if (!ok || got != FILE_HEADER_SIZE || std::memcmp(buffer_.get(), "DumpCGI", 8) != 0) {
        refusal = "(Illegal header)";
    } else {
        ByteView h(buffer_.get(), FILE_HEADER_SIZE);
        uint32_t family = h.u32(16);
        uint32_t type = ModelTypeOf(family, h.u32(20));
        // ModelTypeOf gives 0 for an unknown family as well, so the family is tested first to keep
        // the two reasons apart.
        if (family < 1 || family > 4)
            refusal = "(Not JOVA Bxxx)";
        else if (type == 0)
            refusal = "(Illegal model)";
        else
            modelType_ = type;
    }
    if (!refusal) return true;
    DmpcnvSetLastError(kNotSystemDump);
    WriteDmpcnvLog("!!! Error !!! Not System dump file.%s", refusal);
    return false;
}

// payloadLength, payload and record all derive from this field, so changing it changes how much of
// the buffer they show.
void CDataManager::SetRecordSize(uint32_t size)
{
    PutU32(buffer_.get() + record::SIZE, size);
}

// True with eof set means the dump ended between records; true without eof means a record is in
// the buffer, though its payload may be empty or passed over. False ends the run.
bool CDataManager::ReadNextRecord(bool& eof)
{
    eof = false;
    uint64_t position = 0;
    // Taken before the header is read, so that messages give the offset where the record starts.
    if (!input_.Position(position)) return false;
    const unsigned hi = unsigned(position >> 32), lo = unsigned(position);

    size_t got = 0;
    bool atEnd = false;
    if (!input_.Read(buffer_.get(), RECORD_HEADER_SIZE, got, atEnd)) {
        WriteDmpcnvLog("!!! Error !!! Failed in the reading of the data header.(Offset=0x%08X_%08X)", hi, lo);
        return false;
    }
    // Nothing read is the normal end once a record has been seen. On the first call it means a
    // dump with a file header and no data, which is an error.
    if (got == 0) {
        if (firstRecord_) {
            DmpcnvSetLastError(kNoEffectiveData);
            WriteDmpcnvLog("!!! Error !!! No dump data.");
            return false;
        }
        eof = true;
        return true;
    }
    firstRecord_ = false;

    const ByteView h = header();
    const uint32_t apid = h.u32(record::APID);
    const uint32_t flags = h.u32(record::COMPRESSION);
    // The flag bits count just for these three APIDs; a record of another APID is read as raw
    // whatever its flags say.
    const bool compressed = (apid == 1 || apid == 2 || apid == APID_WEV) && (flags & 0xC) != 0;
    const uint32_t size = h.u32(record::SIZE);
    auto logDataRead = [&] {
        // The test comes first to spare the hex dump when there is no log. The size field leaves
        // out 32 of the 192 header bytes, so size + 32 is the length in the file: 416 means 256
        // payload bytes and 448 in all.
        if (!DmpcnvLogEnabled()) return;
        WriteDmpcnvLog("DataRead : Offset=0x%08X_%08X, Size=0x%08X, Compress=%s, Data=%s", hi, lo, size + 32,
                       compressed ? "true " : "false", HexDump(buffer_.get(), RECORD_HEADER_SIZE).c_str());
    };

    // A size whose payload would not fit its buffer is refused, never copied.
    const uint64_t room = compressed ? COMPRESSED_BUFFER_SIZE : RECORD_BUFFER_SIZE - RECORD_HEADER_SIZE;
    // The lower bound must be tested before the subtraction, which is unsigned and would wrap. A
    // raw record may have a size of up to 1048544 (1048384 payload bytes plus 160).
    if (size <= 128 || size < RECORD_SIZE_BASE || size - RECORD_SIZE_BASE > room) {
        DmpcnvSetLastError(kInvalidDataHeader);
        WriteDmpcnvLog("!!! Error !!! Illegal data header.(Offset=0x%08X_%08X)", hi, lo);
        logDataRead();
        return false;
    }
    logDataRead();

    const size_t length = size - RECORD_SIZE_BASE;
    // A record of header alone is complete here, even if its flags say compressed.
    if (length == 0) return true;

    // Classified before the payload is read, and without logging, because FindOrCreateWriter
    // classifies the same record again and logs it then.
    DumpRecordClass cls;
    ClassifyRecord(cls, false);
    // Seeking past the payload saves reading and unpacking it. The size field still gives the full
    // length while the buffer holds older bytes, so the payload of such a record must not be used;
    // FindOrCreateWriter gives it no writer.
    if (cls.kind == kKindSwitchedOff) {
        bool skippedToEnd = false;
        return input_.SeekForward(length, skippedToEnd);
    }

    // Raw bytes go straight to their final place. Compressed ones need the other buffer, since
    // unpacking writes to the payload area while it reads them.
    uint8_t* target = compressed ? compressed_.get() : buffer_.get() + record::PAYLOAD;
    if (!input_.Read(target, length, got, atEnd)) return false;
    if (got != length) { // the file ended where the payload should be
        DmpcnvSetLastError(kReadFile);
        WriteDmpcnvLog("!!! Error !!! Failed to read the file.(file=%s,req=%u,read=%u)", input_.path().c_str(),
                       unsigned(length), unsigned(got));
        return false;
    }
    if (!compressed) return true;

    size_t outLength = 0;
    bool decoded = false;
    // If both bits are set, the record is taken as zlib.
    const bool zlibRecord = (flags & COMPRESS_ZLIB) != 0;
    if (zlibRecord) {
        decoded = Inflate(compressed_.get(), length, outLength);
    } else if (flags & COMPRESS_LZ4) {
        decoded = DecodeLz4(compressed_.get(), length, outLength);
    } else {
        WriteDmpcnvLog("!!! Unknown compress type !!!");
        SetRecordSize(RECORD_SIZE_BASE);
        return true;
    }
    // From here on the record looks as if it had been stored raw: 4096 unpacked bytes give a size
    // of 4256.
    if (decoded) {
        SetRecordSize(uint32_t(outLength) + RECORD_SIZE_BASE);
        return true;
    }
    // A missing library would fail for each zlib record, so it stops the run, whereas a payload
    // that does not unpack costs just that payload.
    if (zlibRecord && (!zlib_ || !zlib_->module)) {
        DmpcnvSetLastError(kZlibLoad);
        WriteDmpcnvLog("!!! Error !!! Failed to load zlib library.\n");
        return false;
    }
    SetRecordSize(RECORD_SIZE_BASE); // the record goes on without its payload
    return true;
}

// Unpacks the whole input in one call into the payload area. On failure outLength is untouched,
// but part of the payload area may have been overwritten. The window bits value 47 is 15 plus 32,
// with which zlib detects a zlib or gzip header by itself.
bool CDataManager::Inflate(const uint8_t* in, size_t inLength, size_t& outLength)
{
    if (!zlib_ || !zlib_->inflateInit2_) return false;
    z_stream s{};
    // The real size of the stream record: 64-bit zlib refuses any other.
    int r = zlib_->inflateInit2_(&s, 47, ZLIB_VERSION, int(sizeof(z_stream)));
    if (r != Z_OK) {
        WriteDmpcnvLog("!!! inflate Init Error !!! ret=%d(msg=%s)", r, s.msg ? s.msg : "---");
        zlib_->inflateEnd(&s);
        return false;
    }
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = uInt(inLength);
    s.next_out = buffer_.get() + record::PAYLOAD;
    s.avail_out = uInt(MAX_DECOMPRESSED_SIZE);
    WriteDmpcnvLog("zlib API(inflate) Start. stream.avail_in=%u", unsigned(s.avail_in));
    r = zlib_->inflate(&s, Z_NO_FLUSH);
    WriteDmpcnvLog("zlib API(inflate) End. ret=%d", r);
    bool ok = false;
    // Input and output are both given in full, so there is no second call to wait for. Any other
    // result, Z_OK included, means the stream was cut short or needs more than
    // MAX_DECOMPRESSED_SIZE bytes.
    if (r == Z_STREAM_END) {
        outLength = size_t(s.total_out);
        WriteDmpcnvLog("zlib API(inflate) Success. stream.total_out=%u", unsigned(s.total_out));
        ok = true;
    } else if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_MEM_ERROR) {
        WriteDmpcnvLog("!!! inflate Error !!! ret=%d(msg=%s)", r, s.msg ? s.msg : "---");
    } else {
        WriteDmpcnvLog("!!! inflate NOT Z_STREAM_END Error !!! ret=%d inflate_size=0x%08x(msg=%s)", r,
                       unsigned(s.total_out), s.msg ? s.msg : "---");
    }
    zlib_->inflateEnd(&s);
    return ok;
}

// The input is a bare LZ4 block, which does not carry its own length, so inLength must be exact. A
// malformed block or one that unpacks to more than MAX_DECOMPRESSED_SIZE gives a negative result.
bool CDataManager::DecodeLz4(const uint8_t* in, size_t inLength, size_t& outLength)
{
    int r =
        LZ4_decompress_safe(reinterpret_cast<const char*>(in), reinterpret_cast<char*>(buffer_.get() + record::PAYLOAD),
                            int(inLength), int(MAX_DECOMPRESSED_SIZE));
    if (r < 0) {
        WriteDmpcnvLog("!!! lz4 API(decompress) Error !!! ret=%d", r);
        return false;
    }
    outLength = size_t(r);
    WriteDmpcnvLog("lz4 API(decompress) Success. data_size=%u", unsigned(r));
    return true;
}

namespace {

// Formats may use fewer than three values, as printf ignores surplus arguments.
std::string dumpName(const char* format, uint32_t a, uint32_t b = 0, uint32_t c = 0)
{
    char name[96];
    std::snprintf(name, sizeof name, format, a, b, c);
    return std::string("dkc200/dump/") + name;
}

} // namespace

std::string CDataManager::CheckDumpName(uint32_t addInfo0, uint32_t addInfo1) const
{
    return dumpName("dkcwchk1-%02x_%02x.dmp", addInfo0, addInfo1);
}

// The upper half of addInfo1 becomes the part suffix: 0x01 and 0x000F0002 give
// dkcwchk1-01_02.dmp_0f. CheckDumpRenames depends on the lengths in this pattern.
std::string CDataManagerVOKSIAN::CheckDumpName(uint32_t addInfo0, uint32_t addInfo1) const
{
    return dumpName("dkcwchk1-%02x_%02x.dmp_%02x", addInfo0, addInfo1 & 0xFFFF, addInfo1 >> 16);
}

// Needs just the header, so it can run before the payload is read. Codes not listed leave the kind
// unclassified and the name empty. A switched-off record still gets its name.
void CDataManager::ClassifyRecord(DumpRecordClass& out, bool log) const
{
    const ByteView h = header();
    const uint32_t apid = h.u32(record::APID);
    out = DumpRecordClass{};
    out.subCode = h.u32(record::SUB_CODE);
    out.addInfo0 = h.u32(record::ADD_INFO0) & 0x7fffffff;
    out.addInfo1 = h.u32(record::ADD_INFO1);
    const uint32_t a = out.addInfo0, b = out.addInfo1;
    auto dump = [&](bool on, std::string name) {
        out.kind = on ? kKindDkcDump : kKindSwitchedOff;
        out.name = std::move(name);
    };
    // Without options each switch counts as off. This also guards the direct use of options_
    // below, which is reached only when a switch was on.
    auto sw = [&](Switch s) { return options_ && options_->on(s); };

    if (apid == 1 || apid == 2) {
        switch (out.subCode) {
        case 17: {
            bool on = sw(kSwSharedMemory);
            if (on && options_->sharedMemoryOnly) on = a == 0x01 || a == 0x0e;
            dump(on, dumpName("dkcsm%02x.dmp", a));
            break;
        }
        case 19: dump(sw(kSwDkclm), dumpName("dkclm%02x.dmp", a)); break;
        case 21: dump(sw(kSwSys), dumpName("sys%02x.dmp", a)); break;
        case 23: dump(sw(kSwLcp), dumpName("lcp%02x.dmp", a)); break;
        case 37: dump(sw(kSwDkcpm), dumpName("dkcpm%02x_%02x.dmp", a, b)); break;
        case 39: dump(sw(kSwSas), dumpName("sas%02x.dmp", a)); break;
        case 41: dump(sw(kSwRapid), dumpName("dkcrapid%04x.dmp", a)); break;
        case 49: dump(sw(kSwCheckDumps), CheckDumpName(a, b)); break;
        // Results and final reports do not depend on a switch. Their name is not created as a
        // file; with the kind it forms the key under which the writer is found.
        case 127:
        case 131:
            out.kind = kKindDkcFinalReport;
            out.name = "dkc200/dump/dkcdummy.dmp";
            break;
        case 145:
        case 147:
        case 149:
        case 151:
        case 165:
        case 167:
        case 175:
            out.kind = kKindDkcResult;
            out.name = "dkc200/dump/dkcdummy.dmp";
            break;
        }
    } else if (apid == APID_WEV) {
        // The same sub-codes mean other things under this APID: 17 is shared memory above and a
        // tar file here.
        switch (out.subCode) {
        case 17:
        case 19:
            out.kind = sw(kSwWevDumps) ? kKindWevDump : kKindSwitchedOff;
            out.name = out.subCode == 17 ? "dkc200/dump/wevdump1.tar" : "dkc200/dump/wevdump2.tar";
            break;
        case 127:
        case 131:
            out.kind = kKindWevResult;
            out.name = "dkc200/dump/wevdummy.dmp";
            break;
        }
    }
    if (log)
        WriteDmpcnvLog("DumpData : TransSta=0x%08X, APID=0x%08X, SubCode=0x%08X, AddInfo=[0x%08X, "
                       "0x%08X], SeqNum=0x%08X",
                       h.u32(record::TRANS_STA), apid, out.subCode, out.addInfo0, out.addInfo1, h.u32(record::SEQ_NUM));
}

// Names from the base CheckDumpName are already final.
void CDataManager::PostProcess(const std::string&) {}

// Parts of one dump share their first 19 characters, up to and including "dmp_", and the input
// must be sorted so that they stand together. Names of another length than 21, such as those with
// a three-digit suffix, are not renamed, nor are groups of three or more.
std::vector<std::pair<std::string, std::string>> CheckDumpRenames(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> renames;
    auto isPart = [](const std::string& n) { return n.size() == 21; };
    auto hexSuffix = [&](const std::string& n) { return isPart(n) && IsHexText(n.c_str() + 19, 2); };
    auto dmpName = [](const std::string& n) { return n.substr(0, 18); };
    auto dm1Name = [](const std::string& n) { return n.substr(0, 14) + ".dm1"; };
    for (size_t i = 0; i < names.size();) {
        size_t end = i + 1;
        // The length tests keep a shorter name in a group of its own.
        while (end < names.size() && names[end].compare(0, 19, names[i], 0, 19) == 0 && names[i].size() >= 19 &&
               names[end].size() >= 19)
            ++end;
        if (end - i == 1) {
            if (hexSuffix(names[i])) renames.emplace_back(names[i], dmpName(names[i]));
        } else if (end - i == 2 && isPart(names[i]) && isPart(names[i + 1])) {
            const std::string& a = names[i];
            const std::string& b = names[i + 1];
            bool ha = hexSuffix(a), hb = hexSuffix(b);
            // With one hex suffix in the pair, that part takes the .dmp name and the other keeps
            // its own.
            if (hb && !ha) {
                renames.emplace_back(b, dmpName(b));
            } else if (ha && !hb) {
                renames.emplace_back(a, dmpName(a));
            } else if (ha && hb) {
                // Suffixes 00 and f0 make the first .dmp and the second .dm1. In other pairs, such
                // as 00 and 10, the later part gets .dmp and the earlier .dm1.
                if (a[19] == '0' && b[19] == 'f') {
                    renames.emplace_back(a, dmpName(a));
                    renames.emplace_back(b, dm1Name(b));
                } else {
                    renames.emplace_back(a, dm1Name(a));
                    renames.emplace_back(b, dmpName(b));
                }
            }
        }
        i = end;
    }
    return renames;
}

// The target is removed first so that a file left there by an earlier run gives way to the new
// part.
void CDataManagerVOKSIAN::PostProcess(const std::string& outputFolder)
{
    const std::string folder = DmpcnvJoinPath(outputFolder, "dkc200/dump");
    for (const auto& [from, to] : CheckDumpRenames(DmpcnvListFiles(folder, "dkcwchk1*.dmp_*"))) {
        const std::string target = DmpcnvJoinPath(folder, to);
        ::unlink(target.c_str()); // results ignored: the rename decides
        std::rename(DmpcnvJoinPath(folder, from).c_str(), target.c_str());
    }
}

std::unique_ptr<CDataManager> CreateDataManager(const DmpcnvOptions* options, const ZlibLibrary* zlib,
                                                uint32_t modelType)
{
    // The model type must already be known, so MakeDumpFiles first reads the file header with a
    // plain CDataManager.
    if (isVoksianType(modelType)) return std::make_unique<CDataManagerVOKSIAN>(options, zlib, modelType);
    if (isTessin4BType(modelType)) return std::make_unique<CDataManagerTessin4B>(options, zlib, modelType);
    return std::make_unique<CDataManager>(options, zlib, modelType);
}

} // namespace dmpcnv
