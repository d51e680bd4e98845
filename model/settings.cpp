/*
 * Keeps the unit names and switches in one settings object, fills them from a configuration file
 * and translates between shown names, built-in names and codes. Loading runs from OpenIniFile
 * through LoadIniFile to CheckNames, with mistakes counted in ErrorCount. SetLanguage then copies
 * one language's values into the display fields. The name tables point at those fields, so padding
 * and lookups follow the language applied last. Language index 0 is Japanese and 1 English
 * throughout.
 */
#include "model/settings.h"

#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The references and tables below are bound to this object's members, so it is changed in place.
model::ProgramSettings theSettings;

} // namespace

namespace model {

ProgramSettings& programSettings()
{
    return theSettings;
}

ProgramSettingsScope::ProgramSettingsScope(Start start) : saved_(theSettings)
{
    if (start == Start::reset) theSettings.reset();
}

ProgramSettingsScope::~ProgramSettingsScope()
{
    // Assigning into the same object keeps those references and table pointers valid.
    theSettings = saved_;
}

} // namespace model

std::string (&CtlLangName)[2][CTL_ROW_COUNT] = theSettings.CtlLangName;
std::string (&BoxLangName)[2][BOX_ROW_COUNT] = theSettings.BoxLangName;
std::string (&KvnLangName)[2] = theSettings.KvnLangName;
std::string (&CtlDispName)[CTL_ROW_COUNT] = theSettings.CtlDispName;
std::string (&BoxDispName)[BOX_ROW_COUNT] = theSettings.BoxDispName;
std::string& KvnDispName = theSettings.KvnDispName;
std::string (&OptionValue)[OPTION_COUNT] = theSettings.OptionValue;
std::string (&MarketValue)[MARKET_COUNT] = theSettings.MarketValue;

// Row n must stand at index n, since the loader and the checks index by row. In the last column
// bit k stands for drive-box row k: 0x033 has bits 0, 1, 4 and 5, so KVB, KVQ, KVE and KVF. A mask
// of 0 exempts the row from the box check.
const CtlNameRow CTL_NAME_TABLE[CTL_ROW_COUNT] = {
    {0, "PYXA A1", &CtlDispName[0], 6, "CTLA1", 0},       {1, "PYXA A2", &CtlDispName[1], 6, "CTLA2", 0},
    {2, "PYXA A3", &CtlDispName[2], 6, "CTLA3", 0x01F},   {3, "PYXA X1", &CtlDispName[3], 6, "CTLX1", 0x013},
    {4, "JOVA B1", &CtlDispName[4], 8, "CTLB1", 0},       {5, "JOVA B2", &CtlDispName[5], 8, "CTLB2", 0},
    {6, "JOVA B3", &CtlDispName[6], 8, "CTLB3", 0x033},   {7, "JOVA B4", &CtlDispName[7], 8, "CTLB4", 0x033},
    {8, "JOVA B5", &CtlDispName[8], 8, "CTLB5", 0x033},   {9, "JOVA C6", &CtlDispName[9], 8, "CTLC6", 0x073},
    {10, "JOVA C5", &CtlDispName[10], 8, "CTLC5", 0x073}, {11, "JOVA C4", &CtlDispName[11], 8, "CTLC4", 0},
    {12, "JOVA C3", &CtlDispName[12], 8, "CTLC3", 0},     {13, "JOVA C2", &CtlDispName[13], 8, "CTLC2", 0},
    {14, "JOVA C1", &CtlDispName[14], 8, "CTLC1", 0},     {15, "JOVA D1", &CtlDispName[15], 8, "CTLD1", 0x380},
    {16, "JOVA F4", &CtlDispName[16], 8, "CTLF4", 0x100}, {17, "JOVA F3", &CtlDispName[17], 13, "CTLF3", 0x1A3},
    {18, "JOVA F2", &CtlDispName[18], 8, "CTLF2", 0x1A3}, {19, "JOVA F1", &CtlDispName[19], 13, "CTLF1", 0x1A3},
    {20, "JOVA F5", &CtlDispName[20], 9, "CTLF5", 0x1A3},
};

