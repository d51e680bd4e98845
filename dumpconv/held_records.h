// The records of one output file that came before their turn. Their data go
// to an unnamed temporary file beside the output, and so does their index
// once it grows past a small table, so that memory stays fixed whatever the
// dump's size or order. Records are given back lowest SeqNum first, equal
// SeqNums in their arrival order.
#pragma once

#include "dumpconv/bytes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dmpcnv {

class DumpOutputFile;

class HeldRecords {
public:
    // Index entries kept in memory before they go to the file as a sorted run,
    // and how many runs there may be before they are merged into one.
    struct Limits {
        size_t tableEntries = 1024;
        size_t runs = 16;
        size_t runBuffer = 128; // entries read from a run at a time
    };

    // folder: where the temporary file goes (the output file's folder); with
    // none, everything is held in memory.
    explicit HeldRecords(std::string folder, Limits limits);
    explicit HeldRecords(std::string folder) : HeldRecords(std::move(folder), Limits{}) {}
    ~HeldRecords();
    HeldRecords(const HeldRecords&) = delete;
    HeldRecords& operator=(const HeldRecords&) = delete;

    bool empty() const { return count_ == 0; }
    // An index run could not be read back (code 17): what was held is lost.
    bool failed() const { return failed_; }
    size_t size() const { return count_; }
    uint32_t headSeqNum() const;

    // Keeps a copy of data under seq; false (code 20 or 17) when it cannot be kept.
    bool hold(uint32_t seq, ByteView data);
    // Appends the head's data to out (no write when it is empty) and forgets
    // the head, also when the write fails; false when it failed.
    bool writeHead(DumpOutputFile& out);
    void dropHead();

private:
    struct Entry {
        uint32_t seq;
        uint32_t length;
        uint64_t offset; // of the data in the file
    };
    struct Run {
        uint64_t start = 0; // of its first entry in the file
        size_t count = 0;
        size_t next = 0;    // entries taken from the file so far
        std::vector<Entry> buffer;
        size_t at = 0;      // the head's place in buffer
        bool empty() const { return at == buffer.size(); }
    };
    enum class Source { None, Table, Run };

    bool openFile();
    bool appendToFile(const void* data, size_t length, uint64_t& offset);
    uint64_t keep(ByteView data); // the offset of the copy, in the file or in memory
    bool readAt(void* out, size_t length, uint64_t offset) const;
    bool refill(Run& run);
    bool spillTable();
    bool mergeRuns();
    // Where the head is: a run (index into runs_) or the table.
    Source head(size_t& run) const;
    void forgetHead();
    bool fail();

    std::string folder_;
    Limits limits_;
    bool noFile_; // no file, or it could not be made: data stay in memory
    int fd_ = -1;
    uint64_t end_ = 0;
    size_t count_ = 0;
    bool failed_ = false;
    std::multimap<uint32_t, Entry> table_; // equal SeqNums keep their arrival order
    std::vector<Run> runs_;                // oldest first
    // Data the file could not take, by their offsets (kInMemory set).
    std::map<uint64_t, std::vector<uint8_t>> memory_;
};

} // namespace dmpcnv
