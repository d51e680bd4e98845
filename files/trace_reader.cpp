#include "files/trace_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "files/byte_file.h"
#include "platform/core/file_io.h"
#include "platform/core/folders.h"

namespace files {

namespace {

constexpr const char* kDumpKinds[4] = {"CHKF", "UWWN", "BKRT", "DI2O"};
enum { CHKF, UWWN, BKRT, DI2O };
enum Family { XS = 0, S = 1, MH = 2 };
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kMaxPieces = 256;
constexpr int kUnits = 97;
constexpr std::size_t kCopyChunk = 64 * 1024;

int readResult(ByteFile::Status s)
{
    return s == ByteFile::Status::SeekFailed ? TRACE_SEEK_FAILED : TRACE_SHORT;
}

// The folder for the assembled dumps and the archives. Its path goes into an
// archiver command line, where '"' would end a token.
std::string privateFolderBase()
{
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty() || base.find('"') != std::string::npos) base = "/tmp";
    return base;
}

class WriteFile {
public:
    ~WriteFile() { close(); }
    bool create(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        return fd_ >= 0;
    }
    bool write(const char* data, std::size_t size)
    {
        return platform::writeAll(fd_, data, size);
    }
    bool close()
    {
        if (fd_ < 0) return true;
        int r = ::close(fd_);
        fd_ = -1;
        return r == 0;
    }

private:
    int fd_ = -1;
};

// Copies size bytes of from, starting at pos, to to. Returns 0, or
// readFailure/writeFailure for the side that failed.
int copyBytes(ByteFile& from, std::uint64_t pos, std::uint64_t size, WriteFile& to, int writeFailure)
{
    std::string chunk;
    while (size > 0) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyChunk));
        ByteFile::Status s = from.read(pos, n, chunk);
        if (s != ByteFile::Status::Ok) return readResult(s);
        if (!to.write(chunk.data(), chunk.size())) return writeFailure;
        pos += n;
        size -= n;
    }
    return TRACE_OK;
}

bool isHex(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(unsigned char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool isMarker(const std::string& five)
{
    return five[0] == 'M' && five[1] == 'M' && isHex(static_cast<unsigned char>(five[2])) &&
           isHex(static_cast<unsigned char>(five[3])) && five[4] == ' ';
}

struct Descriptor {
    std::string name;
    std::uint64_t size = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "<name> 0x<hex> 0x<hex>": the name, a number not used, the payload size.
// Sizes are kept in 64 bits; one beyond any file ends as a short read.
std::optional<Descriptor> parseDescriptor(std::string text)
{
    text = text.substr(0, text.find('\0'));
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && isBlank(text[p])) ++p;
    };
    auto hexNumber = [&](std::uint64_t& value) {
        skipBlanks();
        if (text.compare(p, 2, "0x") != 0) return false;
        p += 2;
        std::size_t start = p;
        value = 0;
        while (p < text.size() && isHex(static_cast<unsigned char>(text[p]))) {
            value = std::min<std::uint64_t>(value * 16 + hexValue(static_cast<unsigned char>(text[p])),
                                            std::uint64_t{1} << 48);
            ++p;
        }
        return p > start;
    };
    Descriptor d;
    skipBlanks();
    while (p < text.size() && !isBlank(text[p])) d.name += text[p++];
    std::uint64_t unused = 0;
    if (d.name.empty() || !hexNumber(unused) || !hexNumber(d.size)) return std::nullopt;
    return d;
}

std::string cutAtNul(const std::string& s)
{
    return s.substr(0, s.find('\0'));
}

std::string folderOf(const std::string& path)
{
    std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

std::string nameOf(const std::string& path)
{
    std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string pieceName(const char* kind, int dumpNumber, int q, const char* ext)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%d%05x.%s", kind, dumpNumber, q, ext);
    return buf;
}

struct Unit {
    bool present = false;
    std::string kind;
    std::string half;
    int path = 0;
    std::string boxCode;
};

} // namespace

struct TraceFileReader::Run {
    std::string piecePath;
    std::string folder;
    int dumpNumber = 0;
    Family family = XS;
    bool older = false;
    int hdd360 = 0;
    // Removed with everything in it when the reading ends, however it ends.
    std::optional<platform::TempFolder> temp;
    std::array<std::string, 4> dumpPaths;
    // The dump being collected.
    int kind = 0;
    int q = 0;
    WriteFile dump;
};

TraceFileReader::TraceFileReader(const TraceNames& names, UnlhaFunction unlha, TraceLine trace)
    : names_(names), unlha_(unlha), trace_(std::move(trace))
{
}

void TraceFileReader::fail(const std::string& where, const std::string& detail) const
{
    if (!trace_) return;
    trace_(10, "CFileOperation::" + where + ", exception." + (detail.empty() ? "" : " : " + detail));
}

int TraceFileReader::fileNumber(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    if (stem.size() >= 2 && (stem.back() == 'S' || stem.back() == 'C' || stem.back() == 'E') &&
        std::isdigit(static_cast<unsigned char>(stem[stem.size() - 2])))
        stem.pop_back();
    std::size_t digits = 0;
    while (digits < stem.size() && std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits])))
        ++digits;
    if (digits < 1 || digits > 4) return 0;
    return std::atoi(stem.c_str() + stem.size() - digits);
}

