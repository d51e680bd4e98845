// The program-wide name tables and the strings behind them: filled from the ini
// file (both languages) and by the chosen language (current names); read everywhere.
#pragma once

#include "plugin/abi/plugin_abi.h"

#include <string>

inline constexpr int CTL_ROW_COUNT = 21;
inline constexpr int BOX_ROW_COUNT = 10;
inline constexpr int OPTION_COUNT = 4;
inline constexpr int MARKET_COUNT = 2;
inline constexpr int LANGUAGE_JAPANESE = 0;
inline constexpr int LANGUAGE_ENGLISH = 1;

// Drive-box rows: also the kind numbers (bit of BoxMask, plug-in type 0x200 + row).
enum DriveBoxRow : int {
    BOX_KVB = 0,
    BOX_KVQ,
    BOX_KVC,
    BOX_KVD,
    BOX_KVE,
    BOX_KVF,
    BOX_KVG,
    BOX_KVH,
    BOX_KVJ,
    BOX_KVK,
};
enum OptionIndex : int { OPTION_DUAL = 0, OPTION_360HDD, OPTION_DKB, OPTION_C1DBEXT };
enum MarketIndex : int { MARKET_DOMESTIC = 0, MARKET_OVERSEAS };

namespace platform {
class MessageHost;
}

namespace model {

// Everything program-wide that the ini file and the language choice set, and
// the context the messages are shown in: one object, reset as a whole.
struct ProgramSettings {
    // Per-language names from the ini file, language-major (Japanese first).
    std::string CtlLangName[2][CTL_ROW_COUNT];
    std::string BoxLangName[2][BOX_ROW_COUNT];
    std::string KvnLangName[2];
    // Current-language names and values.
    std::string CtlDispName[CTL_ROW_COUNT];
    std::string BoxDispName[BOX_ROW_COUNT];
    std::string KvnDispName;
    std::string OptionValue[OPTION_COUNT]; // DUAL, 360HDD, DKB, C1DBEXT
    std::string MarketValue[MARKET_COUNT]; // DOMESTIC, OVERSEAS
    // The messages' application object (null: the running host) and language.
    platform::MessageHost* MessageApp = nullptr;
    int MessageLanguage = LANGUAGE_ENGLISH; // messages before the choice are English

    // Back to the state at program start.
    void reset() { *this = ProgramSettings(); }
};

ProgramSettings& programSettings();

// For tests: starts from the program-start state (or from the current one,
// when kept) and puts back what was there before when it ends.
class ProgramSettingsScope {
public:
    enum class Start { reset, kept };
    explicit ProgramSettingsScope(Start start = Start::reset);
    ~ProgramSettingsScope();
    ProgramSettingsScope(const ProgramSettingsScope&) = delete;
    ProgramSettingsScope& operator=(const ProgramSettingsScope&) = delete;

private:
    ProgramSettings saved_;
};

} // namespace model

// The parts of the program-wide settings, by the names the code reads them by.
extern std::string (&CtlLangName)[2][CTL_ROW_COUNT];
extern std::string (&BoxLangName)[2][BOX_ROW_COUNT];
extern std::string (&KvnLangName)[2];
extern std::string (&CtlDispName)[CTL_ROW_COUNT];
extern std::string& KvnDispName;
extern std::string (&BoxDispName)[BOX_ROW_COUNT];
extern std::string (&OptionValue)[OPTION_COUNT];
extern std::string (&MarketValue)[MARKET_COUNT];

// The constant tables; their display-name fields point at the strings above.
extern const CtlNameRow CTL_NAME_TABLE[CTL_ROW_COUNT];
extern const BoxNameRow DRIVE_BOX_NAME_TABLE[BOX_ROW_COUNT];
extern const BoxNameRow KVN_NAME_TABLE;
extern const OptionRow OPTION_TABLE[OPTION_COUNT];
extern const MarketRow MARKET_TABLE[MARKET_COUNT];

namespace model {

// nelk's side of the settings block: what fills the name record and the block.
// Reads the ini file at path into the record (both languages' names into the
// program-wide tables), counting refusals in ErrorCount, then checks the names.
void LoadIniFile(CUnitNameSettings& record, const std::string& path);
// One more refusal when a language's names cannot serve (no controller, no drive
// box, shown names alike, a controller without a usable drive box).
void CheckNames(CUnitNameSettings& record);
// Makes the language's names and switches the current ones.
void ApplyLanguage(CUnitNameSettings& record, int language);
// 0 loaded; 1 no ini file; 2 several; 3 loaded with refusals; 4 listing failed.
int OpenIniFile(CAppSettings& settings, const std::string& folder);
// Sets the language and points the block's tables at the program-wide ones.
void SetLanguage(CAppSettings& settings, int language);

// These read only the program-wide tables.
std::string PadUnitName(const std::string& name, int defaultWidth);
std::string CodeToName(const std::string& text);
std::string NameToCode(const std::string& dispName);

} // namespace model
