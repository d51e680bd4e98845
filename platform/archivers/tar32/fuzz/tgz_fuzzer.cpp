// Feeds arbitrary bytes to Tar as a .tgz, unpacked twice as its callers ask:
// every member, and the four members of a dump archive. Whatever the archive
// holds, nothing may land outside the output folder, no link may be made, and
// a failure always says why.
#include "platform/archivers/tar32/tar32.h"
#include "platform/core/file_io.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kDumpMembers = " dkc200\\config\\dkcprp.dat dkc200\\config\\reseqp.dat"
                                     " dkc200\\config\\lmcpt.dat dkc200\\others\\svpinfo.dat";

void fault(const std::string& what)
{
    std::fprintf(stderr, "tgz fuzzer: %s\n", what.c_str());
    std::abort();
}

// The working folder is the fuzzer's own, so that a relative name that escaped
// would land where the checks see it.
struct Bench {
    Bench()
    {
        if (!folder.made() || ::chdir(folder.path().c_str()) != 0) fault("no working folder");
    }
    platform::TempFolder folder{"nelk-fuzz-tgz-"};
    std::string archive = folder.file("in.tgz");
    std::string out = folder.file("out");
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Every entry under path: no link, no file with a second name, nothing but
// files and folders.
void checkTree(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir) fault("cannot list " + path);
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string child = path + "/" + e->d_name;
        struct stat st {};
        if (::lstat(child.c_str(), &st) != 0) fault("cannot stat " + child);
        if (S_ISDIR(st.st_mode))
            checkTree(child);
        else if (!S_ISREG(st.st_mode))
            fault("not a plain file: " + child);
        else if (st.st_nlink != 1)
            fault("a linked file: " + child);
    }
    ::closedir(dir);
}

// The working folder holds the archive and the output folder, nothing else.
void checkNothingOutside()
{
    const std::string root = bench().folder.path();
    DIR* dir = ::opendir(root.c_str());
    if (!dir) fault("cannot list the working folder");
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != "in.tgz" && name != "out") fault("landed outside: " + name);
    }
    ::closedir(dir);
    struct stat st {};
    if (::lstat(bench().archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) fault("the archive was touched");
}

void unpack(const std::string& members)
{
    const Bench& b = bench();
    platform::removeTree(b.out);
    if (::mkdir(b.out.c_str(), 0700) != 0) fault("cannot make the output folder");
    const std::string line =
        "--display-dialog=0 --message-loop=0 -xvf \"" + b.archive + "\" -o \"" + b.out + "\"" + members;
    char text[4096];
    std::memset(text, 'x', sizeof text);
    const int r = Tar(nullptr, line.c_str(), text, sizeof text);
    if (std::memchr(text, '\0', sizeof text) == nullptr) fault("output not terminated");
    switch (r) {
    case tar32::OK: break;
    case tar32::CANNOT_WRITE:
    case tar32::UNSAFE_MEMBER:
        if (text[0] == '\0' || text[0] == '\n') fault("a failure without a text");
        break;
    case tar32::BROKEN_ARCHIVE:
    case tar32::NOT_ARCHIVE: {
        // "what failed: why", the reason never empty.
        const char* colon = std::strstr(text, ": ");
        if (!colon || colon[2] == '\0' || colon[2] == '\n') fault(std::string("a failure without a reason: ") + text);
        break;
    }
    default: fault("unexpected result " + std::to_string(r) + ": " + text);
    }
    checkNothingOutside();
    checkTree(b.out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bench& b = bench();
    if (platform::replaceFile(b.archive, std::string_view(reinterpret_cast<const char*>(data), size)) != 0)
        fault("cannot write the input");
    unpack("");
    unpack(kDumpMembers);
    return 0;
}
