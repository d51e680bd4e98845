// Where the configuration step reads its shared-memory images and writes its
// files: the dump and configuration folders in the product, memory in tests
// and the fuzzer.
#pragma once

#include "dumpconv/bytes.h"
#include "dumpconv/output_file.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dmpcnv {

class MappedFile;

class ConfigSink {
public:
    virtual ~ConfigSink() = default;
    // Creates or replaces folder/name with the bytes given; false if it failed.
    virtual bool write(const std::string& folder, const std::string& name, const uint8_t* data, size_t length) = 0;
    // The same with the bytes of the pieces one after another; by default
    // joined and handed to write.
    virtual bool writePieces(const std::string& folder, const std::string& name, const FilePiece* pieces, size_t count);
};

// Files through DumpOutputFile (codes 18 and 19 and their log lines), each
// written with one call.
class FileConfigSink final : public ConfigSink {
public:
    bool write(const std::string& folder, const std::string& name, const uint8_t* data, size_t length) override;
    bool writePieces(const std::string& folder, const std::string& name, const FilePiece* pieces,
                     size_t count) override;
};

// Files kept by name; with keepContents off only the sizes are kept.
class MemoryConfigSink final : public ConfigSink {
public:
    explicit MemoryConfigSink(bool keepContents = true) : keepContents_(keepContents) {}
    bool write(const std::string& folder, const std::string& name, const uint8_t* data, size_t length) override;

    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, size_t> sizes;
    std::vector<std::string> order; // names in the order written

private:
    bool keepContents_;
};

// One image whole: owned bytes or a view of bytes held elsewhere.
struct SharedMemoryImage {
    std::vector<uint8_t> owned;
    ByteView view;
};

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // The "dkcsm*" names, case-insensitive, sorted by byte value.
    virtual std::vector<std::string> listImages() = 0;
    // The image of that name whole; a failure sets the last error as a file read does.
    virtual bool read(const std::string& name, SharedMemoryImage& image) = 0;
};

// Each image mapped once, on its first read, and shared by the later reads,
// which log their open and close as the first did; views stay valid while
// the source lives. An image that cannot be mapped is read whole each time.
class DumpFolderSource final : public ImageSource {
public:
    explicit DumpFolderSource(std::string folder);
    ~DumpFolderSource() override;
    std::vector<std::string> listImages() override;
    bool read(const std::string& name, SharedMemoryImage& image) override;

private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<MappedFile>> mapped_;
};

class MemoryImageSource final : public ImageSource {
public:
    std::vector<std::string> listImages() override;
    bool read(const std::string& name, SharedMemoryImage& image) override;

    std::map<std::string, std::vector<uint8_t>> images;
};

} // namespace dmpcnv
