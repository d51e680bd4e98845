// extract_bench WORKDIR RESULTS: ConvertSystemDump with the configuration
// step (0x10002) on the full-size type-31 and type-11 dumps of the fixture
// builder, against the same call without it (0x2) followed by plain writes of
// the same configuration files, one write each, from bytes already in
// memory. Each call is a process of its own, started afresh, so its peak
// memory is its own; the two run in turns, the order alternating by round.
// Every round's configuration files are checked against the digests kept
// beside the fixture before anything is reported. Rows: the median of the
// per-round time ratios, against that baseline and against the least the step
// can take (the baseline and one read of every image, which the step must
// search whole), and the memory the step adds to the loaded library.
#include "bench/results.h"
#include "dumpconv/dmpcnv.h"
#include "tests/fixtures/dumpgen/config_dumps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What a child measured: seconds of the whole work and of its parts, and
// the peak it added to what it held before the call.
struct Measure {
    double seconds = 0, convert = 0, write = 0, images = 0;
    long growthKb = 0, peakKb = 0;
    bool ok = false;
};

bool report(const std::string& path, const Measure& m)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "%.6f %.6f %.6f %.6f %ld %ld\n", m.seconds, m.convert, m.write, m.images, m.growthKb, m.peakKb);
    return std::fclose(f) == 0;
}

int convert(const std::string& dump, const std::string& out, int flags)
{
    fs::create_directories(out);
    int code = 0;
    return ConvertSystemDump(dump.c_str(), out.c_str(), flags, nullptr, nullptr, &code);
}

// The step: the whole call with the configuration flag.
int stepChild(const std::string& dump, const std::string& out, const std::string& result)
{
    Measure m;
    const long before = maxRssKb();
    const double t0 = now();
    if (convert(dump, out, 0x10002) != 0) return 1;
    m.seconds = m.convert = now() - t0;
    m.peakKb = maxRssKb();
    m.growthKb = m.peakKb - before;
    return report(result, m) ? 0 : 1;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const ssize_t n = bytes.empty() ? 0 : write(fd, bytes.data(), bytes.size());
    return close(fd) == 0 && n == ssize_t(bytes.size());
}

// Every image of the dump folder read once, the cheaper of two ways: through
// a small buffer, or mapped and summed word by word (its pages given back as
// it goes); seconds, or a negative number when an image could not be read.
double readImages(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(folder)) paths.push_back(e.path().string());
    std::vector<uint8_t> buffer(4u << 20);
    double t0 = now();
    for (const std::string& path : paths) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        ssize_t n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0) {}
        close(fd);
        if (n < 0) return -1;
    }
    const double throughBuffer = now() - t0;
    t0 = now();
    uint64_t sum = 0;
    for (const std::string& path : paths) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const size_t size = fd < 0 ? 0 : size_t(lseek(fd, 0, SEEK_END));
        void* p = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
        if (fd >= 0) close(fd);
        if (p == MAP_FAILED) return -1;
        const auto* words = static_cast<const uint64_t*>(p);
        constexpr size_t kWindow = (4u << 20) / 8;
        for (size_t w = 0; w < size / 8; w += kWindow) {
            const size_t end = std::min(size / 8, w + kWindow);
            for (size_t i = w; i < end; ++i) sum += words[i];
            madvise(const_cast<uint64_t*>(words + w), (end - w) * 8, MADV_DONTNEED);
        }
        munmap(p, size);
    }
    const double mapped = now() - t0;
    volatile uint64_t keep = sum; // the sum must be made
    (void)keep;
    return std::min(throughBuffer, mapped);
}

