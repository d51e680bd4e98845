// dumpconv_bench WORKDIR RESULTS: converts synthetic dumps of eight shared-memory
// images (zlib and LZ4 records), 100 MiB and 500 MiB of output, with records
// interleaved in order and shuffled, with ConvertSystemDump and with a baseline
// doing only the necessary work: read the file, decode the same payloads with
// the same libraries, write each record's bytes at its place. Each run is a
// process of its own, so its peak memory is its own. The converter's output is
// checked against the baseline's byte for byte before anything is reported.
// Rows (time and peak memory as ratios converter/baseline, the median of the
// per-round ratios) go to RESULTS for the bench table.
#include "bench/results.h"
#include "dumpconv/dmpcnv.h"
#include "tests/fixtures/dumpgen/dumpgen.h"

#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 0xA2800; // every record but an image's last holds this much
constexpr int kRounds = 5;

bool readAll(int fd, uint8_t* p, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t r = read(fd, p + done, n - done);
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

bool writeAllAt(int fd, const uint8_t* p, size_t n, off_t at)
{
    size_t done = 0;
    while (done < n) {
        ssize_t r = pwrite(fd, p + done, n - done, at + off_t(done));
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The least a conversion of these dumps must do: every record straight to its
// place, SeqNum n at (n - 1) chunks, whatever order the records come in.
int baseline(const std::string& dump, const std::string& outDir)
{
    int in = open(dump.c_str(), O_RDONLY);
    if (in < 0) return 1;
    std::vector<uint8_t> header(192), packed(0x100000), plain(0x100000);
    if (!readAll(in, header.data(), 64)) return 1;
    std::map<uint32_t, int> outputs;
    const std::string folder = outDir + "/dkc200/dump";
    fs::create_directories(folder);
    while (readAll(in, header.data(), 192)) {
        uint32_t length = u32(&header[40]) - 160, flags = u32(&header[28]), index = u32(&header[68]),
                 seq = u32(&header[80]);
        if (!readAll(in, packed.data(), length)) return 1;
        size_t n = 0;
        if (flags & 4) {
            z_stream s{};
            inflateInit2(&s, 47);
            s.next_in = packed.data();
            s.avail_in = length;
            s.next_out = plain.data();
            s.avail_out = 0xA2800;
            if (inflate(&s, Z_NO_FLUSH) != Z_STREAM_END) return 1;
            n = s.total_out;
            inflateEnd(&s);
        } else if (flags & 8) {
            int r = LZ4_decompress_safe(reinterpret_cast<char*>(packed.data()), reinterpret_cast<char*>(plain.data()),
                                        int(length), 0xA2800);
            if (r < 0) return 1;
            n = size_t(r);
        } else {
            std::memcpy(plain.data(), packed.data(), length);
            n = length;
        }
        int& fd = outputs[index];
        if (fd == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "/dkcsm%02x.dmp", index);
            fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        }
        if (fd < 0 || !writeAllAt(fd, plain.data(), n, off_t(seq - 1) * off_t(kChunk))) return 1;
    }
    for (auto& [index, fd] : outputs)
        if (close(fd) != 0) return 1;
    close(in);
    return 0;
}

// The dump files only: the configuration step has a benchmark of its own.
int converter(const std::string& dump, const std::string& outDir)
{
    fs::create_directories(outDir);
    int code = 0;
    return ConvertSystemDump(dump.c_str(), outDir.c_str(), 0x2, nullptr, nullptr, &code) == 0 ? 0 : 1;
}

struct Measure {
    double seconds;
    long peakKb;
    bool ok;
};

// Runs this program again in the given role and measures it.
Measure runChild(const char* self, const char* role, const std::string& dump, const std::string& outDir)
{
    std::error_code ec;
    fs::remove_all(outDir, ec);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "--role", role, dump.c_str(), outDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

bool makeDump(const std::string& path, size_t mib, bool shuffled)
{
    if (fs::exists(path)) return true;
    dumpgen::StripedDump dump;
    dump.files = 8;
    dump.bytes = mib << 20;
    dump.chunk = kChunk;
    dump.seed = 0;
    dump.shuffled = shuffled;
    if (!dumpgen::writeStripedDump(path + ".part", dump)) return false;
    fs::rename(path + ".part", path);
    return true;
}

bool sameFile(const std::string& a, const std::string& b)
{
    int fa = open(a.c_str(), O_RDONLY), fb = open(b.c_str(), O_RDONLY);
    bool same = fa >= 0 && fb >= 0;
    std::vector<uint8_t> ba(1 << 20), bb(1 << 20);
    while (same) {
        ssize_t na = read(fa, ba.data(), ba.size()), nb = read(fb, bb.data(), bb.size());
        same = na == nb && na >= 0 && std::memcmp(ba.data(), bb.data(), size_t(na)) == 0;
        if (na <= 0) break;
    }
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

// The files under root, relative, with their sizes.
std::map<std::string, uintmax_t> files(const std::string& root)
{
    std::map<std::string, uintmax_t> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = e.file_size();
    return out;
}

// Empty when the converter wrote exactly the dump files the baseline wrote,
// else why not. (Its configuration folder is no work of the baseline's.)
std::string compareOutputs(const std::string& base, const std::string& conv)
{
    const std::string dumps = "/dkc200/dump";
    const auto want = files(base + dumps), got = files(conv + dumps);
    for (const auto& [name, size] : want) {
        if (!got.count(name)) return name + " is missing";
        if (got.at(name) != size || !sameFile(base + dumps + "/" + name, conv + dumps + "/" + name))
            return name + " differs";
    }
    for (const auto& [name, size] : got)
        if (!want.count(name)) return name + " is extra";
    return {};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string mib(uintmax_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, bytes >= (100u << 20) ? "%.0f MiB" : "%.1f MiB", double(bytes) / (1 << 20));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--role") == 0)
        return std::strcmp(argv[2], "baseline") == 0 ? baseline(argv[3], argv[4]) : converter(argv[3], argv[4]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WORKDIR RESULTS\n", argv[0]);
        return 2;
    }
    const std::string work = argv[1];
    bench::Results results(argv[2], "dumpconv");
    fs::create_directories(work);
    const std::string baseOut = work + "/out-baseline", convOut = work + "/out-converter";
    for (bool shuffled : {false, true}) {
        for (size_t size : {100, 500}) {
            const std::string dump =
                work + "/striped_" + std::to_string(size) + "MiB" + (shuffled ? "_shuffled" : "") + ".dmp";
            if (!makeDump(dump, size, shuffled)) {
                std::fprintf(stderr, "cannot make %s\n", dump.c_str());
                return 1;
            }
            std::vector<double> timeRatios, peakRatios;
            Measure sum[2] = {{0, 0, true}, {0, 0, true}};
            std::string outputNote;
            for (int round = 0; round < kRounds; ++round) {
                Measure m[2];
                // Alternate so that neither always runs on a warmer cache.
                for (int k = 0; k < 2; ++k) {
                    const int which = (round + k) % 2;
                    m[which] =
                        runChild(argv[0], which == 0 ? "baseline" : "converter", dump, which == 0 ? baseOut : convOut);
                    if (!m[which].ok) {
                        std::fprintf(stderr, "%s failed on %s\n", which == 0 ? "baseline" : "converter", dump.c_str());
                        return 1;
                    }
                }
                if (round == 0) {
                    const std::string why = compareOutputs(baseOut, convOut);
                    if (!why.empty()) {
                        std::fprintf(stderr, "%s: the converter's output is not the baseline's: %s\n", dump.c_str(),
                                     why.c_str());
                        return 1;
                    }
                    uintmax_t total = 0;
                    for (const auto& [name, bytes] : files(baseOut)) total += bytes;
                    outputNote = mib(total);
                }
                timeRatios.push_back(m[1].seconds / m[0].seconds);
                peakRatios.push_back(double(m[1].peakKb) / double(m[0].peakKb));
                for (int w = 0; w < 2; ++w) {
                    sum[w].seconds += m[w].seconds;
                    sum[w].peakKb = std::max(sum[w].peakKb, m[w].peakKb);
                }
            }
            const std::string name = std::string(shuffled ? "shuffled" : "in order") + ", " + mib(fs::file_size(dump)) +
                                     " dump to " + outputNote;
            char detail[160];
            std::snprintf(detail, sizeof detail, "converter %.2f s, baseline %.2f s (mean of %d); output identical",
                          sum[1].seconds / kRounds, sum[0].seconds / kRounds, kRounds);
            results.row(name, "time", median(timeRatios), "<= 1.1", detail);
            std::snprintf(detail, sizeof detail, "converter %.1f MB, baseline %.1f MB (highest)",
                          sum[1].peakKb / 1024.0, sum[0].peakKb / 1024.0);
            results.row(name, "peak memory", median(peakRatios), "converter <= 32 MB", detail);
        }
    }
    std::error_code ec;
    fs::remove_all(baseOut, ec);
    fs::remove_all(convOut, ec);
    return results.close() ? 0 : 1;
}
