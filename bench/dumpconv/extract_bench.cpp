// extract_bench WORKDIR RESULTS: the configuration step of a type-31 dump and
// of a type-11 (SORNA HMEM) dump whose shared-memory images hold every table
// and section at full size (mirrors included), against a baseline doing only the necessary work: read each
// image once and write the same files (names, sizes, bytes) raw. Each run is
// a process of its own, so its peak memory is its own. Prints the time ratio
// step/baseline and the peak memory of both.
#include "bench/results.h"
#include "dumpconv/extract_config.h"
#include "tests/fixtures/dumpgen/smimage.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using dumpgen::Bytes;
using dumpgen::SmImage;

namespace {

bool writeFile(const std::string& path, const uint8_t* p, size_t n)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < n) {
        ssize_t r = write(fd, p + done, n - done);
        if (r <= 0) break;
        done += size_t(r);
    }
    return close(fd) == 0 && done == n;
}

bool readFile(const std::string& path, std::vector<uint8_t>& into)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return false;
    into.resize(size_t(size));
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < into.size()) {
        ssize_t r = read(fd, into.data() + done, into.size() - done);
        if (r <= 0) break;
        done += size_t(r);
    }
    close(fd);
    return done == into.size();
}

// A table and its mirror (right after it, or mirrorFrom past its start);
// returns the offset after both.
size_t mirrored(SmImage& sm, size_t at, const char* tag, uint32_t length, size_t mirrorFrom = 0)
{
    const size_t mirror = sm.mirrored(at, tag, length, mirrorFrom ? at + mirrorFrom : 0);
    return (mirror + length + 0xFFF) & ~size_t(0xFFF);
}

// About one block in three from the mirror.
std::vector<std::pair<int, int>> someBits()
{
    std::vector<std::pair<int, int>> bits;
    for (int w = 0; w < 256; w += 3)
        for (int b = 0; b < 32; b += 2) bits.push_back({w, b});
    return bits;
}

// dkcsm03: the actmm block with a pair in every third entry.
bool writeActmm(const std::string& dump)
{
    SmImage sm(0x20000);
    sm.u32(48, 1).table(0x100, "rcf_actmtt", 0x40, 1).text(0x200, "actmm");
    for (size_t j = 0; j <= 510; ++j) sm.u16(0x200 + 20 + 4 * j, uint16_t(j % 3 ? 0xFFFF : j));
    for (size_t a = 0; a < 512; a += 3) sm.u16(0x200 + 64 * a + 2070, 0x52).u32(0x200 + 64 * a + 2080, a & 0x7F);
    return writeFile(dump + "/dkcsm03.dmp", sm.image().data(), sm.image().size());
}

// dkcsm05: sections 1 to 3 of the given data lengths, then the copy-pair
// blocks (the pair block of pairBlock bytes).
bool writeSections(const std::string& dump, const std::array<size_t, 3>& lengths, uint32_t pairBlock)
{
    const size_t s1 = 0x100, s2 = (s1 + 24 + lengths[0] + 0xFFFF) & ~size_t(0xFFFF);
    const size_t s3 = (s2 + 24 + lengths[1] + 0xFFFF) & ~size_t(0xFFFF);
    const size_t tags = (s3 + 24 + lengths[2] + 0xFFFF) & ~size_t(0xFFFF);
    SmImage sm(tags + 0x180000);
    sm.section(s1, "RCF_CNFDMP1", lengths[0], 3).section(s2, "RCF_CNFDMP2", lengths[1], 4);
    sm.section(s3, "RCF_CNFDMP3", lengths[2], 5);
    sm.table(tags, "drct_cptrr", pairBlock, 1).table(tags + 0x80000, "VPDV KA", 426016, 1);
    sm.table(tags + 0x100000, "radc_ldhkr", 426128, 1);
    return writeFile(dump + "/dkcsm05.dmp", sm.image().data(), sm.image().size());
}

