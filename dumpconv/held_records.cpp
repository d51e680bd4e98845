/*
 * Keeps early records as two halves: their bytes, and an index of Entry values saying where those
 * bytes are. hold() stores the bytes through place() or keep() and adds an Entry to table_; a full
 * table is appended to the temporary file as a sorted run, and mergeRuns() joins runs. head()
 * picks the lowest entry among runs and table, and writeHead() and dropHead() consume it through
 * forgetHead(). Data and runs share one file, whose position must equal end_ at every append.
 * beforeWrite() or beforeTruncate() must come before the output is written or emptied.
 */
#include "dumpconv/held_records.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/output_file.h"
#include "dumpconv/util.h"
#include "platform/core/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace dmpcnv {
namespace {

// Where a held record's data are, besides an offset in the temporary file.
constexpr uint64_t IN_MEMORY = uint64_t(1) << 63;
constexpr uint64_t PLACED = uint64_t(1) << 62; // in the output, at this offset
constexpr uint64_t WHERE = IN_MEMORY | PLACED;

} // namespace

HeldRecords::HeldRecords(std::string folder, DumpOutputFile* out, Limits limits)
    : folder_(std::move(folder)), out_(out), limits_(limits), noFile_(folder_.empty())
{
    if (limits_.tableEntries == 0) limits_.tableEntries = 1;
    // Merging leaves one run, so a limit of 1 would never free a slot for the next spill.
    if (limits_.runs < 2) limits_.runs = 2;
    // With 0, refill() would read nothing and a full run would pass for a spent one.
    if (limits_.runBuffer == 0) limits_.runBuffer = 1;
}

HeldRecords::~HeldRecords()
{
    if (fd_ >= 0) ::close(fd_);
}

bool HeldRecords::openFile()
{
    if (fd_ >= 0) return true;
    if (noFile_) return false;
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // A file system without unnamed files: a named one, gone at once.
        std::string name = folder_ + "/.held-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) ::unlink(name.c_str());
    }
    // A failure is remembered, so later records go straight to memory and hold() stops spilling
    // the table.
    noFile_ = fd_ < 0;
    return !noFile_;
}

// The file grows only at its end, where its position stays; reads do not move it.
bool HeldRecords::appendToFile(const void* data, size_t length, uint64_t& offset)
{
    if (!openFile()) return false;
    if (!platform::writeAll(fd_, data, length)) {
        ::lseek(fd_, off_t(end_), SEEK_SET); // what was cut is written over next time
        return false;
    }
    offset = end_;
    end_ += length;
    return true;
}

