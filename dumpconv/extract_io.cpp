#include "dumpconv/extract_io.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/output_file.h"
#include "dumpconv/util.h"

#include <fnmatch.h>

namespace dmpcnv {

bool FileConfigSink::write(const std::string& folder, const std::string& name, const uint8_t* data, size_t length)
{
    DumpOutputFile file;
    if (!file.Create(folder, name)) return false;
    bool ok = length == 0 || file.Write(data, length);
    return file.Close() && ok;
}

bool MemoryConfigSink::write(const std::string&, const std::string& name, const uint8_t* data, size_t length)
{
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

bool DumpFolderSource::read(const std::string& name, SharedMemoryImage& image)
{
    auto bytes = DmpcnvReadWholeFile(DmpcnvJoinPath(folder_, name));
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
    image.owned.clear();
    image.view = ByteView(it->second.data(), it->second.size());
    return true;
}

} // namespace dmpcnv
