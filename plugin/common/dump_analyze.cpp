/*
 * Extracts a configuration from the files of an unpacked dump: present DKCs, serial, unit types,
 * channel kinds and SVP mode. Analyze stores the model and runs readFolder, which loads one file
 * after another into a single MappedFile and fills the members from fixed offsets, with the
 * model's counts as loop limits. Reads beyond the end give 0 and raise a flag, so each required
 * file is tested once after its fields are read. The temporary folder is removed on success,
 * refusal and exception alike.
 */
#include "plugin/common/dump_analyze.h"

#include "platform/core/file_io.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace plugin {

namespace {

// Dump files are a few kilobytes; anything far larger is not one.
constexpr std::size_t DUMP_FILE_CAP = 64u << 20;
constexpr int SECTION_COUNT = 8;
// Sizes in bytes of the sections that come before the presence flags in the first file; they add
// up to 688.
constexpr int SECTION_SIZES[SECTION_COUNT] = {16, 208, 96, 192, 64, 80, 16, 16};
constexpr std::size_t SERIAL_OFFSET = 16;
constexpr std::size_t BOX_WORDS_OFFSET = 144;
constexpr std::size_t CHB_RECORDS_OFFSET = 16;
constexpr std::size_t SVP_OFFSET = 8;

const char* const RESEQP = "dkc200/config/reseqp.dat";
const char* const DKCPRP = "dkc200/config/dkcprp.dat";
const char* const LMCPT = "dkc200/config/lmcpt.dat";
const char* const SVPINFO = "dkc200/others/svpinfo.dat";

} // namespace

