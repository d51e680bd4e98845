/*
 * Unlha runs one command in two stages: parse turns the line into a checked Command, and extract
 * works through the archive once with libarchive, writing the named members. Any step that cannot
 * go on throws a Failure, and Unlha turns it into the return code and the text for the caller's
 * buffer. Outputs stay pending in extract until the archive has been read to its end and each
 * requested member was found; only then are they committed.
 */
#include "platform/archivers/unlha32/unlha32.h"

#include "platform/archivers/archive_message.h"
#include "platform/core/file_io.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string archive;
    std::string folder; // with a trailing '/'
    std::vector<std::string> members;
};

// Thrown by the helpers below; code becomes Unlha's return value and text its report.
struct Failure {
    int code;
    std::string text;
};

// Splits at blanks; double quotes group a token and are removed. Returns the
// tokens with a flag telling whether each was quoted.
std::vector<std::pair<std::string, bool>> tokenize(const char* line)
{
    std::vector<std::pair<std::string, bool>> tokens;
    const char* p = line;
    // Quotes may open in the middle of a token: a"b c"d gives the single token ab cd, flagged as
    // quoted. A quote left open runs to the end of the line. An empty pair "" still yields a
    // token, an empty one, which parse refuses as an archive or member name.
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string token;
        bool quoted = false;
        while (*p && *p != ' ' && *p != '\t') {
            if (*p == '"') {
                quoted = true;
                ++p;
                while (*p && *p != '"') token += *p++;
                if (*p == '"') ++p;
            } else {
                token += *p++;
            }
        }
        tokens.emplace_back(token, quoted);
    }
    return tokens;
}

