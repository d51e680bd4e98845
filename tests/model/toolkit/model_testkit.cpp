/*
 * Translates between a compact text form and model records, so that a test can write both its
 * starting state and its expected result as strings. The display names live in process-wide
 * tables, which loadNames has to fill before a description is parsed or a model printed. build
 * cuts a description into pieces, turns each into a record and hands it to the model; describe
 * walks the model's records back into the same form. The renderers draw the same records as a grid
 * of paths and a list of racks, and configured skips descriptions and lets the model generate its
 * own records.
 */
#include "tests/model/toolkit/model_testkit.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "model/const_ctrl_factory.h"
#include "model/settings.h"
#include "plugin/abi/plugin_abi.h"

namespace model_testkit {
namespace {

namespace fs = std::filesystem;

// Generated display names: lower case (English) or "j"-prefixed (Japanese),
// never equal to an internal name.
std::string generatedCtl(int row, char lang)
{
    return std::string(lang == 'J' ? "jc" : "ctl") + std::to_string(row);
}
std::string generatedBox(int row, char lang)
{
    std::string internal = DRIVE_BOX_NAME_TABLE[row].Name; // "KVB"
    std::string name = lang == 'J' ? "j" : "";
    // Shifts each character by the distance from 'A' to 'a', which gives a lower-case letter for
    // upper-case letters only.
    for (char c : internal) name += static_cast<char>(c - 'A' + 'a');
    return name; // "kvb" / "jkvb"
}

// Keys count from 1 while table rows count from 0, so CE1 holds "ctl0" and CJ1 holds "jc0".
std::string iniText(const NameOptions& options)
{
    std::ostringstream out;
    out << "[CTL]\r\n";
    for (char l : {'J', 'E'})
        for (int n = 1; n <= CTL_ROW_COUNT; ++n) out << 'C' << l << n << '=' << generatedCtl(n - 1, l) << "\r\n";
    out << "[DRIVE_BOX]\r\n";
    for (char l : {'J', 'E'})
        for (int n = 1; n <= BOX_ROW_COUNT; ++n) {
            // Hiding row 0 writes "off" for both DJ1 and DE1, whatever language is chosen later.
            const bool hidden = std::count(options.hiddenBoxRows.begin(), options.hiddenBoxRows.end(), n - 1) != 0;
            out << 'D' << l << n << '=' << (hidden ? std::string("off") : generatedBox(n - 1, l)) << "\r\n";
        }
    out << "[KVN]\r\nHJ1=jkvn\r\nHE1=kvn\r\n";
    out << "[DUAL]\r\nSHOWJ=on\r\nSHOWE=on\r\n";
    out << "[360HDD]\r\n360J=on\r\n360E=on\r\n";
    out << "[DKB]\r\nDKBJ=off\r\nDKBE=off\r\n";
    out << "[C1DBEXT]\r\nC1DBEXTJ=off\r\nC1DBEXTE=off\r\n";
    return out.str();
}

// The model's own controller is compared first and becomes plain CTL; another controller keeps its
// row, as in CTL3. An empty kind gives "?" and an unknown one its raw text in quotes, so a wrong
// name shows up in the compared text instead of ending the test with an exception.
std::string internalKind(const std::string& kind, int ctlRow)
{
    if (kind.empty()) return "?";
    if (ctlRow >= 0 && kind == CtlDispName[ctlRow]) return "CTL";
    for (int r = 0; r < BOX_ROW_COUNT; ++r)
        if (kind == BoxDispName[r]) return DRIVE_BOX_NAME_TABLE[r].Name;
    for (int r = 0; r < CTL_ROW_COUNT; ++r)
        if (kind == CtlDispName[r]) return "CTL" + std::to_string(r);
    return '"' + kind + '"';
}

// Accepts CTL and the box names only. The forms "?", CTL3 and quoted text that internalKind may
// print are refused, so a description holding one cannot be built again.
std::string displayKind(const std::string& internal, int ctlRow)
{
    // A description that uses CTL needs a valid ctlRow, because it indexes the table directly.
    if (internal == "CTL") return CtlDispName[ctlRow];
    for (int r = 0; r < BOX_ROW_COUNT; ++r)
        if (internal == DRIVE_BOX_NAME_TABLE[r].Name) return BoxDispName[r];
    throw std::invalid_argument("unknown kind in description: " + internal);
}

std::pair<int, int> parsePlace(const std::string& token)
{
    if (token == "-") return {-1, -1};
    if (token == "c") return {model::OFF_PATH, model::OFF_PATH};
    const auto comma = token.find(',');
    if (comma == std::string::npos) throw std::invalid_argument("bad place in description: " + token);
    return {std::stoi(token.substr(0, comma)), std::stoi(token.substr(comma + 1))};
}

// Both numbers must match for a short form: (-1,-1) prints "-", but (-1,3) prints "-1,3", so a
// half-set place stays visible.
std::string placeText(int a, int b)
{
    if (a == -1 && b == -1) return "-";
    if (a == model::OFF_PATH && b == model::OFF_PATH) return "c";
    return std::to_string(a) + ',' + std::to_string(b);
}

std::vector<std::string> splitRecords(std::string_view text)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == ';' || c == '\n') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last record has no separator after it and is added here.
    out.push_back(current);
    // Blank pieces are dropped, which lets a description start with "; " as the output of column
    // does.
    std::erase_if(out, [](const std::string& s) { return s.find_first_not_of(" \t\r") == std::string::npos; });
    return out;
}

