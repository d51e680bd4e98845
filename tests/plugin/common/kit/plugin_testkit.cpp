/*
 * Supplies the settings, host, views and model that plug-in tests run against, and prints the
 * model's unit list as text. A Bench hands one log to its views and dialog, so their calls stay in
 * the order they came. attachModel sets the globals, settings and view pointers first and calls
 * Initialize last, because the drive-box rows are filtered by display name there. After that,
 * build turns counts into the current list, layout prints it and take empties the log.
 */
#include "tests/plugin/common/kit/plugin_testkit.h"

#include "model/settings.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"

#include <filesystem>
#include <sstream>

namespace plugin_testkit {

using plugin::CConstData;

FakeSettings::FakeSettings(int language)
{
    // The rows are copies whose DispName points at this object's own strings, so setCtlName or
    // setBoxName shows through at once without rebuilding a row. A copied object would still point
    // into its source, which is why copying is deleted.
    for (int r = 0; r < 21; ++r) {
        ctlNames[r] = CTL_NAME_TABLE[r].Name;
        ctlRows_[r] = CTL_NAME_TABLE[r];
        ctlRows_[r].DispName = &ctlNames[r];
    }
    for (int r = 0; r < 10; ++r) {
        boxNames[r] = DRIVE_BOX_NAME_TABLE[r].Name;
        boxRows_[r] = DRIVE_BOX_NAME_TABLE[r];
        boxRows_[r].DispName = &boxNames[r];
    }
    kvnName = KVN_NAME_TABLE.Name;
    kvnRow_ = KVN_NAME_TABLE;
    kvnRow_.DispName = &kvnName;
    for (int r = 0; r < 4; ++r) {
        optionValues[r] = "on";
        optionRows_[r] = OPTION_TABLE[r];
        optionRows_[r].Value = &optionValues[r];
    }
    for (int r = 0; r < 2; ++r) {
        marketValues[r] = "on";
        marketRows_[r] = MARKET_TABLE[r];
        marketRows_[r].Value = &marketValues[r];
    }
    settings.m_Language = language;
    // These are raw pointers into the member arrays, so a model given get() must not use them
    // after this object is gone.
    settings.m_CtlTable = ctlRows_.data();
    settings.m_DriveBoxTable = boxRows_.data();
    settings.m_KvnTable = &kvnRow_;
    settings.m_OptionTable = optionRows_.data();
    settings.m_MarketTable = marketRows_.data();
}

std::vector<unsigned> RecordingHost::helpIds() const
{
    std::vector<unsigned> ids;
    for (const auto& box : boxes.shown) ids.push_back(box.helpId);
    return ids;
}

void RecordingLogicalView::ShowCellText(int path, int depth)
{
    log_.push_back("logi cell " + std::to_string(path) + "/" + std::to_string(depth));
}

void RecordingLogicalView::SetSelectColor(int id)
{
    log_.push_back("logi select " + std::to_string(id));
}

void RecordingLogicalView::UpdateView()
{
    log_.push_back("logi update");
}

void RecordingPhysicalView::setRackHeight(int rack, int height)
{
    // at() throws for a rack outside 0 to 9. The stored text is what rackHeightText returns
    // afterwards, so a height the model sets can be read back.
    heights.at(rack) = std::to_string(height);
    log_.push_back("phys height " + std::to_string(rack) + "=" + std::to_string(height));
}

void RecordingPhysicalView::ShowCellText(int rack, int slot)
{
    log_.push_back("phys cell " + std::to_string(rack) + "/" + std::to_string(slot));
}

void RecordingPhysicalView::emptyCellText(int rack, int slot)
{
    log_.push_back("phys empty " + std::to_string(rack) + "/" + std::to_string(slot));
}

void RecordingPhysicalView::ShowUnitText(const CConstData& unit)
{
    log_.push_back("phys unit " + std::to_string(unit.m_Rack) + "/" + std::to_string(unit.m_Slot));
}

void RecordingPhysicalView::SetSelectColor(int id)
{
    log_.push_back("phys select " + std::to_string(id));
}

void RecordingPhysicalView::UpdateView()
{
    log_.push_back("phys update");
}

int modelCodeOf(Column column)
{
    switch (column) {
    case Column::Voks: return 0x100;
    case Column::Hn: return 0x100100;
    case Column::Mn: return 0x100101;
    case Column::Mh4: return 0x100104;
    }
    return 0;
}

// The base gets null for both arguments; the view pointers are set later by attachModel.
TestModel::TestModel(Column c) : CConstCtrl(nullptr, nullptr), column(c) {}

void TestModel::Initialize()
{
    std::vector<std::uint32_t> rows;
    switch (column) {
    case Column::Voks: rows = {0x04100209, 0x04200207, 0x08200200, 0x04040208}; break;
    case Column::Hn: rows = {0x01040208}; break;
    case Column::Mh4: rows = {0x01020207, 0x01080205, 0x01100201, 0x01100200}; break;
    case Column::Mn: rows = {0x01020207, 0x01080205, 0x01080201, 0x01080200}; break;
    }
    // Clearing first lets Initialize run again, for example after a name change, without doubling
    // the rows.
    m_DriveBoxInfo.clear();
    for (const std::uint32_t row : rows) {
        const plugin::DriveBoxInfo info{row};
        // The name is compared at this point, so a box switched off later stays in m_DriveBoxInfo
        // until Initialize runs again.
        if (GetTypeDisplayName(info.type()) != "off") m_DriveBoxInfo.push_back(info);
    }
    m_SupportedChb = {1, 2, 3};
}

// For Hn and Mh4 four paths share a group: the group gives the even part and the path's lowest bit
// the rest, so path 6 gives (6 / 4) * 2 + 0 = 2 and path 5 gives 3. Mn has a single group, so the
// lowest bit alone decides.
std::uint8_t TestModel::PairFromIndex(int path) const
{
    switch (column) {
    case Column::Voks: return CConstCtrl::PairFromIndex(path);
    case Column::Hn: return static_cast<std::uint8_t>((path / 4) * 2 + (path & 1));
    case Column::Mh4: return static_cast<std::uint8_t>((path / 4) * 2 + (path & 1));
    case Column::Mn: return static_cast<std::uint8_t>(path & 1);
    }
    return 0;
}

std::uint8_t TestModel::ControllerFromIndex(int path) const
{
    if (column == Column::Voks) return CConstCtrl::ControllerFromIndex(path);
    // Paths go to the controllers two by two: 0 and 1 give 0, 2 and 3 give 1, 4 and 5 give 0
    // again.
    return static_cast<std::uint8_t>((path / 2) % 2);
}

bool TestModel::UsesWeightedCount() const
{
    return column == Column::Voks ? CConstCtrl::UsesWeightedCount() : true;
}

bool TestModel::IsWeightedType(std::uint16_t type) const
{
    // Mh4 weights every type but TYPE_KVJ and Mn weights them all; Voks and Hn keep the base
    // class's answer.
    switch (column) {
    case Column::Mh4: return type != plugin::TYPE_KVJ;
    case Column::Mn: return true;
    default: return CConstCtrl::IsWeightedType(type);
    }
}

std::uint16_t TestModel::GetMaxRackCount() const
{
    return column == Column::Voks ? 10 : 5;
}
std::uint16_t TestModel::GetCbxPairCount() const
{
    return column == Column::Voks ? 3 : 1;
}
std::uint16_t TestModel::GetDomainCount() const
{
    return column == Column::Mh4 ? 2 : 1;
}

std::uint16_t TestModel::GetMaxBoxesPerDomain() const
{
    return column == Column::Mh4 || column == Column::Mn ? 50 : CConstCtrl::GetMaxBoxesPerDomain();
}

std::uint16_t TestModel::GetLoopCount() const
{
    return column == Column::Voks || column == Column::Hn ? 8 : 4;
}

std::uint16_t TestModel::GetBoxesPerLoop() const
{
    switch (column) {
    case Column::Voks: return 8;
    case Column::Hn: return 1;
    case Column::Mh4: return 5;
    case Column::Mn: return 4;
    }
    return 0;
}

std::uint16_t TestModel::GetDkcPerPair() const
{
    return column == Column::Voks ? 2 : 1;
}
std::uint16_t TestModel::GetChbCount() const
{
    return column == Column::Mn ? 2 : 4;
}
std::uint16_t TestModel::GetKvnCount() const
{
    return column == Column::Voks ? 2 : 0;
}
std::uint16_t TestModel::GetDkcHeight() const
{
    return column == Column::Mn ? 2 : 4;
}
int TestModel::GetUnitIdDigits() const
{
    return column == Column::Voks ? 3 : 2;
}
int TestModel::GetTitleVariant() const
{
    return column == Column::Mn ? 4 : 0;
}
bool TestModel::NumbersAcrossLoops() const
{
    return column == Column::Voks;
}

std::string TestModel::GetControllerName() const
{
    return column == Column::Voks ? "DKC" : CConstCtrl::GetControllerName();
}

// The views and the dialog keep references to log, which works because the struct declares log
// before them. The model is declared last and so is destroyed before the things it points to.
Bench::Bench(Column column, int racks, int shownPaths)
    : logical(log, shownPaths), physical(log, racks), dialog(log), model(column)
{
    attachModel(model, modelCodeOf(column), settings, host, logical, physical, dialog);
}

void attachModel(plugin::CConstCtrl& model, int modelCode, FakeSettings& settings, RecordingHost& host,
                 plugin::ILogicalView& logical, plugin::IPhysicalView& physical, plugin::IModelHost& dialog)
{
    // Both are globals, so with two benches alive the later one receives the messages, and
    // destroying either clears the host for both.
    plugin::HostApplication = &host;
    plugin::PluginLanguage = 1;
    model.m_pSettings = settings.get();
    model.m_nCtlRow = plugin::ModelCodeToCtlRow(modelCode);
    model.m_nModelCode = modelCode;
    model.m_pLogiView = &logical;
    model.m_pPhysiView = &physical;
    model.m_pHost = &dialog;
    // This has to stay last: it looks up display names, which need the settings pointer set above.
    model.Initialize();
}

Bench::~Bench()
{
    plugin::HostApplication = nullptr;
}

void Bench::setHeights(std::initializer_list<const char*> texts)
{
    // Racks beyond the given texts keep their former height, and an eleventh text makes at()
    // throw.
    std::size_t r = 0;
    for (const char* text : texts) physical.heights.at(r++) = text;
}

plugin::UnitCountMap counts(Counts entries)
{
    plugin::UnitCountMap map;
    // A key given twice keeps its last count; counts are not added up.
    for (const auto& [key, n] : entries) map[key.value] = n;
    return map;
}

bool build(Bench& bench, Counts entries)
{
    // The result replaces the old list even when it is null, so after a refusal there is no list
    // and layout() must not be called.
    bench.model.m_pUnitList = bench.model.BuildDefault(counts(entries));
    if (!bench.model.m_pUnitList) return false;
    int line = 3;
    for (auto& u : *bench.model.m_pUnitList) u->m_Index = line++;
    return true;
}

ProgramFolder::ProgramFolder()
{
    plugin::TheApp.m_HelpFilePath = folder.path();
}

ProgramFolder::~ProgramFolder()
{
    plugin::TheApp.m_HelpFilePath.clear();
}

bool ProgramFolder::dumpGone() const
{
    // The name is appended without a separator, so the folder's path has to end in one.
    return !std::filesystem::exists(folder.path() + "nelktemp");
}

std::string describe(const CConstData& u)
{
    std::ostringstream out;
    out << u.m_Rack << "/" << u.m_Slot << "@" << u.m_UPos << " "
        << (u.kind() == plugin::KIND_DKC ? "DKC" : u.m_TypeName) << " " << u.m_UnitNo;
    // The half is cast so that a byte-sized value prints as a number, not as a character.
    if (u.isDriveBox()) out << " p" << u.m_Path << "/d" << u.m_Depth << " h" << int(u.m_Half) << " n" << u.m_Number;
    return out.str();
}

std::string Bench::layout() const
{
    std::string text;
    // An empty entry prints as a line of its own, so line positions still match list positions.
    for (const auto& u : *model.m_pUnitList) text += (u ? describe(*u) : std::string("null")) + "\n";
    return text;
}

CallLog Bench::take()
{
    CallLog calls;
    // Swapping leaves the same log object in place, so the views' references stay valid and later
    // calls start from an empty log.
    calls.swap(log);
    return calls;
}

} // namespace plugin_testkit
