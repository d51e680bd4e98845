// A configuration file being assembled: a fixed size and fill, over which
// puts lay ranges of the source images. The file is kept as its pieces (views
// of the sources, a few bytes of its own, runs of fill), so that it can be
// written straight from the images without a copy of the whole.
#pragma once

#include "dumpconv/bytes.h"
#include "dumpconv/extract_io.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmpcnv {

class ConfigFileBuffer {
public:
    explicit ConfigFileBuffer(size_t size, uint8_t fill = 0);
    ConfigFileBuffer(const ConfigFileBuffer&) = delete;
    ConfigFileBuffer& operator=(const ConfigFileBuffer&) = delete;

    // Copies only the part of the source range that lies inside the source
    // and the buffer. The source must outlive the buffer.
    void put(size_t dst, ByteView src, size_t srcOffset, size_t length);
    void putU32(size_t dst, uint32_t value);
    void fill(size_t dst, size_t length, uint8_t value);

    size_t size() const { return size_; }
    // The file's bytes in order, fill as runs of a shared block.
    std::vector<FilePiece> pieces() const;
    // The whole file in one buffer, assembled when first asked for.
    const uint8_t* data() const;

private:
    enum class Kind : uint8_t { Fill, View, Own };
    struct Segment {
        size_t dst;
        size_t length;
        Kind kind;
        uint8_t fill;
        const uint8_t* src; // View: the source bytes
        size_t own;         // Own: the offset in own_
    };
    void place(Segment segment);

    size_t size_;
    std::vector<Segment> segments_; // in order, covering [0, size_)
    std::vector<uint8_t> own_;
    mutable std::vector<uint8_t> flat_;
};

} // namespace dmpcnv
