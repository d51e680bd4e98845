// The message codes that the model's checks and generators return. The editor
// shows code n as a text of its own (most as 6600 + n), so every number here is
// fixed: change none of them.
#pragma once

namespace model::result {

inline constexpr int OK = 0;

// Counts against the model's limits.
inline constexpr int TOO_MANY_KVB = 1;
inline constexpr int TOO_MANY_KVQ = 2;
inline constexpr int TOO_MANY_KVC = 3;
inline constexpr int TOO_MANY_BOXES = 4;   // the box total
inline constexpr int ARRAY_SLOTS_OVER = 5; // drive slots of the array
inline constexpr int PATH_SLOTS_OVER = 6;  // drive slots of one path
inline constexpr int NO_DRIVE_BOX = 7;     // the counts hold no drive box
inline constexpr int TOO_MANY_KVD = 51;
inline constexpr int TOO_MANY_KVE = 55;
inline constexpr int TOO_MANY_KVF = 56;
inline constexpr int TOO_MANY_KVG = 68;
inline constexpr int KVF_WITH_KVG = 69; // KVF and KVG never stand in one array

// Path balance of paths 0 to 3: path p has fewer units than path p + 1, two or
// more units more than it, or a gap below a unit.
inline constexpr int PATH_FEWER = 8;     // 8 + p
inline constexpr int PATH_TWO_MORE = 11; // 11 + p
inline constexpr int PATH_GAP = 14;      // 14 + p
// The same for the second group of paths, 4 to 7 (first = path 4).
inline constexpr int SECOND_GROUP_FEWER = 57;    // 57 + k
inline constexpr int SECOND_GROUP_TWO_MORE = 60; // 60 + k
inline constexpr int SECOND_GROUP_GAP = 63;      // 63 + k
inline constexpr int SECOND_GROUP_CLOSED = 67;   // a unit on paths 4 to 7 while they are closed

// Places and racks.
inline constexpr int RACK_FULL = 18;        // the units exceed the racks
inline constexpr int NO_CONTROLLER = 25;    // the controller box is not set
inline constexpr int NO_DRIVE_BOX_SET = 28; // a configuration of the controller alone
inline constexpr int NOT_HERE = 33;         // a second controller box in rack 0
inline constexpr int BELOW_CONTROLLER = 47; // a drive box below the controller box
inline constexpr int PATH_BOXES_OVER = 48;  // boxes on one path
inline constexpr int KVD_REFUSED = 52;      // a KVD box where the model takes none
inline constexpr int AFTER_KVD_OVER = 54;   // boxes above the first KVD of a path

// Records or racks out of step: a KVC half without its partner, a rack list
// out of step with its numbers (shown as the system error).
inline constexpr int OUT_OF_STEP = 99;

} // namespace model::result