const BoxNameRow DRIVE_BOX_NAME_TABLE[BOX_ROW_COUNT] = {
    {0, "KVB", &BoxDispName[0], 4, "E00"}, {1, "KVQ", &BoxDispName[1], 4, "E01"}, {2, "KVC", &BoxDispName[2], 4, "E02"},
    {3, "KVD", &BoxDispName[3], 4, "E03"}, {4, "KVE", &BoxDispName[4], 4, "E04"}, {5, "KVF", &BoxDispName[5], 4, "E05"},
    {6, "KVG", &BoxDispName[6], 5, "E06"}, {7, "KVH", &BoxDispName[7], 4, "E07"}, {8, "KVJ", &BoxDispName[8], 4, "E08"},
    {9, "KVK", &BoxDispName[9], 4, "E09"},
};

const BoxNameRow KVN_NAME_TABLE = {0, "KVN", &KvnDispName, 5, "S00"};

// The row order must match the switches table in LoadIniFile and the values table in
// ApplyLanguage, which use the same option number.
const OptionRow OPTION_TABLE[OPTION_COUNT] = {
    {0, "DUAL", "SHOW", &OptionValue[0]},
    {1, "360HDD", "360", &OptionValue[1]},
    {2, "DKB", "DKB", &OptionValue[2]},
    {3, "C1DBEXT", "C1DBEXT", &OptionValue[3]},
};

const MarketRow MARKET_TABLE[MARKET_COUNT] = {
    {0, "DOMESTIC", &MarketValue[0]},
    {1, "OVERSEAS", &MarketValue[1]},
};

namespace {

constexpr char LANGUAGE_LETTER[2] = {'J', 'E'};
// A valid name in the file that marks its unit as not shown.
const std::string OFF = "off";

// Any language but Japanese reads as English, so no value indexes past the tables.
int languageIndex(int language)
{
    return language == LANGUAGE_JAPANESE ? 0 : 1;
}

// Printable ASCII only, without the characters a file name may not hold.
bool acceptableName(std::string_view value, int width)
{
    if (value.empty() || value.size() > static_cast<std::size_t>(width)) return false;
    for (unsigned char c : value) {
        // Control characters are refused first, so strchr never gets a zero, which would match the
        // list's terminator.
        if (c < 0x20 || c > 0x7E) return false;
        if (std::strchr("\"*/:<>?\\|", c) != nullptr) return false;
    }
    return true;
}

bool isSwitch(std::string_view value)
{
    return value == "on" || value == "off";
}

// The names of one language that are not "off" must differ pairwise.
bool shownNamesDiffer(int l)
{
    // Controllers, boxes and KVN share one list, because NameToCode finds a unit by its shown name
    // alone and takes the first match.
    std::vector<const std::string*> shown;
    for (const auto& s : CtlLangName[l])
        if (s != OFF) shown.push_back(&s);
    for (const auto& s : BoxLangName[l])
        if (s != OFF) shown.push_back(&s);
    if (KvnLangName[l] != OFF) shown.push_back(&KvnLangName[l]);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (*shown[i] == *shown[j]) return false;
    return true;
}

// Asks for at least one shown controller and one shown box, distinct shown names, and a usable box
// for each shown controller that has a mask.
bool languageNamesConsistent(int l)
{
    bool anyController = false;
    for (const auto& s : CtlLangName[l]) anyController = anyController || s != OFF;
    if (!anyController) return false;
    bool anyBox = false;
    for (const auto& s : BoxLangName[l]) anyBox = anyBox || s != OFF;
    if (!anyBox) return false;
    if (!shownNamesDiffer(l)) return false;
    for (int row = 0; row < CTL_ROW_COUNT; ++row) {
        const std::uint32_t mask = CTL_NAME_TABLE[row].BoxMask;
        if (CtlLangName[l][row] == OFF || mask == 0) continue;
        bool usable = false;
        // One shown box from the mask is enough. JOVA F4 has 0x100, bit 8 alone, so it needs KVJ;
        // JOVA D1 has 0x380 and passes with KVH, KVJ or KVK.
        for (int kind = 0; kind < BOX_ROW_COUNT; ++kind)
            usable = usable || ((mask >> kind) & 1u && BoxLangName[l][kind] != OFF);
        if (!usable) return false;
    }
    return true;
}

} // namespace

