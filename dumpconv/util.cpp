/*
 * Reads, copies and lists files, makes folders and turns numbers and bytes into stored fields or
 * hex text. Failures are told in different ways: the size, read and folder helpers set the
 * converter's last error, DmpcnvCopyBytes leaves errno for its caller, and DmpcnvListFiles gives
 * an empty list. DmpcnvReadWholeFile joins several of them: it takes the size, makes the buffer,
 * then lets DmpcnvReadOpenFile fill it exactly and close the file.
 */
#include "dumpconv/util.h"

#include "dumpconv/error.h"
#include "dumpconv/input_file.h"
#include "dumpconv/log.h"
#include "platform/core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fnmatch.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace dmpcnv {

std::string DmpcnvJoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool DmpcnvGetFileSize(const std::string& path, uint64_t& size)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // errno is copied first because the calls that follow may change it.
        int err = errno;
        DmpcnvSetLastError(kFileSize);
        WriteDmpcnvLog("!!! Error !!! Failed in the acquisition of the file size.(file=%s,%s)", path.c_str(),
                       DmpcnvErrorFields(err).c_str());
        return false;
    }
    size = uint64_t(st.st_size);
    return true;
}

std::optional<std::vector<uint8_t>> DmpcnvReadWholeFile(const std::string& path)
{
    uint64_t size = 0;
    if (!DmpcnvGetFileSize(path, size)) return std::nullopt;
    std::vector<uint8_t> data;
    try {
        // The size taken beforehand fixes how much is read; a file that has shrunk since then
        // fails as a short read.
        data.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        DmpcnvReportNoMemory();
        return std::nullopt;
    }
    DumpInputFile file;
    if (!file.Open(path) || !DmpcnvReadOpenFile(file, data)) return std::nullopt;
    return data;
}

bool DmpcnvReadOpenFile(DumpInputFile& file, std::vector<uint8_t>& data)
{
    size_t got = 0;
    bool eof = false;
    // The length of data is the request, so the caller sizes it first. Fewer bytes count as a
    // failure even when Read itself reports success, and the next line then gives that case its
    // code.
    bool ok = file.Read(data.data(), data.size(), got, eof) && got == data.size();
    if (!ok && DmpcnvGetLastError() != kReadFile) DmpcnvSetLastError(kReadFile);
    file.Close();
    return ok;
}

void DmpcnvReportNoMemory()
{
    DmpcnvSetLastError(kInsufficientMemory);
    WriteDmpcnvLog("!!! Error !!! Internal error, Insufficient memory.");
}

bool DmpcnvCopyBytes(int from, uint64_t fromAt, int to, size_t length)
{
    off_t in = off_t(fromAt);
    size_t done = 0;
    while (done < length) {
        // The source offset is passed by address, so the kernel advances it and the position of
        // `from` stays put; the null for the target makes the kernel use and move that file's own
        // position.
        ssize_t n = ::copy_file_range(from, &in, to, nullptr, length - done, 0);
        if (n < 0 && errno == EINTR) continue;
        // These errors mean that this pair of files cannot be copied this way. The loop below
        // carries on from the same in and done, so bytes already copied are not written twice.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n <= 0) {
            if (n == 0) errno = EIO; // the source ended early
            return false;
        }
        done += size_t(n);
    }
    // Where the kernel cannot copy between these files: through a small buffer.
    uint8_t chunk[16384];
    while (done < length) {
        ssize_t n = ::pread(from, chunk, std::min(sizeof chunk, length - done), in);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // An early end sets no errno by itself, so one is supplied for the caller to report.
            if (n == 0) errno = EIO;
            return false;
        }
        if (!platform::writeAll(to, chunk, size_t(n))) return false;
        in += n;
        done += size_t(n);
    }
    return true;
}

bool DmpcnvMakeDirectory(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // stat follows symbolic links, so a link to a folder is accepted as well.
        if (S_ISDIR(st.st_mode)) return true;
        DmpcnvSetLastError(kMakeDirectory);
        WriteDmpcnvLog("!!! Error !!! Failed to make the directory.(Non-directory exists)");
        return false;
    }
    // One level only: a missing parent makes this fail. The process umask narrows the mode.
    if (::mkdir(path.c_str(), 0777) != 0) {
        int err = errno;
        DmpcnvSetLastError(kMakeDirectory);
        WriteDmpcnvLog("!!! Error !!! Failed to make the directory.(dir=%s,%s)", path.c_str(),
                       DmpcnvErrorFields(err).c_str());
        return false;
    }
    return true;
}

std::vector<std::string> DmpcnvListFiles(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    if (pattern.empty()) return names;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened looks the same to the caller as one without matches.
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // FNM_PERIOD keeps a leading dot out of wildcards: "*.txt" matches "A.TXT" but not
        // ".a.txt".
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) names.push_back(std::move(name));
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end()); // std::string compares by unsigned byte value
    return names;
}

// Empty text passes, so a caller that needs digits must check the length itself.
bool IsHexText(const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

std::string HexDump(const uint8_t* bytes, size_t n)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string text(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        // The high half comes first: 0x3F becomes "3F".
        text[2 * i] = DIGITS[bytes[i] >> 4];
        text[2 * i + 1] = DIGITS[bytes[i] & 15];
    }
    return text;
}

void PutU32(uint8_t* p, uint32_t v)
{
    // Stored low byte first whatever the machine, and at any alignment: 0x12345678 becomes 78 56
    // 34 12.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// For a value whose two bytes do not stand together: 0x1234 puts 0x12 at high and 0x34 at low.
void PutU16Split(uint8_t* high, uint8_t* low, uint16_t v)
{
    *high = uint8_t(v >> 8);
    *low = uint8_t(v);
}

} // namespace dmpcnv