std::string cellText(const model::ConstData& r, int ctlRow)
{
    std::string s = internalKind(r.Kind, ctlRow);
    if (!r.KvcHalf.empty()) s += '.' + r.KvcHalf;
    if (!r.UnitID.empty()) s += r.UnitID;
    return s;
}

// Leaves at least one space after the text even when it is too long, so neighbouring cells do not
// run together.
std::string padded(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s + ' ' : s + std::string(width - s.size(), ' ');
}

} // namespace

void loadNames(const NameOptions& options)
{
    // The process id gives test programs running at the same time separate folders.
    const fs::path folder = fs::temp_directory_path() / ("nelk_model_testkit_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        // The enclosing block closes the stream, so the whole text is in the file before
        // OpenIniFile reads it.
        std::ofstream out(folder / "names.ini", std::ios::binary);
        out << iniText(options);
    }
    CAppSettings settings;
    const int result = model::OpenIniFile(settings, folder.string() + "/");
    // Deleted before the result is examined, so a failed load leaves no folder behind either.
    fs::remove_all(folder);
    if (result != 0) throw std::runtime_error("generated ini did not load: " + std::to_string(result));
    model::SetLanguage(settings, options.language);
}

std::string boxName(int boxRow)
{
    return BoxDispName[boxRow];
}
std::string ctlName(int ctlRow)
{
    return CtlDispName[ctlRow];
}

// "KVC.A 0,0 0,1 #03 sn=X" gives the display name of KVC with half "A", path 0 at height 0, rack 0
// at position 1, unit "#03" and serial "X". The first three words are required and their order is
// fixed.
model::ConstData rec(std::string_view description, int ctlRow)
{
    std::istringstream in{std::string(description)};
    std::string kind, logical, physical, token;
    if (!(in >> kind >> logical >> physical)) throw std::invalid_argument("short record: " + std::string(description));
    model::ConstData r;
    const auto dot = kind.find('.');
    if (dot != std::string::npos) {
        r.KvcHalf = kind.substr(dot + 1);
        kind.resize(dot);
    }
    r.Kind = displayKind(kind, ctlRow);
    std::tie(r.L_PathNo, r.L_Height) = parsePlace(logical);
    std::tie(r.P_RackNo, r.P_Height) = parsePlace(physical);
    // The optional words may come in either order, and a repeated one replaces the earlier value.
    // Words end at white space, so a serial number cannot contain a space.
    while (in >> token) {
        if (token[0] == '#')
            r.UnitID = token;
        else if (token.rfind("sn=", 0) == 0)
            r.SerialNo = token.substr(3);
        else
            throw std::invalid_argument("bad token in description: " + token);
    }
    return r;
}

