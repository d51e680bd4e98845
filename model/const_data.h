// Unit records and rack records of the configuration model, and the place
// arithmetic every model shares (logical slots, cell ids).
#pragma once

#include <limits>
#include <string>

namespace model {

// One box, or one half of a KVC box.
struct ConstData {
    std::string Kind{};   // display name of the kind (or of the model's controller); empty = remove
    std::string UnitID{}; // "#%02d"
    std::string SerialNo{};
    std::string KvcHalf{}; // "A", "a" (first half without logical partner), "B", or empty
    int L_PathNo = -1;     // -1 = no logical place; -2 = controller off the paths
    int L_Height = -1;
    int P_RackNo = -1; // -1 = no physical place
    int P_Height = -1; // position in the rack, counted in boxes

    bool IsKvcHalf() const { return !KvcHalf.empty(); }
    // "A" and "a" form the first-half group; every other value the second.
    bool IsFirstHalf() const { return KvcHalf == "A" || KvcHalf == "a"; }
    bool IsLoneHalf() const { return KvcHalf == "a"; }
    bool HasLogicalPlace() const { return L_PathNo != -1; }
    bool HasPhysicalPlace() const { return P_RackNo != -1; }
    bool AtLogical(int path, int height) const { return L_PathNo == path && L_Height == height; }
    bool AtPhysical(int rack, int pos) const { return P_RackNo == rack && P_Height == pos; }
};

struct RackData {
    int RackNo = 0;
    int UnitSize = 0;
};

inline constexpr int HEIGHTS = 21;   // logical heights 0..20 per path
inline constexpr int POSITIONS = 21; // rack positions 0..20
inline constexpr int MAX_HEIGHT = HEIGHTS - 1;
inline constexpr int MAX_RACK_SIZE = 42;
inline constexpr int OFF_PATH = -2; // logical place of a controller that stands on no path

inline constexpr const char* HALF_A = "A";
inline constexpr const char* HALF_LONE_A = "a";
inline constexpr const char* HALF_B = "B";

// A logical slot; slots run height by height and, within a height, path by path.
struct Slot {
    int Path = 0;
    int Height = 0;
    bool operator==(const Slot&) const = default;
};

// Stepping saturates at the ends of int: a place read from a file may hold any
// value, and a step from it must stay an (unmatched) place, never overflow.
inline int stepUp(int v)
{
    return v == std::numeric_limits<int>::max() ? v : v + 1;
}

inline int stepDown(int v)
{
    return v == std::numeric_limits<int>::min() ? v : v - 1;
}

inline Slot nextSlot(Slot s, int pathCount)
{
    return s.Path >= pathCount - 1 ? Slot{0, stepUp(s.Height)} : Slot{s.Path + 1, s.Height};
}

inline Slot previousSlot(Slot s, int pathCount)
{
    return s.Path == 0 ? Slot{pathCount - 1, stepDown(s.Height)} : Slot{stepDown(s.Path), s.Height};
}

inline int logicalCellId(int path, int height, int pathCount)
{
    return 4000 + height * pathCount + path;
}

inline int physicalCellId(int rack, int pos)
{
    return 5000 + rack * POSITIONS + pos;
}

// "#%02d": two digits at least, three from 100 on.
std::string formatUnitId(int number);

} // namespace model

// The records by the system's names, for the callers outside the model.
