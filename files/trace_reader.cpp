/*
 * Rebuilds the memory dumps that a trace carries in blocks and turns them into a controller record
 * followed by unit records. load checks the chosen piece's header, lets collect fill one dump file
 * per kind in a private folder by way of iterate_mmblocks and handleBlock, and then has
 * readContent interpret the finished files. These steps share one Run, whose single open dump and
 * piece counter mean that the kinds are gathered one after another. Box codes have to be read
 * before the unit table, which refers to them. Failures travel up as result codes, and the
 * caller's content is replaced only on success.
 */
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
#include "files/trace_unit_table.h"
#include "platform/core/file_io.h"
#include "platform/core/folders.h"

namespace files {

namespace {

constexpr std::size_t HEADER_SIZE = 64;
constexpr std::size_t MAX_PIECES = 256;
constexpr std::size_t COPY_CHUNK = 64 * 1024;

// The CHKF dump: each controller's copy of the array's serial number and its
// control byte, whose bit 6 is the single-controller flag.
struct ControllerArea {
    std::uint64_t serialAt;
    std::uint64_t controlAt;
};
// Both areas have the same layout: the control byte lies 0x4C before the serial number, and
// controller 1's area lies 0x121C0 after controller 0's.
constexpr ControllerArea CONTROLLERS[2] = {{0xF0C0, 0xF074}, {0x21280, 0x21234}};
constexpr std::size_t SERIAL_SIZE = 8;
constexpr int SINGLE_CONTROL_BIT = 6;

// The UWWN dump: one record per box-code slot; the box code leads the record.
constexpr std::uint64_t FIRST_BOX_CODE = 16;
// Slot 2, for example, starts at 16 + 2 * 160 = 336.
constexpr std::uint64_t BOX_CODE_RECORD_SIZE = 160;

// How each family's units become records.
struct FamilyRecords {
    int firstUnit;      // unit 0 is the controller's own but for TAVEL MH
    int controllerPath; // the controller's logical place
    int controllerHeight;
    std::array<int, 4> firstHeight; // the first free height of each path
};
// Indexed by run.family, so the rows have to stay in the order of the Family values.
constexpr FamilyRecords RECORDS[3] = {
    {1, 0, 0, {1, 0, 0, 0}},   // TAVEL XS: the controller takes height 0 of path 0
    {1, 1, 0, {1, 1, 0, 0}},   // TAVEL S: it stands on path 1 and takes height 0 of paths 0 and 1
    {0, -2, -2, {0, 0, 0, 0}}, // TAVEL MH: it stands off the paths
};

// The folder for the assembled dumps and the archives. Its path goes into an
// archiver command line, where '"' would end a token.
std::string privateFolderBase()
{
    // With an error_code the lookup reports a failure instead of throwing; failure, an empty path
    // and a path holding a quote all end in "/tmp".
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty() || base.find('"') != std::string::npos) base = "/tmp";
    return base;
}

// Owns one descriptor and closes it at the latest in the destructor, where the result is lost.
// Code that must know whether the data arrived calls close itself. create overwrites fd_, so the
// object has to be closed before it is used again.
class WriteFile {
public:
    ~WriteFile() { close(); }
    bool create(const std::string& path)
    {
        // O_EXCL and O_NOFOLLOW make this fail when the name already exists, even as a link, so an
        // existing file is not written over.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        return fd_ >= 0;
    }
    bool write(const char* data, std::size_t size) { return platform::writeAll(fd_, data, size); }
    bool close()
    {
        // Closing twice is harmless: the second call finds -1 and reports success.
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
        // Chunks bound the memory used, whatever size a descriptor claims: 150000 bytes go as
        // 65536, 65536 and 18928. If the source ends early, the chunks before that point have
        // already been written.
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, COPY_CHUNK));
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

// Expects a character that isHex accepts. Digits sort before letters in ASCII, and setting bit
// 0x20 turns capitals into small letters, so 'B' and 'b' both give 11.
unsigned hexValue(unsigned char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Needs all five characters present. "MM1F " is a marker; its two hex digits are the length of the
// descriptor that follows.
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
    // Whatever follows the first NUL is padding to the parser and is dropped.
    text = text.substr(0, text.find('\0'));
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && isBlank(text[p])) ++p;
    };
    // Moves p past one number. It fails without a small "0x" or without a digit after it. p never
    // passes text.size(), so compare cannot throw here.
    auto hexNumber = [&](std::uint64_t& value) {
        skipBlanks();
        if (text.compare(p, 2, "0x") != 0) return false;
        p += 2;
        std::size_t start = p;
        value = 0;
        while (p < text.size() && isHex(static_cast<unsigned char>(text[p]))) {
            // Capping at every digit keeps the next multiplication by 16 far inside 64 bits,
            // however many digits the text has.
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
    // The two calls run from left to right and share p, so the first number must be consumed to
    // reach the size. "X 0x0 0x1F0" gives the name "X" and size 496; text after the second number
    // is ignored.
    if (d.name.empty() || !hexNumber(unused) || !hexNumber(d.size)) return std::nullopt;
    return d;
}

std::string cutAtNul(const std::string& s)
{
    return s.substr(0, s.find('\0'));
}

// Keeps the closing slash, so a file name can be appended as it is.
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

// The counter is written as at least five hex digits: kind "CHKF", dump number 3 and q 26 give
// "CHKF30001a.dmp". handleBlock compares block names with this form exactly.
std::string pieceName(const char* kind, int dumpNumber, int q, const char* ext)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%d%05x.%s", kind, dumpNumber, q, ext);
    return buf;
}

} // namespace

