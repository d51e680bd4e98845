/*
 * Loads a set of racks and drive units from a comma-separated text file or a trace file, and saves
 * one as text. ConstFile_Load cuts the text into lines and items, checks them all and only then
 * changes the members. A check refuses by tracing its reason and throwing Refused, which the load
 * and save methods turn into a return of 1. ConstFile_Save takes the header values from the
 * members but the racks and units from m_cls_ConstCtrl, so that object must hold what is to be
 * saved.
 */
#include "files/file_operation.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "files/trace_reader.h"
#include "model/const_ctrl_base.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/file_io.h"
#include "platform/core/program_folder.h"

namespace {

// A check refused the file; the check has traced why.
struct Refused {};

// The 44 accepted unit-column values: internal names and codes of controller
// rows 0 to 14 and of drive-box rows 0 to 6.
constexpr int ACCEPTED_CONTROLLER_ROWS = 15;
constexpr int ACCEPTED_BOX_ROWS = 7;
constexpr std::size_t MAX_NUMBER_LENGTH = 259;
// The number of places on the rack line: checkRack checks this many and saveText pads up to it.
constexpr int RACK_ITEMS = 10;

// The comparison is exact, so case and surrounding blanks matter.
bool acceptedUnitData(const std::string& text)
{
    for (int i = 0; i < ACCEPTED_CONTROLLER_ROWS; ++i)
        if (text == CTL_NAME_TABLE[i].Name || text == CTL_NAME_TABLE[i].Code) return true;
    for (int i = 0; i < ACCEPTED_BOX_ROWS; ++i)
        if (text == DRIVE_BOX_NAME_TABLE[i].Name || text == DRIVE_BOX_NAME_TABLE[i].Code) return true;
    return false;
}

// "-?[0-9]+" of at most 259 characters; values that do not fit 64 bits are
// kept as the nearest bound, so they are out of every range the checks use.
std::optional<long long> number(const std::string& text)
{
    if (text.empty() || text.size() > MAX_NUMBER_LENGTH) return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is not a number.
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    constexpr long long CAP = 1'000'000'000'000'000LL;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // The value is below CAP before each multiplication, so the result stays under 10^16 and
        // cannot overflow. Further digits hold it at CAP, far above the limits the checks use,
        // while the loop goes on to refuse a later character that is not a digit.
        value = value >= CAP ? CAP : value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

bool inRange(const std::string& text, long long low, long long high)
{
    std::optional<long long> v = number(text);
    // Text that is not a number counts as out of range, so an empty item is refused as well.
    return v && *v >= low && *v <= high;
}

int intValue(const std::string& text)
{
    std::optional<long long> v = number(text);
    if (!v) return 0;
    // Clamped before narrowing, so the cast cannot change the value. Text that is no number has
    // already become 0, which is why the items are checked before they are converted.
    return static_cast<int>(std::clamp<long long>(*v, INT32_MIN, INT32_MAX));
}

// With keepEmpty, "1,,3" gives three items and "5," gives two, so each column keeps its index;
// without it, they give two and one. An empty line gives no items either way.
std::vector<std::string> split(const std::string& line, bool keepEmpty)
{
    std::vector<std::string> items;
    if (line.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = line.find(',', start);
        std::string item = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (keepEmpty || !item.empty()) items.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// Lines as a text-mode reader gives them: cut at each LF, one CR before it
// dropped; the text after the last LF is a line when it is not empty.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Empty text gives no lines, and a final LF does not add an empty one; an empty line in the
    // middle is kept.
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return out;
}

bool writable(const std::string& value)
{
    // The length 4 is needed because the set itself holds a NUL, at which a plain C string would
    // end.
    return value.find_first_of(std::string(",\r\n\0", 4)) == std::string::npos;
}

// Lends the model's name tables to the trace reader, which asks for names through the TraceNames
// interface.
class UnitNames : public files::TraceNames {
public:
    std::string controllerName(int row) const override { return CtlDispName[row]; }
    std::string kindName(Kind kind) const override
    {
        // Indexed by kind, so the order of the rows must follow that of the Kind enumeration.
        static constexpr int ROWS[] = {BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVD, BOX_KVE};
        return BoxDispName[ROWS[kind]];
    }
    std::string option360Hdd() const override { return OptionValue[OPTION_360HDD]; }
};

} // namespace

CFileOperation::CFileOperation() : CFileOperation(platform::programFolder()) {}

CFileOperation::CFileOperation(const std::string& libraryFolder)
{
    try {
        // A library that cannot be loaded is no error here: exceptions are traced and the object
        // can still be used for the text files. The function pointer is taken from m_hUnlha, so
        // the two belong together.
        m_hUnlha = platform::Library::loadFrom(libraryFolder, "UNLHA32.so");
        if (m_hUnlha.loaded()) m_Unlha = m_hUnlha.function<UnlhaFunction>("Unlha");
    } catch (...) {
        trace(10, "CFileOperation::CFileOperation, exception.");
    }
}

CFileOperation::~CFileOperation()
{
    // The destructor body runs before the members are destroyed, so the pointer is gone before the
    // library handle it came from.
    m_Unlha = nullptr;
}

void CFileOperation::trace(int level, std::string_view format, platform::FormatArgs values)
{
    try {
        // Levels up to 5 are dropped. The calls here use 10 for failures and 7 for oddities that
        // are passed over.
        if (level <= 5) return;
        // A text without a percent sign needs no values and goes out as it stands.
        if (format.find('%') != std::string_view::npos)
            TraceLog(format, values);
        else
            TraceLog(format);
    } catch (...) {
        TraceLog("CFileOperation::trace, exception.");
    }
}

int CFileOperation::Get_Model()
{
    return m_Model;
}
int CFileOperation::Get_Edit_Mode()
{
    return m_Edit_Mode;
}
int CFileOperation::Get_SD_Control()
{
    return m_SD_Control;
}
int CFileOperation::Get_ONOFF_HDD()
{
    return m_ONOFF_HDD;
}
int CFileOperation::Get_ONOFF_DKB()
{
    return m_ONOFF_DKB;
}
// The setters store what they are given. ConstFile_Save later tests the edit mode, but writes the
// other header values unchecked.
void CFileOperation::Set_Model(int value)
{
    m_Model = value;
}
void CFileOperation::Set_Edit_Mode(int value)
{
    m_Edit_Mode = value;
}
void CFileOperation::Set_SD_Control(int value)
{
    m_SD_Control = value;
}
void CFileOperation::Set_ONOFF_HDD(int value)
{
    m_ONOFF_HDD = value;
}
void CFileOperation::Set_ONOFF_DKB(int value)
{
    m_ONOFF_DKB = value;
}

int CFileOperation::Get_Rack_Num()
{
    return static_cast<int>(m_RackDataArray.size());
}

int CFileOperation::Get_Rack_Unitsize(int rackNo)
{
    try {
        for (const model::RackData& r : m_RackDataArray) {
            if (r.RackNo != rackNo) continue;
            // The first rack with this number decides. A result of 0 can mean a rack of size 0 or
            // an unknown one; only the latter is traced.
            return r.UnitSize;
        }
        trace(7, "rackno not found. rackno=%d, rackDataCount=%d", {rackNo, m_RackDataArray.size()});
    } catch (...) {
        trace(10, "CFileOperation::Get_Rack_Unitsize, exception.");
    }
    return 0;
}

void CFileOperation::Get_Const_Data_Array(std::vector<const model::ConstData*>& out)
{
    try {
        out.clear();
        // The pointers lead into m_ConstDataArray. They are good until the next successful load
        // replaces it or this object ends, and the caller must not free them.
        for (const model::ConstData& rec : m_ConstDataArray) out.push_back(&rec);
    } catch (...) {
        trace(10, "CFileOperation::Get_Const_Data_Array, exception.");
    }
}

void CFileOperation::checkBasic(std::vector<std::string>& items)
{
    // Model, edit mode and SD_Control are required; the two switches after them may be absent.
    if (items.size() < 3) {
        trace(10, "CFileOperation::checkBasic, BASE data is short. itemNum=%d", {items.size()});
        throw Refused{};
    }
    // Items past the fifth are noted and ignored. The padding then makes "5,0,1" read as
    // 5,0,1,0,0, so the code below and the load can use all five places without a size check.
    if (items.size() > 5) trace(7, "CFileOperation::checkBasic, BASE data is too many. itemNum=%d", {items.size()});
    while (items.size() < 5) items.push_back("0");
    static const struct {
        const char* name;
        int high;
    } kItems[5] = {{"Model", 23}, {"EditMode", 2}, {"SD_Control", 1}, {"HDD", 1}, {"DKB", 1}};
    for (int i = 0; i < 5; ++i) {
        if (inRange(items[i], 0, kItems[i].high)) continue;
        trace(10, "CFileOperation::checkBasic, %s is invalid. value=%s", {kItems[i].name, items[i]});
        throw Refused{};
    }
    // The items are known to be numbers in range by now; these last tests compare them with the
    // options. SD_Control 0 is refused while OPTION_DUAL is "off", and a 1 for HDD or DKB is
    // refused while its own option is.
    if (intValue(items[2]) == 0 && OptionValue[OPTION_DUAL] == "off") {
        trace(10, "CFileOperation::checkBasic, %s is invalid. value=%s", {"SD_Control", items[2]});
        throw Refused{};
    }
    if (intValue(items[3]) == 1 && OptionValue[OPTION_360HDD] == "off") {
        trace(10, "CFileOperation::checkBasic, %s is invalid. value=%d", {"ConstData 360HDD", 1});
        throw Refused{};
    }
    if (intValue(items[4]) == 1 && OptionValue[OPTION_DKB] == "off") {
        trace(10, "CFileOperation::checkBasic, %s is invalid. value=%d", {"ConstData DKB", 1});
        throw Refused{};
    }
}

void CFileOperation::checkRack(const std::vector<std::string>& items)
{
    if (items.size() > RACK_ITEMS)
        trace(7, "CFileOperation::checkRack, RACK data is too many. itemNum=%d", {items.size()});
    for (std::size_t i = 0; i < items.size() && i < RACK_ITEMS; ++i) {
        // Empty items were dropped by split, so what arrives here must be a number from 0 to 99. A
        // line without any sizes passes.
        if (inRange(items[i], 0, 99)) continue;
        trace(10, "CFileOperation::checkRack, RACK[%d] is invalid. value=%s", {i, items[i]});
        throw Refused{};
    }
}

// The items are, in order, path, logical height, rack, physical height, unit, ID, serial number
// and half. The list is changed in place: the unit item leaves as a name even if the file gave a
// code.
void CFileOperation::checkDrive(std::vector<std::string>& items)
{
    if (items.size() < 8) {
        trace(10, "CFileOperation::checkDrive, DRIVE data is short. itemNum=%d", {items.size()});
        throw Refused{};
    }
    if (items.size() > 8) trace(7, "CFileOperation::checkDrive, DRIVE data is too many. itemNum=%d", {items.size()});
    // This always throws, so the code after a failed test can rely on the test having passed.
    auto invalid = [&](const char* name, const std::string& value) {
        trace(10, "CFileOperation::checkDrive, %s is invalid. value=%s", {name, value});
        throw Refused{};
    };
    static const struct {
        const char* name;
        int low, high;
    } kPlaces[4] = {{"L_PathNo", -2, 8}, {"L_Height", -2, 20}, {"P_RackNo", -1, 9}, {"P_Height", -1, 20}};
    // The limits are inclusive: a height of 20 passes and 21 is refused.
    for (int i = 0; i < 4; ++i)
        if (!inRange(items[i], kPlaces[i].low, kPlaces[i].high)) invalid(kPlaces[i].name, items[i]);
    if (!acceptedUnitData(items[4])) invalid("UnitData", items[4]);
    const std::string& id = items[5];
    // "#00" to "#96": two digits, so "#-0" (a number, value 0) is not one of them.
    const bool twoDigits = id.size() == 3 && id[0] == '#' && std::isdigit(static_cast<unsigned char>(id[1])) &&
                           std::isdigit(static_cast<unsigned char>(id[2]));
    // The ID may be empty; otherwise "#07" passes and "#97" is refused for its value, "#7" for its
    // length.
    if (!id.empty() && !(twoDigits && inRange(id.substr(1), 0, 96))) invalid("UnitID", id);
    const std::string& half = items[7];
    if (!half.empty() && half != "A" && half != "a" && half != "B") invalid("KVC_ID", half);
    const std::string name = model::CodeToName(items[4]);
    // An accepted code can still translate to "off", and such a unit is refused too.
    if (name == "off") invalid("UnitData", items[4]);
    items[4] = name;
    const std::size_t n = items[6].size();
    // Lengths of 0, 6, 8 and 15 are allowed; any other length, even a longer one, is refused with
    // the same message.
    if (n != 0 && n != 6 && n != 8 && n != 15) {
        trace(10, "CFileOperation::checkDrive, SerialNo is short. value=%s", {items[6]});
        throw Refused{};
    }
    // What the writer cannot write back is not read either.
    if (!writable(items[6])) invalid("SerialNo", items[6]);
}

// Returns 0 when the file was taken over and 1 otherwise; exceptions do not leave this method.
// Line one holds the basic values, line two the racks, and each further line one unit.
int CFileOperation::ConstFile_Load(const std::string& path)
{
    try {
        if (!m_cls_ConstCtrl) {
            trace(10, "CFileOperation::ConstFile_Load, m_cls_ConstCtrl is null.");
            return 1;
        }
        // A regular file only: a FIFO or a device would block the reader. No
        // cap of its own: any size a regular file has is read.
        const platform::WholeFile file = platform::readWholeFile(path, std::numeric_limits<std::size_t>::max() / 2);
        if (file.status != platform::WholeFile::Status::Read) {
            trace(10, "CFileOperation::ConstFile_Load, exception. : %s", {std::strerror(file.error)});
            return 1;
        }
        const std::vector<std::string> text = lines(file.bytes);
        if (text.empty()) {
            trace(10, "CFileOperation::ConstFile_Load, BASIC data is not exist.");
            return 1;
        }
        // Empty items are kept here and in the unit lines, so a missing value is refused in its
        // own column and does not shift the ones after it.
        std::vector<std::string> basic = split(text[0], true);
        checkBasic(basic);
        if (text.size() < 2) {
            trace(10, "CFileOperation::ConstFile_Load, RACK data is not exist.");
            return 1;
        }
        // Dropping empty items removes the padding that saveText writes: "40,42,,,,,,,," gives two
        // racks.
        const std::vector<std::string> racks = split(text[1], false);
        checkRack(racks);
        std::vector<std::vector<std::string>> units;
        for (std::size_t i = 2; i < text.size(); ++i) {
            // Stored before the check so that the name checkDrive puts in place of a code reaches
            // the record. A blank line gives no items and so refuses the whole file.
            units.push_back(split(text[i], true));
            checkDrive(units.back());
        }
        // A file without units is valid and leaves an empty list.
        if (units.empty()) trace(7, "CFileOperation::ConstFile_Load, DRIVE data is not exist.");

        // The whole file was accepted: only now do the members change.
        std::vector<model::RackData> rackData;
        // The rack number is not in the file; it is the position in the list, from 0.
        for (std::size_t j = 0; j < racks.size(); ++j) rackData.push_back({static_cast<int>(j), intValue(racks[j])});
        std::vector<model::ConstData> records;
        for (const auto& u : units) {
            model::ConstData rec;
            rec.L_PathNo = intValue(u[0]);
            rec.L_Height = intValue(u[1]);
            rec.P_RackNo = intValue(u[2]);
            rec.P_Height = intValue(u[3]);
            rec.Kind = u[4];
            rec.UnitID = u[5];
            rec.SerialNo = u[6];
            rec.KvcHalf = u[7];
            records.push_back(std::move(rec));
        }
        // What can fail for lack of memory is done by now: these are plain assignments and moves,
        // so the members change together or not at all.
        m_Model = intValue(basic[0]);
        m_Edit_Mode = intValue(basic[1]);
        m_SD_Control = intValue(basic[2]);
        m_ONOFF_HDD = intValue(basic[3]);
        m_ONOFF_DKB = intValue(basic[4]);
        m_RackDataArray = std::move(rackData);
        m_ConstDataArray = std::move(records);
        return 0;
    } catch (const Refused&) {
        // Refused carries no text because the check has already traced the reason; it is not a
        // std::exception, so it needs its own handler.
        trace(10, "CFileOperation::ConstFile_Load, exception.");
    } catch (const std::exception& e) {
        trace(10, "CFileOperation::ConstFile_Load, exception. : %s", {e.what()});
    } catch (...) {
        trace(10, "CFileOperation::ConstFile_Load, exception.");
    }
    return 1;
}

// The models whose controller record is written off the paths, before the path walk.
bool CFileOperation::controllerOffPath() const
{
    // A model that is not in the catalogue has no entry and counts as not off the paths.
    const model::ModelEntry* entry = model::findModel(m_Model);
    return entry && entry->controller == model::ControllerPlace::OffPath;
}

// A value holding a separator would make a file this reader refuses or misreads.
void CFileOperation::appendUnitLine(std::string& text, const model::ConstData& rec)
{
    // The kind goes out as a code, the reverse of the translation in checkDrive. The four texts
    // are tested before the line is added; the numbers cannot hold a separator.
    const std::string values[4] = {model::NameToCode(rec.Kind), rec.UnitID, rec.SerialNo, rec.KvcHalf};
    static const char* NAMES[4] = {"UnitData", "UnitID", "SerialNo", "KVC_ID"};
    for (int i = 0; i < 4; ++i) {
        if (writable(values[i])) continue;
        trace(10, "CFileOperation::ConstFile_Save, %s cannot be written. value=%s", {NAMES[i], values[i]});
        throw Refused{};
    }
    text += std::to_string(rec.L_PathNo) + "," + std::to_string(rec.L_Height) + "," + std::to_string(rec.P_RackNo) +
            "," + std::to_string(rec.P_Height) + "," + values[0] + "," + values[1] + "," + values[2] + "," + values[3] +
            "\r\n";
}

// Only builds the text and touches no file. Lines end in CR LF, of which the loader drops both.
std::string CFileOperation::saveText(model::CConstCtrl_Base& ctrl)
{
    std::string text = std::to_string(m_Model) + "," + std::to_string(m_Edit_Mode) + "," +
                       std::to_string(m_SD_Control) + "," + std::to_string(m_ONOFF_HDD) + "," +
                       std::to_string(m_ONOFF_DKB) + "\r\n";
    int items = 0;
    // items goes on counting into the padding loop below. Two racks of 40 and 42 give "40,42" and
    // then eight more commas, ten places in all. A size of -1 is written as an empty place.
    for (int i = 0; i < ctrl.GetRackCount(); ++i, ++items) {
        const int size = ctrl.GetRackUnitSize(i);
        text += (i ? "," : "") + (size == -1 ? std::string() : std::to_string(size));
    }
    // The test for 0 keeps a line without racks from starting with one comma too many.
    for (; items < RACK_ITEMS; ++items) text += items ? "," : "";
    text += "\r\n";

    // Edit modes 0 and 1 list the units by path and height, mode 2 by rack and position, so the
    // mode decides the order of the lines.
    if (m_Edit_Mode != 2) {
        model::ConstData rec;
        rec.L_PathNo = rec.L_Height = model::OFF_PATH;
        // Written ahead of the path walk, which starts at path 0 and would not reach it. Other
        // models are not asked for such a record at all.
        if (controllerOffPath() && ctrl.Get_Logical_Data(rec)) appendUnitLine(text, rec);
        for (int p = 0; p <= 8; ++p) {
            for (int h = 0; h < model::HEIGHTS; ++h) {
                // A fresh record for each place, since the call fills it in and values of the unit
                // before must not carry over.
                model::ConstData at;
                at.L_PathNo = p;
                at.L_Height = h;
                if (ctrl.Get_Logical_Data(at)) appendUnitLine(text, at);
            }
        }
    } else {
        for (int r = 0; r <= 9; ++r) {
            for (int q = 0; q < model::POSITIONS; ++q) {
                model::ConstData at;
                at.P_RackNo = r;
                at.P_Height = q;
                if (!ctrl.Get_Physical_Data(at)) continue;
                appendUnitLine(text, at);
                // Both halves of a KVC box share the place; the other half follows.
                model::ConstData partner = at;
                // Only a KVC box is asked for a second half. The query starts from a copy of the
                // first record, so it names the same place.
                if (at.Kind == BoxDispName[BOX_KVC] && ctrl.Get_Physical_Data_KVC(partner))
                    appendUnitLine(text, partner);
            }
        }
    }
    return text;
}

int CFileOperation::ConstFile_Save(const std::string& path)
{
    try {
        if (!m_cls_ConstCtrl) {
            trace(10, "CFileOperation::ConstFile_Save, m_cls_ConstCtrl is null.");
            return 1;
        }
        // saveText treats every mode but 2 like the path order, so a wrong value from
        // Set_Edit_Mode has to be stopped here.
        if (m_Edit_Mode < 0 || m_Edit_Mode > 2) {
            trace(10, "CFileOperation::ConstFile_Save, m_Edit_Mode is invalid. m_Edit_Mode=%d", {m_Edit_Mode});
            return 1;
        }
        // The text is complete before the file is touched, so a refused value leaves the old file
        // as it was.
        const std::string text = saveText(*m_cls_ConstCtrl);
        // Written beside the target and renamed over it: a failure keeps the old file.
        if (const int err = platform::replaceFile(path, text)) {
            trace(10, "CFileOperation::ConstFile_Save, exception. : %s", {std::strerror(err)});
            return 1;
        }
        return 0;
    } catch (const Refused&) {
        trace(10, "CFileOperation::ConstFile_Save, exception.");
    } catch (const std::exception& e) {
        trace(10, "CFileOperation::ConstFile_Save, exception. : %s", {e.what()});
    } catch (...) {
        trace(10, "CFileOperation::ConstFile_Save, exception.");
    }
    return 1;
}

int CFileOperation::TraceFile_Load(const std::string& path)
{
    // Declared before the reader, which is given this object and so must not outlive it.
    UnitNames names;
    // The reader's messages are passed as a value and not as the format, so a percent sign in one
    // is not read as a placeholder.
    files::TraceFileReader reader(
        names, m_Unlha, [this](int level, const std::string& text) { trace(level, "CFileOperation::%s", {text}); });
    files::TraceContent content;
    const int r = reader.load(path, content);
    // The reader's own code goes to the caller, not just 1, and the members keep their earlier
    // values.
    if (r != files::TRACE_OK) return r;
    // A trace always loads as edit mode 0. The rack list and m_ONOFF_DKB are not set here and keep
    // what they held.
    m_Edit_Mode = 0;
    m_SD_Control = content.singleControl;
    m_Model = content.model;
    m_ONOFF_HDD = content.hdd360;
    std::vector<model::ConstData> records;
    for (const files::TraceRecord& t : content.records) {
        model::ConstData rec;
        rec.Kind = t.kind;
        rec.UnitID = t.unitId;
        rec.SerialNo = t.serialNo;
        rec.KvcHalf = t.half;
        rec.L_PathNo = t.lPath;
        rec.L_Height = t.lHeight;
        rec.P_RackNo = t.pRack;
        rec.P_Height = t.pHeight;
        records.push_back(std::move(rec));
    }
    // Replaces the list, so pointers handed out by Get_Const_Data_Array before this are no longer
    // valid.
    m_ConstDataArray = std::move(records);
    return 0;
}
