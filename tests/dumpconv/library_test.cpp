// libdmpcnv.so as other programs see it: exactly three exports, and whole
// conversions through them with the system's zlib and the real archiver.
#include "tests/dumpconv/support.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace dctest {
namespace {

using dumpgen::Compression;
using dumpgen::Dump;
using dumpgen::Record;

// The converter loaded from a folder, as a program of that folder would.
class Converter {
public:
    // RTLD_NOW resolves the library's undefined functions during the load, so a missing one gives
    // a null handle here and not a failure at some later call. RTLD_LOCAL keeps its symbols out of
    // the lookups of libraries loaded afterwards.
    explicit Converter(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_) return;
        check = reinterpret_cast<decltype(check)>(dlsym(handle_, "CheckSystemDump"));
        convert = reinterpret_cast<decltype(convert)>(dlsym(handle_, "ConvertSystemDump"));
        version = reinterpret_cast<decltype(version)>(dlsym(handle_, "GetDmpcnvVersion"));
    }
    // Once this has run, the three function pointers lead into a closed library, so the object
    // must outlive the calls made through them.
    ~Converter()
    {
        if (handle_) dlclose(handle_);
    }
    // Asserted by the tests before they call through the pointers, which stay null after a failed
    // load or for an export not found.
    bool loaded() const { return handle_ && check && convert && version; }

    // dlsym gives bare addresses, so the compiler can't compare these types with the library's
    // own: a changed signature must be followed here by hand.
    int (*check)(const char*, int*, int*) = nullptr;
    int (*convert)(const char*, const char*, int, const char*, const char*, int*) = nullptr;
    void (*version)(char*) = nullptr;

private:
    void* handle_;
};

// The parts are joined as they stand, so NELK_BIN_DIR has to end in its own slash.
const std::string kLibrary = std::string(NELK_BIN_DIR) + "libdmpcnv.so";

TEST(ConverterLibrary, ExportsExactlyTheThreeFunctions)
{
    FILE* p = popen(("nm -D --defined-only " + kLibrary).c_str(), "r");
    ASSERT_TRUE(p);
    std::vector<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string l = line;
        l.erase(l.find_last_not_of("\n") + 1);
        // nm ends its line with the name, so "0000000000001a40 T CheckSystemDump" gives
        // "CheckSystemDump". The newline is cut first, or it would stay on the name.
        names.push_back(l.substr(l.rfind(' ') + 1));
    }
    pclose(p);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CheckSystemDump", "ConvertSystemDump", "GetDmpcnvVersion"}));
}

TEST(ConverterLibrary, VersionIsFourteenBytes)
{
    Converter c(kLibrary);
    ASSERT_TRUE(c.loaded()) << dlerror();
    char buffer[20];
    // The text has 13 characters and its closing zero makes 14 bytes, at 0 to 13. The fill shows a
    // write beyond them, as byte 14 must still hold 0x7F.
    std::memset(buffer, 0x7F, sizeof buffer);
    c.version(buffer);
    EXPECT_STREQ(buffer, "Version 3.9.1");
    EXPECT_EQ(buffer[14], 0x7F);
}

// One file's records, out of order but starting at 1 and ending with its end
// marker, as an array sends them.
std::vector<Record> shuffledMiddle(std::vector<Record> records, uint32_t seed)
{
    // With three records or fewer the middle holds at most one, so there is nothing to shuffle.
    if (records.size() > 3) {
        std::vector<Record> middle(records.begin() + 1, records.end() - 1);
        dumpgen::shuffle(middle, seed);
        std::copy(middle.begin(), middle.end(), records.begin() + 1);
    }
    return records;
}

