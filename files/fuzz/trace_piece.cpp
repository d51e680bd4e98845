// Feeds arbitrary bytes to the trace reader as the chosen piece of a trace.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/trace_reader.h"
#include "platform/core/file_io.h"

namespace {

// No name or option here is "off", so the reader's checks for that word let every family through
// and the input bytes alone decide how far the reading gets.
class AllOn : public files::TraceNames {
public:
    std::string controllerName(int row) const override { return "CTL" + std::to_string(row); }
    std::string kindName(Kind kind) const override { return "KIND" + std::to_string(kind); }
    std::string option360Hdd() const override { return "on"; }
};

const std::string& pieceFolder()
{
    static const platform::TempFolder folder("nelk-fuzz-trace-");
    if (!folder.made()) std::abort();
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // This is the folder's one ".dat" file, so a piece whose byte 37 is 1, promising a further
    // piece, cannot be read successfully.
    const std::string path = pieceFolder() + "T0.dat";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static AllOn names;
    files::TraceFileReader reader(names, &Unlha);
    files::TraceContent content;
    int r = reader.load(path, content);
    // 0 means read and 1 to 10 are the reader's failures, the range that
    // CFileOperation::TraceFile_Load passes on.
    if (r < 0 || r > 10) std::abort();
    return 0;
}
