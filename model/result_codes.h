// The message codes that the model's checks and generators return. The editor
// shows code n as a text of its own (most as 6600 + n), so every number here is
// fixed: change none of them.
#pragma once

namespace model::result {

inline constexpr int OK = 0;

// Counts against the model's limits.
inline constexpr int kTooManyKvb = 1;
inline constexpr int kTooManyKvq = 2;
inline constexpr int kTooManyKvc = 3;
inline constexpr int kTooManyBoxes = 4;   // the box total
inline constexpr int kArraySlotsOver = 5; // drive slots of the array
inline constexpr int kPathSlotsOver = 6;  // drive slots of one path
inline constexpr int kNoDriveBox = 7;     // the counts hold no drive box
inline constexpr int kTooManyKvd = 51;
inline constexpr int kTooManyKve = 55;
inline constexpr int kTooManyKvf = 56;
inline constexpr int kTooManyKvg = 68;
inline constexpr int kKvfWithKvg = 69; // KVF and KVG never stand in one array

// Path balance of paths 0 to 3: path p has fewer units than path p + 1, two or
// more units more than it, or a gap below a unit.
inline constexpr int kPathFewer = 8;    // 8 + p
inline constexpr int kPathTwoMore = 11; // 11 + p
inline constexpr int kPathGap = 14;     // 14 + p
// The same for the second group of paths, 4 to 7 (first = path 4).
inline constexpr int kSecondGroupFewer = 57;   // 57 + k
inline constexpr int kSecondGroupTwoMore = 60; // 60 + k
inline constexpr int kSecondGroupGap = 63;     // 63 + k
inline constexpr int kSecondGroupClosed = 67;  // a unit on paths 4 to 7 while they are closed

// Places and racks.
inline constexpr int kRackFull = 18;        // the units exceed the racks
inline constexpr int kNoController = 25;    // the controller box is not set
inline constexpr int kNoDriveBoxSet = 28;   // a configuration of the controller alone
inline constexpr int kNotHere = 33;         // a second controller box in rack 0
inline constexpr int kBelowController = 47; // a drive box below the controller box
inline constexpr int kPathBoxesOver = 48;   // boxes on one path
inline constexpr int kKvdRefused = 52;      // a KVD box where the model takes none
inline constexpr int kAfterKvdOver = 54;    // boxes above the first KVD of a path

// Records or racks out of step: a KVC half without its partner, a rack list
// out of step with its numbers (shown as the system error).
inline constexpr int kOutOfStep = 99;

} // namespace model::result