// Records are parsed one at a time as they are handed over, so when rec throws on a bad piece, the
// old records are gone and the pieces before it have already been passed to the model.
void build(model::CConstCtrl_Base& model, std::string_view description, int ctlRow)
{
    model.Delete_Logical_Data();
    model.Delete_Physical_Data();
    for (const std::string& one : splitRecords(description)) model.Set_P_Data_KVC_Array(rec(one, ctlRow));
}

// Reads the front rack afresh on every turn, because each deletion changes the list. Sizes {5, 42}
// then become rack 0 with 5 units and rack 1 with 42.
void setRacks(model::CConstCtrl_Base& model, const std::vector<int>& sizes)
{
    while (model.GetRackCount() > 0) model.DeleteRack(model.racks().front().RackNo);
    int number = 0;
    for (int size : sizes)
        if (model.AddRack(number++, size) != 0) throw std::invalid_argument("model refused a rack");
}

std::string describe(const model::CConstCtrl_Base& model, int ctlRow, bool withIds)
{
    std::string out;
    for (const model::ConstData& r : model.records()) {
        if (!out.empty()) out += "; ";
        out += internalKind(r.Kind, ctlRow);
        if (!r.KvcHalf.empty()) out += '.' + r.KvcHalf;
        out += ' ' + placeText(r.L_PathNo, r.L_Height) + ' ' + placeText(r.P_RackNo, r.P_Height);
        if (withIds && !r.UnitID.empty()) out += ' ' + r.UnitID;
        if (withIds && !r.SerialNo.empty()) out += " sn=" + r.SerialNo;
    }
    return out;
}

