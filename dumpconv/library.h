// The two outside libraries the converter binds at run time by file name:
// "zlib1.dll" (the system zlib) and "tar32.dll" (our archiver, tar32.so).
#pragma once

#include <zlib.h>

#include <string>

namespace dmpcnv {

// Opens libraries by the converter's file names. Tests put in a loader that
// lacks a library or an entry point.
class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    virtual void* open(const std::string& fileName) = 0;
    virtual void* symbol(void* module, const char* name) = 0;
    virtual void close(void* module) = 0;
};

// "zlib1.dll" is libz.so.1 of the system; "tar32.dll" is tar32.so in folder
// (by default the folder this library was loaded from, the program folder).
class SystemLibraryLoader : public LibraryLoader {
public:
    explicit SystemLibraryLoader(std::string folder = moduleFolder());
    void* open(const std::string& fileName) override;
    void* symbol(void* module, const char* name) override;
    void close(void* module) override;

    // The folder of the module holding the converter, with a trailing "/".
    static std::string moduleFolder();

private:
    std::string folder_;
};

using ZlibVersionFn = const char* (*)();
using InflateInit2Fn = int (*)(z_stream*, int, const char*, int);
using InflateFn = int (*)(z_stream*, int);
using InflateEndFn = int (*)(z_stream*);

struct ZlibLibrary {
    LibraryLoader* loader = nullptr;
    void* module = nullptr; // none: zlib is not available
    ZlibVersionFn zlibVersion = nullptr;
    InflateInit2Fn inflateInit2_ = nullptr;
    InflateFn inflate = nullptr;
    InflateEndFn inflateEnd = nullptr;

    // Loads and looks up the four entry points in order; a missing one sets
    // 3 to 6 and leaves the binding empty. Never fails the run.
    void Bind(LibraryLoader& with);
    void Unbind();
    ~ZlibLibrary() { Unbind(); }
};

// Tar(window, command line, output text, its size) -> 0 on success.
using TarFn = int (*)(void*, const char*, char*, unsigned int);

struct Tar32Library {
    LibraryLoader* loader = nullptr;
    void* module = nullptr;
    TarFn Tar = nullptr;
    std::string version = "---";

    // Loads and looks up Tar; a missing Tar sets 9 and unloads.
    void Bind(LibraryLoader& with);
    void Unbind();
    // The archiver's file version "a.b.c.d", or "---" when it has none.
    void ProbeVersion();
    bool bound() const { return Tar != nullptr; }
    ~Tar32Library() { Unbind(); }
};

} // namespace dmpcnv
