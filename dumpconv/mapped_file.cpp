#include "dumpconv/mapped_file.h"

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace dmpcnv {
namespace {

struct Mapping {
    uintptr_t from, to; // the bytes mapped
    int fd;             // their file
};

struct Interval {
    uintptr_t from, to;
};

// The mappings alive, few at a time, and the reads noted and not yet released.
std::mutex g_mutex;
std::vector<Mapping> g_mapped;
std::vector<Interval> g_noted;
size_t g_notedBytes = 0;
constexpr size_t NOTED_BYTES = 8u << 20;
constexpr size_t NOTED_INTERVALS = 4;

const Mapping* mappingOf(uintptr_t at)
{
    for (const Mapping& m : g_mapped)
        if (at >= m.from && at < m.to) return &m;
    return nullptr;
}

void releaseLocked(uintptr_t from, uintptr_t to)
{
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    // A fault maps the cached pages around the one touched too, a whole
    // folio of the page cache (up to 2 MiB): those go with the range.
    constexpr uintptr_t AROUND = 2u << 20;
    for (const Mapping& m : g_mapped) {
        const uintptr_t a = std::max(from & ~(AROUND - 1), m.from);
        const uintptr_t b = std::min((to + AROUND - 1) & ~(AROUND - 1), (m.to + page - 1) & ~(page - 1));
        // Pages of a file mapping drop whole: bytes of other ranges on them are read again when touched.
        if (a < b) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
    }
}

void releaseNotedLocked()
{
    for (const Interval& i : g_noted) releaseLocked(i.from, i.to);
    g_noted.clear();
    g_notedBytes = 0;
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::map(int fd, size_t size)
{
    if (size == 0) return nullptr;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto* data = static_cast<const uint8_t*>(p);
    // Without a descriptor of its own the mapping still serves; its bytes are then read through the pages.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_mapped.push_back({uintptr_t(data), uintptr_t(data) + size, own});
    }
    return std::unique_ptr<MappedFile>(new MappedFile(data, size, own));
}

MappedFile::~MappedFile()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const uintptr_t from = uintptr_t(data_), to = from + size_;
        g_noted.erase(std::remove_if(g_noted.begin(), g_noted.end(),
                                     [&](const Interval& i) { return i.from >= from && i.from < to; }),
                      g_noted.end());
        g_mapped.erase(
            std::remove_if(g_mapped.begin(), g_mapped.end(), [&](const Mapping& m) { return m.from == from; }),
            g_mapped.end());
    }
    ::munmap(const_cast<uint8_t*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
}

bool MappedFileRange(const uint8_t* data, size_t size, int& fd, uint64_t& offset)
{
    if (!data || size == 0) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    const uintptr_t from = uintptr_t(data);
    const Mapping* m = mappingOf(from);
    if (!m || m->fd < 0 || size > m->to - from) return false;
    fd = m->fd;
    offset = from - m->from;
    return true;
}

void ReleaseMappedPages(const uint8_t* data, size_t size)
{
    if (!data || size == 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    releaseLocked(uintptr_t(data), uintptr_t(data) + size);
}

void NoteMappedRead(const uint8_t* data, size_t size)
{
    if (!data || size == 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    const uintptr_t from = uintptr_t(data), to = from + size;
    if (!mappingOf(from)) return;
    // Joined with an interval it touches or nearly does (within a folio).
    constexpr uintptr_t NEAR = 2u << 20;
    auto near = std::find_if(g_noted.begin(), g_noted.end(),
                             [&](const Interval& i) { return from <= i.to + NEAR && i.from <= to + NEAR; });
    if (near != g_noted.end()) {
        near->from = std::min(near->from, from);
        near->to = std::max(near->to, to);
    } else {
        if (g_noted.size() == NOTED_INTERVALS) releaseNotedLocked();
        g_noted.push_back({from, to});
    }
    g_notedBytes += size;
    if (g_notedBytes >= NOTED_BYTES) releaseNotedLocked();
}

} // namespace dmpcnv