// The state of one load. Members are destroyed in reverse order, so dump, declared after temp, is
// closed before the folder that holds its file is removed.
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
    std::array<std::string, UNITS> boxCodes; // by UWWN slot
    // The dump being collected.
    int kind = 0;
    // Counts the blocks of the current kind taken so far and so names the next one expected. It
    // runs on from piece to piece and starts again at 0 for each kind.
    int q = 0;
    WriteFile dump;
};

TraceFileReader::TraceFileReader(const TraceNames& names, UnlhaFunction unlha, TraceLine trace)
    : names_(names), unlha_(unlha), trace_(std::move(trace))
{}

void TraceFileReader::fail(const std::string& where, const std::string& detail) const
{
    // Without a trace function the result code alone tells of the failure.
    if (!trace_) return;
    trace_(10, where + ", exception." + (detail.empty() ? "" : " : " + detail));
}

// Takes the digits at the end of the stem, which stops at the first dot, after dropping one
// closing S, C or E that follows a digit: "T12S.dat" gives 12. No digits, or more than four, give
// 0, so "T12345.dat" sorts with the zeros and atoi sees 9999 at most.
int TraceFileReader::fileNumber(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    if (stem.size() >= 2 && (stem.back() == 'S' || stem.back() == 'C' || stem.back() == 'E') &&
        std::isdigit(static_cast<unsigned char>(stem[stem.size() - 2])))
        stem.pop_back();
    std::size_t digits = 0;
    while (digits < stem.size() && std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits]))) ++digits;
    if (digits < 1 || digits > 4) return 0;
    return std::atoi(stem.c_str() + stem.size() - digits);
}

