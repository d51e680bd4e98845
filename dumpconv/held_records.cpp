#include "dumpconv/held_records.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/output_file.h"
#include "dumpconv/util.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace dmpcnv {
namespace {

// Offsets of copies kept in memory, apart from those in the file.
constexpr uint64_t kInMemory = uint64_t(1) << 63;

} // namespace

HeldRecords::HeldRecords(std::string folder, Limits limits)
    : folder_(std::move(folder)), limits_(limits), noFile_(folder_.empty()) {
    if (limits_.tableEntries == 0) limits_.tableEntries = 1;
    if (limits_.runs < 2) limits_.runs = 2;
    if (limits_.runBuffer == 0) limits_.runBuffer = 1;
}

HeldRecords::~HeldRecords() {
    if (fd_ >= 0) ::close(fd_);
}

bool HeldRecords::openFile() {
    if (fd_ >= 0) return true;
    if (noFile_) return false;
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // A file system without unnamed files: a named one, gone at once.
        std::string name = folder_ + "/.held-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) ::unlink(name.c_str());
    }
    noFile_ = fd_ < 0;
    return !noFile_;
}

bool HeldRecords::appendToFile(const void* data, size_t length, uint64_t& offset) {
    if (!openFile()) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pwrite(fd_, p + done, length - done, off_t(end_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    offset = end_;
    end_ += length;
    return true;
}

bool HeldRecords::readAt(void* out, size_t length, uint64_t offset) const {
    auto* p = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd_, p + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

uint64_t HeldRecords::keep(ByteView data) {
    uint64_t offset = 0;
    if (appendToFile(data.data(), data.size(), offset)) return offset;
    // No room in the file: memory serves while it lasts.
    offset = kInMemory | memory_.size();
    while (memory_.count(offset)) ++offset;
    memory_.emplace(offset, std::vector<uint8_t>(data.data(), data.data() + data.size()));
    return offset;
}

bool HeldRecords::hold(uint32_t seq, ByteView data) {
    try {
        Entry e{seq, uint32_t(data.size()), keep(data)};
        table_.emplace(seq, e);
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

bool HeldRecords::refill(Run& run) {
    run.buffer.clear();
    run.at = 0;
    size_t n = std::min(limits_.runBuffer, run.count - run.next);
    if (n == 0) return true;
    run.buffer.resize(n);
    if (!readAt(run.buffer.data(), n * sizeof(Entry), run.start + run.next * sizeof(Entry))) {
        run.buffer.clear();
        return false;
    }
    run.next += n;
    return true;
}

bool HeldRecords::spillTable() {
    std::vector<Entry> entries;
    entries.reserve(table_.size());
    for (const auto& [seq, e] : table_) entries.push_back(e);
    Run run;
    if (!appendToFile(entries.data(), entries.size() * sizeof(Entry), run.start)) return false;
    run.count = entries.size();
    if (!refill(run)) return false;
    runs_.push_back(std::move(run));
    table_.clear();
    return true;
}

bool HeldRecords::mergeRuns() {
    Run merged;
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
        Run* lowest = nullptr;
        for (Run& r : runs_)
            if (!r.empty() && (!lowest || r.buffer[r.at].seq < lowest->buffer[lowest->at].seq)) lowest = &r;
        if (!lowest) break;
        out.push_back(lowest->buffer[lowest->at++]);
        if ((lowest->empty() && !refill(*lowest)) || (out.size() == limits_.runBuffer && !flush()))
            return fail();
    }
    if ((!out.empty() && !flush()) || !refill(merged)) return fail();
    runs_.clear();
    runs_.push_back(std::move(merged));
    return true;
}

HeldRecords::Source HeldRecords::head(size_t& run) const {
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
    if (!table_.empty() && (source == Source::None || table_.begin()->first < lowest)) source = Source::Table;
    return source;
}

uint32_t HeldRecords::headSeqNum() const {
    size_t run = 0;
    switch (head(run)) {
    case Source::Run: return runs_[run].buffer[runs_[run].at].seq;
    case Source::Table: return table_.begin()->first;
    case Source::None: break;
    }
    return 0;
}

void HeldRecords::forgetHead() {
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
        if (r.empty() && !refill(r)) {
            fail();
            return;
        }
        if (r.empty()) runs_.erase(runs_.begin() + long(run));
    }
    if (e.offset & kInMemory) memory_.erase(e.offset);
    // Nothing more to give back: the file starts again.
    if (--count_ == 0 && fd_ >= 0 && ::ftruncate(fd_, 0) == 0) end_ = 0;
}

bool HeldRecords::fail() {
    const int err = errno;
    DmpcnvSetLastError(kReadFile);
    WriteDmpcnvLog("!!! Error !!! Failed to read the file.(file=%s,%s)", (folder_ + "/(held records)").c_str(),
                   DmpcnvErrorFields(err).c_str());
    failed_ = true;
    table_.clear();
    runs_.clear();
    memory_.clear();
    count_ = 0;
    return false;
}

bool HeldRecords::writeHead(DumpOutputFile& out) {
    size_t run = 0;
    Source source = head(run);
    if (source == Source::None) return true;
    const Entry e = source == Source::Table ? table_.begin()->second : runs_[run].buffer[runs_[run].at];
    bool ok = true;
    if (e.length > 0) {
        if (e.offset & kInMemory) {
            const std::vector<uint8_t>& data = memory_.at(e.offset);
            ok = out.Write(data.data(), data.size());
        } else {
            ok = out.CopyFrom(fd_, e.offset, e.length);
        }
    }
    forgetHead();
    return ok;
}

void HeldRecords::dropHead() { forgetHead(); }

} // namespace dmpcnv
