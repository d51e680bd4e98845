// The 27 configuration view classes as rows of one table: grid, numbering,
// layout, cell-text rules, marks shown and taken over, count and size fields.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/core/canvas.h"
#include "views/config_view.h"

namespace views {

// How a cell id follows from (column, height).
enum class Numbering {
    Grid,      // first id + height x columns + column (logical) or + column x heights + height (physical)
    EightPath, // paths 0-3: 4000 + 4h + p; paths 4-7: 4084 + 4h + (p - 4)
    TavelS,    // one wide cell 4000 for (path 1, height 0); above it 3999 + 2h + p
};

// Which drive-slot counts a logical view shows.
enum class SlotCounts { None, TavelXs, TavelS, QzMh };

// Which size field Get_RackUnitSize reads for a rack index.
enum class RackField {
    None,    // logical views
    Table,   // racks 0 to 9, anything else is a failure
    Clamp9,  // racks 0 to 8 their own, any other index the tenth field
    TwoRack, // rack 0 the first field, any other index the second
    UpToTen, // racks 0 to 9 their own field where the view has one, else 0
};

// How a cell's text is built from its record.
struct TextRule {
    int ctlGap = -1;           // blanks after a controller's padded name; -1: no controller case
    bool ctlUnitId = true;     // the controller text has the UnitID and "/"
    bool ctlRack0Only = false; // the controller case holds in rack 0 only
    int gap = 1;               // blanks between the padded name and the UnitID of other boxes
    int gapRack1 = -1;         // the same in rack 1 where it differs
    int slashGap = 0;          // blanks between the UnitID and "/"
    bool kvcHalves = false;    // KVC halves show "-A"/"-B"; a lone "a" also fills the next cell
    bool kvdShort = false;     // a KVD box code is trimmed and shortened
    bool qzPairs = false;      // one cell shows both halves of a KVC pair; the QZ controller text
};

struct ViewClass {
    const char* name;
    Side side;
    int templateId;
    platform::Size templateDlu;
    int columns; // paths or racks shown
    int heights; // 21, or 20 in the reduced TAVEL MH layouts
    Numbering numbering;
    int cellX0, cellPitch, cellWidth, cellY0; // layout in dialog units; y of height 0
    int labelY, fieldY;
    int padWidth;               // default width for PadUnitName
    std::array<int, 4> ctlRows; // rows of the controller table; -1 = unused
    TextRule text;
    int overShown;      // "over" marks painted: 0 none, 1 array, 3 array and paths 0-1, 5 array and paths 0-3
    bool blueShown;     // paints the KVC mark
    bool takesArrayArg; // SetSelectColor stores its third value
    bool hasSetters;    // the reduced layouts have no selection setters
    int marksTaken;     // model marks copied into the pending marks (array, path 0, ...)
    bool takesBlue;
    int marksCleared; // model marks set to 0 by a refill
    SlotCounts counts;
    RackField rackField;
    bool traced; // trace lines and the catch-all (all but the reduced layouts)
    bool wide;
};

std::span<const ViewClass> viewClasses();
// The row of a class name; null when there is none.
const ViewClass* findViewClass(std::string_view name);

// The logical view class of a path count and model code; null when none.
const ViewClass* logicalViewFor(int pathCount, int modelCode);
// The physical view class of a rack count and model code.
const ViewClass* physicalViewFor(int rackCount, int modelCode);

} // namespace views