bool MappedFile::open(const std::string& path)
{
    // Also clears the past-end flag, so one object can serve several files in turn.
    close();
    // A regular file only: a FIFO named like a dump file must not hang the start.
    const int fd = platform::openRegularFile(path, O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // Examines the opened descriptor, not the path, so the size belongs to the very file that is
    // read. Empty and oversized files are refused.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) <= DUMP_FILE_CAP;
    if (ok) {
        bytes_.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t n = platform::readUpTo(fd, bytes_.data(), bytes_.size());
        ok = n > 0;
        // If fewer bytes arrive than the size promised, the buffer shrinks to them, so that later
        // offsets are checked against real data.
        if (ok) bytes_.resize(static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) bytes_.clear();
    open_ = ok;
    return ok;
}

void MappedFile::close()
{
    bytes_.clear();
    open_ = false;
    pastEnd_ = false;
}

// A read past the end gives 0 and leaves a flag that stays until close. Callers can thus read a
// whole layout and ask readPastEnd once.
std::uint8_t MappedFile::byte(std::size_t offset) const
{
    if (offset >= bytes_.size()) {
        pastEnd_ = true;
        return 0;
    }
    return static_cast<std::uint8_t>(bytes_[offset]);
}

std::uint16_t MappedFile::word(std::size_t offset) const
{
    // Low byte first: 34 12 in the file gives 0x1234.
    return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
}

std::uint32_t MappedFile::dword(std::size_t offset) const
{
    return static_cast<std::uint32_t>(word(offset)) | static_cast<std::uint32_t>(word(offset + 2)) << 16;
}

int CDumpAnalyze::GetSectionSize(int section) const
{
    return section >= 0 && section < SECTION_COUNT ? SECTION_SIZES[section] : 0;
}

// Converts a running unit position into an index of the box words, where the high four bits hold
// the loop and the low four the box. With 4 loops of 6 boxes and no weighting, a domain has 24
// positions, so position 30 gives 64 for domain 1, 32 for loop 2 and 1 for the box: 97.
std::uint8_t CDumpAnalyze::MapWordIndex(int i) const
{
    const CConstCtrl& model = *m_pConstCtrl;
    // Here position 0 maps to word 0 and the rest start at 16: position 1 gives 16, position 2
    // gives 17.
    if (model.GetTitleVariant() != 0) return static_cast<std::uint8_t>(i == 0 ? 0 : (i + 15) & 0xFF);
    const int loops = model.GetLoopCount();
    const int boxes = model.GetBoxesPerLoop();
    const int w = model.UsesWeightedCount() && !model.IsWeightedType(0x20A) ? 1 : 0;
    const int perDomain = (loops >> w) * boxes;
    // Avoids dividing by zero; perDomain can be 0 even with one loop, when the weighting halves
    // it.
    if (loops == 0 || boxes == 0 || perDomain == 0) return 0;
    return static_cast<std::uint8_t>(((loops * (i / perDomain)) << 4) + ((i % loops) << 4) + ((i / loops) % boxes));
}

std::uint16_t CDumpAnalyze::TypeFromField(unsigned field) const
{
    // The field has four bits. 0 means no unit, and values without a case, such as 3, are reported
    // as unknown.
    switch (field) {
    case 0: return 0;
    case 1: return TYPE_KVB;
    case 2: return TYPE_KVQ;
    case 4: return TYPE_KVE;
    case 5:
    case 6: return TYPE_KVH;
    case 7: return TYPE_KVF;
    case 8:
    case 9: return TYPE_KVK;
    case 10:
    case 11: return TYPE_KVJ;
    default: return TYPE_UNKNOWN;
    }
}

int CDumpAnalyze::GetChbRecordSize() const
{
    return m_pConstCtrl->GetChbCount();
}

int CDumpAnalyze::GetPairMode(const MappedFile&) const
{
    return 0;
}

std::uint8_t CDumpAnalyze::GetChbType(const MappedFile& lmcpt, int dkc, int ctl, int slot) const
{
    // One byte per slot, after a 16-byte lead. With 2 controllers per DKC and 4 slots, DKC 1,
    // controller 1, slot 2 is at 16 + 3 * 4 + 2 = 30.
    const long long offset = CHB_RECORDS_OFFSET +
                             (static_cast<long long>(m_pConstCtrl->GetCtlPerDkc()) * dkc + ctl) * GetChbRecordSize() +
                             slot;
    switch (lmcpt.byte(static_cast<std::size_t>(offset))) {
    case 0: return 0;
    case '6': return 1;
    case 'C': return 2;
    case 'I': return 3;
    case 'D': return 4;
    default: return CHB_KIND_UNKNOWN;
    }
}

unsigned long CDumpAnalyze::GetModelDigit() const
{
    return 0;
}

std::string CDumpAnalyze::dumpFolder()
{
    // Joined without a separator, so m_HelpFilePath has to end in one.
    return TheApp.m_HelpFilePath + "nelktemp/";
}

bool CDumpAnalyze::MapDumpFile(const std::string& name, MappedFile& file, bool showMessage)
{
    if (file.open(dumpFolder() + name)) return true;
    if (showMessage) ShowMessage(IDS_DUMP_UNREADABLE, STYLE_ERROR);
    return false;
}

void CDumpAnalyze::DeleteTempFolder(const std::string& folder)
{
    platform::removeTree(folder);
}

int CDumpAnalyze::Analyze(CConstCtrl& model)
{
    // Set before reading starts, because the helpers take their counts from it. The pointer is
    // kept after the call.
    m_pConstCtrl = &model;
    int result = -1;
    try {
        result = readFolder();
    } catch (...) {
        // The folder is removed here too, before the exception goes on to the caller.
        DeleteTempFolder(dumpFolder());
        throw;
    }
    DeleteTempFolder(dumpFolder());
    return result;
}

int CDumpAnalyze::readFolder()
{
    const CConstCtrl& model = *m_pConstCtrl;
    // A file too short for its layout is refused like a missing one.
    const auto tooShort = [](const MappedFile& file) {
        if (!file.readPastEnd()) return false;
        ShowMessage(IDS_DUMP_UNREADABLE, STYLE_ERROR);
        return true;
    };
    // Limited to the size of the arrays filled below, whatever the model's counts are.
    const int dkcs =
        std::min<int>(static_cast<std::uint16_t>(model.GetDkcPerPair() * model.GetCbxPairCount()), DUMP_DKC_COUNT);
    MappedFile file;

    if (!MapDumpFile(RESEQP, file, true)) return -1;
    std::size_t flags = 0;
    for (int s = 0; s < SECTION_COUNT; ++s) flags += static_cast<std::size_t>(std::max(0, GetSectionSize(s)));
    std::fill(std::begin(m_DkcPresent), std::end(m_DkcPresent), 0);
    for (int dkc = 0; dkc < dkcs; ++dkc) {
        const std::size_t at = flags + 2 * static_cast<std::size_t>(dkc);
        const std::uint8_t first = file.byte(at);
        const std::uint8_t second = file.byte(at + 1);
        // Two bytes per DKC, either of which marks it as present: with flags at 688, DKC 2 uses
        // bytes 692 and 693.
        m_DkcPresent[dkc] = first == 1 || second == 1 ? 1 : 0;
    }
    // Has to come before the next MapDumpFile, which resets the flag. On a refusal the members may
    // already hold part of the new data.
    if (tooShort(file)) return -1;

    if (!MapDumpFile(DKCPRP, file, true)) return -1;
    m_nSerial = file.dword(SERIAL_OFFSET);
    std::fill(std::begin(m_UnitTypes), std::end(m_UnitTypes), 0);
    const int positions = std::min<int>(
        static_cast<std::uint16_t>(model.GetMaxBoxesPerDomain() * model.GetDomainCount() * model.GetCbxPairCount()),
        DUMP_UNIT_COUNT);
    for (int i = 0; i < positions; ++i) {
        const std::uint16_t word = file.word(BOX_WORDS_OFFSET + 2 * static_cast<std::size_t>(MapWordIndex(i)));
        // The type sits in bits 6 to 9: the word 0x01C0 gives 7, which is TYPE_KVF.
        m_UnitTypes[i] = TypeFromField((word >> 6) & 0xF);
    }
    m_nPairMode = GetPairMode(file);
    if (tooShort(file)) return -1;

    if (!MapDumpFile(LMCPT, file, true)) return -1;
    // The byte size serves as the element count, which holds as long as the elements are one byte
    // wide.
    std::fill(&m_ChbTypes[0][0][0], &m_ChbTypes[0][0][0] + sizeof m_ChbTypes, 0);
    const int ctls = std::min<int>(model.GetCtlPerDkc(), 2);
    const int slots = std::min<int>(model.GetChbCount(), 4);
    for (int dkc = 0; dkc < dkcs; ++dkc)
        for (int ctl = 0; ctl < ctls; ++ctl)
            for (int slot = 0; slot < slots; ++slot) m_ChbTypes[dkc][ctl][slot] = GetChbType(file, dkc, ctl, slot);
    if (tooShort(file)) return -1;

    m_nSvpMode = 0;
    if (model.HasKvnBox()) {
        // Missing (a dump converted from a system dump) or too short: single SVP.
        m_nSvpMode = 1;
        // The size is tested first, so a short file simply keeps mode 1. No message is shown,
        // because this file is optional.
        if (MapDumpFile(SVPINFO, file, false) && file.size() > SVP_OFFSET && file.byte(SVP_OFFSET) == 1) m_nSvpMode = 2;
    }
    return 0;
}

} // namespace plugin
