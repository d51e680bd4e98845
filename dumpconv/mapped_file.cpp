#include "dumpconv/mapped_file.h"

#include <algorithm>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace dmpcnv {
namespace {

struct Range {
    const uint8_t* data;
    size_t size;
};

// The mappings alive, few at a time.
std::mutex g_mutex;
std::vector<Range> g_mapped;

} // namespace

std::unique_ptr<MappedFile> MappedFile::map(int fd, size_t size)
{
    if (size == 0) return nullptr;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto* data = static_cast<const uint8_t*>(p);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_mapped.push_back({data, size});
    }
    return std::unique_ptr<MappedFile>(new MappedFile(data, size));
}

MappedFile::~MappedFile()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_mapped.erase(
            std::remove_if(g_mapped.begin(), g_mapped.end(), [&](const Range& r) { return r.data == data_; }),
            g_mapped.end());
    }
    ::munmap(const_cast<uint8_t*>(data_), size_);
}

void ReleaseMappedPages(const uint8_t* data, size_t size)
{
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    if (!data || size == 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const Range& r : g_mapped) {
        const uintptr_t from = std::max(uintptr_t(data), uintptr_t(r.data));
        const uintptr_t to = std::min(uintptr_t(data) + size, uintptr_t(r.data) + r.size);
        if (from >= to) continue;
        // Pages of a file mapping drop whole: bytes of other ranges on them are read again when touched.
        const uintptr_t first = from & ~(page - 1);
        const uintptr_t last = (to + page - 1) & ~(page - 1);
        if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

} // namespace dmpcnv
