// The simple-trace reader: from the chosen piece of a trace it takes the model
// and its options, assembles the four dumps the pieces carry in blocks (some
// inside LHA archives) and reads the serial number, the single-controller flag,
// the box codes and the unit table into unit records.
//
// Everything it writes (assembled dumps, archives, extracted members) lives in
// a private folder under the system's temporary folder and is removed on every
// way out; nothing is written beside the trace or into the current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/archivers/unlha32/unlha32.h"

namespace files {

// TraceFile_Load's results.
enum TraceResult : int {
    TRACE_OK = 0,
    TRACE_NO_FILE_INFO = 1,
    TRACE_UNSUPPORTED = 2, // version text or model letter
    TRACE_SEEK_FAILED = 3,
    TRACE_NOT_ZERO = 4,      // byte 36 of the chosen piece
    TRACE_CANNOT_OPEN = 5,   // a piece, a dump or a temporary file; the folder listing; copying into a dump
    TRACE_REFUSED = 6,       // content out of range or switched "off"
    TRACE_SHORT = 7,         // a read ended early, or a malformed descriptor
    TRACE_UNPACK_FAILED = 8, // the LHA library failed, or a unit-table dump is empty
    TRACE_CANNOT_REMOVE = 9, // a temporary archive
    TRACE_WRITE_FAILED = 10,
};

// What the reader asks of the current settings (display names "off" hide a
// model, a kind or an option).
class TraceNames {
public:
    enum Kind { KVB, KVQ, KVC, KVD, KVE };
    virtual ~TraceNames() = default;
    virtual std::string controllerName(int row) const = 0; // rows 0 TAVEL XS, 1 TAVEL S, 2 TAVEL MH
    virtual std::string kindName(Kind kind) const = 0;
    virtual std::string option360Hdd() const = 0; // "on" or "off"
};

// One unit record as the configuration model holds it.
struct TraceRecord {
    std::string kind;
    std::string unitId;
    std::string serialNo;
    std::string half;
    int lPath = -1;
    int lHeight = -1;
    int pRack = -1;
    int pHeight = -1;
};

struct TraceContent {
    int model = -1;        // 0/1 TAVEL XS, 2/3 TAVEL S (2.5-inch/3.5-inch base unit), 5 TAVEL MH
    int singleControl = 0; // 1: the array runs on one controller
    int hdd360 = 0;
    std::vector<TraceRecord> records; // the controller first
};

// A trace line names the step and what went wrong ("TraceFile_Load, exception. : ...");
// the caller puts its own class name in front.
using TraceLine = std::function<void(int level, const std::string& text)>;

class TraceFileReader {
public:
    // unlha may be null: unpacking then fails with TRACE_UNPACK_FAILED.
    TraceFileReader(const TraceNames& names, UnlhaFunction unlha, TraceLine trace = {});

    // Reads the trace whose chosen piece is at path; content is replaced only on TRACE_OK.
    int load(const std::string& path, TraceContent& content);

    // The number a piece's file name gives it in the walk order: the 1 to 4
    // digits just before the first "." (an "S", "C" or "E" may stand between); else 0.
    static int fileNumber(const std::string& name);

private:
    struct Run;
    int collect(Run& run);
    int iterate_mmblocks(Run& run, const std::string& piecePath);
    int handleBlock(Run& run, class ByteFile& piece, const std::string& name, std::uint64_t payload,
                    std::uint64_t size);
    int readSerial(Run& run, std::string& serial, unsigned char& control);
    int readBoxCodes(Run& run, std::size_t width);
    int readContent(Run& run, TraceContent& content);
    void fail(const std::string& where, const std::string& detail = {}) const;

    const TraceNames& names_;
    UnlhaFunction unlha_;
    TraceLine trace_;
};

} // namespace files
