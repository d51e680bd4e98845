// The tag lookups over the images. FindTableTag (extract_config.h) walks the
// word grid; here that walk is done many words at a time, and for an image
// that stays put through the step, an index of where the first words of the
// scanned and searched tags stand answers it without reading the image again.
#pragma once

#include "dumpconv/bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmpcnv {

// The first words the index keeps (the scan prefixes' and those of the tags
// searched from an image's start), as text.
extern const char* const INDEXED_WORDS[];
extern const size_t INDEXED_WORD_COUNT;

class TagIndex {
public:
    // The grid positions of every indexed word in image, in one pass; false,
    // and nothing kept, when there are more than `limit`.
    bool build(ByteView image, size_t limit);
    size_t entries() const;
    // FindTableTag's answer for view (inside the indexed image) when the
    // index can give it; false in known when it cannot.
    bool find(ByteView view, size_t start, size_t end, const char* tag, size_t& offset, bool& known) const;

private:
    const uint8_t* base_ = nullptr;
    size_t size_ = 0;
    std::vector<std::vector<uint64_t>> positions_;
};

// The indexes FindTableTag consults on this thread while the scope lives;
// their images must stay put meanwhile.
class TagIndexScope {
public:
    TagIndexScope();
    ~TagIndexScope();
    TagIndexScope(const TagIndexScope&) = delete;
    TagIndexScope& operator=(const TagIndexScope&) = delete;

    // Indexes image, if the scope's room allows.
    void add(ByteView image);
    // Forgets the index of the image starting at data.
    void remove(const uint8_t* data);
    static const TagIndexScope* current();
    bool find(ByteView view, size_t start, size_t end, const char* tag, size_t& offset, bool& known) const;

private:
    std::vector<TagIndex> indexes_;
    std::vector<const uint8_t*> starts_;
    TagIndexScope* previous_;
};

// The first grid position from at below end whose word masked by mask is one
// of keys, searched window by window, the pages passed released.
size_t NextGridWord(ByteView image, size_t at, size_t end, const uint32_t* keys, size_t count, uint32_t mask,
                    size_t& which);

// Whether the chunks of tag after the first follow the word at q as the walk
// compares them; when not, next is the word after the one that failed.
bool RestOfTag(ByteView image, size_t q, size_t end, const char* tag, size_t length, size_t& next);

// The first chunk of a tag (4 bytes, or all of a shorter one) as a word and mask.
void FirstChunk(const char* tag, size_t length, uint32_t& key, uint32_t& mask);

} // namespace dmpcnv