bool HeldRecords::readAt(int fd, void* out, size_t length, uint64_t offset) const
{
    auto* p = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, p + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of file sets no errno, and fail() logs errno, so a short file is given a
            // definite one.
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

uint64_t HeldRecords::keep(ByteView data)
{
    // Memory keys start at the number of blocks held and step past those in use: with keys 1 and 2
    // left after 0 was erased, the size 2 is taken, so the new key is 3.
    uint64_t offset = 0;
    if (appendToFile(data.data(), data.size(), offset)) return offset;
    // No room in the file: memory serves while it lasts.
    offset = IN_MEMORY | memory_.size();
    while (memory_.count(offset)) ++offset;
    memory_.emplace(offset, std::vector<uint8_t>(data.data(), data.data() + data.size()));
    return offset;
}

std::optional<uint64_t> HeldRecords::keepFrom(int fd, uint64_t at, size_t length)
{
    if (openFile()) {
        if (DmpcnvCopyBytes(fd, at, fd_, length)) {
            const uint64_t offset = end_;
            end_ += length;
            return offset;
        }
        ::lseek(fd_, off_t(end_), SEEK_SET);
    }
    // The direct copy failed or there is no file: go through a buffer, which keep() can still put
    // in memory. Only an unreadable source gives nullopt.
    std::vector<uint8_t> data(length);
    if (!readAt(fd, data.data(), length, at)) return std::nullopt;
    return keep(ByteView(data.data(), data.size()));
}

bool HeldRecords::place(uint64_t at, ByteView data)
{
    // Moved-out places stay reserved, because entries still refer to their data by the old place;
    // a second record there would make the key ambiguous.
    if (!placing_ || !out_ || data.empty() || at >= PLACED || placed_.size() + movedOut_.size() >= limits_.placed ||
        placed_.count(at) || movedOut_.count(at))
        return false;
    // The place must be free of other placed records.
    auto next = placed_.lower_bound(at);
    // With 50 bytes placed at 100, 20 bytes at 90 fail this test (100 < 110) and a record at 140
    // fails the next (150 > 140); one at 150 fits.
    if (next != placed_.end() && next->first < at + data.size()) return false;
    if (next != placed_.begin() && std::prev(next)->first + std::prev(next)->second > at) return false;
    if (!out_->Place(at, data)) return false;
    placed_.emplace(at, uint32_t(data.size()));
    return true;
}

bool HeldRecords::moveOutPlaced()
{
    for (const auto& [at, length] : placed_) {
        std::optional<uint64_t> kept = keepFrom(out_->fd(), at, length);
        if (!kept) return fail();
        // The entries keep their PLACED offset, since they may already lie in a run on disk;
        // movedOut_ redirects from the old place to the new one.
        movedOut_.emplace(at, *kept);
    }
    placed_.clear();
    return true;
}

bool HeldRecords::moveOut()
{
    try {
        return moveOutPlaced();
    } catch (const std::bad_alloc&) {
        DmpcnvReportNoMemory();
        return false;
    }
}

bool HeldRecords::beforeWrite(size_t length)
{
    // The map is sorted, so checking the lowest place is enough. A write of 50 bytes at 100 may
    // end exactly at a place of 150.
    if (placed_.empty() || out_->position() + length <= placed_.begin()->first) return true;
    // A write that meets placed bytes: the places were foreseen wrongly.
    placing_ = false;
    return moveOut();
}

bool HeldRecords::beforeTruncate()
{
    // The output starts again, and its places may be foreseen anew.
    placing_ = true;
    return moveOut();
}

bool HeldRecords::hold(uint32_t seq, ByteView data, std::optional<uint64_t> at)
{
    try {
        // A refused place is no error: the data are then kept in the file or in memory.
        const uint64_t offset = at && place(*at, data) ? PLACED | *at : keep(data);
        table_.emplace(seq, Entry{seq, uint32_t(data.size()), offset});
    } catch (const std::bad_alloc&) {
        DmpcnvReportNoMemory();
        return false;
    }
    ++count_;
    if (table_.size() >= limits_.tableEntries && !noFile_) {
        // A failed spill leaves the table as it is, in memory.
        if (runs_.size() >= limits_.runs && !mergeRuns()) return false;
        if (runs_.size() < limits_.runs) spillTable();
    }
    return true;
}

bool HeldRecords::refill(Run& run)
{
    run.buffer.clear();
    run.at = 0;
    // A run of 300 entries with a buffer of 128 is read as 128, 128 and 44. After that n is 0 and
    // the buffer stays empty, which marks the run as spent; callers must therefore refill as soon
    // as a buffer runs out.
    size_t n = std::min(limits_.runBuffer, run.count - run.next);
    if (n == 0) return true;
    run.buffer.resize(n);
    if (!readAt(fd_, run.buffer.data(), n * sizeof(Entry), run.start + run.next * sizeof(Entry))) {
        run.buffer.clear();
        return false;
    }
    run.next += n;
    return true;
}

bool HeldRecords::spillTable()
{
    std::vector<Entry> entries;
    entries.reserve(table_.size());
    for (const auto& [seq, e] : table_) entries.push_back(e);
    Run run;
    if (!appendToFile(entries.data(), entries.size() * sizeof(Entry), run.start)) return false;
    run.count = entries.size();
    // The table is cleared only after the run is written and its first entries are read back, so a
    // failure up to here loses nothing.
    if (!refill(run)) return false;
    runs_.push_back(std::move(run));
    table_.clear();
    return true;
}

bool HeldRecords::mergeRuns()
{
    Run merged;
    // Nothing else is appended during the merge, so the flushed pieces lie end to end from here.
    merged.start = end_;
    std::vector<Entry> out;
    out.reserve(limits_.runBuffer);
    auto flush = [&] {
        uint64_t offset = 0;
        if (!appendToFile(out.data(), out.size() * sizeof(Entry), offset)) return false;
        merged.count += out.size();
        out.clear();
        return true;
    };
    for (;;) {
        // The strict comparison below lets the oldest run win a tie, which keeps equal SeqNums in
        // arrival order.
        Run* lowest = nullptr;
        for (Run& r : runs_)
            if (!r.empty() && (!lowest || r.buffer[r.at].seq < lowest->buffer[lowest->at].seq)) lowest = &r;
        if (!lowest) break;
        out.push_back(lowest->buffer[lowest->at++]);
        // Entries already taken from the buffers cannot be put back, so a failed write here is as
        // final as a failed read.
        if ((lowest->empty() && !refill(*lowest)) || (out.size() == limits_.runBuffer && !flush())) return fail();
    }
    if ((!out.empty() && !flush()) || !refill(merged)) return fail();
    runs_.clear();
    runs_.push_back(std::move(merged));
    return true;
}

HeldRecords::Source HeldRecords::head(size_t& run) const
{
    Source source = Source::None;
    uint32_t lowest = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        const Run& r = runs_[i];
        if (r.empty()) continue;
        if (source == Source::None || r.buffer[r.at].seq < lowest) {
            source = Source::Run;
            run = i;
            lowest = r.buffer[r.at].seq;
        }
    }
    // Table entries arrived after those in the runs, so the table wins only when strictly lower:
    // with 7 at both heads, the run goes first.
    if (!table_.empty() && (source == Source::None || table_.begin()->first < lowest)) source = Source::Table;
    return source;
}

