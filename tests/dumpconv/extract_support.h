// Helpers of the configuration-step tests: a run over images held in memory,
// image sets with every tag, and the expected file lists written out by hand.
#pragma once

#include "dumpconv/extract_config.h"
#include "dumpconv/extract_io.h"
#include "dumpconv/log.h"
#include "tests/fixtures/dumpgen/smimage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dctest {

using dumpgen::Bytes;
using dumpgen::fillWord;
using dumpgen::SmImage;
using Images = std::map<std::string, Bytes>;
using FileSizes = std::map<std::string, size_t>;

// The configuration step of a model type over images in memory.
inline std::unique_ptr<dmpcnv::MemoryConfigSink> extractInMemory(uint32_t type, Images images, bool keep = true)
{
    dmpcnv::DmpcnvOptions options;
    options.switches = dmpcnv::kSwSharedMemory;
    options.makeConfig = true;
    auto sink = std::make_unique<dmpcnv::MemoryConfigSink>(keep);
    dmpcnv::MemoryImageSource source;
    source.images = std::move(images);
    auto extractor = dmpcnv::CreateExtractConfig(options, type);
    if (!extractor) return sink;
    extractor->setIo(sink.get(), &source);
    EXPECT_TRUE(extractor->MakeConfigFiles());
    return sink;
}

inline uint32_t le32(const Bytes& b, size_t at)
{
    if (at + 4 > b.size()) return 0xDEADBEEF;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline uint16_t le16(const Bytes& b, size_t at)
{
    if (at + 2 > b.size()) return 0xDEAD;
    return uint16_t(b[at] | b[at + 1] << 8);
}

// The file's words over [at, at + length) are those of copy at data offsets from `source`.
inline ::testing::AssertionResult wordsFrom(const Bytes& file, size_t at, size_t length, uint32_t copy, size_t source)
{
    for (size_t o = 0; o + 4 <= length; o += 4) {
        if (le32(file, at + o) != fillWord(copy, source + o)) {
            char text[160];
            std::snprintf(text, sizeof text, "file offset 0x%zX holds 0x%08X, not copy %u offset 0x%zX", at + o,
                          le32(file, at + o), copy, source + o);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult bytesAre(const Bytes& file, size_t at, size_t length, uint8_t value)
{
    for (size_t o = at; o < at + length; ++o) {
        if (o >= file.size() || file[o] != value) {
            char text[120];
            std::snprintf(text, sizeof text, "byte 0x%zX is 0x%02X, not 0x%02X", o, o < file.size() ? file[o] : 0,
                          value);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// A run of files: format with one index, indexes first .. first + count - 1.
struct FileGroup {
    const char* format;
    size_t count;
    size_t size;
    size_t first = 0;
};

inline FileSizes expandGroups(std::initializer_list<FileGroup> groups)
{
    FileSizes files;
    for (const FileGroup& g : groups) {
        for (size_t i = 0; i < g.count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, g.format, unsigned(g.first + i));
            files[name] = g.size;
        }
    }
    return files;
}

} // namespace dctest
