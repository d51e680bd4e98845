#pragma once
// The main dialog's table of array models, in list order, taken from the model catalogue.
#include <array>
#include <cstddef>

#include "model/model_catalogue.h"

struct ModelRow {
    int Code;            // model code; -1 ends the table
    int SuffixId;        // base number of the text after the display name; 0 none
    const char* LibName; // plug-in library; null for NELK's own models
    int LogKinds;        // log-input kinds accepted: 1 ".tgz", 2 ".dmp", 4 ".dat"
    int CtlRow;          // row in the controller name table; filled at run time
};

inline constexpr int LOG_KIND_TGZ = model::LOG_DUMP_ARCHIVE;
inline constexpr int LOG_KIND_DMP = model::LOG_SYSTEM_DUMP;
inline constexpr int LOG_KIND_DAT = model::LOG_SIMPLE_TRACE;
inline constexpr int MODEL_SWITCH_BIT = 0x1000000; // a plug-in's result naming a model to open
inline constexpr int MODEL_CODE_MASK = 0xFFFFFF;   // that model's code
inline constexpr std::size_t MODEL_ROW_COUNT = model::MODEL_COUNT;

// The 30 rows and the closing row, CtlRow 0 throughout.
extern const std::array<ModelRow, MODEL_ROW_COUNT + 1> MODEL_TABLE;

// The controller row of a model code; 21 for a code of no row.
int ModelCodeToCtlRow(int code);
