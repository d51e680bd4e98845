// The dump writers: one per output file, putting the records of the file in
// SeqNum order (pending early records, skipping duplicates, starting again
// when the sequence restarts), and the record loop of a conversion.
#pragma once

#include "dumpconv/data_manager.h"
#include "dumpconv/held_records.h"
#include "dumpconv/output_file.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace dmpcnv {

class CDumpWriter;

struct WriterListNode {
    DumpRecordClass cls;
    std::unique_ptr<CDumpWriter> writer;
};

// The run context of one conversion.
struct DmpcnvContext {
    uint32_t modelType = 0;
    const DmpcnvOptions* options = nullptr;
    const ZlibLibrary* zlib = nullptr;
    std::list<WriterListNode> writers; // creation order; nodes never move
};

class CDumpWriter {
public:
    CDumpWriter(const CDataManager& reader, const DumpRecordClass& cls);
    virtual ~CDumpWriter();

    bool CreateFile(const std::string& outputFolder);
    bool Process(bool& finished);
    // Writes what is pending (gaps allowed) and closes the file. A failure
    // sets 19 and is the caller's to weigh.
    bool Finish();

protected:
    virtual void GetRange(size_t& start, size_t& length) const = 0;
    virtual bool IsFinished() const = 0;
    virtual void LogResult() const = 0;

    // Hex of the first n payload bytes; bytes past the payload show as zero.
    std::string PayloadHex(size_t n) const;
    const CDataManager& reader_;
    const DumpRecordClass& cls_;

private:
    enum Action { kWrite = 1, kSkip, kPend, kWritePending, kDropPending, kRewind };
    Action NextAction(uint32_t s) const;
    bool WriteRecord(uint32_t s);
    bool Pend(uint32_t s);
    bool WritePendingHead();
    bool DropPendingHead();
    bool hasPending() const;
    bool Rewind(uint32_t s);
    const char* name() const { return cls_.name.c_str(); }

    std::unique_ptr<DumpOutputFile> file_;
    // Only the records' data ranges, outside memory.
    std::unique_ptr<HeldRecords> pending_;
    // Records are placed ahead in the file at most this many SeqNums ahead.
    static constexpr uint32_t PLACE_AHEAD = 65536;
    size_t stride_ = 0; // data length of the first record written since the start
    bool firstRecord_ = true;
    uint32_t startSeqNum_ = 0;
    uint32_t lastWritten_ = 0;
};

class CDumpWriterWev : public CDumpWriter {
public:
    using CDumpWriter::CDumpWriter;

protected:
    void GetRange(size_t& start, size_t& length) const override;
    bool IsFinished() const override;
    void LogResult() const override;
};

class CDumpWriterDkc : public CDumpWriter {
public:
    using CDumpWriter::CDumpWriter;

protected:
    void GetRange(size_t& start, size_t& length) const override;
    bool IsFinished() const override;
    void LogResult() const override;
    virtual size_t ResultBytes() const { return 128; }
};

class CDumpWriterDkcVOKSIAN : public CDumpWriterDkc {
public:
    using CDumpWriterDkc::CDumpWriterDkc;

protected:
    size_t ResultBytes() const override { return 192; }
};

class CDumpWriterDkcTessin4B : public CDumpWriterDkcVOKSIAN {
public:
    using CDumpWriterDkcVOKSIAN::CDumpWriterDkcVOKSIAN;
};

std::unique_ptr<CDumpWriter> CreateDumpWriterWev(const CDataManager& reader, const DumpRecordClass& cls,
                                                 const std::string& outputFolder);
std::unique_ptr<CDumpWriter> CreateDumpWriterDkc(const CDataManager& reader, const DumpRecordClass& cls,
                                                 const std::string& outputFolder, uint32_t modelType);

bool FindOrCreateWriter(DmpcnvContext& context, const CDataManager& reader, CDumpWriter*& writer);
// Destroys the writer (writing what it holds pending); false when a write
// or the close failed (code 19).
bool RemoveWriter(DmpcnvContext& context, CDumpWriter* writer);
bool MakeDumpFiles(DmpcnvContext& context);

} // namespace dmpcnv