TEST(ConverterLibrary, ConvertsShuffledDuplicatedAndRestartedFiles)
{
    TempDir dir;
    const Bytes imageA = dumpgen::pattern(900000, 1);
    const Bytes imageB = dumpgen::pattern(700000, 2);
    const Bytes imageC = dumpgen::pattern(500000, 3);
    Record model;
    model.compression = Compression::Zlib;
    model.addInfo0 = 0x05;
    auto a = shuffledMiddle(dumpgen::splitImage(imageA, 65536, model), 7);
    model.compression = Compression::Lz4;
    model.addInfo0 = 0x01;
    auto b = dumpgen::splitImage(imageB, 50000, model);
    std::vector<Record> bWithDuplicates;
    for (size_t i = 0; i < b.size(); ++i) {
        bWithDuplicates.push_back(b[i]);
        // At i = 3 this sends b[3] and then b[2] again, so a repeat arrives after its successor
        // and not right behind its first copy.
        if (i >= 2 && i % 3 == 0) bWithDuplicates.push_back(b[i - 1]); // never the first, which restarts
    }
    model.compression = Compression::Gzip;
    model.addInfo0 = 0x0e;
    auto c = dumpgen::splitImage(imageC, 40000, model);
    std::vector<Record> cRestarted(c.begin(), c.begin() + 4);
    // The first four records come alone, then the whole file from its start. An end marker on the
    // fourth would finish the file early, and the restart is expected to leave imageC without a
    // doubled beginning.
    cRestarted.back().last = false;
    cRestarted.insert(cRestarted.end(), c.begin(), c.end());

    Dump dump(4, 5);
    // Interleave the three files record by record.
    for (size_t i = 0; i < std::max({a.size(), bWithDuplicates.size(), cRestarted.size()}); ++i) {
        if (i < a.size()) dump.add(a[i]);
        if (i < bWithDuplicates.size()) dump.add(bWithDuplicates[i]);
        if (i < cRestarted.size()) dump.add(cRestarted[i]);
    }
    const std::string path = dir / "in.dmp";
    dump.write(path);

    Converter conv(kLibrary);
    ASSERT_TRUE(conv.loaded());
    int type = 0, code = -99;
    ASSERT_EQ(conv.check(path.c_str(), &type, &code), 0);
    EXPECT_EQ(type, 31);
    ASSERT_EQ(conv.convert(path.c_str(), dir.path().c_str(), 0x10002, nullptr, nullptr, &code), 0) << code;
    EXPECT_EQ(readFile(dir / "dkc200/dump/dkcsm05.dmp"), imageA);
    EXPECT_EQ(readFile(dir / "dkc200/dump/dkcsm01.dmp"), imageB);
    EXPECT_EQ(readFile(dir / "dkc200/dump/dkcsm0e.dmp"), imageC);
    EXPECT_TRUE(fs::exists(dir / "dkc200/config/_MadeFromSystemDump"));
    EXPECT_EQ(code, -99);
}

TEST(ConverterLibrary, AProgramFolderWithoutTheArchiverRefusesArchives)
{
    TempDir bin;
    fs::copy_file(kLibrary, bin / "libdmpcnv.so");
    TempDir work;
    Dump(4, 5).add(smRecord(1, 1, 10, 5, true)).write(work / "in.dmp");
    const std::string dump = work / "in.dmp";
    int code = -99;
    {
        // The inner block closes this converter before the second one loads. Opening the same file
        // while it is still loaded would give back the same library, with whatever state the
        // refused call left in it.
        Converter conv(bin / "libdmpcnv.so");
        ASSERT_TRUE(conv.loaded());
        EXPECT_EQ(conv.convert(dump.c_str(), work.path().c_str(), 0x1000002, "a.tgz", nullptr, &code), -1);
        EXPECT_EQ(code, 7);
        // The refusal has to come before any output is made, not after a conversion that then
        // can't be packed.
        EXPECT_FALSE(fs::exists(work / "dkc200"));
    }
    // With the archiver beside it, the same call packs.
    fs::copy_file(std::string(NELK_BIN_DIR) + "tar32.so", bin / "tar32.so");
    Converter conv(bin / "libdmpcnv.so");
    ASSERT_TRUE(conv.loaded());
    code = -99;
    EXPECT_EQ(conv.convert(dump.c_str(), work.path().c_str(), 0x1000002, "a.tgz", nullptr, &code), 0) << code;
    EXPECT_TRUE(fs::exists(work / "a.tgz"));
    EXPECT_TRUE(fs::exists(work / "dkc200/dump/dump.tgz"));
}

} // namespace
} // namespace dctest
