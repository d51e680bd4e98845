// dumpconv_bench WORKDIR: converts synthetic dumps of about 100 MB and 500 MB
// (zlib and LZ4 records of eight shared-memory images) with ConvertSystemDump
// and with a baseline doing only the necessary work: read the file, decode the
// same payloads with the same libraries, write the same bytes. Each run is a
// process of its own, so its peak memory is its own. Prints the time ratio
// converter/baseline and the peak memory of both.
#include "dumpconv/dmpcnv.h"
#include "tests/fixtures/dumpgen/dumpgen.h"

#include <lz4.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool readAll(int fd, uint8_t* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = read(fd, p + done, n - done);
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

bool writeAll(int fd, const uint8_t* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = write(fd, p + done, n - done);
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The least a conversion of these dumps must do.
int baseline(const std::string& dump, const std::string& outDir) {
    int in = open(dump.c_str(), O_RDONLY);
    if (in < 0) return 1;
    std::vector<uint8_t> header(192), packed(0x100000), plain(0x100000);
    if (!readAll(in, header.data(), 64)) return 1;
    std::map<uint32_t, int> outputs;
    fs::create_directories(outDir);
    while (readAll(in, header.data(), 192)) {
        uint32_t length = u32(&header[40]) - 160, flags = u32(&header[28]), index = u32(&header[68]);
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
            fd = open((outDir + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        }
        if (fd < 0 || !writeAll(fd, plain.data(), n)) return 1;
    }
    for (auto& [index, fd] : outputs)
        if (close(fd) != 0) return 1;
    close(in);
    return 0;
}

int converter(const std::string& dump, const std::string& outDir) {
    fs::create_directories(outDir);
    int code = 0;
    return ConvertSystemDump(dump.c_str(), outDir.c_str(), 0x10002, nullptr, nullptr, &code) == 0 ? 0 : 1;
}

struct Measure {
    double seconds;
    long peakKb;
    bool ok;
};

// Runs this program again in the given role and measures it.
Measure runChild(const char* self, const char* role, const std::string& dump, const std::string& outDir) {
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

bool makeDump(const std::string& path, size_t mb) {
    if (fs::exists(path)) return true;
    dumpgen::StripedDump dump;
    dump.files = 8;
    dump.bytes = mb * 1024 * 1024;
    dump.seed = 0;
    if (!dumpgen::writeStripedDump(path + ".part", dump)) return false;
    fs::rename(path + ".part", path);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--role") == 0)
        return std::strcmp(argv[2], "baseline") == 0 ? baseline(argv[3], argv[4]) : converter(argv[3], argv[4]);
    const std::string work = argc > 1 ? argv[1] : "/tmp/dumpconv_bench";
    fs::create_directories(work);
    std::printf("%-8s %12s %12s %8s %14s %14s\n", "dump", "baseline s", "converter s", "ratio", "baseline peak", "converter peak");
    for (size_t mb : {100, 500}) {
        const std::string dump = work + "/synthetic_" + std::to_string(mb) + "MB.dmp";
        if (!makeDump(dump, mb)) {
            std::fprintf(stderr, "cannot make %s\n", dump.c_str());
            return 1;
        }
        Measure best[2] = {{1e9, 0, true}, {1e9, 0, true}};
        for (int round = 0; round < 3; ++round) {
            // Alternate so that neither always runs on a warmer cache.
            for (int k = 0; k < 2; ++k) {
                int which = (round + k) % 2;
                Measure m = runChild(argv[0], which == 0 ? "baseline" : "converter", dump, work + "/out");
                if (!m.ok) {
                    std::fprintf(stderr, "%s failed on %s\n", which == 0 ? "baseline" : "converter", dump.c_str());
                    return 1;
                }
                if (m.seconds < best[which].seconds) best[which].seconds = m.seconds;
                if (m.peakKb > best[which].peakKb) best[which].peakKb = m.peakKb;
            }
        }
        std::printf("%-8s %12.3f %12.3f %8.3f %11.1f MB %11.1f MB\n", (std::to_string(mb) + "MB").c_str(),
                    best[0].seconds, best[1].seconds, best[1].seconds / best[0].seconds, best[0].peakKb / 1024.0,
                    best[1].peakKb / 1024.0);
    }
    std::error_code ec;
    fs::remove_all(work + "/out", ec);
    return 0;
}
