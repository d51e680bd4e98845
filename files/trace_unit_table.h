// The unit table of a simple trace comes in two forms: the older one in the
// BKRT dump, the newer one in the DI2O dump. Each form is a module of its own
// behind UnitTableForm, driven by a table of offsets and sizes per family;
// the trace reader picks the form by the piece's version text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/byte_file.h"
#include "files/trace_reader.h"

namespace files {

// The dumps a trace carries, in the order they are collected.
enum DumpKind { CHKF, UWWN, BKRT, DI2O };
constexpr const char* DUMP_KINDS[4] = {"CHKF", "UWWN", "BKRT", "DI2O"};

// The families, by the model letter of the piece.
enum Family { XS, S, MH };

// The model code of a family's trace by its base unit's drives, and the
// controller row of the family's models, as the catalogue has them.
int modelCodeOf(Family family, bool base35);
int controllerRowOf(Family family);

constexpr int UNITS = 97;

// A read that failed, as the reader's result.
int readResult(ByteFile::Status s);

struct TraceUnit {
    bool present = false;
    std::string kind;
    std::string half;
    int path = 0;
    std::string boxCode;
};

struct UnitTable {
    std::array<TraceUnit, UNITS> units; // by unit number
    bool base35 = true;                 // the controller's base unit holds 3.5-inch drives
};

// What a type code of the table makes of its unit.
struct TypeCode {
    unsigned char code;
    TraceNames::Kind kind;
    int controllerSize; // -1 not a controller; 0 a 2.5-inch, 1 a 3.5-inch base unit
    int half;           // -1 none, 0 "A", 1 "B"
};

// Where the three bytes of a table entry lie, from the entry's start.
struct EntryFields {
    std::uint64_t typeAt;
    std::uint64_t numberAt; // the unit number
    std::uint64_t thirdAt;  // the path (older form) or the box-code slot (newer form)
};
struct Entry {
    unsigned char type = 0;
    unsigned char number = 0;
    unsigned char third = 0;
};
// TRACE_OK, or the result of the read that failed.
int readEntry(ByteFile& dump, std::uint64_t at, const EntryFields& fields, Entry& entry);

// The box codes of the UWWN dump by slot, and what names the kinds.
struct UnitTableInput {
    ByteFile& dump; // the dump holding the table, not empty
    Family family;
    const TraceNames& names;
    const std::array<std::string, UNITS>& boxCodes;
};

class UnitTableForm {
public:
    virtual ~UnitTableForm() = default;
    virtual DumpKind dump() const = 0;
    // Characters of a box code in the UWWN dump.
    virtual std::size_t boxCodeWidth() const = 0;
    // Fills the units the table lists; TRACE_OK or the reader's result.
    virtual int read(const UnitTableInput& in, UnitTable& table) const = 0;
};

const UnitTableForm& olderUnitTable(); // the version text's third character below "2"
const UnitTableForm& newerUnitTable();

// The entry of a form's type-code table for code, or null.
const TypeCode* findType(std::span<const TypeCode> types, unsigned char code);

// Unit `number` takes the kind and half of its type code, the path and the
// box code of its slot; a controller also gives the base unit's size. False
// when the kind is switched "off".
bool placeUnit(const UnitTableInput& in, const TypeCode& type, std::size_t number, int path, std::size_t boxCodeSlot,
               UnitTable& table);

} // namespace files
