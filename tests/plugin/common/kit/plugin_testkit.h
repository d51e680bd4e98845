// Fakes for the plug-in library: nelk's settings block and host, recording
// views and dialog, and small model classes answering as the enterprise model
// and the newer family's HN, MH4 and MN variants.
#pragma once

#include "plugin/abi/plugin_abi.h"
#include "plugin/common/const_ctrl.h"
#include "tests/support/recording_message_host.h"
#include "tests/support/temp_folder.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace plugin_testkit {

// The 21/10/1/4/2 rows of nelk's tables; display names start as the internal names.
class FakeSettings {
public:
    explicit FakeSettings(int language = 1);
    FakeSettings(const FakeSettings&) = delete;
    FakeSettings& operator=(const FakeSettings&) = delete;

    void setCtlName(int row, std::string name) { ctlNames[row] = std::move(name); }
    void setBoxName(int row, std::string name) { boxNames[row] = std::move(name); }
    void setKvnName(std::string name) { kvnName = std::move(name); }
    void switchOffBox(int row) { boxNames[row] = "off"; }
    void setOverseas(bool on) { marketValues[1] = on ? "on" : "off"; }
    void setLanguage(int language) { settings.m_Language = language; }

    CAppSettings* get() { return &settings; }

    std::array<std::string, 21> ctlNames;
    std::array<std::string, 10> boxNames;
    std::string kvnName;
    std::array<std::string, 4> optionValues;
    std::array<std::string, 2> marketValues;

private:
    std::array<CtlNameRow, 21> ctlRows_{};
    std::array<BoxNameRow, 10> boxRows_{};
    BoxNameRow kvnRow_{};
    std::array<OptionRow, 4> optionRows_{};
    std::array<MarketRow, 2> marketRows_{};
    CAppSettings settings;
};

// nelk's application object as a plug-in sees it: records every box.
class RecordingHost : public PluginHost {
public:
    explicit RecordingHost(int defaultAnswer = platform::button::OK) : boxes(defaultAnswer) {}
    std::string programFolder() const override { return folder; }
    void* mainWindow() const override { return nullptr; }
    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override
    {
        return boxes.DoMessageBox(text, type, helpId);
    }
    // The help ids shown, in order.
    std::vector<unsigned> helpIds() const;

    std::string folder = "/opt/nelk/";
    platform::RecordingMessageHost boxes;
};

// One log of what the views and the dialog were told, in order:
// "phys cell r/s", "phys empty r/s", "phys unit r/s", "phys select n", "phys update",
// "phys height r=h", "logi cell p/d", "logi select n", "logi update", "options", "repaint",
// "create on".
using CallLog = std::vector<std::string>;

class RecordingLogicalView : public plugin::ILogicalView {
public:
    explicit RecordingLogicalView(CallLog& log, int paths = 0) : log_(log), paths_(paths) {}
    void ShowCellText(int path, int depth) override;
    void SetSelectColor(int id) override;
    void UpdateView() override;
    int GetPathCount() const override { return paths_; }

private:
    CallLog& log_;
    int paths_;
};

class RecordingPhysicalView : public plugin::IPhysicalView {
public:
    RecordingPhysicalView(CallLog& log, int racks) : log_(log), racks_(racks) { heights.fill("42"); }
    int GetRackCount() const override { return racks_; }
    std::string rackHeightText(int rack) const override { return heights.at(rack); }
    void setRackHeight(int rack, int height) override;
    void ShowCellText(int rack, int slot) override;
    void emptyCellText(int rack, int slot) override;
    void ShowUnitText(const plugin::CConstData& unit) override;
    void SetSelectColor(int id) override;
    void UpdateView() override;

    std::array<std::string, 10> heights; // what each rack-height box holds

private:
    CallLog& log_;
    int racks_;
};

class RecordingModelHost : public plugin::IModelHost {
public:
    explicit RecordingModelHost(CallLog& log) : log_(log) {}
    void UpdateOptionButtons() override { log_.push_back("options"); }
    void repaintIfColoursDiffer() override { log_.push_back("repaint"); }
    void enableCreate() override { log_.push_back("create on"); }

private:
    CallLog& log_;
};

// Constants and weighting of a model column.
enum class Column { Voks, Hn, Mh4, Mn };

// A model class answering as one column; its drive-box rows are the model's,
// each kept only while the host name of its row is not "off".
class TestModel : public plugin::CConstCtrl {
public:
    explicit TestModel(Column column);

    void Initialize() override;
    std::uint8_t PairFromIndex(int path) const override;
    std::uint8_t ControllerFromIndex(int path) const override;
    bool UsesWeightedCount() const override;
    bool IsWeightedType(std::uint16_t type) const override;
    std::uint16_t GetMaxRackCount() const override;
    std::uint16_t GetCbxPairCount() const override;
    std::uint16_t GetDomainCount() const override;
    std::uint16_t GetMaxBoxesPerDomain() const override;
    std::uint16_t GetLoopCount() const override;
    std::uint16_t GetBoxesPerLoop() const override;
    std::uint16_t GetDkcPerPair() const override;
    std::uint16_t GetCtlPerDkc() const override { return 2; }
    std::uint16_t GetChbCount() const override;
    std::uint16_t GetKvnCount() const override;
    std::uint16_t GetDkcHeight() const override;
    int GetUnitIdDigits() const override;
    int GetTitleVariant() const override;
    bool AllowsLogicalEdit() const override { return false; }
    bool NumbersAcrossLoops() const override;
    std::string GetControllerName() const override;

    const Column column;
};

int modelCodeOf(Column column);

// Sets a model up as the dialog does (settings, controller row, code), wires it
// to the views and the dialog, and initializes it; messages go to the host.
void attachModel(plugin::CConstCtrl& model, int modelCode, FakeSettings& settings, RecordingHost& host,
                 plugin::ILogicalView& logical, plugin::IPhysicalView& physical, plugin::IModelHost& dialog);

// A model wired to fake settings, a recording host, views and dialog.
struct Bench {
    explicit Bench(Column column, int racks = 10, int shownPaths = 0);
    ~Bench();

    // Rack heights as the boxes hold them, from rack 0.
    void setHeights(std::initializer_list<const char*> texts);
    // The current list, one unit per line: "r/s@u kind #no path/depth half link".
    std::string layout() const;
    // The calls logged since the last take, then cleared.
    CallLog take();

    FakeSettings settings;
    RecordingHost host;
    CallLog log;
    RecordingLogicalView logical;
    RecordingPhysicalView physical;
    RecordingModelHost dialog;
    TestModel model;
};

// A unit-count map from (key, count) pairs.
using Counts = std::initializer_list<std::pair<plugin::UnitMapKey, std::uint32_t>>;
plugin::UnitCountMap counts(Counts entries);

// Makes the default list of these counts the current list; each record's list
// index becomes its file line (unit lines start at line 3). False when refused.
bool build(Bench& bench, Counts entries);

// A program folder of the test's own, the plug-in's while it lives.
struct ProgramFolder {
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    // True once the unpacked dump folder is gone.
    bool dumpGone() const;

    testing_support::TempFolder folder;
};

// A short text of one unit, the form layout() prints.
std::string describe(const plugin::CConstData& unit);

} // namespace plugin_testkit
