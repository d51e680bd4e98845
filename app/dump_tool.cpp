/*
 * Takes a chosen dump from its path to a model code and a result number, and shows the message for
 * a refusal. SetDumpFile fixes the kind that the library loading and the unpacking then depend on,
 * so it comes first, and an archive also needs LoadArchiverDll before it can be unpacked. A system
 * dump can be identified by the converter alone, or unpacked into the temporary folder, where the
 * model is read from fixed offsets of a configuration file. Both ways leave their finding in
 * ModelCode, which the error message and the plugin lookup read afterwards.
 */
#include "app/dump_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dumpconv/dmpcnv.h"
#include "model/messages.h"
#include "platform/core/ascii.h"
#include "platform/core/file_io.h"
#include "platform/core/format.h"
#include "plugin/abi/plugin_abi.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {

// Texts of the log input (English = id | 0x4000).
constexpr unsigned INSTALL_IN_PROGRAM_FOLDER = 0x3FF0;
constexpr unsigned INSTALL_IN_SYSTEM_PATH = 0x3FF1;

// The one Tar failure reported as 3, not a dump; other nonzero results become -1.
constexpr int TAR_NOT_ARCHIVE = 0x8018;
// Past the last byte the identification reads (the dword at 6444).
constexpr std::size_t MODEL_BYTES = 6448;

// Named on Tar's command line so that it is asked for these members rather than the whole archive.
const char* const MEMBERS[] = {"dkc200\\config\\dkcprp.dat", "dkc200\\config\\reseqp.dat", "dkc200\\config\\lmcpt.dat",
                               "dkc200\\others\\svpinfo.dat"};

// Passes the calls on to the linked library. The leading :: is needed because the methods bear the
// same names as the library's functions and would hide them.
class LinkedConverter : public DumpConverter {
public:
    int CheckSystemDump(const std::string& dumpPath, int* modelType, int* errorCode) override
    {
        return ::CheckSystemDump(dumpPath.c_str(), modelType, errorCode);
    }
    int ConvertSystemDump(const std::string& dumpPath, const std::string& outputFolder, int flags,
                          int* errorCode) override
    {
        return ::ConvertSystemDump(dumpPath.c_str(), outputFolder.c_str(), flags, nullptr, nullptr, errorCode);
    }
};

// The first bytes of a file, up to `want`, and the file's size: whatever
// its size, only the bytes at known offsets are read.
struct FileHead {
    // IdentifyModel turns CannotOpen into 3 and Failed into -1, so the two must stay distinct.
    enum class Status { Read, CannotOpen, Failed } status = Status::Read;
    std::string bytes;
    std::uint64_t size = 0;
};

// A file shorter than `want` still counts as Read, with fewer bytes: asking for 6448 of a
// 3000-byte file gives 3000. Callers therefore check the size or use byteAt before relying on an
// offset.
FileHead readHead(const std::string& path, std::size_t want)
{
    FileHead head;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        head.status = FileHead::Status::CannotOpen;
        return head;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (stated && S_ISDIR(st.st_mode)) {
        head.status = FileHead::Status::CannotOpen; // a folder of the name is no file that opens
    } else if (!stated || !S_ISREG(st.st_mode)) {
        head.status = FileHead::Status::Failed;
    } else {
        head.size = static_cast<std::uint64_t>(st.st_size);
        const std::size_t expected = head.size < want ? static_cast<std::size_t>(head.size) : want;
        head.bytes.resize(expected);
        // A file that changes under the read is no file to identify.
        if (platform::readUpTo(fd, head.bytes.data(), expected) != static_cast<ssize_t>(expected))
            head.status = FileHead::Status::Failed;
    }
    ::close(fd);
    return head;
}

// The byte at `at`, or none past the end.
int byteAt(const std::string& bytes, std::size_t at)
{
    // The cast keeps bytes from 0x80 up positive where char is signed; otherwise 0xFF would look
    // like the -1 for "past the end" and a comparison with 0x80 would fail.
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
}