HeldRecords::Entry HeldRecords::headEntry() const
{
    size_t run = 0;
    switch (head(run)) {
    case Source::Run: return runs_[run].buffer[runs_[run].at];
    case Source::Table: return table_.begin()->second;
    case Source::None: break;
    }
    // With nothing held the entry is all zeros, so headSeqNum() gives 0; empty() tells this from a
    // real SeqNum 0.
    return {};
}

uint32_t HeldRecords::headSeqNum() const
{
    return headEntry().seq;
}

void HeldRecords::forgetData(const Entry& e)
{
    uint64_t offset = e.offset;
    if (offset & PLACED) {
        const uint64_t at = offset & ~WHERE;
        placed_.erase(at);
        auto moved = movedOut_.find(at);
        // Still in the output: dropping the place is enough, and the bytes there are left
        // untouched.
        if (moved == movedOut_.end()) return;
        offset = moved->second;
        movedOut_.erase(moved);
    }
    // Data in the file are not freed one by one; the file shrinks once no record is left.
    if (offset & IN_MEMORY) memory_.erase(offset);
}

void HeldRecords::forgetHead()
{
    size_t run = 0;
    Source source = head(run);
    if (source == Source::None) return;
    Entry e{};
    if (source == Source::Table) {
        e = table_.begin()->second;
        table_.erase(table_.begin());
    } else {
        Run& r = runs_[run];
        e = r.buffer[r.at++];
        // fail() clears runs_, which ends the life of r, so nothing may follow it but the return.
        if (r.empty() && !refill(r)) {
            fail();
            return;
        }
        if (r.empty()) runs_.erase(runs_.begin() + long(run));
    }
    forgetData(e);
    // Nothing more to give back: the file starts again.
    if (--count_ == 0 && fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0) end_ = 0;
}

bool HeldRecords::fail()
{
    // Taken first, because the calls below may change errno.
    const int err = errno;
    DmpcnvSetLastError(kReadFile);
    WriteDmpcnvLog("!!! Error !!! Failed to read the file.(file=%s,%s)", (folder_ + "(held records)").c_str(),
                   DmpcnvErrorFields(err).c_str());
    // Everything is dropped, so the object reads as empty, and failed_ stays set to tell this from
    // a normal end.
    failed_ = true;
    table_.clear();
    runs_.clear();
    memory_.clear();
    placed_.clear();
    movedOut_.clear();
    count_ = 0;
    return false;
}

bool HeldRecords::writeKept(uint64_t offset, size_t length)
{
    // This may append moved records to the temporary file, but the offset of the data to be
    // written stays valid.
    if (!beforeWrite(length)) return false;
    if (offset & IN_MEMORY) {
        const std::vector<uint8_t>& data = memory_.at(offset);
        return out_->Write(data.data(), data.size());
    }
    return out_->CopyFrom(fd_, offset, length);
}

bool HeldRecords::writeHead()
{
    if (empty()) return true;
    const Entry e = headEntry();
    bool ok = true;
    if (e.length > 0 && !out_) {
        ok = false;
    } else if (e.length > 0 && (e.offset & PLACED)) {
        const uint64_t at = e.offset & ~WHERE;
        auto placed = placed_.find(at);
        // The output has grown exactly up to the foreseen place, so its position only has to step
        // over the bytes.
        if (placed != placed_.end() && out_->position() == at) {
            ok = out_->Skip(e.length); // already where it belongs
        } else {
            // Not where it was foreseen: out with every placed record, and no more places.
            if (placed != placed_.end()) {
                placing_ = false;
                ok = moveOut();
            }
            // Either moveOut() has just filled this redirect or an earlier move did.
            if (ok) ok = writeKept(movedOut_.at(at), e.length);
        }
    } else if (e.length > 0) {
        ok = writeKept(e.offset, e.length);
    }
    // The head goes even after a failed write, so a caller's loop still advances. Forgetting it
    // may refill a run and fail, hence the second look at failed_.
    if (!failed_) forgetHead();
    return ok && !failed_;
}

void HeldRecords::dropHead()
{
    forgetHead();
}

} // namespace dmpcnv
