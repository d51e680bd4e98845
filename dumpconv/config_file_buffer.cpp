/*
 * Builds a file image of fixed size as a list of segments, each a view of the caller's bytes, a
 * stored 32-bit value or a run of one fill byte. Writes pass through place, which cuts the list so
 * that the latest write wins. The segments stay sorted and cover the whole size without gaps,
 * which lets pieces hand them out in file order and data join them into one block. Viewed bytes
 * are not copied, so they must outlive the buffer's use.
 */
#include "dumpconv/config_file_buffer.h"

#include "dumpconv/util.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace dmpcnv {
namespace {

constexpr size_t FILL_BLOCK = 256u << 10;

// A block of one byte value, made once and kept: fill is written from it.
const uint8_t* fillBlock(uint8_t value)
{
    static std::mutex mutex;
    static std::unique_ptr<uint8_t[]> blocks[256];
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<uint8_t[]>& block = blocks[value];
    if (!block) {
        block.reset(new uint8_t[FILL_BLOCK]);
        std::memset(block.get(), value, FILL_BLOCK);
    }
    return block.get();
}

} // namespace

ConfigFileBuffer::ConfigFileBuffer(size_t size, uint8_t fill) : size_(size)
{
    if (size) segments_.push_back({0, size, Kind::Fill, fill, nullptr, 0});
}

// With 100 bytes of fill, a write of 10 at 40 leaves 0-40, 40-50 and 50-100.
void ConfigFileBuffer::place(Segment s)
{
    if (s.dst >= size_ || s.length == 0) return;
    s.length = std::min(s.length, size_ - s.dst);
    // An empty flat_ tells data() to join the pieces again.
    flat_.clear();
    const size_t end = s.dst + s.length;
    // The segments overlapping [dst, end): keep their parts outside it.
    auto first = std::upper_bound(segments_.begin(), segments_.end(), s.dst,
                                  [](size_t at, const Segment& g) { return at < g.dst; }) -
                 1;
    auto last = first;
    while (last != segments_.end() && last->dst < end) ++last;
    // Both may be copies of the same segment, when the write falls inside one.
    Segment head = *first, tail = *(last - 1);
    std::vector<Segment> kept;
    if (head.dst < s.dst) {
        head.length = s.dst - head.dst;
        kept.push_back(head);
    }
    kept.push_back(s);
    const size_t tailEnd = tail.dst + tail.length;
    if (tailEnd > end) {
        const size_t cut = end - tail.dst;
        // A shortened tail must also skip the covered bytes in its source; fill has none.
        if (tail.kind == Kind::View) tail.src += cut;
        if (tail.kind == Kind::Own) tail.own += cut;
        tail.dst = end;
        tail.length = tailEnd - end;
        kept.push_back(tail);
    }
    const auto at = segments_.erase(first, last);
    segments_.insert(at, kept.begin(), kept.end());
}

void ConfigFileBuffer::put(size_t dst, ByteView src, size_t srcOffset, size_t length)
{
    if (dst >= size_) return;
    const ByteView part = src.sub(srcOffset, std::min(length, size_ - dst));
    if (!part.empty()) place({dst, part.size(), Kind::View, 0, part.data(), 0});
}

void ConfigFileBuffer::putU32(size_t dst, uint32_t value)
{
    // Unlike put, which clips at the end, a value that does not fit whole is dropped.
    if (dst > size_ || size_ - dst < 4) return;
    const size_t own = own_.size();
    own_.resize(own + 4);
    PutU32(own_.data() + own, value);
    // The segment keeps an offset because growing own_ can move its storage.
    place({dst, 4, Kind::Own, 0, nullptr, own});
}

void ConfigFileBuffer::fill(size_t dst, size_t length, uint8_t value)
{
    place({dst, length, Kind::Fill, value, nullptr, 0});
}

std::vector<FilePiece> ConfigFileBuffer::pieces() const
{
    std::vector<FilePiece> out;
    for (const Segment& s : segments_) {
        switch (s.kind) {
        case Kind::View: out.push_back({s.src, s.length}); break;
        case Kind::Own: out.push_back({own_.data() + s.own, s.length}); break;
        case Kind::Fill:
            // Long fills repeat the shared block: 600 KiB gives pieces of 256, 256 and 88 KiB.
            for (size_t done = 0; done < s.length; done += FILL_BLOCK)
                out.push_back({fillBlock(s.fill), std::min(FILL_BLOCK, s.length - done)});
            break;
        }
    }
    return out;
}

const uint8_t* ConfigFileBuffer::data() const
{
    if (flat_.size() != size_) {
        flat_.resize(size_);
        size_t at = 0;
        for (const FilePiece& p : pieces()) {
            std::memcpy(flat_.data() + at, p.data, p.length);
            at += p.length;
        }
    }
    return flat_.data();
}

} // namespace dmpcnv
