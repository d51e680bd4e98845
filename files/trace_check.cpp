/*
 * Decides from the piece headers whether the ".dat" files in one folder make up a whole trace, and
 * finds its piece 0. CheckTraceFile adds the trace lines around check and turns an exception into
 * a result. check goes through the listing once, in whatever order it comes, and judges
 * completeness after the loop. tracePath can already be set when a later piece fails, so it counts
 * only together with result 0.
 */
#include "files/trace_check.h"

#include <set>

#include "files/byte_file.h"
#include "model/trace_log.h"
#include "platform/core/folders.h"

namespace {

constexpr int PASSED = 0;
constexpr int SEEK_FAILED = 3;
constexpr int CANNOT_OPEN = 5;
constexpr int INCONSISTENT = 11;

int check(const std::string& path, std::string& tracePath)
{
    const std::size_t cut = path.rfind('/');
    // The slash stays on the folder so that names can be appended directly: "a/b/T3.dat" gives
    // "a/b/", a bare name "./".
    const std::string folder = cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
    platform::FolderListing listing = platform::listFiles(folder, ".dat");
    if (listing.status != platform::FolderListing::Status::Listed) return CANNOT_OPEN;

    // Numbers 0, 1 and 3 with 3 as the last piece give a size of 3 against 3 + 1, and the set is
    // refused.
    std::set<int> numbers;
    bool lastSeen = false;
    int last = -1;
    std::string shared; // bytes 40 and 52..59 of the first piece
    for (const std::string& name : listing.names) {
        files::ByteFile piece;
        if (!piece.open(folder + name)) return CANNOT_OPEN;
        std::string head;
        files::ByteFile::Status s = piece.read(0, 60, head);
        if (s == files::ByteFile::Status::SeekFailed) return SEEK_FAILED;
        if (s != files::ByteFile::Status::Ok) return INCONSISTENT; // too short to be a piece
        // The cast keeps numbers from 128 up from turning negative where char is signed.
        const int number = static_cast<unsigned char>(head[38]);
        if (head[37] == 0) {
            if (lastSeen) return INCONSISTENT;
            lastSeen = true;
            last = number;
        }
        if (!numbers.insert(number).second) return INCONSISTENT;
        if (number == 0) tracePath = folder + name;
        // These are 9 bytes, so shared is empty only until the first piece has filled it.
        const std::string values = head.substr(40, 1) + head.substr(52, 8);
        if (shared.empty())
            shared = values;
        else if (values != shared)
            return INCONSISTENT;
    }
    // Unique numbers, as many as last + 1 and none above it: exactly 0 to last.
    if (!lastSeen || numbers.size() != static_cast<std::size_t>(last) + 1 || *numbers.rbegin() > last)
        return INCONSISTENT;
    return PASSED;
}

} // namespace

int CheckTraceFile(const std::string& path, std::string& tracePath)
{
    TraceLog("CNELKToolDlg::CheckTraceFile, FUNC_IN");
    int result = INCONSISTENT;
    try {
        result = check(path, tracePath);
    } catch (...) {
        TraceLog("CNELKToolDlg::CheckTraceFile, SYSTEM_ERR");
        result = INCONSISTENT;
    }
    TraceLog("CNELKToolDlg::CheckTraceFile, FUNC_OUT");
    return result;
}
