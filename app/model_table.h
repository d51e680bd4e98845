#pragma once
// The built-in table of array models the main dialog lists, in list order.
#include <cstddef>

struct ModelRow {
    int Code;            // model code; -1 ends the table
    int SuffixId;        // base number of the text after the display name; 0 none
    const char* LibName; // plug-in library; null for NELK's own models
    int LogKinds;        // log-input kinds accepted: 1 ".tgz", 2 ".dmp", 4 ".dat"
    int CtlRow;          // row in the controller name table; filled at run time
};

inline constexpr int LOG_KIND_TGZ = 1;
inline constexpr int LOG_KIND_DMP = 2;
inline constexpr int LOG_KIND_DAT = 4;
inline constexpr int MODEL_SWITCH_BIT = 0x1000000;
inline constexpr std::size_t MODEL_ROW_COUNT = 30;

// The 30 rows and the closing row, CtlRow 0 throughout.
extern const ModelRow ModelTable[MODEL_ROW_COUNT + 1];

// The controller row of a model code; 21 for a code of no row.
int ModelCodeToCtlRow(int code);
