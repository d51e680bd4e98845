// Loads a shared library by file name from the program folder only (by absolute
// path, never through the search path) and tells "not found" from other failures.
#pragma once

#include <string>

namespace platform {

class Library {
public:
    enum class Status {
        Loaded,
        NotFound, // no such file in the folder
        Failed,   // the file is there but could not be loaded (see error())
    };

    // `fileName` is a plain name such as "NELK_VOKS.so"; a name with a
    // separator, or a folder that is not absolute, is refused.
    static Library load(const std::string& fileName);
    static Library loadFrom(const std::string& folder, const std::string& fileName);
    // A library of the system by its plain name ("libz.so.1"), through the
    // system's search path; a library that does not load is NotFound.
    static Library loadSystem(const std::string& fileName);

    Library() = default;
    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    Status status() const { return status_; }
    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; } // the loader's own text
    const std::string& path() const { return path_; }

    // An exported symbol, or null (also when not loaded).
    void* symbol(const char* name) const;
    template <typename Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }

    void unload();

private:
    // Opens path_: Loaded, or the status set before and the loader's text.
    void open();

    void* handle_ = nullptr;
    Status status_ = Status::NotFound;
    std::string error_;
    std::string path_;
};

} // namespace platform