// The images of a type-31 dump in dump/: every tagged table with a mirror
// where it has one, the four sections and the copy-pair blocks.
bool writeImages31(const std::string& dump)
{
    {
        SmImage sm(0x7000000);
        sm.orgBitmap(0, someBits());
        size_t at = 0x1000;
        const struct {
            const char* tag;
            uint32_t length;
        } tables[] = {
            {"rcft_fxdkct ", 0x2810},    {"RCF FXHDV G0", 0x500010}, {"RCF HSEM G0 ", 0x20220},
            {"iSCSI_INIINF", 0x1401800}, {"iSCSI_I_TGT", 0x29CB10},  {"iSCSI_TGTINF", 0x1101000},
            {"rcft_lmcpt  ", 0xC0},      {"rcrt_fxpdvt ", 0x600010}, {"rcft_phrest ", 0xC580},
            {"rcft_eqrest ", 0x1E2F0},   {"RCF EQHDV G0", 0x10030},  {"vdvtoldvt   ", 0x80040},
            {"rcft_abrest ", 0x97200},   {"RCF ABHDV G0", 0x10020},  {"rcf_actmtt", 0x10830},
        };
        for (const auto& t : tables) at = mirrored(sm, at, t.tag, t.length);
        sm.table(at, "ptypbkvldr  ", 0x610, 1).table(at + 24 + 0x610, "ptypbkvld2r ", 0x610, 2);
        at += 0x2000;
        sm.table(at, "iSCSI_NETINF", 0x4B810, 1);
        at += 0x4C000;
        sm.table(at, "sm_ownp", 0x200000, 1);
        at += 0x201000;
        sm.table(at, "ENVMON  ", 0x1000, 1);
        sm.resize(at + 0x2000);
        if (!writeFile(dump + "/dkcsm00.dmp", sm.image().data(), sm.image().size())) return false;
    }
    {
        SmImage sm(0x4400000);
        sm.section(0x100, "RCF_CNFDMP4", 0x4376840, 3);
        if (!writeFile(dump + "/dkcsm01.dmp", sm.image().data(), sm.image().size())) return false;
    }
    if (!writeActmm(dump)) return false;
    return writeSections(dump, {0x2A1D4D0, 0x1423890, 0xF480D0}, 501312);
}

// The images of a SORNA HMEM dump: every tagged table the layout reads, the
// volume-map tags, the four sections and the copy-pair blocks.
bool writeImagesSornaHmem(const std::string& dump)
{
    {
        SmImage sm(0x7400000);
        sm.orgBitmap(0, someBits());
        size_t at = 0x1000;
        const struct {
            const char* tag;
            uint32_t length;
            size_t mirrorFrom;
        } tables[] = {
            {"rcft_fxdkct ", 0x2810, 0},  {"RCF FXHDV G0", 0x500010, 0},
            {"RCF HSEM G0 ", 0x20220, 0}, {"iSCSI_INIINF", 0x1401010, 128 * 0x28030 + 24},
            {"iSCSI_I_TGT", 0x293310, 0}, {"iSCSI_TGTINF", 0x1100810, 128 * 0x22020 + 24},
            {"rcft_lmcpt  ", 0xC0, 0},    {"rcrt_fxpdvt ", 0x210010, 0},
            {"rcft_phrest ", 50544, 0},   {"rcft_eqrest ", 123632, 0},
            {"RCF EQHDV G0", 0x10030, 0}, {"vdvtoldvt   ", 0x80040, 0},
            {"rcft_abrest ", 0x97200, 0}, {"RCF ABHDV G0", 0x10020, 0},
            {"rcf_actmtt", 0x10830, 0},
        };
        for (const auto& t : tables) at = mirrored(sm, at, t.tag, t.length, t.mirrorFrom);
        sm.table(at, "ptypbkvldr  ", 0x610, 1).table(at + 24 + 0x610, "ptypbkvld2r ", 0x610, 2);
        at += 0x2000;
        sm.table(at, "iSCSI_NETINF", 0x4B810, 1);
        at += 0x4C000;
        sm.table(at, "sm_ownp", 0x200000, 1);
        at += 0x201000;
        sm.table(at, "ENVMON  ", 0x1000, 1);
        at += 0x2000;
        // The volume directory: entries i map to volumes i, whose numbers are i.
        sm.text(at, "VFSPPDIR");
        for (uint32_t i = 0; i < 0x10000; i += 7) sm.u32(at + 0x300060 + 16 * i, i).u16(at + 32 * i + 36, uint16_t(i));
        sm.resize(at + 0x300060 + 16 * 0x10000);
        if (!writeFile(dump + "/dkcsm00.dmp", sm.image().data(), sm.image().size())) return false;
    }
    {
        SmImage sm(0x4300000);
        sm.section(0x100, "RCF_CNFDMP4", 0x4276840, 3);
        if (!writeFile(dump + "/dkcsm09.dmp", sm.image().data(), sm.image().size())) return false;
    }
    {
        SmImage sm(0x801000);
        sm.text(0, "CVDEVINF").text(0x400800, "CVDEVINF");
        for (uint32_t e = 0; e < 0x10000; ++e) sm.u32(40 + 64 * e, e).u32(0x400800 + 40 + 64 * e, e ^ 1);
        if (!writeFile(dump + "/dkcsm04.dmp", sm.image().data(), sm.image().size())) return false;
    }
    if (!writeActmm(dump)) return false;
    return writeSections(dump, {0x267E588, 0x1423890, 0xBC80D0}, 296512);
}

