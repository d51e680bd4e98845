/*
 * Turns the records of a dump into output files, each written in sequence order. MakeDumpFiles
 * finds the model type, makes the folders and then, for each record, has FindOrCreateWriter pick
 * the writer for its kind and name and calls Process on it. Writers look at the reader's current
 * record, so Process must be done before the next one is read. Records that come too early are
 * held until the gap before them closes or Finish writes them. The Wev and Dkc writers differ in
 * the bytes they take, their end mark and how they log results.
 */
#include "dumpconv/dump_writer.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/util.h"

#include <new>

namespace dmpcnv {
CDumpWriter::CDumpWriter(const CDataManager& reader, const DumpRecordClass& cls) : reader_(reader), cls_(cls) {}

CDumpWriter::~CDumpWriter() = default;

// Expects the dump folder to exist. On failure file_ is null again and the creating function
// discards the writer.
bool CDumpWriter::CreateFile(const std::string& outputFolder)
{
    file_ = std::make_unique<DumpOutputFile>();
    if (!file_->Create(outputFolder, cls_.name)) {
        file_.reset();
        return false;
    }
    const std::string path = DmpcnvJoinPath(outputFolder, cls_.name);
    // The held records get the folder of the dump file, its path cut after the last slash, and a
    // plain pointer to the file. Finish therefore drops pending_ before file_.
    pending_ = std::make_unique<HeldRecords>(path.substr(0, path.find_last_of('/') + 1), file_.get());
    return true;
}

// A writer without a file has no pending_ until Pend makes one.
bool CDumpWriter::hasPending() const
{
    return pending_ && !pending_->empty();
}

// The bytes start as zero, so whatever the copy leaves unwritten is printed as zero.
std::string CDumpWriter::PayloadHex(size_t n) const
{
    std::vector<uint8_t> bytes(n);
    reader_.payload().copy(0, bytes.data(), n);
    return HexDump(bytes.data(), n);
}

// Decides one step for record s. Held records come first: the head is written if it is next and
// dropped if it is older. Say the file began at 5 and 7 was the last written: 8 is written, 10 is
// held, 6 is skipped as a repeat, and 5 or lower starts the file over.
CDumpWriter::Action CDumpWriter::NextAction(uint32_t s) const
{
    const uint32_t n = lastWritten_ + 1;
    if (hasPending()) {
        uint32_t head = pending_->headSeqNum();
        if (head == n) return kWritePending;
        if (head < n) return kDropPending;
    }
    if (s == n) return kWrite;
    if (s > n) return kPend;
    if (startSeqNum_ < s) return kSkip;
    // Held records belong to the pass being abandoned, so they are dropped one by one before the
    // rewind.
    return hasPending() ? kDropPending : kRewind;
}

// Result kinds are just logged and leave finished false. For dumps, steps on held records and the
// rewind do not use up the current record, so the loop asks again until it is written, held or
// skipped. Writing or dropping the head must remove it, or the loop would not end.
bool CDumpWriter::Process(bool& finished)
{
    finished = false;
    if (cls_.kind == kKindWevResult || cls_.kind == kKindDkcResult || cls_.kind == kKindDkcFinalReport) {
        LogResult();
        return true;
    }
    const uint32_t s = reader_.SeqNum();
    for (;;) {
        // The first record sets the start of the sequence, whatever its number. After a rewind the
        // current record comes through here again.
        if (firstRecord_) {
            firstRecord_ = false;
            startSeqNum_ = s;
            if (!WriteRecord(s)) return false;
            break;
        }
        Action action = NextAction(s);
        bool ok = true;
        bool again = false;
        switch (action) {
        case kWrite: ok = WriteRecord(s); break;
        case kSkip: WriteDmpcnvLog("DataSkip : %s, SeqNum=0x%08X", name(), s); break;
        case kPend: ok = Pend(s); break;
        case kWritePending:
            ok = WritePendingHead();
            again = true;
            break;
        case kDropPending:
            ok = DropPendingHead();
            again = true;
            break;
        case kRewind:
            ok = Rewind(s);
            again = true;
            break;
        }
        if (!ok) return false;
        if (!again) break;
    }
    // The test looks at the current record, even if it was held or skipped. Held records that
    // remain are left to Finish.
    finished = IsFinished();
    return true;
}

bool CDumpWriter::WriteRecord(uint32_t s)
{
    // Set before the length is known, so that an empty record still counts in the sequence and the
    // next one is not held behind it.
    lastWritten_ = s;
    size_t start = 0, length = 0;
    GetRange(start, length);
    ByteView data = reader_.record().sub(start, length);
    if (data.empty()) {
        WriteDmpcnvLog("DataWrite(Skip): %s, SeqNum=0x%08X", name(), s);
        return true;
    }
    WriteDmpcnvLog("DataWrite: %s, SeqNum=0x%08X, WriteLen=0x%08X", name(), s, unsigned(data.size()));
    // The first non-empty length is kept as the step with which Pend estimates positions.
    if (stride_ == 0) stride_ = data.size();
    return file_ && pending_->beforeWrite(data.size()) && file_->Write(data.data(), data.size());
}

bool CDumpWriter::Pend(uint32_t s)
{
    WriteDmpcnvLog("Pending  : %s, SeqNum=0x%08X", name(), s);
    size_t start = 0, length = 0;
    GetRange(start, length);
    if (!pending_) pending_ = std::make_unique<HeldRecords>(std::string(), nullptr); // no file: held in memory
    // Where the record will go if the records before it are as long as the
    // first one written: the rest of an image's chunks are.
    std::optional<uint64_t> place;
    // At least 1, since only later records are held. With 4 written last and s = 7 it is 2, so the
    // place is two strides beyond the current position.
    const uint32_t ahead = s - (lastWritten_ + 1);
    if (file_ && file_->canPlace() && stride_ > 0 && ahead < PLACE_AHEAD)
        place = file_->position() + uint64_t(ahead) * stride_;
    return pending_->hold(s, reader_.record().sub(start, length), place);
}

bool CDumpWriter::WritePendingHead()
{
    const uint32_t seq = pending_->headSeqNum();
    // The second text appears when Finish writes across a gap; NextAction picks the head only when
    // it is the next number.
    WriteDmpcnvLog(seq == lastWritten_ + 1 ? "PendingWrite: %s, SeqNum=0x%08X" : "PendingSkipWrite: %s, SeqNum=0x%08X",
                   name(), seq);
    lastWritten_ = seq;
    return pending_->writeHead();
}

bool CDumpWriter::DropPendingHead()
{
    WriteDmpcnvLog("Destroy  : %s, SeqNum=0x%08X", name(), pending_->headSeqNum());
    pending_->dropHead();
    return !pending_->failed();
}

// Empties the file and lets the current record count as the first again. The stride is cleared
// because the new pass may have another record length. lastWritten_ can stay, as WriteRecord sets
// it before it is next used.
bool CDumpWriter::Rewind(uint32_t s)
{
    WriteDmpcnvLog("Rewind   : %s, SeqNum=0x%08X", name(), s);
    firstRecord_ = true;
    startSeqNum_ = s;
    stride_ = 0;
    return !file_ || (pending_->beforeTruncate() && file_->Truncate());
}

// Writes what is still held, even where numbers are missing: with 7 written last, held records 9
// and 12 both go out. After a failed write the file is still closed, and the failure is returned.
bool CDumpWriter::Finish()
{
    bool ok = true;
    while (hasPending()) {
        if (pending_->headSeqNum() >= lastWritten_ + 1 ? !WritePendingHead() : !DropPendingHead()) {
            ok = false;
            break;
        }
    }
    pending_.reset();
    if (file_ && !file_->Close()) ok = false;
    file_.reset();
    return ok;
}

// Skips 16 bytes at the start of the payload and ends where the payload ends. A size of 1000 gives
// 840 payload bytes, up to offset 1032, and 208 + 824 is also 1032.
void CDumpWriterWev::GetRange(size_t& start, size_t& length) const
{
    uint32_t size = reader_.RecordSize();
    start = 208;
    length = size > 176 ? size - 176 : 0;
}

// The top bit of the first payload word is ignored, so 0x8000000F ends the file as 0xF does. A
// payload shorter than the word does not end it.
bool CDumpWriterWev::IsFinished() const
{
    ByteView p = reader_.payload();
    return p.contains(0, 4) && (p.u32(0) & 0x7fffffff) == 15;
}

void CDumpWriterWev::LogResult() const
{
    if (cls_.kind != kKindWevResult) return;
    WriteDmpcnvLog("Result   : ErrorCode=0x%08X, Data=%s", reader_.payload().u32(4), PayloadHex(16).c_str());
}

void CDumpWriterDkc::GetRange(size_t& start, size_t& length) const
{
    uint32_t size = reader_.RecordSize();
    start = record::PAYLOAD;
    length = size >= RECORD_SIZE_BASE ? size - RECORD_SIZE_BASE : 0;
}

// The end mark is in the record header here, so a record without payload can finish the file too.
bool CDumpWriterDkc::IsFinished() const
{
    return reader_.EndMarker() == END_MARKER;
}

void CDumpWriterDkc::LogResult() const
{
    if (cls_.kind == kKindDkcResult)
        WriteDmpcnvLog("Result   : Data=%s", PayloadHex(ResultBytes()).c_str());
    else if (cls_.kind == kKindDkcFinalReport)
        WriteDmpcnvLog("Result   : Final Report.(ErrorCode=0x%08X)", reader_.ErrorCode());
}

std::unique_ptr<CDumpWriter> CreateDumpWriterWev(const CDataManager& reader, const DumpRecordClass& cls,
                                                 const std::string& outputFolder)
{
    auto writer = std::make_unique<CDumpWriterWev>(reader, cls);
    // Just dumps get a file; a result writer exists to log.
    if (cls.kind == kKindWevDump && !writer->CreateFile(outputFolder)) return nullptr;
    return writer;
}

std::unique_ptr<CDumpWriter> CreateDumpWriterDkc(const CDataManager& reader, const DumpRecordClass& cls,
                                                 const std::string& outputFolder, uint32_t modelType)
{
    std::unique_ptr<CDumpWriter> writer;
    if (isVoksianType(modelType))
        writer = std::make_unique<CDumpWriterDkcVOKSIAN>(reader, cls);
    else if (isTessin4BType(modelType))
        writer = std::make_unique<CDumpWriterDkcTessin4B>(reader, cls);
    else
        writer = std::make_unique<CDumpWriterDkc>(reader, cls);
    if (cls.kind == kKindDkcDump && !writer->CreateFile(outputFolder)) return nullptr;
    return writer;
}

// Returns true with a null writer for a record to be passed over, and false when the run must
// stop.
bool FindOrCreateWriter(DmpcnvContext& context, const CDataManager& reader, CDumpWriter*& writer)
{
    writer = nullptr;
    DumpRecordClass cls;
    reader.ClassifyRecord(cls, true);
    if (cls.kind == kKindSwitchedOff) return true;
    if (cls.kind == kKindUnclassified) {
        WriteDmpcnvLog("!!! Warning !!! Type Unknown.(Check APID and SubCode.)");
        return true;
    }
    for (WriterListNode& node : context.writers) {
        // The name alone is not enough: Dkc results and final reports share one dummy name.
        if (node.cls.kind == cls.kind && node.cls.name == cls.name) {
            writer = node.writer.get();
            return true;
        }
    }
    try {
        context.writers.push_back(WriterListNode{std::move(cls), nullptr});
    } catch (const std::bad_alloc&) {
        DmpcnvReportNoMemory();
        return false;
    }
    // cls has been moved from, so the node's copy is used from here on.
    WriterListNode& node = context.writers.back();
    const std::string& folder = context.options->outputFolder;
    if (node.cls.kind == kKindWevDump || node.cls.kind == kKindWevResult)
        node.writer = CreateDumpWriterWev(reader, node.cls, folder);
    else
        node.writer = CreateDumpWriterDkc(reader, node.cls, folder, context.modelType);
    if (!node.writer) {
        // A node with a null writer must not stay, as MakeDumpFiles calls Finish through each node
        // at the end.
        context.writers.pop_back();
        return false;
    }
    writer = node.writer.get();
    return true;
}

// The writer pointer is dead after this call. A later record of the same kind and name gets a new
// writer, which creates the file again.
bool RemoveWriter(DmpcnvContext& context, CDumpWriter* writer)
{
    for (auto it = context.writers.begin(); it != context.writers.end(); ++it) {
        if (it->writer.get() != writer) continue;
        bool ok = it->writer->Finish();
        context.writers.erase(it);
        return ok;
    }
    return true;
}

bool MakeDumpFiles(DmpcnvContext& context)
{
    const DmpcnvOptions& options = *context.options;
    WriteDmpcnvLog("Making the dump files.");
    {
        // The block ends the probe before the real reader is made, so its buffers can be reused.
        CDataManager probe(&options, context.zlib, 0);
        bool ok = probe.Open(options.dumpPath) && probe.ReadFileHeader();
        context.modelType = probe.GetModelType();
        probe.Close();
        if (!ok) return false;
    }
    std::unique_ptr<CDataManager> reader = CreateDataManager(&options, context.zlib, context.modelType);
    // The header is read a second time to bring this reader past it to the first record.
    if (!reader->Open(options.dumpPath) || !reader->ReadFileHeader()) {
        reader->Close();
        return false;
    }
    // Folders are made after the header is accepted, so a refused file leaves none behind.
    const std::string dkc200 = DmpcnvJoinPath(options.outputFolder, "dkc200");
    if (!DmpcnvMakeDirectory(dkc200) || !DmpcnvMakeDirectory(DmpcnvJoinPath(dkc200, "dump")) ||
        (options.configWanted() && !DmpcnvMakeDirectory(DmpcnvJoinPath(dkc200, "config")))) {
        reader->Close();
        return false;
    }
    bool ok = true;
    // A write that fails while a writer goes does not stop the loop, but the
    // run must not report a cut file as a success.
    bool writersOk = true;
    bool eof = false;
    while (ok) {
        if (!reader->ReadNextRecord(eof)) {
            ok = false;
            break;
        }
        if (eof) break;
        CDumpWriter* writer = nullptr;
        if (!FindOrCreateWriter(context, *reader, writer)) {
            ok = false;
            break;
        }
        if (!writer) continue;
        bool finished = false;
        if (!writer->Process(finished)) {
            ok = false;
            break;
        }
        if (finished && !RemoveWriter(context, writer)) writersOk = false;
    }
    reader->Close();
    // Renaming waits for the true end of the dump; after a failure the parts keep their names.
    if (ok && eof) reader->PostProcess(options.outputFolder);
    // Writers whose end mark did not come are finished here, also after a failed read.
    for (WriterListNode& node : context.writers)
        if (!node.writer->Finish()) writersOk = false;
    // The writers refer to the local reader, while the context outlives it, so they must go before
    // the return.
    context.writers.clear();
    return ok && writersOk;
}

} // namespace dmpcnv