namespace model {

void LoadIniFile(CUnitNameSettings& record, const std::string& path)
{
    const platform::IniFile ini = platform::IniFile::read(path);
    // Every value passes through the record's buffer, cut to its size.
    const auto read = [&](const char* section, const std::string& key, const char* fallback) {
        // Clearing first leaves no tail of a longer earlier value, as the copy below adds no
        // terminator.
        std::memset(record.IniBuffer, 0, sizeof record.IniBuffer);
        const std::string v = ini.value(section, key, fallback, sizeof record.IniBuffer);
        std::memcpy(record.IniBuffer, v.data(), v.size());
        return std::string(record.IniBuffer);
    };
    const auto readName = [&](const char* section, const std::string& key, int width, std::string& target) {
        const std::string v = read(section, key, "");
        // A missing key reads as empty and is refused like a bad name: the target keeps its old
        // value and the error is counted.
        if (acceptableName(v, width))
            target = v;
        else
            ++record.ErrorCount;
    };

    for (int l = 0; l < 2; ++l) {
        const char letter = LANGUAGE_LETTER[l];
        // Keys count from 1 and rows from 0, so CJ1 fills row 0 and CE21 row 20.
        for (int n = 1; n <= CTL_ROW_COUNT; ++n)
            readName("CTL", std::string("C") + letter + std::to_string(n), CTL_NAME_TABLE[n - 1].Width,
                     CtlLangName[l][n - 1]);
        for (int n = 1; n <= BOX_ROW_COUNT; ++n)
            readName("DRIVE_BOX", std::string("D") + letter + std::to_string(n), DRIVE_BOX_NAME_TABLE[n - 1].Width,
                     BoxLangName[l][n - 1]);
        readName("KVN", std::string("H") + letter + "1", KVN_NAME_TABLE.Width, KvnLangName[l]);
    }

    std::string* const switches[OPTION_COUNT][2] = {{&record.ShowJ, &record.ShowE},
                                                    {&record.Hdd360J, &record.Hdd360E},
                                                    {&record.DkbJ, &record.DkbE},
                                                    {&record.C1dbextJ, &record.C1dbextE}};
    for (int option = 0; option < OPTION_COUNT; ++option) {
        for (int l = 0; l < 2; ++l) {
            const std::string v = read(OPTION_TABLE[option].Section,
                                       std::string(OPTION_TABLE[option].KeyPrefix) + LANGUAGE_LETTER[l], "");
            // A missing or one-character value keeps the old switch; a longer one that is neither
            // on nor off is stored and still counted.
            if (v.size() < 2) {
                ++record.ErrorCount;
                continue;
            }
            *switches[option][l] = v;
            if (!isSwitch(v)) ++record.ErrorCount;
        }
    }

    for (int m = 0; m < MARKET_COUNT; ++m) {
        // Unlike names and options, a missing market key is no error and reads as "on".
        MarketValue[m] = read("MARKET", MARKET_TABLE[m].Key, "on");
        if (!isSwitch(MarketValue[m])) ++record.ErrorCount;
    }

    CheckNames(record);
}

void CheckNames(CUnitNameSettings& record)
{
    // After an earlier error some names may be left from before, so comparing them would say
    // little.
    if (record.ErrorCount != 0) return;
    for (int l = 0; l < 2; ++l) {
        if (!languageNamesConsistent(l)) {
            ++record.ErrorCount;
            return;
        }
    }
}

// Copies the strings, so names loaded later are not shown until this runs again.
void ApplyLanguage(CUnitNameSettings& record, int language)
{
    const int l = languageIndex(language);
    for (int i = 0; i < CTL_ROW_COUNT; ++i) CtlDispName[i] = CtlLangName[l][i];
    for (int j = 0; j < BOX_ROW_COUNT; ++j) BoxDispName[j] = BoxLangName[l][j];
    KvnDispName = KvnLangName[l];

    const std::string* const values[2][OPTION_COUNT] = {
        {&record.ShowJ, &record.Hdd360J, &record.DkbJ, &record.C1dbextJ},
        {&record.ShowE, &record.Hdd360E, &record.DkbE, &record.C1dbextE}};
    for (int option = 0; option < OPTION_COUNT; ++option) OptionValue[option] = *values[l][option];

    // KVG's name is the fallback, even when it is "off". The loop replaces it with the first shown
    // box in its own order, which puts KVQ before KVB.
    record.FirstKindName = BoxDispName[BOX_KVG];
    for (int kind : {BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF}) {
        if (BoxDispName[kind] != OFF) {
            record.FirstKindName = BoxDispName[kind];
            break;
        }
    }
}

// The width comes from the controller row with this shown name, KVN's row overriding it; failing
// both, from a nonzero defaultWidth, then the box row, then 4. A caller's default therefore goes
// before a box's own width.
std::string PadUnitName(const std::string& name, int defaultWidth)
{
    int width = 0;
    for (const CtlNameRow& row : CTL_NAME_TABLE) {
        if (name == *row.DispName) {
            width = row.Width;
            break;
        }
    }
    if (name == *KVN_NAME_TABLE.DispName) width = KVN_NAME_TABLE.Width;
    if (width == 0) {
        width = defaultWidth;
        if (width == 0) {
            width = 4;
            for (const BoxNameRow& row : DRIVE_BOX_NAME_TABLE) {
                if (name == *row.DispName) {
                    width = row.Width;
                    break;
                }
            }
        }
    }
    std::string out = name;
    // Names are only lengthened: "KVG" at width 5 gets two blanks, and a name at or over the width
    // stays uncut.
    if (width > 0 && out.size() < static_cast<std::size_t>(width)) out.append(width - out.size(), ' ');
    return out;
}

namespace {

// Controller rows, then drive-box rows, then the hub box: the lookups' order.
template <typename Visit>
bool forEachNameRow(Visit visit)
{
    for (const CtlNameRow& row : CTL_NAME_TABLE)
        if (visit(row.Name, *row.DispName, row.Code)) return true;
    for (const BoxNameRow& row : DRIVE_BOX_NAME_TABLE)
        if (visit(row.Name, *row.DispName, row.Code)) return true;
    return visit(KVN_NAME_TABLE.Name, *KVN_NAME_TABLE.DispName, KVN_NAME_TABLE.Code);
}

} // namespace

// Takes a built-in name or a code: "KVF" and "E05" both give the shown name of box row 5. Unknown
// text gives "off", the same answer as a hidden unit.
std::string CodeToName(const std::string& text)
{
    std::string out = OFF;
    forEachNameRow([&](const char* name, const std::string& disp, const char* code) {
        if (text != name && text != code) return false;
        out = disp;
        return true;
    });
    return out;
}

std::string NameToCode(const std::string& dispName)
{
    std::string out = dispName;
    forEachNameRow([&](const char* name, const std::string& disp, const char* code) {
        if (dispName != disp) return false;
        // A shown name equal to the built-in one is kept, so "KVF" stays "KVF"; another name shown
        // for that row becomes "E05". CodeToName reads both forms back. A name that no row shows
        // is returned unchanged.
        out = dispName == name ? dispName : std::string(code);
        return true;
    });
    return out;
}

// The folder must hold exactly one .ini file. Returns 0 when it loads without errors, 1 when the
// folder cannot be opened or has none, 2 for several, 3 when errors were counted and 4 when the
// listing failed.
int OpenIniFile(CAppSettings& settings, const std::string& folder)
{
    const platform::FolderListing listing = platform::listFiles(folder, ".ini");
    if (listing.status == platform::FolderListing::Status::CannotOpen) return 1;
    if (listing.status == platform::FolderListing::Status::Failed) return 4;
    if (listing.names.empty()) return 1;
    if (listing.names.size() > 1) return 2;
    LoadIniFile(settings.m_UnitNameSettings, platform::entryPath(folder, listing.names.front()));
    return settings.m_UnitNameSettings.ErrorCount < 1 ? 0 : 3;
}

void SetLanguage(CAppSettings& settings, int language)
{
    // The number is kept as given; only ApplyLanguage reduces it to one of the two indexes.
    settings.m_Language = language;
    settings.m_CtlTable = CTL_NAME_TABLE;
    settings.m_DriveBoxTable = DRIVE_BOX_NAME_TABLE;
    settings.m_KvnTable = &KVN_NAME_TABLE;
    settings.m_OptionTable = OPTION_TABLE;
    settings.m_MarketTable = MARKET_TABLE;
    ApplyLanguage(settings.m_UnitNameSettings, language);
}

} // namespace model
