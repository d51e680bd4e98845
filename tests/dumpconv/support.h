// Shared helpers of the converter tests: scratch folders, file reads, the
// log's messages, and a library loader that can take zlib or the archiver
// (or one entry point of them) away.
#pragma once

#include "dumpconv/library.h"
#include "dumpconv/log.h"
#include "dumpconv/run.h"
#include "tests/fixtures/dumpgen/dumpgen.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dctest {

namespace fs = std::filesystem;
using dumpgen::Bytes;

// A scratch folder; path() has no trailing '/', so paths read "folder/name".
class TempDir {
public:
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    testing_support::TempFolder folder_{"dmpcnv_test_"};
    std::string path_ = folder_.unslashed();
};

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string readText(const std::string& path)
{
    Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

// Every file and folder under root, relative, sorted; folders end in "/".
inline std::vector<std::string> tree(const std::string& root)
{
    std::vector<std::string> names;
    if (!fs::exists(root)) return names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).string();
        names.push_back(e.is_directory() ? rel + "/" : rel);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The messages of a log file, time stamps cut off ("2024/01/02 03:04:05.678  - ").
inline std::vector<std::string> logMessages(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.size() >= 27 ? line.substr(27) : line);
    return lines;
}

inline bool hasLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

inline bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class FakeLoader : public dmpcnv::LibraryLoader {
public:
    std::set<std::string> absent;          // file names that do not load
    std::set<std::string> missing;         // entry points not found
    std::map<std::string, void*> replaced; // entry points given by the test

    void* open(const std::string& fileName) override
    {
        if (absent.count(fileName)) return nullptr;
        return real_.open(fileName);
    }
    void* symbol(void* module, const char* name) override
    {
        if (missing.count(name)) return nullptr;
        auto it = replaced.find(name);
        if (it != replaced.end()) return it->second;
        return real_.symbol(module, name);
    }
    void close(void* module) override { real_.close(module); }

private:
    dmpcnv::SystemLibraryLoader real_{NELK_BIN_DIR};
};

// A fresh process for each test: the converter's state is process-wide.
class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override { dmpcnv::resetProcessStateForTest(); }
    void TearDown() override { dmpcnv::resetProcessStateForTest(); }

    std::string dumpPath() const { return dir / "in.dmp"; }
    std::string out() const { return dir / "out"; }
    std::string logPath() const { return dir / "conv.log"; }

    void writeDump(const dumpgen::Dump& dump)
    {
        dump.write(dumpPath());
        fs::create_directories(out());
    }

    // Converts dumpPath() into out() with the log on; returns the result.
    int convert(int flags, const char* archive = nullptr)
    {
        code = -99;
        return dmpcnv::RunConvertSystemDump(dumpPath().c_str(), out().c_str(), flags | 0x2000000, archive,
                                            logPath().c_str(), &code, loader);
    }
    std::vector<std::string> log() const { return logMessages(logPath()); }
    Bytes outFile(const std::string& rel) const { return readFile(out() + "/" + rel); }
    std::vector<std::string> dumpFiles() const { return tree(out() + "/dkc200/dump"); }

    TempDir dir;
    FakeLoader loader;
    int code = -99;
};

inline Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A record of shared-memory dump index n with payload bytes filled with fill.
inline dumpgen::Record smRecord(uint32_t seq, uint8_t fill, size_t length = 8, uint32_t n = 5, bool last = false)
{
    dumpgen::Record r;
    r.addInfo0 = n;
    r.seqNum = seq;
    r.payload.assign(length, fill);
    r.last = last;
    return r;
}

} // namespace dctest
