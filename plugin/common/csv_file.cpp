/*
 * Turns a model's configuration into comma-separated text and back. Writing formats the header,
 * the rack line and, in some edit modes, the unit lines from the model, and commits them as one
 * replacement file. Reading goes the other way in two stages: the lines are parsed into this
 * object's members and a fresh unit list, and after the checks have passed these are copied into
 * the model's base fields and ResetToBase is called. Faults travel as UserException, often with a
 * location code stored first by SetErrorCode, and the two entry points turn them into -1 and other
 * exceptions into -2.
 */
#include "plugin/common/csv_file.h"

#include "platform/core/file_io.h"
#include "platform/core/format.h"
#include "plugin/abi/plugin_abi.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

namespace plugin {

namespace {

constexpr std::size_t CSV_FILE_CAP = 16u << 20;
constexpr int HEADER_FIELDS = 7;
constexpr int RACK_FIELDS = 10;
// A unit line has 11 shared columns. A drive box adds 3, giving 14, and a controller adds 8
// channel slots, giving 19.
constexpr int BASE_COLUMNS = 11;
constexpr int DRIVE_BOX_COLUMNS = 14;
constexpr int CONTROLLER_COLUMNS = 19;
constexpr int NO_SUCH_ROW = 21;
// Keeps bits 12 to 23 of a model code, so codes that differ just in their low 12 bits count as one
// family.
constexpr std::uint32_t FAMILY_BITS = 0xFFF000;
const char* const LINE_END = "\r\n";

// The file-error cause of a system error number.
int causeOf(int error)
{
    // Several system errors share one cause; a number not listed here, 0 included, becomes cause
    // 1.
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EIO: return 10;
    case ENOSPC: return 13;
    default: return 1;
    }
}

std::uint32_t fileErrorCode(int kind, int error)
{
    // The system error takes the place where other codes carry a line number, cut to 12 bits.
    return MakeErrorCode(kind, 0, causeOf(error), error & 0xFFF);
}

bool isBoxCodeLength(std::size_t n)
{
    // Dump serials from 100000 give 7 to 11 characters.
    return n == 0 || n == 6 || (n >= 7 && n <= 11) || n == 15;
}

// The lines of a file: the line end after the last line makes no line.
std::vector<std::string_view> linesOf(std::string_view text)
{
    // The views point into text, so the caller must keep that buffer alive while it uses them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // One CR is removed if present, so lines ending in a bare LF read the same. A blank line
        // in the middle stays as an empty entry: "a\r\n\r\nb" gives "a", "" and "b", which keeps
        // reported line numbers equal to those in the file.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

// There is no quoting: a comma ends a field wherever it stands. With keepEmpty "a,,b," gives four
// fields, the last one empty; without it, two. The reader passes true because columns are found by
// position.
std::vector<std::string> SplitCsvLine(std::string_view line, bool keepEmpty)
{
    std::vector<std::string> fields;
    if (line.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        const std::string_view field = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        if (keepEmpty || !field.empty()) fields.emplace_back(field);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

std::string JoinCsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += fields[i];
    }
    return line + LINE_END;
}

std::optional<std::int64_t> ParseCsvInt(std::string_view field)
{
    if (field.empty()) return std::nullopt;
    const bool negative = field.front() == '-';
    if (negative) field.remove_prefix(1);
    std::uint64_t value = 0;
    // The negative range reaches one further than the positive one, so the magnitude after a "-"
    // may be one larger.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                                         : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests for overflow before multiplying, since value * 10 + digit could wrap. With the
        // positive limit 9223372036854775807 and a last digit of 8, the bound is
        // 922337203685477579, so the prefix 922337203685477580 is refused; with a last digit of 7
        // it passes.
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    // Negates value - 1 and then subtracts 1, because the lowest 64-bit number has no positive
    // counterpart to negate. Zero is taken apart first, as 0 - 1 would wrap.
    if (negative) return value == 0 ? 0 : -static_cast<std::int64_t>(value - 1) - 1;
    return static_cast<std::int64_t>(value);
}

// Leaves by exception, so code after a failed check may rely on the value having passed.
void CCsvFileOperation::SetErrorCode(int kind, int column, int reason, int line)
{
    m_pConstCtrl->m_dwErrorCode = MakeErrorCode(kind, column, reason, line);
    throw UserException();
}

// Names.

namespace {

// Every row of the host's name tables in look-up order: controllers, drive
// boxes, the hub box.
template <typename Visit>
bool visitRows(const CAppSettings* settings, Visit&& visit)
{
    // The tables are checked before the first row is visited, so a missing one fails the look-up
    // even if an earlier table holds the match.
    if (settings == nullptr || settings->m_CtlTable == nullptr || settings->m_DriveBoxTable == nullptr ||
        settings->m_KvnTable == nullptr)
        throw UserException();
    // A null display name is handed on for the visitor to deal with, while a null name or code
    // fails the whole look-up. A visitor that returns true ends the walk, so the first match wins.
    const auto row = [&](const char* name, const std::string* display, const char* code) {
        if (name == nullptr || code == nullptr) throw UserException();
        return visit(std::string_view(name), display, std::string_view(code));
    };
    for (int r = 0; r < 21; ++r) {
        const CtlNameRow& c = settings->m_CtlTable[r];
        if (row(c.Name, c.DispName, c.Code)) return true;
    }
    for (int r = 0; r < 10; ++r) {
        const BoxNameRow& b = settings->m_DriveBoxTable[r];
        if (row(b.Name, b.DispName, b.Code)) return true;
    }
    const BoxNameRow& k = settings->m_KvnTable[0];
    return row(k.Name, k.DispName, k.Code);
}

} // namespace

// Searches by the current display name. A name that no row shows throws, which makes the write
// fail instead of storing text the reader could not resolve.
std::string CCsvFileOperation::NameToFileCode(const std::string& name) const
{
    std::string found;
    const bool known = visitRows(m_pConstCtrl->m_pSettings,
                                 [&](std::string_view internal, const std::string* display, std::string_view code) {
                                     if (display == nullptr || *display != name) return false;
                                     found = std::string(*display == internal ? internal : code);
                                     return true;
                                 });
    if (!known) throw UserException();
    return found;
}

std::string CCsvFileOperation::FileCodeToName(const std::string& field) const
{
    // Stands when no row matches; the result of visitRows is therefore not needed. A matching row
    // without a display name gives an empty string instead, and a row may itself be displayed as
    // "off", which ReadUnitLine refuses in the same way.
    std::string found = "off";
    visitRows(m_pConstCtrl->m_pSettings,
              [&](std::string_view internal, const std::string* display, std::string_view code) {
                  if (field != internal && field != code) return false;
                  found = display != nullptr ? *display : std::string();
                  return true;
              });
    return found;
}

// Writing.

std::string CCsvFileOperation::WriteHeaderLine() const
{
    // Columns 3 to 5 are written as 0, which ReadHeaderLine accepts whether or not the model has
    // the matching options.
    const CConstCtrl& m = *m_pConstCtrl;
    return JoinCsvLine({std::to_string(m.m_nModelCode), std::to_string(m.m_nEditMode), "0", "0", "0",
                        std::to_string(m.m_b2Ctl), std::to_string(m.m_bSvp)});
}

std::string CCsvFileOperation::WriteRackLine() const
{
    const CConstCtrl& m = *m_pConstCtrl;
    std::vector<std::string> fields;
    // A height of -1 becomes an empty field, which ReadRackLine turns back into the default. The
    // line is then padded to ten fields: heights 42, -1 and 36 give "42,,36,,,,,,,".
    for (int r = 0; r < m.GetShownRackCount() && r < RACK_FIELDS; ++r) {
        const int height = m.typedRackHeight(r);
        fields.push_back(height == -1 ? std::string() : std::to_string(height));
    }
    fields.resize(RACK_FIELDS);
    return JoinCsvLine(fields);
}

std::string CCsvFileOperation::FormatUnitLine(const CConstData& u) const
{
    const CConstCtrl& m = *m_pConstCtrl;
    // The order is the file's column order, on which ReadUnitLine relies: column n there is entry
    // n - 1 here.
    std::vector<std::string> f = {std::to_string(u.m_Path),
                                  std::to_string(u.m_Depth),
                                  std::to_string(u.m_Rack),
                                  std::to_string(u.m_Slot),
                                  NameToFileCode(u.m_TypeName),
                                  u.m_UnitNo,
                                  u.m_BoxCode,
                                  u.m_HalfLetter,
                                  std::to_string(u.m_Type),
                                  std::to_string(u.m_Link),
                                  std::to_string(u.m_Number)};
    if (u.isDriveBox()) {
        for (const int v : {u.m_Port, u.m_Ctl, u.m_Half}) f.push_back(std::to_string(v));
    } else if (u.kind() == KIND_DKC) {
        // The channel table is indexed by this number, so it is checked before the loops below
        // read from it.
        if (u.m_Number >= 6) throw UserException();
        // Controller first, then slot: the order in which the reader fills m_ChbTypes.
        for (int ctl = 0; ctl < 2; ++ctl)
            for (int slot = 0; slot < 4; ++slot) f.push_back(std::to_string(m.m_ChbKinds[u.m_Number][ctl][slot]));
    }
    return JoinCsvLine(f);
}

std::string CCsvFileOperation::WriteUnitLines() const
{
    const UnitList& list = *m_pConstCtrl->m_pUnitList;
    const int racks = std::min(m_pConstCtrl->GetShownRackCount(), RACK_LIMIT);
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    // One cell per rack and slot, holding the list index of the first record found there.
    std::vector<std::size_t> grid(static_cast<std::size_t>(RACK_LIMIT) * SLOT_LIMIT, NONE);
    // Every record takes its cell or shares it as the other half of the
    // record there; anything else would be lost, so the write fails.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CConstData* u = list[i].get();
        if (u == nullptr || u->m_Rack < 0 || u->m_Rack >= racks || u->m_Slot < 0 || u->m_Slot >= SLOT_LIMIT)
            throw UserException();
        std::size_t& cell = grid[static_cast<std::size_t>(u->m_Rack) * SLOT_LIMIT + u->m_Slot];
        // The record with the lower index owns the cell. If record 4 owns it with link 1, record 5
        // may share it; a third record fails, because one link names one partner.
        if (cell == NONE) {
            cell = i;
        } else if (static_cast<long long>(cell) + list[cell]->m_Link != static_cast<long long>(i)) {
            throw UserException();
        }
    }
    std::string text;
    std::vector<bool> written(list.size(), false);
    const auto put = [&](std::size_t i) {
        if (written[i]) throw UserException();
        written[i] = true;
        text += FormatUnitLine(*list[i]);
    };
    // Going through the grid sorts the lines by rack and then slot, whatever the list order was.
    for (const std::size_t i : grid) {
        if (i == NONE) continue;
        put(i);
        if (list[i]->m_Link == 0) continue;
        // A link is an offset in the list, not an index. The partner's line directly follows its
        // owner's, so links of 1 and -1 still meet when the file is read into a new list. A
        // partner that owns another cell would be put twice, and that throws.
        const long long other = static_cast<long long>(i) + list[i]->m_Link;
        if (other < 0 || other >= static_cast<long long>(list.size())) throw UserException();
        put(static_cast<std::size_t>(other));
    }
    // A record that no cell led to must fail the write, not vanish from the file.
    for (const bool w : written)
        if (!w) throw UserException();
    return text;
}

int CCsvFileOperation::WriteFile(const std::string& path)
{
    try {
        platform::ReplacingFile file(path);
        const auto fileError = [&] {
            // Takes the error number from the file object, so it serves opening, writing and
            // committing alike. A write refused by an exception sets no code here.
            m_pConstCtrl->m_dwErrorCode = fileErrorCode(1, file.error());
            return -1;
        };
        if (!file.ok()) return fileError();
        // The text is complete in memory before the first byte is written, so a configuration that
        // cannot be formatted never reaches the commit.
        std::string text = WriteHeaderLine() + WriteRackLine();
        const int mode = m_pConstCtrl->m_nEditMode;
        // Mode 1 gives a file of two lines without units; a mode outside 0 to 2 is refused before
        // anything is written.
        if (mode == 0 || mode == 2)
            text += WriteUnitLines();
        else if (mode != 1)
            return -1;
        if (!file.write(text) || !file.commit()) return fileError();
        return 0;
    } catch (const UserException&) {
        return -1;
    } catch (...) {
        return -2;
    }
}

// Reading.

int CCsvFileOperation::ReadHeaderLine(std::vector<std::string>& f)
{
    const CConstCtrl& m = *m_pConstCtrl;
    // Names the first missing column: a header with one field is reported at column 2.
    if (f.size() < 2) SetErrorCode(3, static_cast<int>(f.size()) + 1, 1, 1);
    // Later columns may be absent and count as 0, so a header of two fields is enough.
    if (f.size() < HEADER_FIELDS) f.resize(HEADER_FIELDS, "0");
    const auto code = ParseCsvInt(f[0]);
    if (!code || *code < std::numeric_limits<int>::min() || *code > std::numeric_limits<int>::max())
        SetErrorCode(3, 1, 2, 1);
    const int c = static_cast<int>(*code);
    // Another model's file is recognised before the remaining columns are checked, since their
    // limits belong to this model. The code is kept in m_nModelCode for the caller even though
    // nothing is loaded.
    if (c != m.m_nModelCode) {
        m_nModelCode = c;
        if ((c & 0x100) == 0) return CSV_NOT_A_PLUGIN;
        const int row = ModelCodeToCtlRow(c);
        const CAppSettings* s = m.m_pSettings;
        // The row must be in range before it indexes the table. A controller displayed as "off" is
        // refused as well, so a variant or family result names a model that is available.
        if (row < 0 || row >= NO_SUCH_ROW || s == nullptr || s->m_CtlTable == nullptr ||
            (s->m_CtlTable[row].DispName != nullptr && *s->m_CtlTable[row].DispName == "off"))
            SetErrorCode(3, 1, 4, 1);
        // For example, 0x123100 and 0x123500 both reduce to 0x123000 and are variants of one
        // family, while 0x124100 belongs to another.
        const auto family = [](int v) { return static_cast<std::uint32_t>(v) & FAMILY_BITS; };
        return family(c) == family(m.m_nModelCode) ? CSV_OTHER_VARIANT : CSV_OTHER_FAMILY;
    }
    // Takes a 1-based column, as used in error codes, and accepts 0 to high.
    const auto column = [&](int col, int high) {
        const auto v = ParseCsvInt(f[col - 1]);
        if (!v || *v < 0 || *v > high) SetErrorCode(3, col, 2, 1);
        return static_cast<int>(*v);
    };
    const int edit = column(2, 2);
    if (edit == 1 && !m.AllowsLogicalEdit()) SetErrorCode(3, 2, 8, 1);
    // Without the option the upper limit is 0, so a file that asks for a feature the model lacks
    // fails at that column.
    const int singleDual = column(3, m.HasSingleDualOption() ? 1 : 0);
    const int hdd = column(4, m.Has360HddOption() ? 1 : 0);
    const int dkb = column(5, m.HasDkbOption() ? 1 : 0);
    const int twoCtl = column(6, 1);
    const int svp = column(7, 1);
    // Assigned once all columns have passed, so a refused header of this model changes none of
    // these members.
    m_nModelCode = c;
    m_nEditMode = edit;
    m_nSingleDual = singleDual;
    m_n360Hdd = hdd;
    m_nDkb = dkb;
    m_n2Ctl = twoCtl;
    m_nSvp = svp;
    return 0;
}

void CCsvFileOperation::ReadRackLine(const std::vector<std::string>& f)
{
    // By position: an empty field is a rack without a value.
    bool any = false;
    for (int i = 0; i < RACK_LIMIT; ++i) {
        // Set first, so that an empty or absent field, or a rack beyond the tenth, keeps the
        // default.
        m_RackHeights[i] = DEFAULT_RACK_HEIGHT;
        if (i >= static_cast<int>(f.size()) || i >= RACK_FIELDS || f[i].empty()) continue;
        const auto v = ParseCsvInt(f[i]);
        if (!v || *v < 0 || *v > 99) SetErrorCode(4, i + 1, 2, 2);
        m_RackHeights[i] = static_cast<int>(*v);
        any = true;
    }
    // At least one rack needs a value; a line of commas alone, or an empty one, is refused.
    if (!any) SetErrorCode(4, 1, 1, 2);
}

void CCsvFileOperation::ReadUnitLine(const std::vector<std::string>& f, UnitList& list, int n)
{
    const CConstCtrl& m = *m_pConstCtrl;
    // The record joins the list before it is filled. If a check throws, the half-filled record
    // goes away with the list, which ReadFile still owns.
    list.push_back(std::make_unique<CConstData>());
    CConstData& u = *list.back();
    u.m_Index = n;
    const int count = static_cast<int>(f.size());
    const auto fail = [&](int column, int reason) { SetErrorCode(5, column, reason, n); };
    // Indexes the fields without a bounds test, so the column count must be checked before it is
    // called for a column.
    const auto number = [&](int column, std::int64_t low, std::int64_t high) {
        const auto v = ParseCsvInt(f[column - 1]);
        if (!v || *v < low || *v > high) fail(column, 2);
        return *v;
    };

    if (count < BASE_COLUMNS) fail(count + 1, 1);
    // The type comes first, out of column order, because the limits and forms of most other
    // columns depend on it. A fault here is therefore reported ahead of one in an earlier column.
    const auto typeCode = ParseCsvInt(f[8]);
    if (!typeCode) throw UserException();
    if (*typeCode < 0 || *typeCode > 0xFFFF) fail(9, 4);
    const auto type = static_cast<std::uint16_t>(*typeCode);
    const int kind = unitKind(type);
    // The high part of the type selects the kind and the low byte the form within it: a drive box
    // needs a low byte below 10, a KVN box 0, and a DKC must equal TYPE_DKC. Other kinds are
    // refused.
    const bool wrongForm = kind == KIND_DRIVE_BOX ? (type & 0xFF) >= 10
                           : kind == KIND_DKC     ? type != TYPE_DKC
                           : kind == KIND_KVN     ? (type & 0xFF) != 0
                                                  : true;
    if (wrongForm) fail(9, 4);
    // Reason 8 marks a type that is well formed but not offered by this model, as opposed to
    // reason 4 above.
    if (kind == KIND_DRIVE_BOX && !m.FindDriveBoxInfo(type).has_value()) fail(9, 8);
    if (kind == KIND_KVN && !m.HasKvnBox()) fail(9, 8);
    u.m_Type = type;

    // The upper limit counts loops over all domains: 4 loops in 2 domains allow up to 7. Negative
    // values down to -2 are accepted here and for the depth.
    u.m_Path = static_cast<std::int32_t>(number(1, -2, m.GetLoopCount() * m.GetDomainCount() - 1));
    u.m_Depth = static_cast<std::int16_t>(number(2, -2, m.GetBoxesPerLoop() - 1));
    u.m_Rack = static_cast<std::int32_t>(number(3, 0, m.GetShownRackCount() - 1));
    u.m_Slot = static_cast<std::int16_t>(number(4, 0, SLOT_LIMIT - 1));

    const std::string name = FileCodeToName(f[4]);
    if (name == "off") fail(5, 4);
    // Name and type code are separate columns and must agree. Both sides are current display
    // names, since FileCodeToName has already translated the field.
    if (name != m.GetTypeDisplayName(type)) fail(5, 7);
    u.m_TypeName = name;

    const std::string& no = f[5];
    const int dkcs = m.GetDkcPerPair() * m.GetCbxPairCount();
    const bool singleDkcController = kind == KIND_DKC && dkcs == 1;
    if (no.empty() && !singleDkcController) fail(6, 3);
    if (!no.empty() && no.front() != '#') fail(6, 4);
    // A single DKC's number text is kept as written.
    if (!singleDkcController) {
        std::int64_t high = dkcs - 1;
        if (kind == KIND_KVN) high = m.GetKvnCount() - 1;
        // Drive boxes are numbered through all domains and pairs, shifted by the first domain's
        // start: 24 boxes, 2 domains, 1 pair and start 0 give a highest number of 47.
        if (kind == KIND_DRIVE_BOX)
            high = m.GetMaxBoxesPerDomain() * m.GetDomainCount() * m.GetCbxPairCount() + m.GetDomainStart(0) - 1;
        // Skipping the "#" is valid because an empty field has already failed for these units.
        const auto v = ParseCsvInt(std::string_view(no).substr(1));
        if (!v || *v < 0 || *v > high) fail(6, 2);
        const int value = static_cast<int>(*v);
        // Formatting the value again and comparing leaves one spelling per number. With two
        // digits, box 7 must be "#07", so "#7" and "#007" are refused; "#-0" parses as 0 but fails
        // here too.
        const std::string canonical = kind == KIND_DRIVE_BOX ? platform::format("#%0*d", {m.GetUnitIdDigits(), value})
                                                             : platform::format("#%d", {value});
        if (no != canonical) fail(6, 4);
    }
    u.m_UnitNo = no;

    const std::string& box = f[6];
    // The length is that of the raw field, trailing blanks included. Blanks are removed just for
    // the character check, and the field is stored as written.
    if (!isBoxCodeLength(box.size())) fail(7, 3);
    std::string_view trimmed = box;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (CConstCtrl::IsAlphanumeric(trimmed) != 0) fail(7, 4);
    u.m_BoxCode = box;

    const std::string& letter = f[7];
    if (type == TYPE_KVC) {
        if (!(letter.empty() || letter == "A" || letter == "a" || letter == "B")) fail(8, 4);
    } else if (!letter.empty()) {
        fail(8, 6);
    }
    u.m_HalfLetter = letter;

    const bool twoHalf = isTwoHalfType(type);
    // A link reaches the neighbouring record at most, and a type without two halves must have 0.
    u.m_Link = static_cast<std::int32_t>(number(10, twoHalf ? -1 : 0, twoHalf ? 1 : 0));
    u.m_Number = static_cast<std::uint16_t>(number(11, 0, (kind == KIND_KVN ? m.GetKvnCount() : dkcs) - 1));

    if (kind == KIND_DRIVE_BOX) {
        // The 14th column is optional, so 13 are enough.
        if (count < DRIVE_BOX_COLUMNS - 1) fail(count + 1, 1);
        const int ports = m.GetBackEndPortCount();
        u.m_Port = static_cast<std::uint8_t>(number(12, 0, ports > 2 ? ports - 1 : 1));
        u.m_Ctl = static_cast<std::uint8_t>(number(13, 0, 1));
        // Without the column the half follows from the number: number 3 with 2 DKCs per pair gives
        // 1. The range check on column 11 has already refused a DKC count of 0, so the division is
        // valid.
        if (count >= DRIVE_BOX_COLUMNS)
            u.m_Half = static_cast<std::uint8_t>(number(14, 0, twoHalf ? 1 : 0));
        else
            u.m_Half = static_cast<std::uint8_t>(u.m_Number % m.GetDkcPerPair());
    } else if (kind == KIND_DKC) {
        if (count < CONTROLLER_COLUMNS) fail(count + 1, 1);
        std::uint8_t chb[8];
        // The eight values are range-checked before support is tested, so a bad number in column
        // 19 is reported ahead of an unsupported kind in column 12.
        for (int k = 0; k < 8; ++k) chb[k] = static_cast<std::uint8_t>(number(12 + k, 0, 4));
        for (int k = 0; k < 8; ++k) {
            const auto& supported = m.m_SupportedChb;
            if (chb[k] != 0 && std::find(supported.begin(), supported.end(), chb[k]) == supported.end())
                fail(12 + k, 8);
            // The array has room for six DKCs. Number 2, controller 1, slot 3 lands at 2 * 8 + 7 =
            // 23.
            if (u.m_Number < 6) m_ChbTypes[u.m_Number * 8 + k] = chb[k];
        }
    }
}

int CCsvFileOperation::ReadFile(const std::string& path)
{
    CConstCtrl& m = *m_pConstCtrl;
    try {
        const platform::WholeFile file = platform::readWholeFile(path, CSV_FILE_CAP);
        if (file.status != platform::WholeFile::Status::Read) {
            m.m_dwErrorCode = fileErrorCode(2, file.error);
            return -1;
        }
        // These views refer to file.bytes, so file must stay in scope until the last unit line is
        // read.
        const std::vector<std::string_view> lines = linesOf(file.bytes);
        if (lines.empty()) SetErrorCode(3, 0, 1, 0);
        std::vector<std::string> header = SplitCsvLine(lines[0], true);
        const int other = ReadHeaderLine(header);
        if (other != 0) return other;
        if (lines.size() < 2) SetErrorCode(4, 0, 1, 0);
        ReadRackLine(SplitCsvLine(lines[1], true));

        auto list = std::make_unique<UnitList>();
        // Cleared because the object may be used again and a DKC without a line would keep the
        // kinds of the previous file.
        std::fill(std::begin(m_ChbTypes), std::end(m_ChbTypes), 0);
        for (std::size_t i = 2; i < lines.size(); ++i)
            ReadUnitLine(SplitCsvLine(lines[i], true), *list, static_cast<int>(i + 1));
        // The last check, across lines and not within one. Its result is not looked at, so a
        // refusal has to come as an exception, and it must run before the model is changed below.
        m.CheckLoadedList({m_nModelCode, m_nEditMode, m_nSingleDual, m_n360Hdd, m_nDkb, m_n2Ctl, m_nSvp}, *list);

        // From here on the model takes over the data; the list changes owner and must not be used
        // through the local pointer.
        m.m_pBaseList = std::move(list);
        for (int i = 0; i < RACK_LIMIT; ++i) m.m_nRackHeight[i] = m_RackHeights[i];
        // Unpacks the flat index: k = 23 goes to DKC 2, controller 1, slot 3.
        for (int k = 0; k < 48; ++k) m.m_BaseChbKinds[k / 8][(k / 4) % 2][k % 4] = m_ChbTypes[k];
        m.m_nBaseEditMode = m_nEditMode;
        m.m_bBase2Ctl = m_n2Ctl != 0 ? 1 : 0;
        m.m_bBaseSvp = m_nSvp != 0 ? 1 : 0;
        // Comes last, since it works from the base fields set above.
        m.ResetToBase();
        return 0;
    } catch (const UserException&) {
        return -1;
    } catch (...) {
        return -2;
    }
}

} // namespace plugin
