/*
 * Wraps a dlopen() handle that a single Library object owns and closes. loadFrom() checks the name
 * and folder, then uses stat() to tell a missing file from one that will not load, before open()
 * loads it. loadSystem() leaves the search to the loader. Failures come back as a status and a
 * text in the returned object.
 */
#include "platform/core/library.h"

#include "platform/core/paths.h"
#include "platform/core/program_folder.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <utility>

namespace platform {

Library Library::load(const std::string& fileName)
{
    return loadFrom(programFolder(), fileName);
}

Library Library::loadFrom(const std::string& folder, const std::string& fileName)
{
    Library lib;
    // Set up front so that the early returns and a failed open() do not report the default
    // NotFound.
    lib.status_ = Status::Failed;
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName == "." || fileName == "..") {
        lib.error_ = "not a plain library file name: " + fileName;
        return lib;
    }
    // A relative path would be read against the working folder, and a bare name
    // through the system search path: neither is the program folder.
    if (folder.empty() || folder.front() != '/') {
        lib.error_ = "not an absolute folder: " + folder;
        return lib;
    }
    lib.path_ = entryPath(folder, fileName);
    struct stat st {};
    if (::stat(lib.path_.c_str(), &st) != 0) {
        const int err = errno;
        // ENOTDIR means that part of the folder path is not a folder, so the file cannot exist
        // there; errors such as EACCES count as Failed.
        lib.status_ = err == ENOENT || err == ENOTDIR ? Status::NotFound : Status::Failed;
        lib.error_ = std::strerror(err);
        return lib;
    }
    lib.open();
    return lib;
}

// An older dlerror() text is cleared first, so the one read after a failure belongs to this
// dlopen().
void Library::open()
{
    ::dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the symbols out of the lookup for libraries loaded later.
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : "the library could not be loaded";
        return;
    }
    status_ = Status::Loaded;
}

Library Library::loadSystem(const std::string& fileName)
{
    Library lib;
    // A slash would make dlopen() open a path instead of searching.
    if (fileName.empty() || fileName.find('/') != std::string::npos) {
        lib.status_ = Status::Failed;
        lib.error_ = "not a plain library file name: " + fileName;
        return lib;
    }
    lib.path_ = fileName;
    lib.open();
    return lib;
}

// The handle is taken out of `other`, so its destructor does not close the library.
Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), status_(other.status_), error_(std::move(other.error_)),
      path_(std::move(other.path_))
{}

Library& Library::operator=(Library&& other) noexcept
{
    if (this != &other) {
        // The library held so far must be closed before its handle is overwritten.
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        status_ = other.status_;
        error_ = std::move(other.error_);
        path_ = std::move(other.path_);
    }
    return *this;
}

Library::~Library()
{
    unload();
}

void* Library::symbol(const char* name) const
{
    return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

void Library::unload()
{
    // Clearing the handle makes a repeated unload() harmless. Pointers obtained from symbol() must
    // not be used once the library is closed.
    if (handle_ != nullptr) ::dlclose(std::exchange(handle_, nullptr));
}

} // namespace platform