int TraceFileReader::load(const std::string& path, TraceContent& content)
{
    // No exception leaves load. The run is unwound first, which closes the dump and removes the
    // folder, and the failure is then traced and returned as a code.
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
        ByteFile::Status s = piece.read(0, HEADER_SIZE, header);
        if (s != ByteFile::Status::Ok) {
            fail("TraceFile_Load", "piece header");
            return readResult(s);
        }
        piece.close();
        if (header.compare(5, 9, "FILE_INFO") != 0) return TRACE_NO_FILE_INFO;
        // v[1] to v[3] and v[7] are header bytes 45 to 47 and 51, inside the 64 bytes just read.
        const char* v = header.data() + 44;
        if (v[1] != '9' || v[2] < '1') return TRACE_UNSUPPORTED;
        // '1' in v[2] selects the older unit table, anything higher the newer one.
        run.older = v[2] < '2';
        // The two characters v[2] and v[3] are compared as a number would be: "36" leaves the flag
        // at 0, while "37" and "40" set it.
        run.hdd360 = (v[2] >= '4' || (v[2] == '3' && v[3] >= '7')) ? 1 : 0;
        // The word "off" as an option or controller name refuses the trace here, before anything
        // is written to disk.
        if (run.hdd360 && names_.option360Hdd() == "off") return TRACE_REFUSED;
        switch (v[7]) {
        case 'W': run.family = XS; break;
        case 'S': run.family = S; break;
        case 'H':
        case 'D': run.family = MH; break;
        default: return TRACE_UNSUPPORTED;
        }
        if (names_.controllerName(controllerRowOf(run.family)) == "off") return TRACE_REFUSED;
        if (header[36] != 0) return TRACE_NOT_ZERO;
        // The cast gives 0 to 255; a negative number would spoil the block names built from it.
        run.dumpNumber = static_cast<unsigned char>(header[40]);

        run.temp.emplace("nelk-trace-", privateFolderBase());
        if (!run.temp->made()) {
            fail("TraceFile_Load", std::strerror(run.temp->error()));
            return TRACE_CANNOT_OPEN;
        }
        // Every kind takes its own walk over the pieces. A kind without a block still leaves an
        // empty file, which matters only if readContent needs that dump.
        for (int kind = CHKF; kind <= DI2O; ++kind) {
            run.dumpPaths[kind] = run.temp->path() + DUMP_KINDS[kind] + std::to_string(run.dumpNumber) + ".DMP";
            run.kind = kind;
            run.q = 0;
            if (!run.dump.create(run.dumpPaths[kind])) {
                fail("TraceFile_Load", std::strerror(errno));
                return TRACE_CANNOT_OPEN;
            }
            int r = collect(run);
            // The dump is closed even when collect failed, since the close also reports writes
            // that failed late. An earlier failure keeps its own code.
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

// Byte 37 of the chosen piece sets the extent: with 1 there, the folder's ".dat" files are read in
// number order; with any other value, the chosen piece is read alone.
int TraceFileReader::collect(Run& run)
{
    ByteFile chosen;
    if (!chosen.open(run.piecePath)) return TRACE_CANNOT_OPEN;
    std::string header;
    ByteFile::Status s = chosen.read(0, HEADER_SIZE, header);
    if (s != ByteFile::Status::Ok) return readResult(s);
    chosen.close();
    if (header[37] != 1) return iterate_mmblocks(run, run.piecePath);

    platform::FolderListing listing = platform::listFiles(run.folder, ".dat");
    if (listing.status != platform::FolderListing::Status::Listed) {
        fail("TraceFile_Load", std::strerror(listing.error));
        return TRACE_CANNOT_OPEN;
    }
    std::vector<std::string> names = listing.names;
    if (names.size() > MAX_PIECES) names.resize(MAX_PIECES);
    // Payloads are appended in the order met, so the pieces have to come in numeric order, which
    // puts T2 before T10 where sorting by name would not. Equal numbers keep the order of the
    // listing.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return fileNumber(a) < fileNumber(b); });
    bool lastContinues = false;
    for (const std::string& name : names) {
        const std::string path = run.folder + name;
        ByteFile file;
        if (!file.open(path)) return TRACE_CANNOT_OPEN;
        s = file.read(0, HEADER_SIZE, header);
        if (s != ByteFile::Status::Ok) return readResult(s);
        file.close();
        lastContinues = header[37] == 1;
        int r = iterate_mmblocks(run, path);
        if (r != TRACE_OK) return r;
    }
    // If the piece with the highest number still announces another one, the trace is incomplete
    // and is refused although each piece could be read.
    return lastContinues ? TRACE_REFUSED : TRACE_OK;
}

// Walks one piece block by block: marker, descriptor, payload. Blocks need not touch, because
// bytes between them are skipped until the next marker. Each round moves pos on by at least the 5
// marker bytes, so the walk comes to an end.
int TraceFileReader::iterate_mmblocks(Run& run, const std::string& piecePath)
{
    ByteFile piece;
    if (!piece.open(piecePath)) {
        fail("iterate_mmblocks", std::strerror(piece.error()));
        return TRACE_CANNOT_OPEN;
    }
    std::uint64_t pos = HEADER_SIZE;
    std::string window, text;
    for (;;) {
        ByteFile::Status s = piece.read(pos, 5, window);
        if (s == ByteFile::Status::Short) return TRACE_OK; // fewer than 5 bytes left: the walk is over
        if (s != ByteFile::Status::Ok) return readResult(s);
        // The window slides one byte at a time. Reaching the end in here is a failure, unlike the
        // end seen by the read above, because at least 5 bytes were left and held no marker.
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
        // "MM1F " announces 1 * 16 + 15 = 31 bytes; two digits allow 255 at most.
        const std::size_t length =
            hexValue(static_cast<unsigned char>(window[2])) * 16 + hexValue(static_cast<unsigned char>(window[3]));
        s = piece.read(pos + 5, length, text);
        if (s != ByteFile::Status::Ok) return readResult(s);
        std::optional<Descriptor> d = parseDescriptor(text);
        if (!d) {
            fail("iterate_mmblocks", "malformed descriptor in " + nameOf(piecePath));
            return TRACE_SHORT;
        }
        // A marker at 64 with a 31-byte descriptor puts the payload at 64 + 5 + 31 = 100.
        const std::uint64_t payload = pos + 5 + length;
        int r = handleBlock(run, piece, d->name, payload, d->size);
        if (r != TRACE_OK) return r;
        // Jumping over the whole payload, also for blocks of other dumps, keeps marker-like bytes
        // inside the data from being taken for a block. With the payload at 100 and size 0x200 the
        // search goes on at 612.
        pos = payload + d->size;
    }
}

// Sorts a block into one of three cases: the expected raw piece is appended to the dump, a block
// of another kind is left alone, and any other block of this kind is unpacked as an archive first.
// Both cases that use the block advance q, so raw and packed pieces share one numbering.
int TraceFileReader::handleBlock(Run& run, ByteFile& piece, const std::string& name, std::uint64_t payload,
                                 std::uint64_t size)
{
    const char* kind = DUMP_KINDS[run.kind];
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
    // Both paths come from pieceName and not from the name in the block, so text out of the trace
    // does not reach a path or the command line.
    const std::string archive = run.temp->path() + lzh;
    const std::string member = run.temp->path() + dmp;
    {
        // The inner block ends the writing before Unlha opens the archive; the explicit close
        // brings out late write errors, which would otherwise surface as a failed unpacking.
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
    // Asks for the expected member alone, to be put into the private folder. The quotes hold a
    // path with blanks together.
    const std::string command = "x -f -n1 \"" + archive + "\" \"" + run.temp->path() + "\" " + dmp;
    char output[1024] = {};
    if (unlha_(nullptr, command.c_str(), output, sizeof output) != 0) {
        // Ends the text by force in case the library filled the whole buffer.
        output[sizeof output - 1] = '\0';
        fail("iterate_mmblocks", std::string("Unlha: ") + output);
        return TRACE_UNPACK_FAILED;
    }
    // Removing each archive once it is unpacked keeps them from piling up on the disk during a
    // long trace.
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
    // The unpacked size is not known beforehand, so reading goes on until a read comes up short.
    // The write stands before that test so that the bytes of the last, partial chunk are appended
    // too.
    for (std::uint64_t pos = 0;; pos += chunk.size()) {
        ByteFile::Status s = extracted.read(pos, COPY_CHUNK, chunk);
        if (s == ByteFile::Status::SeekFailed || !run.dump.write(chunk.data(), chunk.size())) {
            fail("iterate_mmblocks", "cannot append " + dmp);
            return TRACE_CANNOT_OPEN;
        }
        if (s == ByteFile::Status::Short) break;
    }
    // The result of removing the member is not checked; a leftover disappears with the temporary
    // folder.
    extracted.close();
    ::unlink(member.c_str());
    return TRACE_OK;
}

int TraceFileReader::readSerial(Run& run, std::string& serial, unsigned char& control)
{
    ByteFile dump;
    if (!dump.open(run.dumpPaths[CHKF])) return TRACE_CANNOT_OPEN;
    std::array<std::string, 2> serials;
    // Both copies are read before either is judged, so the dump must reach 0x21280 + 8 = 0x21288
    // bytes even if controller 1 holds no serial number.
    for (std::size_t c = 0; c < serials.size(); ++c) {
        const ByteFile::Status s = dump.read(CONTROLLERS[c].serialAt, SERIAL_SIZE, serials[c]);
        if (s != ByteFile::Status::Ok) {
            fail("TraceFile_Load", "CHKF dump too short");
            return readResult(s);
        }
        serials[c] = cutAtNul(serials[c]);
    }
    // Controller 1's copy counts only when controller 0 holds none; two copies must agree.
    std::size_t from = 0;
    if (serials[0].empty() && serials[1].empty()) return TRACE_REFUSED;
    if (serials[0].empty())
        from = 1;
    else if (!serials[1].empty() && serials[0] != serials[1])
        return TRACE_REFUSED;
    serial = serials[from];
    // The control byte is taken from the controller whose serial number was used, so the two
    // values belong together.
    const ByteFile::Status s = dump.byte(CONTROLLERS[from].controlAt, control);
    return s == ByteFile::Status::Ok ? TRACE_OK : readResult(s);
}

// The width comes from the unit table's form, 8 bytes for the older and 15 for the newer; shorter
// codes end at a NUL. Slots up to UNITS - 1 are read for every family, so a dump cut short fails
// even if the missing slots are unused. Where firstUnit is 1, slot 0 keeps an empty code.
int TraceFileReader::readBoxCodes(Run& run, std::size_t width)
{
    ByteFile dump;
    if (!dump.open(run.dumpPaths[UWWN])) return TRACE_CANNOT_OPEN;
    for (int i = RECORDS[run.family].firstUnit; i < UNITS; ++i) {
        std::string code;
        const ByteFile::Status s =
            dump.read(FIRST_BOX_CODE + BOX_CODE_RECORD_SIZE * static_cast<std::uint64_t>(i), width, code);
        if (s != ByteFile::Status::Ok) {
            fail("TraceFile_Load", "UWWN dump too short");
            return readResult(s);
        }
        run.boxCodes[static_cast<std::size_t>(i)] = cutAtNul(code);
    }
    return TRACE_OK;
}

int TraceFileReader::readContent(Run& run, TraceContent& content)
{
    std::string serial;
    unsigned char control = 0;
    int r = readSerial(run, serial, control);
    if (r != TRACE_OK) return r;

    // The form settles three things together: the box-code width, the dump to open and the way its
    // entries are read.
    const UnitTableForm& form = run.older ? olderUnitTable() : newerUnitTable();
    r = readBoxCodes(run, form.boxCodeWidth());
    if (r != TRACE_OK) return r;

    ByteFile dump;
    if (!dump.open(run.dumpPaths[form.dump()])) return TRACE_CANNOT_OPEN;
    unsigned char first = 0;
    // An empty dump, left when the trace held no data for it, gets its own result here; one that
    // is merely cut short is reported by form.read.
    if (dump.byte(0, first) == ByteFile::Status::Short) {
        fail("TraceFile_Load", std::string(DUMP_KINDS[form.dump()]) + " dump is empty");
        return TRACE_UNPACK_FAILED;
    }
    UnitTable table;
    r = form.read(UnitTableInput{dump, run.family, names_, run.boxCodes}, table);
    if (r != TRACE_OK) return r;
    dump.close();

    // The records: the controller, then the units in number order up to the first missing one.
    const FamilyRecords& family = RECORDS[run.family];
    // The model depends on base35 from the unit table, so it cannot be set before form.read has
    // run.
    content.model = modelCodeOf(run.family, table.base35);
    // A control byte of 0x40 gives 1, and 0x3F gives 0.
    content.singleControl = (control >> SINGLE_CONTROL_BIT) & 1;
    content.hdd360 = run.hdd360;
    content.records.clear();
    TraceRecord controller;
    controller.kind = names_.controllerName(controllerRowOf(run.family));
    controller.serialNo = serial;
    controller.lPath = family.controllerPath;
    controller.lHeight = family.controllerHeight;
    content.records.push_back(controller);
    // One counter per path, copied so that the constant table stays as it is. A path that starts
    // at 1 leaves height 0 to the controller.
    std::array<int, 4> height = family.firstHeight;
    // Units 1, 2 and 4 without a 3 yield records for 1 and 2 alone.
    for (int i = family.firstUnit; i < UNITS && table.units[static_cast<std::size_t>(i)].present; ++i) {
        const TraceUnit& u = table.units[static_cast<std::size_t>(i)];
        TraceRecord rec;
        rec.kind = u.kind;
        rec.serialNo = u.boxCode;
        rec.half = u.half;
        rec.lPath = u.path;
        // The unit takes the next free height of its path, and the counter then moves on: three
        // units on path 0 of TAVEL XS get 1, 2 and 3. The path must be 0 to 3, which both table
        // forms keep to.
        rec.lHeight = height[static_cast<std::size_t>(u.path)]++;
        content.records.push_back(rec);
    }
    // A first half whose second half is not on the logical side.
    if (content.records.size() > 1 && content.records.back().half == "A") content.records.back().half = "a";
    return TRACE_OK;
}

} // namespace files