// A FIFO, a device or a folder chosen as the dump: reading it would block or
// fail, so it is no dump.
bool noRegularFile(const std::string& path)
{
    // Other failures, such as a missing file, give false here and are left to the converter or Tar
    // to report.
    const int fd = platform::openRegularFile(path);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EINVAL || errno == EISDIR;
}

std::string text(unsigned id)
{
    // The shift binds tighter than the |, so only the language moves up before it joins the id.
    return std::string(resources::text(id | static_cast<unsigned>(GetLanguage()) << MESSAGE_LANGUAGE_BIT));
}

} // namespace

DumpConverter& linkedDumpConverter()
{
    // Built on the first call and kept until the program ends; callers hold a reference and must
    // not delete it.
    static LinkedConverter converter;
    return converter;
}

CDumpTool::CDumpTool(DumpToolServices services) : m_Services(std::move(services)) {}

int CDumpTool::SetDumpFile(const std::string& path)
{
    DumpPath = path;
    // The search covers the whole path, so "/a.b/dump" yields "b/dump" and kind 0, not -1.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        Kind = -1;
        return Kind;
    }
    const std::string ext = platform::toLowerAscii(path.substr(dot + 1));
    Kind = ext == "tgz" ? KindArchive : ext == "dmp" ? KindSystemDump : ext == "dat" ? KindTrace : 0;
    return Kind;
}

std::string CDumpTool::ArchiverFileName(int kind)
{
    switch (kind) {
    case KindArchive: return "tar32.so";
    case KindSystemDump: return "libz.so.1";
    case KindTrace: return "UNLHA32.so";
    default: return {};
    }
}

bool CDumpTool::LoadArchiverDll()
{
    const std::string folder = m_Services.app.programFolder();
    switch (Kind) {
    case KindArchive: {
        // Cleared before m_Archiver is replaced, so that no pointer into the previous library
        // stays behind if the new load fails.
        m_Tar = nullptr;
        m_Archiver = platform::Library::loadFrom(folder, ArchiverFileName(Kind));
        m_Tar = m_Archiver.function<TarFunction>("Tar");
        if (m_Tar == nullptr) m_Archiver.unload();
        return m_Tar != nullptr;
    }
    case KindSystemDump:
        if (m_Services.zlibLoads) return m_Services.zlibLoads();
        // The Library object is a temporary: only the answer whether it loads is kept, as for the
        // trace library below.
        return platform::Library::loadSystem(ArchiverFileName(Kind)).loaded();
    case KindTrace: return platform::Library::loadFrom(folder, ArchiverFileName(Kind)).loaded();
    default: return false;
    }
}

void CDumpTool::ShowArchiverDllError()
{
    const unsigned id = Kind == KindSystemDump ? INSTALL_IN_SYSTEM_PATH : INSTALL_IN_PROGRAM_FOLDER;
    const std::string message = platform::format(text(id), {ArchiverFileName(Kind)});
    m_Services.app.DoMessageBox(message, platform::box::OK | platform::box::ICON_STOP, 0);
}

// Pads with blanks or cuts to 8 characters, then packs four to a word. "GALV" becomes 0x47414C56
// and 0x20202020.
void CDumpTool::setModelCode(const std::string& code)
{
    std::string c = code;
    c.resize(8, ' ');
    for (int w = 0; w < 2; ++w) {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | static_cast<unsigned char>(c[static_cast<std::size_t>(w * 4 + i)]);
        ModelCode[w] = word;
    }
}

std::string CDumpTool::ModelCodeText() const
{
    std::string c;
    // Unpacks from the highest byte down, the reverse of setModelCode. Zero bytes at the end are
    // cut like blanks, so a cleared code gives an empty text.
    for (std::uint32_t word : ModelCode)
        for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>((word >> shift) & 0xFF);
    while (!c.empty() && (c.back() == ' ' || c.back() == '\0')) c.pop_back();
    return c;
}

