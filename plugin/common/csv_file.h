// The plug-ins' configuration file (".csv"): a header line, a line of rack
// heights and one line per unit, each ending in CR LF. The reader checks every
// column against the model and reports the first fault as an error-location
// code; it also tells a file of another model apart.
#pragma once

#include "plugin/common/const_ctrl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plugin {

// What ReadFile gives besides 0 (read), -1 (refused) and -2 (unexpected failure).
inline constexpr int CSV_OTHER_VARIANT = 1; // another variant of this library's family
inline constexpr int CSV_OTHER_FAMILY = 2;  // a model of the other plug-in library
inline constexpr int CSV_NOT_A_PLUGIN = 3;  // one of nelk's own models

// The fields of a line, split at every comma; an empty line has none. Empty
// fields are dropped unless keepEmpty is set.
std::vector<std::string> SplitCsvLine(std::string_view line, bool keepEmpty);
// The fields joined by commas, with the line end the file holds (CR LF).
std::string JoinCsvLine(const std::vector<std::string>& fields);
// An optional "-" and digits ("-" alone is 0), into 64 bits; nothing for any
// other text, an empty one or one that overflows.
std::optional<std::int64_t> ParseCsvInt(std::string_view field);

class CCsvFileOperation {
public:
    explicit CCsvFileOperation(CConstCtrl& model) : m_pConstCtrl(&model) {}
    virtual ~CCsvFileOperation() = default;
    CCsvFileOperation(const CCsvFileOperation&) = delete;
    CCsvFileOperation& operator=(const CCsvFileOperation&) = delete;

    // Writes the current configuration: 0, -1 (a kind-1 code in the model when
    // a file error caused it), -2. The previous file stays until the new one
    // is complete on the disk.
    int WriteFile(const std::string& path);
    // Reads a file into the model: 0, -1 (a code in the model), a CSV_OTHER_*
    // or CSV_NOT_A_PLUGIN result (the file's code in m_nModelCode), -2. A
    // refused file leaves the model as it was, apart from its code.
    int ReadFile(const std::string& path);

    // The form a unit name takes in a file: the row's internal name when its
    // display name is that, else the row's unit code.
    std::string NameToFileCode(const std::string& name) const;
    // The current display name of the row a file's name or unit code names;
    // "off" when no row does.
    std::string FileCodeToName(const std::string& field) const;

    CConstCtrl* m_pConstCtrl;
    int m_nModelCode = 0;
    int m_nEditMode = 0;
    int m_nSingleDual = 0;
    int m_n360Hdd = 0;
    int m_nDkb = 0;
    int m_n2Ctl = 0;
    int m_nSvp = 0;
    std::uint8_t m_ChbTypes[48] = {}; // dkc * 8 + ctl * 4 + slot

private:
    std::string WriteHeaderLine() const;
    std::string WriteRackLine() const;
    std::string WriteUnitLines() const;
    std::string FormatUnitLine(const CConstData& unit) const;
    // 0 for a header of this model, else the other-model result.
    int ReadHeaderLine(std::vector<std::string>& fields);
    void ReadRackLine(const std::vector<std::string>& fields);
    void ReadUnitLine(const std::vector<std::string>& fields, UnitList& list, int line);
    // Stores the code in the model and refuses the file.
    [[noreturn]] void SetErrorCode(int kind, int column, int reason, int line);

    int m_RackHeights[RACK_LIMIT] = {};
};

} // namespace plugin
