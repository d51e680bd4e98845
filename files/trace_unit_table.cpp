/*
 * Shared steps for turning table entries into units: readEntry takes an entry's three bytes from a
 * dump, findType matches a type code, and placeUnit writes the matched unit into the caller's
 * table. Nothing is kept between calls. The family leads through the catalogue to a controller
 * row, which picks the controller's name.
 */
#include "files/trace_unit_table.h"

#include "model/model_catalogue.h"

namespace files {

int modelCodeOf(Family family, bool base35)
{
    using F = model::ModelFamily;
    constexpr F FAMILIES[] = {F::TavelXs, F::TavelS, F::TavelMh}; // by Family
    return model::modelCodeOf(FAMILIES[family], base35 ? 1 : 0);
}

int controllerRowOf(Family family)
{
    return model::controllerRowOf(modelCodeOf(family, false));
}

int readResult(ByteFile::Status s)
{
    return s == ByteFile::Status::SeekFailed ? TRACE_SEEK_FAILED : TRACE_SHORT;
}

int readEntry(ByteFile& dump, std::uint64_t at, const EntryFields& fields, Entry& entry)
{
    ByteFile::Status s;
    // The first failed read ends the chain, so on failure entry may be only partly filled.
    if ((s = dump.byte(at + fields.typeAt, entry.type)) != ByteFile::Status::Ok ||
        (s = dump.byte(at + fields.numberAt, entry.number)) != ByteFile::Status::Ok ||
        (s = dump.byte(at + fields.thirdAt, entry.third)) != ByteFile::Status::Ok)
        return readResult(s);
    return TRACE_OK;
}

const TypeCode* findType(std::span<const TypeCode> types, unsigned char code)
{
    for (const TypeCode& t : types)
        if (t.code == code) return &t;
    return nullptr;
}

// Both number and boxCodeSlot must be below UNITS, since they index the arrays directly.
bool placeUnit(const UnitTableInput& in, const TypeCode& type, std::size_t number, int path, std::size_t boxCodeSlot,
               UnitTable& table)
{
    TraceUnit& unit = table.units[number];
    if (type.controllerSize >= 0) {
        table.base35 = type.controllerSize == 1;
        unit.kind = in.names.controllerName(controllerRowOf(in.family));
    } else {
        unit.half = type.half == 0 ? "A" : type.half == 1 ? "B" : "";
        unit.kind = in.names.kindName(type.kind);
        // Leaves before present is set, though kind and half are already written.
        if (unit.kind == "off") return false;
    }
    unit.present = true;
    unit.path = path;
    unit.boxCode = in.boxCodes[boxCodeSlot];
    return true;
}

} // namespace files
