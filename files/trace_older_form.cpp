// The older unit table (BKRT dump): 97 unit slots per family, each holding two
// copies of its unit record; the first copy counts when marked '0', else the
// second when marked '1', else the slot is empty.
#include "files/trace_unit_table.h"

#include <cstdint>

namespace files {

namespace {

struct FamilySlots {
    std::uint64_t secondCopy; // the second copy of slot 0
    bool invertedPaths;       // raw path 0 is path 1, any other path 0
};
constexpr FamilySlots FAMILIES[3] = {
    {0x82E7C0 + 0x144E, false}, // TAVEL XS
    {0x82E9C0 + 0x144E, true},  // TAVEL S
    {0x82EDC0 + 0x144E, false}, // TAVEL MH
};
constexpr std::uint64_t SLOT_SIZE = 0x2880;
constexpr std::uint64_t FIRST_COPY_BEFORE = 0x1440; // the first copy lies this far before the second
constexpr unsigned char FIRST_COPY_VALID = '0';
constexpr unsigned char SECOND_COPY_VALID = '1';

// Fields of a unit record, from its mark: type, unit number, path.
constexpr EntryFields FIELDS = {0x54, 0x43, 0x46};
constexpr unsigned char LAST_PATH = 3;
constexpr std::size_t BOX_CODE_WIDTH = 8;

constexpr TypeCode TYPES[] = {
    {0x49, TraceNames::KVB, 0, -1}, // controller, base unit for 2.5-inch drives
    {0x4A, TraceNames::KVB, 1, -1}, // controller, base unit for 3.5-inch drives
    {0xD1, TraceNames::KVC, -1, 0},  {0xD2, TraceNames::KVC, -1, 1},
    {0xD9, TraceNames::KVQ, -1, -1}, {0xDA, TraceNames::KVB, -1, -1},
};

class OlderForm : public UnitTableForm {
public:
    DumpKind dump() const override { return BKRT; }
    std::size_t boxCodeWidth() const override { return BOX_CODE_WIDTH; }

    int read(const UnitTableInput& in, UnitTable& table) const override
    {
        const FamilySlots& family = FAMILIES[in.family];
        ByteFile& dump = in.dump;
        ByteFile::Status s;
        for (int i = 0; i < UNITS; ++i) {
            const std::uint64_t second = family.secondCopy + SLOT_SIZE * static_cast<std::uint64_t>(i);
            unsigned char mark = 0;
            std::uint64_t rec = second - FIRST_COPY_BEFORE;
            if ((s = dump.byte(rec, mark)) != ByteFile::Status::Ok) return readResult(s);
            if (mark != FIRST_COPY_VALID) {
                rec = second;
                if ((s = dump.byte(rec, mark)) != ByteFile::Status::Ok) return readResult(s);
                if (mark != SECOND_COPY_VALID) continue;
            }
            Entry e;
            if (const int r = readEntry(dump, rec, FIELDS, e); r != TRACE_OK) return r;
            const unsigned char path = e.third;
            if (e.number >= UNITS || path > LAST_PATH) return TRACE_REFUSED;
            const TypeCode* type = findType(TYPES, e.type);
            const int logicalPath = family.invertedPaths ? (path == 0 ? 1 : 0) : path;
            if (!type || !placeUnit(in, *type, e.number, logicalPath, e.number, table)) return TRACE_REFUSED;
        }
        return TRACE_OK;
    }
};

} // namespace

const UnitTableForm& olderUnitTable()
{
    static const OlderForm form;
    return form;
}

} // namespace files
