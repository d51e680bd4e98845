// The one accessor through which the converter reads dump bytes: every load
// knows the end of its buffer, and a load outside it yields zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dmpcnv {

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // True when [offset, offset + length) lies inside the buffer.
    bool contains(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }

    uint32_t u32(size_t offset) const
    {
        uint8_t b[4] = {};
        copy(offset, b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint16_t u16(size_t offset) const
    {
        uint8_t b[2] = {};
        copy(offset, b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }

    // The part of [offset, offset + length) that lies inside the buffer.
    ByteView sub(size_t offset, size_t length) const
    {
        if (offset >= size_) return {};
        size_t n = length < size_ - offset ? length : size_ - offset;
        return {data_ + offset, n};
    }

    // Copies length bytes from offset into out; bytes past the end are zero.
    // Returns how many came from the buffer.
    size_t copy(size_t offset, uint8_t* out, size_t length) const
    {
        ByteView part = sub(offset, length);
        if (part.size_) std::memcpy(out, part.data_, part.size_);
        if (part.size_ < length) std::memset(out + part.size_, 0, length - part.size_);
        return part.size_;
    }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace dmpcnv
