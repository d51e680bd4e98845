// The newer unit table (DI2O dump): one 16-byte entry per unit after a
// 32-byte head, as many entries as the family has units; the paths are dealt
// out in rotation, and each unit names the UWWN slot that holds its box code.
#include "files/trace_unit_table.h"

#include <cstdint>

namespace files {

namespace {

struct FamilyEntries {
    int count;     // entries, and the bound of a unit number
    int firstPath; // of the rotation
    int lastPath;  // after which the rotation starts again at 0
};
constexpr FamilyEntries FAMILIES[3] = {
    {12, 0, 0}, // TAVEL XS
    {24, 1, 1}, // TAVEL S
    {97, 0, 3}, // TAVEL MH
};
constexpr std::uint64_t FIRST_ENTRY = 32;
constexpr std::uint64_t ENTRY_SIZE = 16;

// Fields of an entry: type, unit number, box-code slot.
constexpr EntryFields FIELDS = {0, 1, 3};
constexpr std::size_t BOX_CODE_WIDTH = 15;

// 33, 35, 36, 37 and every code not listed mark entries to pass over.
constexpr TypeCode TYPES[] = {
    {1, TraceNames::KVC, -1, 1},   {2, TraceNames::KVC, -1, 0},   {18, TraceNames::KVQ, -1, -1},
    {19, TraceNames::KVB, -1, -1}, {20, TraceNames::KVB, 0, -1},  {21, TraceNames::KVB, 1, -1},
    {22, TraceNames::KVE, -1, -1}, {34, TraceNames::KVD, -1, -1},
};

class NewerForm : public UnitTableForm {
public:
    DumpKind dump() const override { return DI2O; }
    std::size_t boxCodeWidth() const override { return BOX_CODE_WIDTH; }

    int read(const UnitTableInput& in, UnitTable& table) const override
    {
        const FamilyEntries& family = FAMILIES[in.family];
        int path = family.firstPath;
        for (int i = 0; i < family.count; ++i) {
            const std::uint64_t at = FIRST_ENTRY + ENTRY_SIZE * static_cast<std::uint64_t>(i);
            Entry e;
            if (const int r = readEntry(in.dump, at, FIELDS, e); r != TRACE_OK) return r;
            const TypeCode* type = findType(TYPES, e.type);
            if (!type) continue;
            const unsigned char slot = e.third;
            if (e.number >= family.count || slot >= UNITS) return TRACE_REFUSED;
            if (!placeUnit(in, *type, e.number, path, slot, table)) return TRACE_REFUSED;
            path = path == family.lastPath ? 0 : path + 1;
        }
        return TRACE_OK;
    }
};

} // namespace

const UnitTableForm& newerUnitTable()
{
    static const NewerForm form;
    return form;
}

} // namespace files