int runStep(const std::string& out, uint32_t type)
{
    dmpcnv::DmpcnvOptions options;
    options.switches = dmpcnv::kSwSharedMemory;
    options.makeConfig = true;
    options.outputFolder = out;
    auto extractor = dmpcnv::CreateExtractConfig(options, type);
    return extractor && extractor->MakeConfigFiles() ? 0 : 1;
}

// The least the step must do: read each image once, write the same files.
int runBaseline(const std::string& dump, const std::string& reference, const std::string& out)
{
    std::vector<uint8_t> buffer;
    for (const auto& e : fs::directory_iterator(dump))
        if (!readFile(e.path().string(), buffer)) return 1;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(reference)) names.push_back(e.path().filename().string());
    for (const std::string& name : names) {
        if (!readFile(reference + "/" + name, buffer)) return 1;
        if (!writeFile(out + "/" + name, buffer.data(), buffer.size())) return 1;
    }
    return 0;
}

struct Measure {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

template <class F>
Measure inChild(F f)
{
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) _exit(f());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// One dump's step against its baseline, best of two rounds; false when a run failed.
bool measure(bench::Results& results, const std::string& work, uint32_t type, const char* what,
             bool (*writeImages)(const std::string&))
{
    fs::remove_all(work);
    const std::string step = work + "/step", base = work + "/base", dump = step + "/dkc200/dump";
    fs::create_directories(dump);
    if (!writeImages(dump)) {
        std::fprintf(stderr, "cannot write the images under %s\n", dump.c_str());
        return false;
    }
    uintmax_t input = 0;
    for (const auto& e : fs::directory_iterator(dump)) input += e.file_size();

    Measure bestStep, bestBase;
    size_t files = 0;
    uintmax_t output = 0;
    for (int round = 0; round < 2; ++round) {
        fs::remove_all(step + "/dkc200/config");
        fs::create_directories(step + "/dkc200/config");
        const Measure s = inChild([&] { return runStep(step, type); });
        fs::remove_all(base);
        fs::create_directories(base);
        const Measure b = inChild([&] { return runBaseline(dump, step + "/dkc200/config", base); });
        if (!s.ok || !b.ok) {
            std::fprintf(stderr, "a run failed\n");
            return false;
        }
        if (round == 0 || s.seconds < bestStep.seconds) bestStep = s;
        if (round == 0 || b.seconds < bestBase.seconds) bestBase = b;
    }
    for (const auto& e : fs::directory_iterator(step + "/dkc200/config")) {
        ++files;
        output += e.file_size();
    }
    char name[160], detail[160];
    std::snprintf(name, sizeof name, "%s, %.0f MB of images to %zu files, %.0f MB", what, double(input) / 1e6, files,
                  double(output) / 1e6);
    std::snprintf(detail, sizeof detail, "step %.2f s, baseline %.2f s (best of 2; baseline reads each image once)",
                  bestStep.seconds, bestBase.seconds);
    results.row(name, "time", bestStep.seconds / bestBase.seconds, "-", detail);
    std::snprintf(detail, sizeof detail, "step %.1f MB, baseline %.1f MB", double(bestStep.peakKb) / 1024,
                  double(bestBase.peakKb) / 1024);
    results.row(name, "peak memory", double(bestStep.peakKb) / double(bestBase.peakKb), "-", detail);
    fs::remove_all(work);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WORKDIR RESULTS\n", argv[0]);
        return 2;
    }
    const std::string work = argv[1];
    bench::Results results(argv[2], "dumpconv extract");
    if (!measure(results, work, 31, "type 31", writeImages31)) return 1;
    if (!measure(results, work, 11, "type 11 (SORNA HMEM)", writeImagesSornaHmem)) return 1;
    return results.close() ? 0 : 1;
}