std::string renderLogical(model::CConstCtrl_Base& model, int ctlRow)
{
    // A model that reports no paths still gets one column.
    const int paths = std::max(model.GetPathCount(), 1);
    const auto& records = model.records();
    // Stays -1 when no record has a place on a path, and then the grid has no lines at all.
    int top = -1;
    for (const model::ConstData& r : records)
        if (r.L_PathNo >= 0 && r.L_PathNo < paths && r.L_Height >= 0) top = std::max(top, r.L_Height);
    std::string out = "logical\n";
    // Heights above MAX_HEIGHT are cut from the grid; their records appear in the "none" line
    // instead.
    for (int h = std::min(top, model::MAX_HEIGHT); h >= 0; --h) {
        std::string line = (h < 10 ? "  h0" : "  h") + std::to_string(h) + " |";
        for (int p = 0; p < paths; ++p) {
            std::string cell;
            // Records sharing a place are joined with "+", so a double occupancy can be seen.
            for (const model::ConstData& r : records)
                if (r.AtLogical(p, h)) cell += (cell.empty() ? "" : "+") + cellText(r, ctlRow);
            line += ' ' + padded(cell.empty() ? "." : cell, 10);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + '\n';
    }
    std::string off, unplaced;
    for (const model::ConstData& r : records) {
        // The second condition is the reverse of the grid's bounds, so a record the grid has no
        // cell for is printed with its raw place.
        if (r.AtLogical(model::OFF_PATH, model::OFF_PATH))
            off += ' ' + cellText(r, ctlRow);
        else if (!(r.L_PathNo >= 0 && r.L_PathNo < paths && r.L_Height >= 0 && r.L_Height <= model::MAX_HEIGHT))
            unplaced += ' ' + cellText(r, ctlRow) + '@' + placeText(r.L_PathNo, r.L_Height);
    }
    if (!off.empty()) out += "  off |" + off + '\n';
    if (!unplaced.empty()) out += "  none|" + unplaced + '\n';
    return out;
}

std::string renderPhysical(const model::CConstCtrl_Base& model, int ctlRow)
{
    const auto& records = model.records();
    std::string out = "physical\n";
    for (const model::RackData& rack : model.racks()) {
        std::string line = "  r" + std::to_string(rack.RackNo) + ' ' + std::to_string(rack.UnitSize) + "U |";
        for (int pos = 0; pos < model::POSITIONS; ++pos) {
            std::string cell;
            for (const model::ConstData& r : records)
                if (r.AtPhysical(rack.RackNo, pos)) cell += (cell.empty() ? "" : "+") + cellText(r, ctlRow);
            if (!cell.empty()) line += ' ' + std::to_string(pos) + ':' + cell;
        }
        out += line + '\n';
    }
    std::string unplaced;
    for (const model::ConstData& r : records) {
        // A record may name a rack number the model does not have; it is then listed below the
        // racks rather than lost.
        const bool inRack = std::any_of(model.racks().begin(), model.racks().end(),
                                        [&](const model::RackData& k) { return k.RackNo == r.P_RackNo; });
        if (!inRack || r.P_Height < 0 || r.P_Height > model::MAX_HEIGHT)
            unplaced += ' ' + cellText(r, ctlRow) + '@' + placeText(r.P_RackNo, r.P_Height);
    }
    if (!unplaced.empty()) out += "  none|" + unplaced + '\n';
    return out;
}

std::string render(model::CConstCtrl_Base& model, int ctlRow)
{
    return renderLogical(model, ctlRow) + renderPhysical(model, ctlRow);
}

// ("KVB", 0, 2, 3) gives "; KVB 0,3 -; KVB 0,4 -". The leading separator lets the result be
// appended to another description, and a count of zero gives an empty string.
std::string column(const char* kind, int path, int count, int firstHeight)
{
    std::string d;
    for (int h = firstHeight; h < firstHeight + count; ++h)
        d += std::string("; ") + kind + ' ' + std::to_string(path) + ',' + std::to_string(h) + " -";
    return d;
}

model::BoxCounts counts(std::string_view description)
{
    model::BoxCounts c;
    // Runs in the same order as kNames, since the index found there selects the field; a new kind
    // must take the same index in both.
    int* const fields[] = {&c.KVQ, &c.KVB, &c.KVC, &c.KVD, &c.KVE, &c.KVF, &c.KVG};
    static constexpr const char* kNames[] = {"KVQ", "KVB", "KVC", "KVD", "KVE", "KVF", "KVG"};
    std::istringstream in{std::string(description)};
    std::string kind;
    int n = 0;
    while (in >> kind) {
        if (!(in >> n)) throw std::invalid_argument("count missing in: " + std::string(description));
        const auto* name = std::find(std::begin(kNames), std::end(kNames), kind);
        if (name == std::end(kNames)) throw std::invalid_argument("unknown kind in counts: " + kind);
        *fields[name - std::begin(kNames)] = n;
    }
    return c;
}

std::unique_ptr<model::CConstCtrl_Base> configured(int code, std::string_view baseCounts, bool dkb)
{
    std::unique_ptr<model::CConstCtrl_Base> m = CreateConstCtrl(code);
    if (!m) throw std::runtime_error("no model of code " + std::to_string(code));
    // This process-wide value stays set after the function returns, so later code in the same
    // process sees it until something writes it again.
    OptionValue[OPTION_DKB] = dkb ? "on" : "off";
    m->Set_ONOFF_DKB(dkb ? 1 : 0);
    m->m_DKB_Copy = dkb ? 1 : 0;
    m->Set_UnitNameSettings(CUnitNameSettings());
    m->Set_UnitNameSettings_Base(CUnitNameSettings());
    m->AddRackDefault();
    m->Create_LP_Data_Default("SN1");
    // Without counts the default configuration stays as it is. With them, a nonzero result from
    // the model becomes an exception that names the code, the counts and the result.
    if (!baseCounts.empty()) {
        const int r = m->Create_LP_Data_Base(counts(baseCounts));
        if (r != 0)
            throw std::runtime_error("code " + std::to_string(code) + " refuses " + std::string(baseCounts) +
                                     ": result " + std::to_string(r));
    }
    return m;
}

} // namespace model_testkit
