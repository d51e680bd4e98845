// The records of one output file that came before their turn, kept so that
// memory stays fixed whatever the dump's size or order. A record whose place
// in the output can be foreseen is written there at once and passed over when
// its turn comes; the others go to an unnamed temporary file beside the
// output, and so does the index once it grows past a small table. Placed
// bytes that a write would meet, or whose place proved wrong, move to the
// temporary file first. Records are given back lowest SeqNum first, equal
// SeqNums in their arrival order.
#pragma once

#include "dumpconv/bytes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dmpcnv {

class DumpOutputFile;

class HeldRecords {
public:
    struct Limits {
        size_t tableEntries = 1024; // index entries in memory before they go to the file as a sorted run
        size_t runs = 16;           // runs before they are merged into one
        size_t runBuffer = 128;     // entries read from a run at a time
        size_t placed = 4096;       // records placed in the output (or moved out of it) at once
    };

    // folder: where the temporary file goes (empty: data are held in memory);
    // out: the file the records belong to, if they may be placed there.
    HeldRecords(std::string folder, DumpOutputFile* out, Limits limits);
    HeldRecords(std::string folder, DumpOutputFile* out) : HeldRecords(std::move(folder), out, Limits{}) {}
    ~HeldRecords();
    HeldRecords(const HeldRecords&) = delete;
    HeldRecords& operator=(const HeldRecords&) = delete;

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    uint32_t headSeqNum() const;
    // Something held could not be read back (code 17): what was held is lost.
    bool failed() const { return failed_; }

    // Keeps a copy of data under seq, at `place` in the output when that is
    // given and free; false (code 20 or 17) when it cannot be kept.
    bool hold(uint32_t seq, ByteView data, std::optional<uint64_t> place = std::nullopt);
    // Appends the head's data to the output (no write when it is empty) and
    // forgets the head, also when the write fails; false when it failed.
    bool writeHead();
    void dropHead();

    // Before length bytes are written at the output's position / before the
    // output is emptied: placed bytes in the way move out. False (code 17)
    // when they could not be read.
    bool beforeWrite(size_t length);
    bool beforeTruncate();

private:
    struct Entry {
        uint32_t seq;
        uint32_t length;
        uint64_t offset; // in the file, in memory (kInMemory) or in the output (kPlaced)
    };
    struct Run {
        uint64_t start = 0; // of its first entry in the file
        size_t count = 0;
        size_t next = 0; // entries taken from the file so far
        std::vector<Entry> buffer;
        size_t at = 0; // the head's place in buffer
        bool empty() const { return at == buffer.size(); }
    };
    enum class Source { None, Table, Run };

    bool openFile();
    bool appendToFile(const void* data, size_t length, uint64_t& offset);
    bool readAt(int fd, void* out, size_t length, uint64_t offset) const;
    uint64_t keep(ByteView data);                                         // in the file or in memory
    std::optional<uint64_t> keepFrom(int fd, uint64_t at, size_t length); // the same, from another file
    bool place(uint64_t at, ByteView data);
    bool moveOutPlaced();
    bool moveOut(); // moveOutPlaced, memory failures reported (code 20)
    bool writeKept(uint64_t offset, size_t length);
    bool refill(Run& run);
    bool spillTable();
    bool mergeRuns();
    Source head(size_t& run) const;
    Entry headEntry() const;
    void forgetHead();
    void forgetData(const Entry& e);
    bool fail();

    std::string folder_;
    DumpOutputFile* out_;
    Limits limits_;
    bool noFile_; // no file, or it could not be made: data stay in memory
    int fd_ = -1;
    uint64_t end_ = 0;
    size_t count_ = 0;
    bool failed_ = false;
    bool placing_ = true;                  // off once a place proved wrong, until the output starts again
    std::multimap<uint32_t, Entry> table_; // equal SeqNums keep their arrival order
    std::vector<Run> runs_;                // oldest first
    // Data the file could not take, by their offsets (kInMemory set).
    std::map<uint64_t, std::vector<uint8_t>> memory_;
    // Records placed in the output, by place: their length; and those moved
    // out since: where they went.
    std::map<uint64_t, uint32_t> placed_;
    std::map<uint64_t, uint64_t> movedOut_;
};

} // namespace dmpcnv