// The baseline: the dump files alone, then the configuration files (read
// from the reference folder before the clock starts) written plainly; apart,
// one read of the images the call wrote.
int baseChild(const std::string& dump, const std::string& out, const std::string& reference, const std::string& result)
{
    Measure m;
    const long before = maxRssKb();
    double t0 = now();
    if (convert(dump, out, 0x2) != 0) return 1;
    m.convert = now() - t0;
    m.peakKb = maxRssKb();
    m.growthKb = m.peakKb - before;

    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& e : fs::directory_iterator(reference)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<uint8_t> bytes(size_t(e.file_size()));
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!in) return 1;
        files.emplace_back(e.path().filename().string(), std::move(bytes));
    }
    const std::string config = out + "/dkc200/config";
    t0 = now();
    fs::create_directories(config);
    for (const auto& [name, bytes] : files)
        if (!writeFile(config + "/" + name, bytes)) return 1;
    m.write = now() - t0;
    m.seconds = m.convert + m.write;
    m.images = readImages(out + "/dkc200/dump");
    if (m.images < 0) return 1;
    return report(result, m) ? 0 : 1;
}

// Runs this program again in a role and reads what it measured.
Measure runChild(const char* self, const std::vector<std::string>& args, const std::string& out,
                 const std::string& result)
{
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::remove(result, ec);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(self)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Measure m;
    std::ifstream in(result);
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           bool(in >> m.seconds >> m.convert >> m.write >> m.images >> m.growthKb >> m.peakKb);
    return m;
}