int CDumpTool::IdentifyByConverter()
{
    int type = 0;
    int error = 0;
    // The file type is tested first, so the converter is not called for a FIFO, a device or a
    // folder.
    if (noRegularFile(DumpPath) || m_Services.converter.CheckSystemDump(DumpPath, &type, &error) != 0) {
        ModelCode[0] = 0;
        return 3;
    }
    struct Known {
        int type;
        const char* code;
    };
    static const Known known[] = {
        {1, "PARVOH"},   {2, "PARVOM"},   {3, "PARVOS"},   {11, "SORNAH"}, {12, "SORNAM3"},
        {13, "SORNAS2"}, {14, "SORNAS0"}, {15, "SORNASX"}, {21, "GALV"},   {DMPCNV_TYPE_KELDA_HN, "KELDAHN"}};
    for (const Known& k : known)
        if (k.type == type) {
            setModelCode(k.code);
            // Only this type is ready for use; the other known ones, GALV included, return 1 on
            // this path.
            return type == DMPCNV_TYPE_KELDA_HN ? 0 : 1;
        }
    // An unknown type stays visible in the code word: type 5 gives 0x3F000005, a "?" in the
    // highest byte and the number below it.
    ModelCode[0] = static_cast<std::uint32_t>(type) + 0x3F000000u;
    ModelCode[1] = 0;
    return 2;
}

std::string CDumpTool::configFile(const char* name) const
{
    return TempFolder + "/dkc200/config/" + name;
}

void CDumpTool::DeleteTempFolder()
{
    const std::string path = m_Services.app.programFolder() + TEMP_FOLDER_NAME;
    struct stat st {};
    // lstat looks at the link itself, so a link is unlinked and its target left alone. A plain
    // file of this name is not removed, and the later mkdir then fails.
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISLNK(st.st_mode))
        ::unlink(path.c_str());
    else if (S_ISDIR(st.st_mode))
        platform::removeTree(path); // failures are ignored
}

int CDumpTool::UnpackAndIdentify()
{
    // Leftovers of an earlier dump go first: they would make mkdir fail, and their files could be
    // taken for this dump's.
    DeleteTempFolder();
    if (noRegularFile(DumpPath)) return 3;
    TempFolder = m_Services.app.programFolder() + TEMP_FOLDER_NAME;
    m_MainWindow = m_Services.app.mainWindow(); // the worker reads only fields
    int r = -1;
    if (::mkdir(TempFolder.c_str(), 0777) == 0) {
        r = m_Services.worker.run([this] { return UnpackThreadProc(); });
        // Runs only after the worker reported success, as it reads the files the worker wrote.
        if (r == 0) r = IdentifyModel();
    }
    if (r != 0) DeleteTempFolder();
    return r;
}

int CDumpTool::UnpackThreadProc()
{
    if (Kind == KindArchive) {
        // Tar's command line quotes the paths: a path that holds a quote
        // would become other words of it.
        if (m_Tar == nullptr || DumpPath.find('"') != std::string::npos || TempFolder.find('"') != std::string::npos)
            return -1;
        // The quotes keep paths with blanks as one word each; the member names follow the output
        // folder.
        std::string line = "--display-dialog=0 --message-loop=0 -xvf \"" + DumpPath + "\" -o \"" + TempFolder + "\"";
        for (const char* member : MEMBERS) line += std::string(" ") + member;
        const int r = m_Tar(m_MainWindow, line.c_str(), nullptr, 0);
        return r == 0 ? 0 : r == TAR_NOT_ARCHIVE ? 3 : -1;
    }
    if (Kind == KindSystemDump) {
        int error = 0;
        return m_Services.converter.ConvertSystemDump(DumpPath, TempFolder, CONVERT_FLAGS, &error) != 0 ? -1 : 0;
    }
    // Other kinds unpack nothing and still succeed; IdentifyModel then finds no dkcprp.dat in the
    // fresh folder and returns 3.
    return 0;
}

