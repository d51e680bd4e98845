/*
 * Packs and unpacks tar archives through libarchive, with Tar as the entry point. Tar parses the
 * line, hands the command to Packer or to extract, and copies the collected text into the caller's
 * buffer. Both sides report through one Result, and the unpacking loop also stops on its code.
 * Member names from the command line are checked before any output is opened. Packing fills a
 * replacement file that takes the archive's place only on commit, while unpacking writes straight
 * into the folder, so members written before a failure stay there.
 */
#include "platform/archivers/tar32/tar32.h"

#include "platform/archivers/archive_message.h"
#include "platform/archivers/tar32/command.h"
#include "platform/core/file_io.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A const at namespace scope would be local to its source; extern "C" gives it external linkage
// and a plain name, and the visibility attribute exports it.
extern "C" __attribute__((visibility("default"))) const char tar32FileVersion[] = "1.0.0.1";

namespace tar32 {
namespace {

// What a failure says when libarchive says nothing.
constexpr const char* READ_FAILED = "damaged or cut short";
constexpr const char* WRITE_FAILED = "write failed";

struct Result {
    int code = OK;
    std::string text;

    // The latest code replaces an earlier one while the texts add up, so callers with only a
    // general message first test that code is still OK.
    int fail(int c, const std::string& message)
    {
        code = c;
        text += message + "\n";
        return c;
    }
    void note(const std::string& line) { text += line + "\n"; }
};

// An empty name gives the folder with a slash, "./" for ".", which is how the base folder itself
// gets listed.
std::string under(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool hasWildcard(const std::string& s)
{
    return s.find_first_of("*?[") != std::string::npos;
}

// Sorting makes the member order independent of the order readdir gives. A folder that cannot be
// opened counts as empty.
std::vector<std::string> sortedChildren(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Packing --------------------------------------------------------------------

class Packer {
public:
    // Keeps references only: the command and the result must outlive the packer.
    Packer(const TarCommand& command, Result& result) : command_(command), result_(result) {}

    int run()
    {
        base_ = command_.folder.empty() ? "." : command_.folder;
        struct stat st {};
        if (::stat(base_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return result_.fail(CANNOT_OPEN, "no folder " + base_);
        // Checked before anything is written: no member may point outside.
        std::vector<std::string> members;
        for (const std::string& m : command_.members) {
            std::string safe = safeMemberName(m);
            if (safe.empty()) return result_.fail(UNSAFE_MEMBER, "refused member " + m);
            members.push_back(safe);
        }
        const std::string& archive = command_.archive;
        // Written beside the archive and renamed over it: a failure keeps the previous one.
        platform::ReplacingFile out(archive, 0600);
        if (!out.ok())
            return result_.fail(CANNOT_WRITE, "cannot create " + archive + ": " + std::strerror(out.error()));
        struct stat tst {};
        ::fstat(out.fd(), &tst);
        // Device and inode identify the file being written, so that addPath can leave it out when
        // it lies in a folder being packed.
        tempDev_ = tst.st_dev;
        tempIno_ = tst.st_ino;

        a_ = archive_write_new();
        archive_write_set_format_pax_restricted(a_);
        if (command_.gzip) archive_write_add_filter_gzip(a_);
        bool ok = archive_write_open_fd(a_, out.fd()) == ARCHIVE_OK;
        for (size_t i = 0; ok && i < members.size(); ++i) ok = addMember(members[i]);
        // Closing writes the end of the archive and what the gzip filter still holds, so some
        // write errors show only here. It has to succeed before the commit.
        if (ok && archive_write_close(a_) != ARCHIVE_OK) {
            ok = false;
            result_.fail(CANNOT_WRITE, "cannot write " + archive + ": " + archivers::archiveMessage(a_, WRITE_FAILED));
        }
        // Freed only after archiveMessage has read its text from a_.
        archive_write_free(a_);
        if (ok && !out.commit()) {
            ok = false;
            result_.fail(CANNOT_WRITE, "cannot write " + archive + ": " + std::strerror(out.error()));
        }
        // Catches a failed archive_write_open_fd, which sets ok to false without recording a text.
        if (!ok && result_.code == OK) result_.fail(CANNOT_WRITE, "cannot write " + archive);
        return result_.code;
    }

private:
    bool addMember(const std::string& member)
    {
        size_t slash = member.rfind('/');
        std::string parent = slash == std::string::npos ? "" : member.substr(0, slash);
        std::string last = slash == std::string::npos ? member : member.substr(slash + 1);
        if (hasWildcard(parent)) {
            result_.fail(COMMAND_LINE, "wildcard in a folder name: " + member);
            return false;
        }
        if (!hasWildcard(last)) {
            struct stat st {};
            if (::lstat(under(base_, member).c_str(), &st) != 0) {
                result_.note("not found: " + member); // nothing to pack is not an error
                return true;
            }
            return addPath(member);
        }
        bool any = false;
        for (const std::string& name : sortedChildren(under(base_, parent))) {
            // Case is ignored here, so "*.DAT" takes "a.dat", but a literal member is looked up by
            // the file system's own rules. FNM_PERIOD keeps "*" from matching names that start
            // with a dot.
            if (::fnmatch(last.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
            any = true;
            if (!addPath(parent.empty() ? name : parent + "/" + name)) return false;
        }
        if (!any) result_.note("not found: " + member);
        return true;
    }

    // Adds one file, or a folder and all below it by recursion, under its name relative to base_.
    // True also means skipped; false means that a failure is recorded and packing must stop.
    bool addPath(const std::string& name)
    {
        const std::string path = under(base_, name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return true;
        if (st.st_dev == tempDev_ && st.st_ino == tempIno_) return true; // the archive being written
        if (S_ISLNK(st.st_mode)) {
            result_.note("link not packed: " + name);
            return true;
        }
        // Other kinds, such as sockets and FIFOs, are passed over without a note; opening a FIFO
        // for reading could block.
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return true;
        archive_entry* e = archive_entry_new();
        // The header takes its size from this stat and goes out before the data. Only the user and
        // group names are blanked; the numeric ids stay.
        archive_entry_copy_stat(e, &st);
        archive_entry_set_pathname(e, S_ISDIR(st.st_mode) ? (name + "/").c_str() : name.c_str());
        archive_entry_set_uname(e, "");
        archive_entry_set_gname(e, "");
        bool ok = archive_write_header(a_, e) == ARCHIVE_OK;
        archive_entry_free(e);
        if (ok && S_ISREG(st.st_mode)) ok = copyData(path, name);
        if (!ok) {
            // copyData has already recorded a read error; only a failure of libarchive still needs
            // its text here.
            if (result_.code == OK)
                result_.fail(CANNOT_WRITE, "cannot pack " + name + ": " + archivers::archiveMessage(a_, WRITE_FAILED));
            return false;
        }
        if (command_.verbose) result_.note("a " + name);
        // The folder's own entry precedes its children, so an unpacker meets the folder first.
        if (S_ISDIR(st.st_mode))
            for (const std::string& child : sortedChildren(path))
                if (!addPath(name + "/" + child)) return false;
        return true;
    }

    // A read failure is recorded here; a failed archive write returns false with the code still
    // OK, and addPath adds libarchive's message.
    bool copyData(const std::string& path, const std::string& name)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            result_.fail(CANNOT_OPEN, "cannot read " + name + ": " + std::strerror(errno));
            return false;
        }
        std::vector<char> buf(1 << 20);
        bool ok = true;
        for (;;) {
            ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                result_.fail(CANNOT_OPEN, "cannot read " + name + ": " + std::strerror(errno));
                break;
            }
            if (n == 0) break;
            // A short count is a failure too, as when the file has grown beyond the size in its
            // header.
            if (archive_write_data(a_, buf.data(), size_t(n)) != n) {
                ok = false;
                break;
            }
        }
        ::close(fd);
        return ok;
    }

    const TarCommand& command_;
    Result& result_;
    std::string base_;
    archive* a_ = nullptr;
    dev_t tempDev_ = 0;
    ino_t tempIno_ = 0;
};

// Unpacking ------------------------------------------------------------------

// The name a member lands under, or "" when it is not asked for. Names match
// without regard to case, as on the system the dumps come from; a member asked
// for by a literal name (or lying under a folder so asked for) lands under the
// spelling asked for, so that the caller finds it where it looks.
std::string wanted(const std::vector<std::string>& patterns, const std::string& name)
{
    // Without patterns everything is wanted, under its own name.
    if (patterns.empty()) return name;
    for (const std::string& p : patterns) {
        // The first pattern that fits decides. Without FNM_PATHNAME "*" also crosses slashes, so
        // "*.dat" takes "a/b.dat", unlike in packing. For the folder case, "config" against
        // "Config/a.dat" finds the slash at index 6, matches "Config" and gives "config/a.dat".
        if (::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return hasWildcard(p) ? name : p;
        // A folder asked for brings what is under it.
        if (name.size() > p.size() && name[p.size()] == '/' &&
            ::fnmatch(p.c_str(), name.substr(0, p.size()).c_str(), FNM_CASEFOLD) == 0)
            return hasWildcard(p) ? name : p + name.substr(p.size());
    }
    return "";
}

// Opens (creating folders as needed) name under the folder descriptor,
// following no link on the way.
int openUnder(int root, const std::string& name, bool directory)
{
    // A duplicate, so that each level can close its descriptor while the caller keeps root. The
    // walk goes part by part because O_NOFOLLOW covers only the last part of a path. The name must
    // have been through safeMemberName, which leaves no empty or ".." part.
    int dir = ::dup(root);
    size_t i = 0;
    for (;;) {
        size_t slash = name.find('/', i);
        std::string part = name.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        bool last = slash == std::string::npos;
        if (last && !directory) {
            // An existing file is emptied and overwritten. Its mode comes from 0666 and the umask,
            // not from the archive.
            int fd = ::openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
            ::close(dir);
            return fd;
        }
        // Something already there is fine at this point; if it is not a real folder, the openat
        // below fails.
        if (::mkdirat(dir, part.c_str(), 0777) != 0 && errno != EEXIST) {
            ::close(dir);
            return -1;
        }
        int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0 || last) return next;
        dir = next;
        i = slash + 1;
    }
}

int extract(const TarCommand& command, Result& result)
{
    // Cleaned like the names in the archive, so "dir\a.dat" on the command line matches a stored
    // "./dir/a.dat".
    std::vector<std::string> patterns;
    for (const std::string& m : command.members) {
        std::string safe = safeMemberName(m);
        if (safe.empty()) return result.fail(UNSAFE_MEMBER, "refused member " + m);
        patterns.push_back(safe);
    }
    const std::string folder = command.folder.empty() ? "." : command.folder;
    int root = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return result.fail(CANNOT_OPEN, "no folder " + folder);
    // A regular file only: a FIFO or a device would block the unpacking.
    const int in = platform::openRegularFile(command.archive);
    if (in < 0) {
        // Both values are taken from errno before close(root) can change it.
        const bool irregular = errno == EINVAL || errno == EISDIR;
        const std::string why = std::strerror(errno);
        ::close(root);
        return result.fail(CANNOT_OPEN, irregular ? "not a regular file: " + command.archive
                                                  : "cannot open " + command.archive + ": " + why);
    }
    archive* a = archive_read_new();
    // The compression is recognised from the content, so command.gzip plays no part in unpacking.
    archive_read_support_filter_all(a);
    archive_read_support_format_tar(a);
    // Tells a file that never was a tar archive from one that breaks off after a readable header.
    bool first = true;
    if (archive_read_open_fd(a, in, 1 << 16) != ARCHIVE_OK) {
        result.fail(NOT_ARCHIVE, "not a tar archive: " + archivers::archiveMessage(a, READ_FAILED));
    }
    // A failed open has set the code, so the loop is skipped and the clean-up below still runs.
    while (result.code == OK) {
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a, &e);
        // The end leaves the code OK even when a member asked for never turned up; no note is made
        // of it.
        if (r == ARCHIVE_EOF) break;
        // A warning still delivers a usable entry; only codes below it end the unpacking.
        if (r < ARCHIVE_WARN) {
            result.fail(first ? NOT_ARCHIVE : BROKEN_ARCHIVE,
                        std::string(first ? "not a tar archive: " : "broken archive: ") +
                            archivers::archiveMessage(a, READ_FAILED));
            break;
        }
        first = false;
        const char* raw = archive_entry_pathname(e);
        std::string original = raw ? raw : "";
        std::string name = safeMemberName(original);
        if (name.empty() && namesTheFolderItself(original)) continue; // "./" of a tar of "."
        if (name.empty()) {
            // Refused when it poses as a member asked for ("/a", "../a").
            std::string plain = original;
            for (char& c : plain)
                if (c == '\\') c = '/';
            while (!plain.empty() && (plain[0] == '/' || plain.rfind("../", 0) == 0 || plain.rfind("./", 0) == 0))
                plain.erase(0, plain[0] == '/' ? 1 : plain.find('/') + 1);
            // "..\..\x.dat" is reduced to "x.dat": asked for, or with no patterns at all, it stops
            // the unpacking; otherwise the entry is skipped like any other unwanted one.
            if (wanted(patterns, plain).empty()) continue;
            result.fail(UNSAFE_MEMBER, "refused member " + original);
            break;
        }
        // From here name is the spelling it lands under, and original is kept for the messages.
        name = wanted(patterns, name);
        if (name.empty()) continue;
        mode_t type = archive_entry_filetype(e);
        // Comes after the selection, so a link nobody asked for is skipped without an error. Hard
        // links are tested on their own because their entry can carry the type of a regular file.
        if (archive_entry_hardlink(e) || type == AE_IFLNK || (type != AE_IFREG && type != AE_IFDIR)) {
            result.fail(UNSAFE_MEMBER, "refused member " + original + " (not a plain file)");
            break;
        }
        // Opening creates the folder and any parents, or accepts existing ones; the descriptor
        // itself is not needed. Folders get no "x" line, even when verbose.
        if (type == AE_IFDIR) {
            int fd = openUnder(root, name, true);
            if (fd < 0) {
                result.fail(CANNOT_WRITE, "cannot make " + name + ": " + std::strerror(errno));
                break;
            }
            ::close(fd);
            continue;
        }
        int fd = openUnder(root, name, false);
        if (fd < 0) {
            result.fail(CANNOT_WRITE, "cannot write " + name + ": " + std::strerror(errno));
            break;
        }
        std::vector<char> buf(1 << 16);
        // A break here leaves only the data loop; the code it set then ends the outer loop, after
        // the file has been closed.
        for (;;) {
            la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
            if (n == 0) break;
            if (n < 0) {
                result.fail(BROKEN_ARCHIVE, "broken archive: " + archivers::archiveMessage(a, READ_FAILED));
                break;
            }
            if (!platform::writeAll(fd, buf.data(), size_t(n))) {
                result.fail(CANNOT_WRITE, "cannot write " + name + ": " + std::strerror(errno));
                break;
            }
        }
        // Closing can report a write error that came late. It runs in any case, but an earlier
        // failure keeps its code and text.
        if (::close(fd) != 0 && result.code == OK) result.fail(CANNOT_WRITE, "cannot write " + name);
        if (result.code == OK && command.verbose) result.note("x " + name);
    }
    // libarchive does not close a descriptor it was given through archive_read_open_fd, so the
    // input is closed separately.
    archive_read_free(a);
    ::close(in);
    ::close(root);
    return result.code;
}

} // namespace
} // namespace tar32

// Returns the result code and ignores the first argument. The output may be null or of size 0, and
// then the text is dropped.
extern "C" __attribute__((visibility("default"))) int Tar(void*, const char* commandLine, char* output,
                                                          unsigned int outputSize)
{
    using namespace tar32;
    // Outside the try, so that lines collected before an exception still reach the caller.
    Result result;
    try {
        TarCommand command;
        std::string error;
        // A null line is caught before parsing and reported as "command line: none".
        if (!commandLine || !parseTarCommand(commandLine, command, error))
            result.fail(COMMAND_LINE, "command line: " + (commandLine ? error : std::string("none")));
        else if (command.mode == TarCommand::Mode::Create)
            Packer(command, result).run();
        else
            extract(command, result);
    } catch (...) {
        // No exception may leave a C function, so whatever was thrown is reported with this one
        // text.
        result.fail(CANNOT_WRITE, "out of memory");
    }
    if (output && outputSize > 0) {
        // One byte is kept for the terminator: with outputSize 8 at most 7 bytes are copied. A
        // longer text is cut without a sign, and the return code is unaffected.
        size_t n = std::min<size_t>(result.text.size(), outputSize - 1);
        std::memcpy(output, result.text.data(), n);
        output[n] = '\0';
    }
    return result.code;
}