// Empty when folder holds exactly the files of the recorded digests.
std::string checkOutput(const std::string& folder, const dumpgen::ConfigDump& dump)
{
    std::ifstream in(dumpgen::expectedDigestsPath(NELK_SOURCE_DIR, dump));
    std::string expected, line;
    while (std::getline(in, line))
        if (line.size() < 7 || line.compare(line.size() - 7, 7, "  (log)") != 0) expected += line + "\n";
    if (expected.empty()) return "no recorded digests";
    if (!fs::is_directory(folder)) return "no configuration folder";
    const std::string actual = dumpgen::folderDigests(folder);
    if (actual == expected) return {};
    std::istringstream a(actual), e(expected);
    std::string la, le;
    while (std::getline(e, le)) {
        if (!std::getline(a, la)) return "a file is missing: " + le.substr(66);
        if (la != le) return "differs: " + la.substr(66) + " / " + le.substr(66);
    }
    return "an extra file: " + la.substr(66);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string loadAverage()
{
    double load[3] = {};
    char text[48];
    if (getloadavg(load, 3) != 3) return "load unknown";
    std::snprintf(text, sizeof text, "load %.1f %.1f %.1f", load[0], load[1], load[2]);
    return text;
}

bool measureDump(const char* self, const std::string& work, const dumpgen::ConfigDump& dump, bench::Results& results)
{
    const std::string dumpPath = work + "/" + dump.name + ".dmp";
    if (!fs::exists(dumpPath)) {
        if (!dumpgen::writeConfigSystemDump(dump, dumpPath + ".part")) {
            std::fprintf(stderr, "cannot write %s\n", dumpPath.c_str());
            return false;
        }
        fs::rename(dumpPath + ".part", dumpPath);
    }
    const std::string stepOut = work + "/step", baseOut = work + "/base", result = work + "/measure";
    const std::string reference = work + "/" + dump.name + "-config";
    const std::vector<std::string> stepArgs{"--step", dumpPath, stepOut, result};
    const std::vector<std::string> baseArgs{"--base", dumpPath, baseOut, reference, result};

    // A first step, checked, leaves the bytes the baseline writes.
    std::error_code ec;
    fs::remove_all(reference, ec);
    if (!runChild(self, stepArgs, stepOut, result).ok) {
        std::fprintf(stderr, "%s: the step failed\n", dump.name);
        return false;
    }
    std::string why = checkOutput(stepOut + "/dkc200/config", dump);
    if (!why.empty()) {
        std::fprintf(stderr, "%s: the configuration files are not the recorded ones: %s\n", dump.name, why.c_str());
        return false;
    }
    fs::rename(stepOut + "/dkc200/config", reference);
    uintmax_t images = 0, bytes = 0;
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(stepOut + "/dkc200/dump")) images += e.file_size();
    for (const auto& e : fs::directory_iterator(reference)) {
        ++files;
        bytes += e.file_size();
    }

    std::vector<double> ratios, floorRatios, bounds, stepSeconds, baseSeconds, convertSeconds, writeSeconds,
        imageSeconds;
    long stepGrowth = 0, stepPeak = 0, baseGrowth = 0;
    for (int round = 0; round < kRounds; ++round) {
        Measure step, base;
        for (int k = 0; k < 2; ++k) {
            const bool stepTurn = (round + k) % 2 == 0;
            Measure m =
                stepTurn ? runChild(self, stepArgs, stepOut, result) : runChild(self, baseArgs, baseOut, result);
            if (!m.ok) {
                std::fprintf(stderr, "%s: the %s failed\n", dump.name, stepTurn ? "step" : "baseline");
                return false;
            }
            (stepTurn ? step : base) = m;
        }
        why = checkOutput(stepOut + "/dkc200/config", dump);
        if (!why.empty()) {
            std::fprintf(stderr, "%s, round %d: the configuration files are not the recorded ones: %s\n", dump.name,
                         round + 1, why.c_str());
            return false;
        }
        ratios.push_back(step.seconds / base.seconds);
        floorRatios.push_back(step.seconds / (base.seconds + base.images));
        bounds.push_back((base.seconds + base.images) / base.seconds);
        imageSeconds.push_back(base.images);
        stepSeconds.push_back(step.seconds);
        baseSeconds.push_back(base.seconds);
        convertSeconds.push_back(base.convert);
        writeSeconds.push_back(base.write);
        stepGrowth = std::max(stepGrowth, step.growthKb);
        stepPeak = std::max(stepPeak, step.peakKb);
        baseGrowth = std::max(baseGrowth, base.growthKb);
    }
    fs::remove_all(stepOut, ec);
    fs::remove_all(baseOut, ec);
    fs::remove_all(reference, ec);

    char name[160], detail[400];
    std::snprintf(name, sizeof name, "type %u, %.0f MB of images to %zu files, %.0f MB", dump.modelType,
                  double(images) / 1e6, files, double(bytes) / 1e6);
    const double ratio = median(ratios);
    std::string miss = bench::Results::miss(ratio, 1.2, true);
    if (!miss.empty()) {
        char bound[96];
        std::snprintf(bound, sizeof bound, "; the floor below bounds this row at %.2f", median(bounds));
        miss = "; " + miss + bound;
    }
    std::snprintf(detail, sizeof detail,
                  "0x10002 %.3f s; 0x2 %.3f s + writes %.3f s = %.3f s (medians of %d, order alternating); "
                  "output checked; %s%s",
                  median(stepSeconds), median(convertSeconds), median(writeSeconds), median(baseSeconds), kRounds,
                  loadAverage().c_str(), miss.c_str());
    results.row(name, "time 0x10002 / (0x2 + writes)", ratio, "<= 1.2", detail);
    std::snprintf(detail, sizeof detail,
                  "the floor: the baseline and one read of the images (%.3f s, median), the least the step can take; "
                  "it is %.2f of the baseline",
                  median(imageSeconds), median(bounds));
    results.row(name, "time 0x10002 / (0x2 + writes + image read)", median(floorRatios), "(the floor)", detail);
    std::snprintf(detail, sizeof detail, "0x10002 adds %.1f MB to the loaded library (peak %.1f MB); 0x2 adds %.1f MB",
                  stepGrowth / 1024.0, stepPeak / 1024.0, baseGrowth / 1024.0);
    results.row(name, "memory added, 0x10002 / 0x2", double(stepGrowth) / double(std::max(baseGrowth, 1L)),
                "0x10002 adds <= 32 MB", detail);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--step") == 0) return stepChild(argv[2], argv[3], argv[4]);
    if (argc == 6 && std::strcmp(argv[1], "--base") == 0) return baseChild(argv[2], argv[3], argv[4], argv[5]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WORKDIR RESULTS\n", argv[0]);
        return 2;
    }
    const std::string work = argv[1];
    fs::create_directories(work);
    bench::Results results(argv[2], "dumpconv extract");
    for (const dumpgen::ConfigDump* dump : {&dumpgen::kConfigDump31, &dumpgen::kConfigDump11})
        if (!measureDump(argv[0], work, *dump, results)) return 1;
    return results.close() ? 0 : 1;
}