std::string slashes(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Expects a name that has been through slashes(), so a backslash is caught as a separator too.
// What passes can be appended to the folder without leaving it.
bool safeMemberName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Folds only A-Z, whatever the locale; bytes of 128 and above must match exactly.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

Command parse(const char* line)
{
    if (!line) throw Failure{unlha32::BAD_COMMAND, "no command line"};
    std::vector<std::string> words;
    for (auto& [token, quoted] : tokenize(line)) {
        // A file name that begins with '-' must therefore be quoted to be taken as a word.
        if (!quoted && !token.empty() && token[0] == '-') continue; // switches do not change what we do
        words.push_back(token);
    }
    if (words.empty() || (words[0] != "x" && words[0] != "e" && words[0] != "X" && words[0] != "E"))
        throw Failure{unlha32::BAD_COMMAND, "unknown command"};
    if (words.size() < 2 || words[1].empty()) throw Failure{unlha32::BAD_COMMAND, "no archive"};
    Command cmd;
    cmd.archive = slashes(words[1]);
    size_t next = 2;
    cmd.folder = "./";
    if (next < words.size()) {
        std::string w = slashes(words[next]);
        if (!w.empty() && w.back() == '/') {
            cmd.folder = w;
            ++next;
        }
    }
    for (; next < words.size(); ++next) {
        std::string name = slashes(words[next]);
        if (!safeMemberName(name)) throw Failure{unlha32::BAD_COMMAND, "unsafe member name: " + name};
        cmd.members.push_back(name);
    }
    if (cmd.members.empty()) throw Failure{unlha32::BAD_COMMAND, "no member named"};
    // The disk is consulted last, so a malformed command gives BAD_COMMAND even when the folder is
    // missing too. stat follows links, so a link to a folder is accepted.
    struct stat st;
    if (stat(cmd.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Failure{unlha32::NO_FOLDER, "no such folder: " + cmd.folder};
    return cmd;
}

// Both dir\sub\a.txt and dir/sub/a.txt give a.txt. A null or all-slash path gives an empty string,
// which matches no member because parse refuses empty names.
std::string lastComponent(const char* path)
{
    std::string p = slashes(path ? path : "");
    while (!p.empty() && p.back() == '/') p.pop_back();
    size_t cut = p.rfind('/');
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

void writeAll(int fd, const char* data, size_t size, const std::string& what)
{
    if (!platform::writeAll(fd, data, size))
        throw Failure{unlha32::CANNOT_WRITE, "cannot write " + what + ": " + strerror(errno)};
}

void extract(const Command& cmd)
{
    struct archive* ar = archive_read_new();
    if (!ar) throw Failure{unlha32::CANNOT_OPEN, "out of memory"};
    struct Closer {
        struct archive* a;
        ~Closer() { archive_read_free(a); }
    } closer{ar};
    // LHA is the only format enabled, so a file of another kind is not recognised and ends as
    // NOT_ARCHIVE.
    archive_read_support_format_lha(ar);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here; with it the open
    // returns and the fstat check below refuses the file.
    int fd = open(cmd.archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Failure{unlha32::CANNOT_OPEN, "cannot open " + cmd.archive + ": " + strerror(errno)};
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw Failure{unlha32::CANNOT_OPEN, "not a regular file: " + cmd.archive};
    }
    if (archive_read_open_fd(ar, fd, 64 * 1024) != ARCHIVE_OK) {
        close(fd);
        throw Failure{unlha32::NOT_ARCHIVE, archivers::archiveMessage(ar, "not an archive")};
    }
    // libarchive does not close a descriptor handed to archive_read_open_fd, so it stays ours. The
    // two failures above close it by hand; from here on this guard does.
    struct FdCloser {
        int fd;
        ~FdCloser() { close(fd); }
    } fdCloser{fd};

    // Each member is written beside its target; all are renamed in place only
    // once every member is out, so a failure keeps every previous file.
    std::vector<std::unique_ptr<platform::ReplacingFile>> outputs;
    // Runs parallel to cmd.members. A name given twice needs two matching entries, since each
    // entry fills one slot.
    std::vector<bool> done(cmd.members.size(), false);
    std::vector<char> buf(64 * 1024);
    bool sawEntry = false;
    for (;;) {
        struct archive_entry* entry = nullptr;
        int r = archive_read_next_header(ar, &entry);
        if (r == ARCHIVE_EOF) break;
        // Warnings are let through and the entry is still used. An error before the first header
        // means the file is no archive; after one it means damaged data.
        if (r < ARCHIVE_WARN) {
            throw Failure{sawEntry ? unlha32::BROKEN_DATA : unlha32::NOT_ARCHIVE,
                          archivers::archiveMessage(ar, "broken archive")};
        }
        sawEntry = true;
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            continue;
        std::string name = lastComponent(archive_entry_pathname(entry));
        // Finds the first member still waiting for this name. Once a member is done, later entries
        // of the same name find no slot and are skipped, so the first one in the archive wins.
        size_t k = 0;
        while (k < cmd.members.size() && (done[k] || !sameName(cmd.members[k], name))) ++k;
        if (k == cmd.members.size()) continue;
        // The target takes its spelling from the command line: for member README.TXT, the entry
        // docs/readme.txt is written as README.TXT in the folder.
        auto out = std::make_unique<platform::ReplacingFile>(cmd.folder + cmd.members[k], 0600);
        if (!out->ok())
            throw Failure{unlha32::CANNOT_WRITE, "cannot create in " + cmd.folder + ": " + strerror(out->error())};
        for (;;) {
            la_ssize_t n = archive_read_data(ar, buf.data(), buf.size());
            if (n == 0) break;
            // Stricter than for headers: even a warning is negative and fails the extraction, so
            // doubtful data is not put in place.
            if (n < 0) {
                throw Failure{unlha32::BROKEN_DATA,
                              cmd.members[k] + ": " + archivers::archiveMessage(ar, "broken data")};
            }
            writeAll(out->fd(), buf.data(), static_cast<size_t>(n), cmd.members[k]);
        }
        if (!out->finish())
            throw Failure{unlha32::CANNOT_WRITE, "cannot write " + cmd.members[k] + ": " + strerror(out->error())};
        done[k] = true;
        outputs.push_back(std::move(out));
    }
    // Has to come before the commits, so that one missing member leaves all targets untouched.
    for (size_t k = 0; k < cmd.members.size(); ++k)
        if (!done[k]) throw Failure{unlha32::NOT_FOUND, "not in the archive: " + cmd.members[k]};
    // Commits follow the order of the entries in the archive, not that of the command line.
    for (auto& out : outputs)
        if (!out->commit())
            throw Failure{unlha32::CANNOT_WRITE, "cannot write " + out->target() + ": " + strerror(out->error())};
}

void report(char* output, uint32_t size, const std::string& text)
{
    if (!output || size == 0) return;
    // One byte is kept for the terminating zero, so a longer text is cut: "ok" in a buffer of 2
    // arrives as "o".
    size_t n = std::min<size_t>(text.size(), size - 1);
    memcpy(output, text.data(), n);
    output[n] = '\0';
}

} // namespace

extern "C" __attribute__((visibility("default"))) int Unlha(void*, const char* commandLine, char* output,
                                                            uint32_t outputSize)
{
    try {
        Command cmd = parse(commandLine);
        extract(cmd);
        report(output, outputSize, "ok");
        return unlha32::OK;
    } catch (const Failure& f) {
        report(output, outputSize, f.text);
        return f.code;
    } catch (...) {
        // Reached by anything that is not a Failure, such as std::bad_alloc; it must not travel on
        // into a caller that uses C linkage.
        report(output, outputSize, "unexpected failure");
        return unlha32::CANNOT_WRITE;
    }
}
