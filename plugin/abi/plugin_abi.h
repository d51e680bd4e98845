// The boundary between nelk and its plug-in libraries: the settings block and
// its name-table rows, the host the plug-ins reach nelk through, and the three
// functions a plug-in exports. nelk and the plug-ins are built from this one
// header in one build; it includes nothing of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One row of the controller table: a model's names, its name width and the
// drive-box kinds it allows (bit i = drive-box row i; 0 = no constraint).
struct CtlNameRow {
    std::int32_t Index;
    const char* Name;
    const std::string* DispName; // current-language display name
    std::int32_t Width;
    const char* Code;
    std::uint32_t BoxMask;
};

// One row of the drive-box table, and the hub-box row.
struct BoxNameRow {
    std::int32_t Index;
    const char* Name;
    const std::string* DispName;
    std::int32_t Width;
    const char* Code;
};

struct OptionRow {
    std::int32_t Index;
    const char* Section;
    const char* KeyPrefix;
    const std::string* Value; // current-language "on" or "off"
};

struct MarketRow {
    std::int32_t Index;
    const char* Key;
    const std::string* Value; // "on" or "off"
};

// The record of the ini file's values; views, models and readers hold copies.
// nelk fills it (model/settings.h); a plug-in only reads it.
class CUnitNameSettings {
public:
    std::int32_t ErrorCount = 0;
    char IniBuffer[14] = {};
    std::string ShowJ;
    std::string ShowE;
    std::string Hdd360J;
    std::string Hdd360E;
    std::string DkbJ;
    std::string DkbE;
    std::string C1dbextJ;
    std::string C1dbextE;
    std::string FirstKindName;
};

// The application's settings block; plug-ins read it through a pointer. The
// tables stay null until nelk sets the language (model/settings.h).
class CAppSettings {
public:
    CUnitNameSettings m_UnitNameSettings;
    std::int32_t m_Language = 1; // English
    const CtlNameRow* m_CtlTable = nullptr;
    const BoxNameRow* m_DriveBoxTable = nullptr;
    const BoxNameRow* m_KvnTable = nullptr;
    const OptionRow* m_OptionTable = nullptr;
    const MarketRow* m_MarketTable = nullptr;
};

// What a plug-in reaches nelk's application object for: its message boxes
// (text, box type, help id; returns the button pressed), its program folder,
// and its main window as the owner of the plug-in's dialog.
class PluginHost {
public:
    virtual int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) = 0;
    virtual std::string programFolder() const = 0; // ends in "/"
    virtual void* mainWindow() const = 0;          // opaque parent handle; may be null

protected:
    ~PluginHost() = default; // never deleted through the boundary
};

// The three exports of a plug-in library, which nelk binds by these names: the
// start path, the dialog run (controller row, model code, settings, host), and
// the path the dialog leaves behind, valid until the next call or the unload.
// A plug-in built with hidden visibility exports exactly these.
#define NELK_PLUGIN_EXPORT __attribute__((visibility("default")))
extern "C" {
using SetConstFilePathFn = void (*)(const char* path);
using DoConstDlgFn = int (*)(int ctlRow, int modelCode, CAppSettings* settings, PluginHost* app);
using GetConstFilePathFn = const char* (*)();

NELK_PLUGIN_EXPORT void SetConstFilePath(const char* path);
NELK_PLUGIN_EXPORT int DoConstDlg(int ctlRow, int modelCode, CAppSettings* settings, PluginHost* app);
NELK_PLUGIN_EXPORT const char* GetConstFilePath();
}

inline constexpr const char* SET_CONST_FILE_PATH_NAME = "SetConstFilePath";
inline constexpr const char* DO_CONST_DLG_NAME = "DoConstDlg";
inline constexpr const char* GET_CONST_FILE_PATH_NAME = "GetConstFilePath";

// The model codes the plug-in libraries serve.
inline constexpr int VOKS_MODEL = 0x100;  // the enterprise model
inline constexpr int KELDA_HN = 0x100100; // the newer family
inline constexpr int KELDA_MN = 0x100101;
inline constexpr int KELDA_SN = 0x100102;
inline constexpr int KELDA_S1_N = 0x100103;
inline constexpr int KELDA_MH4 = 0x100104;

// Layout checks: the block crosses a library boundary by pointer, so both sides
// must agree on it. Pointers are 64-bit; the contract is one header, one build.
static_assert(sizeof(void*) == 8, "the settings block is laid out for 64-bit builds");
static_assert(std::is_standard_layout_v<CtlNameRow> && std::is_trivially_copyable_v<CtlNameRow>);
static_assert(std::is_standard_layout_v<BoxNameRow> && std::is_trivially_copyable_v<BoxNameRow>);
static_assert(std::is_standard_layout_v<OptionRow> && std::is_trivially_copyable_v<OptionRow>);
static_assert(std::is_standard_layout_v<MarketRow> && std::is_trivially_copyable_v<MarketRow>);
static_assert(offsetof(CtlNameRow, Index) == 0 && offsetof(BoxNameRow, Index) == 0 && offsetof(MarketRow, Index) == 0);
static_assert(offsetof(BoxNameRow, Code) == offsetof(CtlNameRow, Code),
              "drive-box and controller rows share their leading fields");
static_assert(std::is_standard_layout_v<CAppSettings>);
static_assert(offsetof(CAppSettings, m_UnitNameSettings) == 0);
static_assert(offsetof(CAppSettings, m_Language) == sizeof(CUnitNameSettings));
static_assert(offsetof(CAppSettings, m_MarketTable) == offsetof(CAppSettings, m_CtlTable) + 4 * sizeof(void*));
static_assert(std::is_polymorphic_v<PluginHost> && std::is_abstract_v<PluginHost>);
#if defined(__GLIBCXX__) && !_GLIBCXX_USE_CXX11_ABI
#error "nelk and its plug-ins share std::string; build everything with the C++11 string ABI"
#endif
