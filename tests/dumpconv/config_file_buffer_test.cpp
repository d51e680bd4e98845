// A file assembled from pieces holds what the same puts give on a flat
// buffer, and the pieces run over the file in order.
#include "dumpconv/config_file_buffer.h"
#include "dumpconv/util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace dctest {
namespace {

using dmpcnv::ByteView;
using Bytes = std::vector<uint8_t>;

// The flat buffer: a put copies the part of the range inside the source and the file.
struct Flat {
    Bytes bytes;
    void put(size_t dst, ByteView src, size_t from, size_t length)
    {
        if (dst >= bytes.size()) return;
        length = std::min(length, bytes.size() - dst);
        const ByteView part = src.sub(from, length);
        if (!part.empty()) std::memcpy(bytes.data() + dst, part.data(), part.size());
    }
    void putU32(size_t dst, uint32_t v)
    {
        if (dst <= bytes.size() && bytes.size() - dst >= 4) dmpcnv::PutU32(bytes.data() + dst, v);
    }
    void fill(size_t dst, size_t length, uint8_t v)
    {
        if (dst < bytes.size()) std::memset(bytes.data() + dst, v, std::min(length, bytes.size() - dst));
    }
};

Bytes joined(const dmpcnv::ConfigFileBuffer& file)
{
    Bytes out;
    for (const dmpcnv::FilePiece& p : file.pieces()) out.insert(out.end(), p.data, p.data + p.length);
    return out;
}

TEST(ConfigFileBuffer, PiecesHoldWhatAFlatBufferHolds)
{
    std::mt19937 rng(3);
    Bytes source(5000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 1);
    const ByteView src(source.data(), source.size());
    // Past the size of one run of fill (256 KiB) too.
    for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(300), size_t(4096), size_t(600u << 10)}) {
        SCOPED_TRACE(size);
        for (int run = 0; run < 40; ++run) {
            const uint8_t fill = run % 2 ? 0xFF : 0;
            dmpcnv::ConfigFileBuffer file(size, fill);
            Flat flat{Bytes(size, fill)};
            const int ops = 1 + int(rng() % 12);
            for (int k = 0; k < ops; ++k) {
                const size_t dst = rng() % (size + 16), length = rng() % (size / 2 + 40);
                const size_t from = rng() % (source.size() + 100);
                const uint32_t value = uint32_t(rng());
                switch (rng() % 3) {
                case 0:
                    file.put(dst, src, from, length);
                    flat.put(dst, src, from, length);
                    break;
                case 1:
                    file.putU32(dst, value);
                    flat.putU32(dst, value);
                    break;
                default: file.fill(dst, length, uint8_t(k)); flat.fill(dst, length, uint8_t(k));
                }
            }
            ASSERT_EQ(file.size(), size);
            ASSERT_EQ(joined(file), flat.bytes) << "run " << run;
            ASSERT_EQ(size ? Bytes(file.data(), file.data() + size) : Bytes(), flat.bytes) << "run " << run;
        }
    }
}

} // namespace
} // namespace dctest
