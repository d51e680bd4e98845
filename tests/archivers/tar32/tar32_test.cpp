// tar32.so as the converter and NELK's dump intake call it: command lines,
// packing, unpacking only what is asked for, and hostile archives.
#include "platform/archivers/tar32/command.h"
#include "platform/archivers/tar32/tar32.h"
#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// When ok is false the remaining fields are placeholders and are not compared.
struct ParseCase {
    const char* line;
    bool ok;
    tar32::TarCommand::Mode mode;
    const char* archive;
    const char* folder;
    std::vector<std::string> members;
};

// The first plain word becomes the archive and later ones the members, whose backslashes are kept
// at this stage. When two modes are given the last one wins, so -c "a" -x extracts. The refused
// lines show the rules: -o needs a folder, a quote may neither open inside a word nor stay
// unclosed nor be followed directly by another, unknown options are errors, and both a mode and an
// archive are required.
TEST(TarCommandLine, IsSplitIntoWhatItAsksFor)
{
    using M = tar32::TarCommand::Mode;
    const ParseCase cases[] = {
        {"--display-dialog=0 -c -z \"a b.tgz\" -o \"/x y\" d\\*.dmp e",
         true,
         M::Create,
         "a b.tgz",
         "/x y",
         {"d\\*.dmp", "e"}},
        {"--display-dialog=0 cvfZ \"a.tgz\" m", true, M::Create, "a.tgz", "", {"m"}},
        {"--display-dialog=0 --message-loop=0 -xvf \"in.tgz\" -o \"out\" a\\b.dat c",
         true,
         M::Extract,
         "in.tgz",
         "out",
         {"a\\b.dat", "c"}},
        {"-x \"-o\" m", true, M::Extract, "-o", "", {"m"}}, // a quoted word is never an option
        {"-c \"a\" -x", true, M::Extract, "a", "", {}},
        {"-c \"a\" -o", false, M::None, "", "", {}},
        {"-c \"a.tgz\" b\"c", false, M::None, "", "", {}},
        {"-c \"a.tgz", false, M::None, "", "", {}},
        {"-c \"a\"\"b\"", false, M::None, "", "", {}},
        {"-c --delete \"a\"", false, M::None, "", "", {}},
        {"-q \"a\"", false, M::None, "", "", {}},
        {"\"a\" m", false, M::None, "", "", {}},
        {"-c", false, M::None, "", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A new command for each case keeps members of an earlier line from leaking into the next
        // comparison.
        tar32::TarCommand cmd;
        std::string error;
        ASSERT_EQ(tar32::parseTarCommand(c.line, cmd, error), c.ok) << error;
        if (!c.ok) continue;
        EXPECT_EQ(cmd.mode, c.mode);
        EXPECT_EQ(cmd.archive, c.archive);
        EXPECT_EQ(cmd.folder, c.folder);
        EXPECT_EQ(cmd.members, c.members);
    }
}

// safeMemberName turns backslashes into slashes and drops empty and "." parts, so "./a//b/./c"
// becomes "a/b/c". An empty result means that the name is refused, as for a leading slash or for
// the ".." paths here. Only a whole part counts as "..", so "a/..b" passes.
TEST(TarCommandLine, MemberNamesStayInsideTheirFolder)
{
    const std::pair<const char*, const char*> cases[] = {{"dkc200\\config\\lmcpt.dat", "dkc200/config/lmcpt.dat"},
                                                         {"./a//b/./c", "a/b/c"},
                                                         {"/etc/passwd", ""},
                                                         {"\\etc", ""},
                                                         {"a/../../b", ""},
                                                         {"..", ""},
                                                         {"a/..b", "a/..b"},
                                                         {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(tar32::safeMemberName(in), out) << in;
    // A name made only of "." parts means the target folder and is told apart from names that are
    // refused: "./" is accepted, while "", "/" and "./../" are not.
    const std::pair<const char*, bool> folders[] = {{".", true},   {"./", true},     {".\\", true}, {"/", false},
                                                    {"..", false}, {"./../", false}, {"", false},   {"a", false}};
    for (const auto& [in, itself] : folders) EXPECT_EQ(tar32::namesTheFolderItself(in), itself) << in;
}

// Loads the built tar32.so at run time and calls its exported Tar function through a pointer, so
// the tests cross the same binary boundary as a host program. The file helpers take names relative
// to root_, the test's own temporary folder.
class TarLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. The file
        // name is appended directly, so NELK_BIN_DIR has to end with a slash.
        handle_ = dlopen((std::string(NELK_BIN_DIR) + "tar32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(handle_) << dlerror();
        // dlsym knows nothing of types, so this cast must be kept in step with the signature that
        // the library exports.
        tar_ = reinterpret_cast<int (*)(void*, const char*, char*, unsigned)>(dlsym(handle_, "Tar"));
        ASSERT_TRUE(tar_);
        root_ = dir_.unslashed();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the handle may still be null.
        if (handle_) dlclose(handle_);
    }
    // The buffer is zeroed and its length is given as one less than its size, so the last byte
    // stays zero and the text is terminated even when the library fills all it was offered. Each
    // call replaces message, so it has to be checked before the next one.
    int tar(const std::string& line)
    {
        char out[2048] = {};
        int r = tar_(nullptr, line.c_str(), out, 2047);
        message = out;
        return r;
    }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    void put(const std::string& rel, const std::string& content)
    {
        fs::create_directories(fs::path(path(rel)).parent_path());
        testing_support::writeFile(path(rel), content);
    }
    // A file that is missing or cannot be opened reads as an empty string, so an empty result does
    // not prove that the file exists.
    std::string get(const std::string& rel) const
    {
        std::ifstream in(path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Lists everything below the folder except directories, as relative paths. They are sorted
    // because the order of a directory walk is unspecified and the tests compare whole lists.
    std::vector<std::string> files(const std::string& rel) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(path(rel)))
            if (!e.is_directory()) names.push_back(fs::relative(e.path(), path(rel)).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // An archive with the given entries: name, type, content or link target.
    struct Entry {
        std::string name;
        // Zero stands for a hard link, since libarchive has no file type for one: such an entry is
        // a regular file with a link target set.
        mode_t type;
        std::string data;
    };
    // Writes with libarchive directly, not through Tar, because the tests need names and entry
    // types that the library's own packing refuses or leaves out.
    void makeArchive(const std::string& rel, const std::vector<Entry>& entries)
    {
        archive* a = archive_write_new();
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
        archive_write_open_filename(a, path(rel).c_str());
        for (const Entry& e : entries) {
            archive_entry* en = archive_entry_new();
            archive_entry_set_pathname(en, e.name.c_str());
            archive_entry_set_perm(en, 0644);
            if (e.type == AE_IFLNK) {
                archive_entry_set_filetype(en, AE_IFLNK);
                archive_entry_set_symlink(en, e.data.c_str());
            } else if (e.type == 0) { // a hard link
                archive_entry_set_filetype(en, AE_IFREG);
                archive_entry_set_hardlink(en, e.data.c_str());
            } else {
                archive_entry_set_filetype(en, e.type);
                // The size has to be known before the header is written, as the tar header carries
                // it and libarchive accepts no more data than it announces.
                archive_entry_set_size(en, la_int64_t(e.data.size()));
            }
            archive_write_header(a, en);
            if (e.type == AE_IFREG) archive_write_data(a, e.data.data(), e.data.size());
            archive_entry_free(en);
        }
        archive_write_close(a);
        archive_write_free(a);
    }
    // Asks for four members by their full names, written with backslashes. None of the archives
    // built here contains svpinfo.dat, so each successful run also shows that a requested member
    // may be absent without an error.
    std::string unpackCommand(const std::string& archive, const std::string& folder)
    {
        return "--display-dialog=0 --message-loop=0 -xvf \"" + path(archive) + "\" -o \"" + path(folder) +
               "\" dkc200\\config\\dkcprp.dat dkc200\\config\\reseqp.dat dkc200\\config\\lmcpt.dat "
               "dkc200\\others\\svpinfo.dat";
    }

    std::string message;
    testing_support::TempFolder dir_{"tar32_test_"};
    std::string root_;

private:
    void* handle_ = nullptr;
    int (*tar_)(void*, const char*, char*, unsigned) = nullptr;
};

TEST_F(TarLibrary, PacksWildcardsAndFoldersAndUnpacksOnlyWhatIsAskedFor)
{
    put("src/dkc200/dump/dkcsm01.dmp", "one");
    put("src/dkc200/dump/DKCSM02.DMP", "two");
    // The ending is ".dmp_01", so *.dmp must not pick this file up.
    put("src/dkc200/dump/dkcwchk1-00_00.dmp_01", "part");
    put("src/dkc200/config/dkcprp.dat", "prp");
    put("src/dkc200/config/reseqp.dat", "eqp");
    put("src/dkc200/config/lmcpt.dat", "cpt");
    put("src/dkc200/config/other.dat", "oth");
    // Lies inside a folder that is packed whole, so the packer meets the link while walking and
    // has to leave it out.
    fs::create_symlink("/etc/passwd", path("src/dkc200/config/link.dat"));
    fs::create_directories(path("out"));
    // Three kinds of request in one line: a wildcard with backslashes, a wildcard with slashes
    // that matches nothing, and a whole folder. The unmatched one only adds a line to the message,
    // and the result stays 0.
    ASSERT_EQ(tar("--display-dialog=0 -c -z \"" + path("a.tgz") + "\" -o \"" + path("src") +
                  "\" dkc200\\dump\\*.dmp dkc200/dump/wevdump*.tar dkc200\\config"),
              0)
        << message;
    EXPECT_NE(message.find("not found: dkc200/dump/wevdump*.tar"), std::string::npos) << "no match is no error";

    ASSERT_EQ(tar("-x \"" + path("a.tgz") + "\" -o \"" + path("all") + "\""), tar32::CANNOT_OPEN)
        << "the folder must exist";
    fs::create_directories(path("all"));
    // Without member names the whole archive is unpacked.
    ASSERT_EQ(tar("-x \"" + path("a.tgz") + "\" -o \"" + path("all") + "\""), 0) << message;
    EXPECT_EQ(files("all"), (std::vector<std::string>{"dkc200/config/dkcprp.dat", "dkc200/config/lmcpt.dat",
                                                      "dkc200/config/other.dat", "dkc200/config/reseqp.dat",
                                                      "dkc200/dump/DKCSM02.DMP", "dkc200/dump/dkcsm01.dmp"}))
        << "links are not packed, *.dmp matches in any case and nothing else";

    // The archive also holds other.dat and two dump files, which must not appear because they were
    // not asked for.
    ASSERT_EQ(tar(unpackCommand("a.tgz", "out")), 0) << message;
    EXPECT_EQ(files("out"), (std::vector<std::string>{"dkc200/config/dkcprp.dat", "dkc200/config/lmcpt.dat",
                                                      "dkc200/config/reseqp.dat"}));
    EXPECT_EQ(get("out/dkc200/config/reseqp.dat"), "eqp");
    EXPECT_NE(message.find("x dkc200/config/lmcpt.dat"), std::string::npos);
}

TEST_F(TarLibrary, AnArchiveOfAFolderUnpacksWhole)
{
    // As a tar of "." writes it: the folder itself first, every name under "./".
    makeArchive("dot.tgz",
                {{"./", AE_IFDIR, ""}, {"./dkc200/", AE_IFDIR, ""}, {"./dkc200/config/dkcprp.dat", AE_IFREG, "prp"}});
    fs::create_directories(path("all"));
    ASSERT_EQ(tar("-x \"" + path("dot.tgz") + "\" -o \"" + path("all") + "\""), 0) << message;
    EXPECT_EQ(files("all"), std::vector<std::string>{"dkc200/config/dkcprp.dat"});
    fs::create_directories(path("named"));
    // The request has no "./" in front while the archive's name has, so the two can only match
    // once both are reduced to the same form.
    ASSERT_EQ(tar(unpackCommand("dot.tgz", "named")), 0) << message;
    EXPECT_EQ(get("named/dkc200/config/dkcprp.dat"), "prp");
}

TEST_F(TarLibrary, MembersAskedForByNameLandUnderTheSpellingAskedFor)
{
    makeArchive("upper.tgz", {{"DKC200/", AE_IFDIR, ""},
                              {"DKC200/Config/DKCPRP.DAT", AE_IFREG, "prp"},
                              {"DKC200/Config/Reseqp.dat", AE_IFREG, "eqp"},
                              {"DKC200/DUMP/DKCSM01.DMP", AE_IFREG, "dmp"}});
    fs::create_directories(path("named"));
    // The names match without regard to case, but the file is created as the request spells it. On
    // a case-sensitive file system the caller could not otherwise open dkcprp.dat under the name
    // it asked for.
    ASSERT_EQ(tar(unpackCommand("upper.tgz", "named")), 0) << message;
    EXPECT_EQ(files("named"), (std::vector<std::string>{"dkc200/config/dkcprp.dat", "dkc200/config/reseqp.dat"}));
    EXPECT_EQ(get("named/dkc200/config/dkcprp.dat"), "prp");

    fs::create_directories(path("folder"));
    // Asking for dkc200\dump turns DKC200/DUMP/DKCSM01.DMP into dkc200/dump/DKCSM01.DMP: only the
    // part that was asked for takes the new spelling. The two spellings of the top folder then
    // exist side by side.
    ASSERT_EQ(tar("-x \"" + path("upper.tgz") + "\" -o \"" + path("folder") + "\" dkc200\\dump dkc200\\config\\*.DAT"),
              0)
        << message;
    EXPECT_EQ(files("folder"), (std::vector<std::string>{"DKC200/Config/DKCPRP.DAT", "DKC200/Config/Reseqp.dat",
                                                         "dkc200/dump/DKCSM01.DMP"}))
        << "a folder asked for keeps the members' own names under it; a wildcard keeps the archive's spelling";
}

TEST_F(TarLibrary, AFailedPackKeepsThePreviousArchive)
{
    put("src/m.dat", "m");
    put("keep.tgz", "previous");
    // The unsafe member names and the missing source folder must be noticed before the existing
    // archive is replaced, as its old content is compared after all three calls.
    EXPECT_EQ(tar("-c -z \"" + path("keep.tgz") + "\" -o \"" + path("src") + "\" ../m.dat"), tar32::UNSAFE_MEMBER);
    EXPECT_EQ(tar("-c -z \"" + path("keep.tgz") + "\" -o \"" + path("src") + "\" /etc/passwd"), tar32::UNSAFE_MEMBER);
    EXPECT_EQ(tar("-c -z \"" + path("keep.tgz") + "\" -o \"" + path("none") + "\" m.dat"), tar32::CANNOT_OPEN);
    EXPECT_EQ(get("keep.tgz"), "previous");
    // The two files are src/m.dat and keep.tgz; a temporary file anywhere below the test's folder
    // would be a third.
    EXPECT_EQ(files("").size(), 2u) << "no temporary file left behind";
}

TEST_F(TarLibrary, HostileArchivesLandNothingOutsideTheFolder)
{
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        // A code of 0 means that the run succeeds although the archive holds a hostile entry; the
        // checks on disk then have to show that the entry had no effect.
        int code;
    } cases[] = {
        {"parent path", {{"../dkc200/config/dkcprp.dat", AE_IFREG, "evil"}}, tar32::UNSAFE_MEMBER},
        {"deep parent path", {{"dkc200/config/../../../evil/dkcprp.dat", AE_IFREG, "evil"}}, 0},
        {"absolute path", {{"/dkc200/config/dkcprp.dat", AE_IFREG, "evil"}}, tar32::UNSAFE_MEMBER},
        {"symbolic link", {{"dkc200/config/dkcprp.dat", AE_IFLNK, "/etc/passwd"}}, tar32::UNSAFE_MEMBER},
        {"link folder not asked for",
         {{"dkc200", AE_IFLNK, "../escape"}, {"dkc200/config/dkcprp.dat", AE_IFREG, "x"}},
         0},
        {"hard link", {{"a", AE_IFREG, "x"}, {"dkc200/config/lmcpt.dat", 0, "/etc/passwd"}}, tar32::UNSAFE_MEMBER},
        {"device", {{"dkc200/config/dkcprp.dat", AE_IFCHR, ""}}, tar32::UNSAFE_MEMBER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("t"));
        // The target lies one level below t, so a member that climbs by one ".." would land in
        // t/dkc200, which is among the places checked afterwards.
        fs::create_directories(path("t/out"));
        makeArchive("t/bad.tgz", c.entries);
        EXPECT_EQ(tar(unpackCommand("t/bad.tgz", "t/out")), c.code) << message;
        EXPECT_FALSE(fs::exists(path("dkc200")));
        EXPECT_FALSE(fs::exists(path("t/dkc200")));
        EXPECT_FALSE(fs::exists(path("escape")));
        EXPECT_FALSE(fs::exists(path("evil")));
        EXPECT_FALSE(fs::is_symlink(path("t/out/dkc200")));
        // In a successful case dkcprp.dat may rightly exist with the content "x", so its presence
        // alone proves nothing and the content decides.
        if (c.code == 0) {
            EXPECT_FALSE(fs::exists(path("t/out/dkc200/config/dkcprp.dat")) &&
                         get("t/out/dkc200/config/dkcprp.dat") == "evil");
        }
    }
    // A link already in the folder is not followed either.
    fs::remove_all(path("t"));
    fs::create_directories(path("t/out"));
    fs::create_directories(path("t/outside"));
    fs::create_directory_symlink(path("t/outside"), path("t/out/dkc200"));
    makeArchive("t/good.tgz", {{"dkc200/config/dkcprp.dat", AE_IFREG, "x"}});
    // The archive itself is in order here and the obstacle is in the target folder, hence
    // CANNOT_WRITE and not UNSAFE_MEMBER.
    EXPECT_EQ(tar(unpackCommand("t/good.tgz", "t/out")), tar32::CANNOT_WRITE);
    EXPECT_TRUE(fs::is_empty(path("t/outside")));
}

TEST_F(TarLibrary, CutArchivesAreRefusedWithAMessage)
{
    // A gzip cut inside its trailer fails without a message of libarchive's:
    // at the open when the whole archive fits the first read, later when not.
    std::string large(300000, '\0');
    // Fills the data with scattered byte values that gzip can hardly shrink. Left as zeros, 300000
    // bytes would compress to very little and the archive would behave like the small one.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::vector<Entry> small{{"dkc200/config/dkcprp.dat", AE_IFREG, std::string(4096, 'p')}};
    const std::vector<Entry> big{{"dkc200/config/dkcprp.dat", AE_IFREG, large},
                                 {"dkc200/config/lmcpt.dat", AE_IFREG, "cpt"}};
    struct Case {
        const char* what;
        const std::vector<Entry>& entries;
        // Gets the real size of the finished archive, because the compressed length is not known
        // beforehand. A gzip trailer is 8 bytes long, so n - 8 removes it whole while n - 1 and n
        // - 3 cut into it; 10 bytes are just the gzip header.
        std::uintmax_t (*cut)(std::uintmax_t size); // the size left
        int code;
    } cases[] = {
        {"small, trailer cut by one byte", small, [](std::uintmax_t n) { return n - 1; }, tar32::NOT_ARCHIVE},
        {"small, without its trailer", small, [](std::uintmax_t n) { return n - 8; }, tar32::NOT_ARCHIVE},
        {"small, only the gzip header", small, [](std::uintmax_t) { return std::uintmax_t{10}; }, tar32::NOT_ARCHIVE},
        {"large, trailer cut", big, [](std::uintmax_t n) { return n - 3; }, tar32::BROKEN_ARCHIVE},
        {"large, cut in the middle", big, [](std::uintmax_t n) { return n / 2; }, tar32::BROKEN_ARCHIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("t"));
        fs::create_directories(path("t/out"));
        makeArchive("t/cut.tgz", c.entries);
        fs::resize_file(path("t/cut.tgz"), c.cut(fs::file_size(path("t/cut.tgz"))));
        EXPECT_EQ(tar(unpackCommand("t/cut.tgz", "t/out")), c.code) << message;
        // "what failed: why", the reason never empty.
        const std::size_t colon = message.find(": ");
        ASSERT_NE(colon, std::string::npos) << message;
        // Takes the text between the colon and the end of that line. Without a line end the
        // computed length is huge, and substr then stops at the end of the message.
        EXPECT_NE(message.substr(colon + 2, message.find('\n', colon) - colon - 2), "") << message;
    }
}

TEST_F(TarLibrary, FilesThatAreNoTarArchiveGive0x8018)
{
    put("text.tgz", "This is no archive at all, just a line of text.\n");
    put("empty.tgz", "");
    {
        archive* a = archive_write_new();
        // The raw format stores the bytes without any tar header, which gives a valid gzip file
        // whose content is no archive. Decompression succeeds and the refusal has to come from the
        // format check.
        archive_write_set_format_raw(a);
        archive_write_add_filter_gzip(a);
        archive_write_open_filename(a, path("gzipped.tgz").c_str());
        archive_entry* e = archive_entry_new();
        archive_entry_set_filetype(e, AE_IFREG);
        archive_write_header(a, e);
        archive_write_data(a, "plain text inside gzip\n", 23);
        archive_entry_free(e);
        archive_write_close(a);
        archive_write_free(a);
    }
    fs::create_directories(path("out"));
    for (const char* name : {"text.tgz", "empty.tgz", "gzipped.tgz"}) {
        EXPECT_EQ(tar(unpackCommand(name, "out")), tar32::NOT_ARCHIVE) << name << ": " << message;
    }
    // A file that does not exist is reported differently from one that exists but holds no
    // archive.
    EXPECT_EQ(tar(unpackCommand("missing.tgz", "out")), tar32::CANNOT_OPEN);
    // A FIFO would wait for a writer: refused at once.
    const std::string fifo = testing_support::makeFifo(path("fifo.tgz"));
    // Stays 0 unless the call returns and stores its code, so a call that never finished could not
    // pass the comparison with CANNOT_OPEN.
    int r = 0;
    EXPECT_TRUE(testing_support::returnsAtOnce(fifo, [&] { r = tar(unpackCommand("fifo.tgz", "out")); }));
    EXPECT_EQ(r, tar32::CANNOT_OPEN);
    EXPECT_NE(message.find("not a regular file: "), std::string::npos) << message;
    EXPECT_EQ(tar("-x \"a.tgz"), tar32::COMMAND_LINE);
    // Checked once at the end for all the calls above: none of the refused archives may have left
    // anything in the target folder.
    EXPECT_TRUE(fs::is_empty(path("out")));
}

} // namespace