int TraceFileReader::load(const std::string& path, TraceContent& content)
{
    try {
        Run run;
        run.piecePath = path;
        run.folder = folderOf(path);

        ByteFile piece;
        if (!piece.open(path)) {
            fail("TraceFile_Load", std::strerror(piece.error()));
            return TRACE_CANNOT_OPEN;
        }
        std::string header;
        ByteFile::Status s = piece.read(0, kHeaderSize, header);
        if (s != ByteFile::Status::Ok) {
            fail("TraceFile_Load", "piece header");
            return readResult(s);
        }
        piece.close();
        if (header.compare(5, 9, "FILE_INFO") != 0) return TRACE_NO_FILE_INFO;
        const char* v = header.data() + 44;
        if (v[1] != '9' || v[2] < '1') return TRACE_UNSUPPORTED;
        run.older = v[2] < '2';
        run.hdd360 = (v[2] >= '4' || (v[2] == '3' && v[3] >= '7')) ? 1 : 0;
        if (run.hdd360 && names_.option360Hdd() == "off") return TRACE_REFUSED;
        switch (v[7]) {
        case 'W': run.family = XS; break;
        case 'S': run.family = S; break;
        case 'H':
        case 'D': run.family = MH; break;
        default: return TRACE_UNSUPPORTED;
        }
        if (names_.controllerName(run.family) == "off") return TRACE_REFUSED;
        if (header[36] != 0) return TRACE_NOT_ZERO;
        run.dumpNumber = static_cast<unsigned char>(header[40]);

        run.temp.emplace("nelk-trace-", privateFolderBase());
        if (!run.temp->made()) {
            fail("TraceFile_Load", std::strerror(run.temp->error()));
            return TRACE_CANNOT_OPEN;
        }
        for (int kind = CHKF; kind <= DI2O; ++kind) {
            run.dumpPaths[kind] = run.temp->path() + kDumpKinds[kind] + std::to_string(run.dumpNumber) + ".DMP";
            run.kind = kind;
            run.q = 0;
            if (!run.dump.create(run.dumpPaths[kind])) {
                fail("TraceFile_Load", std::strerror(errno));
                return TRACE_CANNOT_OPEN;
            }
            int r = collect(run, kind);
            if (!run.dump.close() && r == TRACE_OK) r = TRACE_CANNOT_OPEN;
            if (r != TRACE_OK) return r;
        }
        TraceContent read;
        int r = readContent(run, read);
        if (r == TRACE_OK) content = std::move(read);
        return r;
    } catch (const std::exception& e) {
        fail("TraceFile_Load", e.what());
        return TRACE_CANNOT_OPEN;
    } catch (...) {
        fail("TraceFile_Load");
        return TRACE_CANNOT_OPEN;
    }
}

int TraceFileReader::collect(Run& run, int)
{
    ByteFile chosen;
    if (!chosen.open(run.piecePath)) return TRACE_CANNOT_OPEN;
    std::string header;
    ByteFile::Status s = chosen.read(0, kHeaderSize, header);
    if (s != ByteFile::Status::Ok) return readResult(s);
    chosen.close();
    if (header[37] != 1) return iterate_mmblocks(run, run.piecePath);

    platform::FolderListing listing = platform::listFiles(run.folder, ".dat");
    if (listing.status != platform::FolderListing::Status::Listed) {
        fail("TraceFile_Load", std::strerror(listing.error));
        return TRACE_CANNOT_OPEN;
    }
    std::vector<std::string> names = listing.names;
    if (names.size() > kMaxPieces) names.resize(kMaxPieces);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return fileNumber(a) < fileNumber(b);
    });
    bool lastContinues = false;
    for (const std::string& name : names) {
        const std::string path = run.folder + name;
        ByteFile file;
        if (!file.open(path)) return TRACE_CANNOT_OPEN;
        s = file.read(0, kHeaderSize, header);
        if (s != ByteFile::Status::Ok) return readResult(s);
        file.close();
        lastContinues = header[37] == 1;
        int r = iterate_mmblocks(run, path);
        if (r != TRACE_OK) return r;
    }
    return lastContinues ? TRACE_REFUSED : TRACE_OK;
}

