/*
 * Binds zlib and the archiver at run time, so the program starts even where one of them is absent.
 * Each Bind drops the previous binding, opens the module through the given LibraryLoader and
 * stores the entry points only after every lookup has succeeded, so a null module means nothing is
 * bound. The loader must outlive the binding, because Unbind, which the destructors also run,
 * closes the module through it.
 */
#include "dumpconv/library.h"

#include "dumpconv/error.h"

#include <cstring>
#include <dlfcn.h>

namespace dmpcnv {

SystemLibraryLoader::SystemLibraryLoader(std::string folder) : folder_(std::move(folder))
{
    // open() appends the file name directly, so "/opt/conv" is kept as "/opt/conv/".
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

void* SystemLibraryLoader::open(const std::string& fileName)
{
    if (fileName == "zlib1.dll") return ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    std::string name = fileName;
    // "tar32.dll" becomes "tar32.so"; the length test keeps the subtraction from wrapping on short
    // names.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) name.replace(name.size() - 4, 4, ".so");
    // Only from the program folder, never from the search path.
    return ::dlopen((folder_ + name).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* SystemLibraryLoader::symbol(void* module, const char* name)
{
    return ::dlsym(module, name);
}

void SystemLibraryLoader::close(void* module)
{
    ::dlclose(module);
}

std::string SystemLibraryLoader::moduleFolder()
{
    Dl_info info{};
    // The function's own address serves as a point inside this module, from which dladdr finds the
    // module's path.
    if (::dladdr(reinterpret_cast<void*>(&SystemLibraryLoader::moduleFolder), &info) == 0 || !info.dli_fname)
        return "./";
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void ZlibLibrary::Bind(LibraryLoader& with)
{
    Unbind();
    void* m = with.open("zlib1.dll");
    if (!m) return; // not available: only a zlib record met later fails
    struct Entry {
        const char* name;
        int missingCode;
    };
    const Entry entries[] = {{"zlibVersion", kZlibVersionMissing},
                             {"inflateInit2_", kZlibInflateInitMissing},
                             {"inflate", kZlibInflateMissing},
                             {"inflateEnd", kZlibInflateEndMissing}};
    // Gathered here first, so a lookup that fails halfway leaves the members null as Unbind set
    // them.
    void* found[4] = {};
    for (int i = 0; i < 4; ++i) {
        found[i] = with.symbol(m, entries[i].name);
        if (!found[i]) {
            DmpcnvSetLastError(entries[i].missingCode);
            with.close(m);
            return;
        }
    }
    loader = &with;
    module = m;
    zlibVersion = reinterpret_cast<ZlibVersionFn>(found[0]);
    inflateInit2_ = reinterpret_cast<InflateInit2Fn>(found[1]);
    inflate = reinterpret_cast<InflateFn>(found[2]);
    inflateEnd = reinterpret_cast<InflateEndFn>(found[3]);
}

void ZlibLibrary::Unbind()
{
    // A second call finds a null module and closes nothing, so Bind and the destructor may call
    // this at any time.
    if (module && loader) loader->close(module);
    module = nullptr;
    loader = nullptr;
    zlibVersion = nullptr;
    inflateInit2_ = nullptr;
    inflate = nullptr;
    inflateEnd = nullptr;
}

void Tar32Library::Bind(LibraryLoader& with)
{
    Unbind();
    void* m = with.open("tar32.dll");
    if (!m) return;
    void* tar = with.symbol(m, "Tar");
    if (!tar) {
        DmpcnvSetLastError(kTar32TarMissing);
        with.close(m);
        return;
    }
    loader = &with;
    module = m;
    Tar = reinterpret_cast<TarFn>(tar);
}

void Tar32Library::Unbind()
{
    if (module && loader) loader->close(module);
    module = nullptr;
    loader = nullptr;
    Tar = nullptr;
    version = "---";
}

void Tar32Library::ProbeVersion()
{
    // Our archiver carries its file version as an exported text.
    version = "---";
    if (!module || !loader) return;
    const auto* text = static_cast<const char*>(loader->symbol(module, "tar32FileVersion"));
    // Copied, since the text belongs to the module and goes with it; at most 31 characters are
    // taken.
    if (text && *text) version.assign(text, strnlen(text, 31));
}

} // namespace dmpcnv
