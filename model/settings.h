// The program-wide name tables and the strings behind them: filled from the ini
// file (both languages) and by the chosen language (current names); read everywhere.
#pragma once

#include "model/app_settings.h"

#include <string>

inline constexpr int CTL_ROW_COUNT = 21;
inline constexpr int BOX_ROW_COUNT = 10;
inline constexpr int OPTION_COUNT = 4;
inline constexpr int MARKET_COUNT = 2;
inline constexpr int LANGUAGE_JAPANESE = 0;
inline constexpr int LANGUAGE_ENGLISH = 1;

// Drive-box rows: also the kind numbers (bit of BoxMask, plug-in type 0x200 + row).
enum DriveBoxRow : int {
    BOX_KVB = 0, BOX_KVQ, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF, BOX_KVG, BOX_KVH, BOX_KVJ, BOX_KVK,
};
enum OptionIndex : int { OPTION_DUAL = 0, OPTION_360HDD, OPTION_DKB, OPTION_C1DBEXT };
enum MarketIndex : int { MARKET_DOMESTIC = 0, MARKET_OVERSEAS };

// Per-language names from the ini file, language-major (Japanese first).
extern std::string CtlLangName[2][CTL_ROW_COUNT];
extern std::string BoxLangName[2][BOX_ROW_COUNT];
extern std::string KvnLangName[2];
// Current-language names and values.
extern std::string CtlDispName[CTL_ROW_COUNT];
extern std::string BoxDispName[BOX_ROW_COUNT];
extern std::string KvnDispName;
extern std::string OptionValue[OPTION_COUNT]; // DUAL, 360HDD, DKB, C1DBEXT
extern std::string MarketValue[MARKET_COUNT]; // DOMESTIC, OVERSEAS

// The constant tables; their display-name fields point at the strings above.
extern const CtlNameRow CtlNameTable[CTL_ROW_COUNT];
extern const BoxNameRow DriveBoxNameTable[BOX_ROW_COUNT];
extern const BoxNameRow KvnNameTable;
extern const OptionRow OptionTable[OPTION_COUNT];
extern const MarketRow MarketTable[MARKET_COUNT];

// Empties every program-wide string, as at program start (tests start from here).
void clearProgramNames();