int TraceFileReader::iterate_mmblocks(Run& run, const std::string& piecePath)
{
    ByteFile piece;
    if (!piece.open(piecePath)) {
        fail("iterate_mmblocks", std::strerror(piece.error()));
        return TRACE_CANNOT_OPEN;
    }
    std::uint64_t pos = kHeaderSize;
    std::string window, text;
    for (;;) {
        ByteFile::Status s = piece.read(pos, 5, window);
        if (s == ByteFile::Status::Short) return TRACE_OK; // fewer than 5 bytes left: the walk is over
        if (s != ByteFile::Status::Ok) return readResult(s);
        while (!isMarker(window)) {
            unsigned char next = 0;
            s = piece.byte(pos + 5, next);
            if (s != ByteFile::Status::Ok) {
                fail("iterate_mmblocks", "no block marker before the end of " + nameOf(piecePath));
                return readResult(s);
            }
            window.erase(0, 1);
            window += static_cast<char>(next);
            ++pos;
        }
        const std::size_t length = hexValue(static_cast<unsigned char>(window[2])) * 16 +
                                   hexValue(static_cast<unsigned char>(window[3]));
        s = piece.read(pos + 5, length, text);
        if (s != ByteFile::Status::Ok) return readResult(s);
        std::optional<Descriptor> d = parseDescriptor(text);
        if (!d) {
            fail("iterate_mmblocks", "malformed descriptor in " + nameOf(piecePath));
            return TRACE_SHORT;
        }
        const std::uint64_t payload = pos + 5 + length;
        int r = handleBlock(run, piece, d->name, payload, d->size);
        if (r != TRACE_OK) return r;
        pos = payload + d->size;
    }
}

int TraceFileReader::handleBlock(Run& run, ByteFile& piece, const std::string& name, std::uint64_t payload,
                                 std::uint64_t size)
{
    const char* kind = kDumpKinds[run.kind];
    const std::string dmp = pieceName(kind, run.dumpNumber, run.q, "dmp");
    if (name == dmp) {
        ++run.q;
        int r = copyBytes(piece, payload, size, run.dump, TRACE_CANNOT_OPEN);
        if (r != TRACE_OK) fail("iterate_mmblocks", "cannot append " + name);
        return r;
    }
    if (name.compare(0, 4, kind) != 0) return TRACE_OK; // a block of another dump
    // The expected archive, or any other block of this dump: unpacked as the expected piece.
    const std::string lzh = pieceName(kind, run.dumpNumber, run.q, "lzh");
    ++run.q;
    const std::string archive = run.temp->path() + lzh;
    const std::string member = run.temp->path() + dmp;
    {
        WriteFile out;
        if (!out.create(archive)) {
            fail("iterate_mmblocks", std::strerror(errno));
            return TRACE_CANNOT_OPEN;
        }
        int r = copyBytes(piece, payload, size, out, TRACE_WRITE_FAILED);
        if (r == TRACE_OK && !out.close()) r = TRACE_WRITE_FAILED;
        if (r != TRACE_OK) {
            fail("iterate_mmblocks", "cannot write " + lzh);
            return r;
        }
    }
    if (!unlha_) {
        fail("iterate_mmblocks", "no LHA library");
        return TRACE_UNPACK_FAILED;
    }
    const std::string command = "x -f -n1 \"" + archive + "\" \"" + run.temp->path() + "\" " + dmp;
    char output[1024] = {};
    if (unlha_(nullptr, command.c_str(), output, sizeof output) != 0) {
        output[sizeof output - 1] = '\0';
        fail("iterate_mmblocks", std::string("Unlha: ") + output);
        return TRACE_UNPACK_FAILED;
    }
    if (::unlink(archive.c_str()) != 0) {
        fail("iterate_mmblocks", std::strerror(errno));
        return TRACE_CANNOT_REMOVE;
    }
    ByteFile extracted;
    if (!extracted.open(member)) {
        fail("iterate_mmblocks", std::strerror(extracted.error()));
        return TRACE_CANNOT_OPEN;
    }
    std::string chunk;
    for (std::uint64_t pos = 0;; pos += chunk.size()) {
        ByteFile::Status s = extracted.read(pos, kCopyChunk, chunk);
        if (s == ByteFile::Status::SeekFailed || !run.dump.write(chunk.data(), chunk.size())) {
            fail("iterate_mmblocks", "cannot append " + dmp);
            return TRACE_CANNOT_OPEN;
        }
        if (s == ByteFile::Status::Short) break;
    }
    extracted.close();
    ::unlink(member.c_str());
    return TRACE_OK;
}