int CDumpTool::IdentifyModel()
{
    // The code is filled in stages: question marks, then a family stem such as "SORNA", then the
    // full model. A refusal halfway leaves the last stage for ShowDumpError to pass on.
    setModelCode("????????");
    const FileHead file = readHead(configFile("dkcprp.dat"), MODEL_BYTES);
    if (file.status == FileHead::Status::CannotOpen) return 3;
    if (file.status != FileHead::Status::Read) return -1;
    const std::string& b = file.bytes;
    const std::uint64_t size = file.size;

    // The code of the identified model; empty: not identified.
    std::string code;
    // The size test comes first because substr throws when its start lies past the end of the
    // string.
    const std::string family = size >= 66 ? b.substr(64, 2) : std::string();
    if (family == "88") {
        setModelCode("SORNA");
        // The file's size picks the offset: 10241 bytes or more use 6444, 8961 to 10240 use 2476,
        // smaller ones 2220. The last byte needed at 6444 is 6447, which MODEL_BYTES just covers;
        // raise that constant if an offset grows.
        const std::size_t selector = size >= 10241 ? 6444 : size >= 8961 ? 2476 : 2220;
        const int series = byteAt(b, selector + 2);
        const int variant = byteAt(b, selector + 1);
        if (byteAt(b, selector + 3) < 0) {
            // the selector dword runs past the end
        } else if (series == 0x10) {
            code = variant == 0x10   ? "SORNAS0"
                   : variant == 0x20 ? (ReadSysOptFlag() ? "SORNAS0" : "SORNAS1")
                   : variant == 0x40 ? "SORNAS2"
                   : variant == 0x80 ? "SORNASX"
                                     : "";
        } else if (series == 0x20) {
            code = "SORNAM3";
        } else if (series == 0x40) {
            code = "SORNAH";
        }
    } else if (family == "90") {
        code = "GALV";
    } else if (family == "93") {
        setModelCode("KELDA");
        if (size >= 10241 && byteAt(b, 6446) == 0x40) code = "KELDAHN";
    } else if (family == "83") {
        setModelCode("PARVO");
        // Byte 3214 counts only when 3215 exists too: a file of exactly 3215 bytes gives -1, no
        // code and the result 2.
        const int series = byteAt(b, 3215) < 0 ? -1 : byteAt(b, 3214);
        code = series == 0x10 ? "PARVOS" : series == 0x20 ? "PARVOM" : series == 0x40 ? "PARVOH" : "";
    } else if (family == "70") {
        code = "TUMB";
    } else if (family == "73") {
        code = "KORIN";
    } else if (family == "80") {
        code = "WEXO";
    }
    if (code.empty()) return 2;
    setModelCode(code);
    // These two codes are the ones GetPluginModelCode maps to a plugin model; keep both places in
    // step.
    if (code == "KELDAHN" || code == "GALV") return CheckExtractedFiles();
    return 1;
}

bool CDumpTool::ReadSysOptFlag() const
{
    const FileHead file = readHead(configFile("sysopt0.dat"), 240);
    // An absent, unreadable or short file counts as a cleared flag, so variant 0x20 then becomes
    // SORNAS1.
    if (file.status != FileHead::Status::Read || file.bytes.size() < 240) return false;
    return (static_cast<unsigned char>(file.bytes[237]) & 0x02) != 0; // bit 9 of the dword at 236
}

int CDumpTool::CheckExtractedFiles() const
{
    struct stat st {};
    // Tests only that the files exist, not what they hold; one missing turns an identified model
    // into a loading failure.
    for (const char* name : {"reseqp.dat", "lmcpt.dat"})
        if (::stat(configFile(name).c_str(), &st) != 0) return -1;
    return 0;
}

int CDumpTool::GetPluginModelCode() const
{
    const std::string code = ModelCodeText();
    return code == "KELDAHN" ? KELDA_HN : code == "GALV" ? VOKS_MODEL : 0;
}

void CDumpTool::ShowDumpError(int type)
{
    unsigned id = 0;
    switch (type) {
    case 3: id = resources::IDS_NOT_DUMP; break;
    case 1: id = resources::IDS_UNSUPPORTED_DUMP; break;
    case 2: id = resources::IDS_UNKNOWN_UNIT_TYPE; break;
    case -1: id = resources::IDS_DUMP_LOADING_FAILED; break;
    // Result 0 and unknown values show no message.
    default: return;
    }
    // The first code word as the help value: the own dialog shows it as the code line.
    const unsigned help = type == 3 ? 0 : ModelCode[0];
    m_Services.app.DoMessageBox(text(id), platform::box::OK | platform::box::ICON_STOP, help);
}
