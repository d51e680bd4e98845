/*
 * Moves whole configuration files out and whole shared-memory images in, each side through an
 * interface with a disk and a memory implementation. On the way out, a single buffer and a list of
 * pieces end in one routine per sink: the disk sink wraps a buffer as one piece, the base class
 * joins pieces into one buffer. On the way in, images are listed and then read by name; the result
 * is a view, whose bytes belong either to the source or to the image's own vector.
 */
#include "dumpconv/extract_io.h"

#include "dumpconv/error.h"
#include "dumpconv/input_file.h"
#include "dumpconv/log.h"
#include "dumpconv/mapped_file.h"
#include "dumpconv/output_file.h"
#include "dumpconv/util.h"

#include <fnmatch.h>
#include <new>

namespace dmpcnv {

bool ConfigSink::writePieces(const std::string& folder, const std::string& name, const FilePiece* pieces, size_t count)
{
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < count; ++i) joined.insert(joined.end(), pieces[i].data, pieces[i].data + pieces[i].length);
    return write(folder, name, joined.data(), joined.size());
}

bool FileConfigSink::write(const std::string& folder, const std::string& name, const uint8_t* data, size_t length)
{
    const FilePiece piece{data, length};
    return writePieces(folder, name, &piece, 1);
}

bool FileConfigSink::writePieces(const std::string& folder, const std::string& name, const FilePiece* pieces,
                                 size_t count)
{
    DumpOutputFile file;
    if (!file.Create(folder, name)) return false;
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) length += pieces[i].length;
    bool ok = length == 0 || file.WritePieces(pieces, count, length);
    // Close stands first so that it runs even after a failed write; either failure makes the
    // result false.
    return file.Close() && ok;
}

bool MemoryConfigSink::write(const std::string&, const std::string& name, const uint8_t* data, size_t length)
{
    // The folder is not part of the key, so a second write of a name replaces its size and bytes,
    // while order gains the name again.
    sizes[name] = length;
    order.push_back(name);
    std::vector<uint8_t>& kept = files[name];
    if (keepContents_ && length)
        kept.assign(data, data + length);
    else
        kept.clear();
    return true;
}

std::vector<std::string> DumpFolderSource::listImages()
{
    return DmpcnvListFiles(folder_, "dkcsm*");
}

DumpFolderSource::DumpFolderSource(std::string folder) : folder_(std::move(folder)) {}

DumpFolderSource::~DumpFolderSource() = default;

bool DumpFolderSource::read(const std::string& name, SharedMemoryImage& image)
{
    const std::string path = DmpcnvJoinPath(folder_, name);
    image.owned.clear();
    auto known = mapped_.find(name);
    if (known != mapped_.end()) {
        // The bytes of the first read; its open and close stand in the log again.
        WriteDmpcnvLog("Open %s", path.c_str());
        WriteDmpcnvLog("Close %s", path.c_str());
        image.view = known->second->view();
        return true;
    }
    uint64_t size = 0;
    if (!DmpcnvGetFileSize(path, size)) return false;
    // An empty file, or one larger than size_t can hold, goes to the whole-file read at the end
    // instead.
    if (size > 0 && size <= SIZE_MAX) {
        DumpInputFile file;
        if (!file.Open(path)) return false;
        // The open file must still hold the size found before: touching mapped pages past the end
        // of a file raises a bus error.
        std::unique_ptr<MappedFile> mapping =
            file.size() != UINT64_MAX && file.size() >= size ? MappedFile::map(file.fd(), size_t(size)) : nullptr;
        if (mapping) {
            file.Close();
            image.view = mapping->view();
            // Moving the pointer leaves the MappedFile where it is, so the view taken just before
            // stays good.
            mapped_[name] = std::move(mapping);
            return true;
        }
        // No room to map it: read whole from the open file.
        std::vector<uint8_t> bytes;
        try {
            bytes.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            DmpcnvReportNoMemory();
            return false;
        }
        if (!DmpcnvReadOpenFile(file, bytes)) return false;
        image.owned = std::move(bytes);
        image.view = ByteView(image.owned.data(), image.owned.size());
        return true;
    }
    auto bytes = DmpcnvReadWholeFile(path);
    if (!bytes) return false;
    image.owned = std::move(*bytes);
    image.view = ByteView(image.owned.data(), image.owned.size());
    return true;
}

std::vector<std::string> MemoryImageSource::listImages()
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : images)
        if (::fnmatch("dkcsm*", name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) names.push_back(name);
    return names; // the map keeps byte-value order
}

bool MemoryImageSource::read(const std::string& name, SharedMemoryImage& image)
{
    auto it = images.find(name);
    if (it == images.end()) {
        DmpcnvSetLastError(kFileSize);
        WriteDmpcnvLog("!!! Error !!! Failed in the acquisition of the file size.(file=%s)", name.c_str());
        return false;
    }
    // The view points into the map's vector: adding other images does not disturb it, changing or
    // erasing this one does.
    image.owned.clear();
    image.view = ByteView(it->second.data(), it->second.size());
    return true;
}

} // namespace dmpcnv