int TraceFileReader::readContent(Run& run, TraceContent& content)
{
    // Serial number and control byte.
    ByteFile dump;
    if (!dump.open(run.dumpPaths[CHKF])) return TRACE_CANNOT_OPEN;
    std::string serial0, serial1;
    ByteFile::Status s = dump.read(0xF0C0, 8, serial0);
    if (s == ByteFile::Status::Ok) s = dump.read(0x21280, 8, serial1);
    if (s != ByteFile::Status::Ok) {
        fail("TraceFile_Load", "CHKF dump too short");
        return readResult(s);
    }
    serial0 = cutAtNul(serial0);
    serial1 = cutAtNul(serial1);
    std::string serial;
    std::uint64_t controlAt = 0xF074;
    if (serial0.empty() && serial1.empty()) return TRACE_REFUSED;
    if (serial0.empty()) {
        serial = serial1;
        controlAt = 0x21234;
    } else if (!serial1.empty() && serial0 != serial1) {
        return TRACE_REFUSED;
    } else {
        serial = serial0;
    }
    unsigned char control = 0;
    s = dump.byte(controlAt, control);
    if (s != ByteFile::Status::Ok) return readResult(s);

    // Box codes: of unit i in the older form, of box-code slot i in the newer one.
    std::array<Unit, kUnits> units;
    std::array<std::string, kUnits> boxCodes;
    if (!dump.open(run.dumpPaths[UWWN])) return TRACE_CANNOT_OPEN;
    const std::size_t width = run.older ? 8 : 15;
    for (int i = run.family == MH ? 0 : 1; i < kUnits; ++i) {
        std::string code;
        s = dump.read(16 + 160 * static_cast<std::uint64_t>(i), width, code);
        if (s != ByteFile::Status::Ok) {
            fail("TraceFile_Load", "UWWN dump too short");
            return readResult(s);
        }
        (run.older ? units[static_cast<std::size_t>(i)].boxCode : boxCodes[static_cast<std::size_t>(i)]) =
            cutAtNul(code);
    }

    // The unit table.
    bool base35 = true;
    auto kindOf = [&](TraceNames::Kind k, std::string& out) {
        out = names_.kindName(k);
        return out != "off";
    };
    auto setUnit = [&](Unit& u, int controllerSize, int kvcHalf, TraceNames::Kind k) {
        if (controllerSize >= 0) {
            base35 = controllerSize == 1;
            u.kind = names_.controllerName(run.family);
            return true;
        }
        u.half = kvcHalf == 0 ? "A" : kvcHalf == 1 ? "B" : "";
        return kindOf(k, u.kind);
    };
    const int table = run.older ? BKRT : DI2O;
    if (!dump.open(run.dumpPaths[table])) return TRACE_CANNOT_OPEN;
    unsigned char first = 0;
    if (dump.byte(0, first) == ByteFile::Status::Short) {
        fail("TraceFile_Load", std::string(kDumpKinds[table]) + " dump is empty");
        return TRACE_UNPACK_FAILED;
    }
    if (run.older) {
        static constexpr std::uint64_t kBase[3] = {0x82E7C0, 0x82E9C0, 0x82EDC0};
        for (int i = 0; i < kUnits; ++i) {
            const std::uint64_t second = kBase[run.family] + 0x144E + 0x2880 * static_cast<std::uint64_t>(i);
            unsigned char flag = 0;
            std::uint64_t rec = second - 0x1440;
            if ((s = dump.byte(rec, flag)) != ByteFile::Status::Ok) return readResult(s);
            if (flag != '0') {
                rec = second;
                if ((s = dump.byte(rec, flag)) != ByteFile::Status::Ok) return readResult(s);
                if (flag != '1') continue;
            }
            unsigned char number = 0, path = 0, type = 0;
            if ((s = dump.byte(rec + 0x43, number)) != ByteFile::Status::Ok ||
                (s = dump.byte(rec + 0x46, path)) != ByteFile::Status::Ok ||
                (s = dump.byte(rec + 0x54, type)) != ByteFile::Status::Ok)
                return readResult(s);
            if (number >= kUnits || path > 3) return TRACE_REFUSED;
            Unit& u = units[number];
            bool known = true;
            switch (type) {
            case 0x49: known = setUnit(u, 0, -1, TraceNames::KVB); break;
            case 0x4A: known = setUnit(u, 1, -1, TraceNames::KVB); break;
            case 0xD1: known = setUnit(u, -1, 0, TraceNames::KVC); break;
            case 0xD2: known = setUnit(u, -1, 1, TraceNames::KVC); break;
            case 0xD9: known = setUnit(u, -1, -1, TraceNames::KVQ); break;
            case 0xDA: known = setUnit(u, -1, -1, TraceNames::KVB); break;
            default: known = false;
            }
            if (!known) return TRACE_REFUSED;
            u.present = true;
            u.path = run.family == S ? (path == 0 ? 1 : 0) : path;
        }
    } else {
        static constexpr int kCount[3] = {12, 24, 97};
        static constexpr int kLastPath[3] = {0, 1, 3};
        int path = run.family == S ? 1 : 0;
        for (int e = 0; e < kCount[run.family]; ++e) {
            const std::uint64_t at = 32 + 16 * static_cast<std::uint64_t>(e);
            unsigned char type = 0, number = 0, index = 0;
            if ((s = dump.byte(at, type)) != ByteFile::Status::Ok ||
                (s = dump.byte(at + 1, number)) != ByteFile::Status::Ok ||
                (s = dump.byte(at + 3, index)) != ByteFile::Status::Ok)
                return readResult(s);
            int controllerSize = -1, half = -1;
            TraceNames::Kind k = TraceNames::KVB;
            switch (type) {
            case 1:
                k = TraceNames::KVC;
                half = 1;
                break;
            case 2:
                k = TraceNames::KVC;
                half = 0;
                break;
            case 18: k = TraceNames::KVQ; break;
            case 19: k = TraceNames::KVB; break;
            case 20: controllerSize = 0; break;
            case 21: controllerSize = 1; break;
            case 22: k = TraceNames::KVE; break;
            case 34: k = TraceNames::KVD; break;
            default: continue; // 33, 35, 36, 37 and unknown codes mark entries to pass over
            }
            if (number >= kCount[run.family] || index >= kUnits) return TRACE_REFUSED;
            Unit& u = units[number];
            if (!setUnit(u, controllerSize, half, k)) return TRACE_REFUSED;
            u.present = true;
            u.path = path;
            u.boxCode = boxCodes[index];
            path = path == kLastPath[run.family] ? 0 : path + 1;
        }
    }
    dump.close();

    // The records: the controller, then the units in number order.
    content.model = run.family == MH ? 5 : run.family * 2 + (base35 ? 1 : 0);
    content.singleControl = (control >> 6) & 1;
    content.hdd360 = run.hdd360;
    content.records.clear();
    TraceRecord controller;
    controller.kind = names_.controllerName(run.family);
    controller.serialNo = serial;
    static constexpr int kControllerPlace[3][2] = {{0, 0}, {1, 0}, {-2, -2}};
    controller.lPath = kControllerPlace[run.family][0];
    controller.lHeight = kControllerPlace[run.family][1];
    content.records.push_back(controller);
    std::array<int, 4> height = {run.family == MH ? 0 : 1, run.family == S ? 1 : 0, 0, 0};
    for (int i = run.family == MH ? 0 : 1; i < kUnits && units[static_cast<std::size_t>(i)].present; ++i) {
        const Unit& u = units[static_cast<std::size_t>(i)];
        TraceRecord r;
        r.kind = u.kind;
        r.serialNo = u.boxCode;
        r.half = u.half;
        r.lPath = u.path;
        r.lHeight = height[static_cast<std::size_t>(u.path)]++;
        content.records.push_back(r);
    }
    if (content.records.size() > 1 && content.records.back().half == "A") content.records.back().half = "a";
    return TRACE_OK;
}

} // namespace files
