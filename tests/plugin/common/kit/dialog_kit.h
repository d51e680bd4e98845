// Fakes for the plug-in dialogs: the enterprise test model with its default
// counts and given view kinds, a dump analyzer, and a scripted configuration
// file and dump analysis.
#pragma once

#include "plugin/common/const_dlg.h"
#include "plugin/common/dump_analyze.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plugin_testkit {

// The enterprise column with two DKCs, four KVH and the hub boxes as defaults;
// another column (one CBX pair) with one DKC and two KVJ.
class DialogModel : public TestModel {
public:
    DialogModel(plugin::LogicalViewFactory logical, plugin::PhysicalViewFactory physical, Column column = Column::Voks);
    void Initialize() override;
};

class TestAnalyzer : public plugin::CDumpAnalyze {
public:
    unsigned long GetModelDigit() const override { return 5; }
};

// One scripted read: its result, the file's model code and the error code it leaves.
struct ReadStep {
    int result;
    int fileCode = 0;
    std::uint32_t errorCode = 0;
};

// Reads answer from the script (then 0); a read of 0 drops the list's last unit,
// so a test sees that the file was taken. The dump analysis fills a pair of
// DKCs with eight KVH halves; pair mode 0 leaves a gap between the DKCs.
class ScriptedIo : public plugin::ConfigurationIo {
public:
    int readFile(plugin::CConstCtrl& model, const std::string& path, int& fileModelCode) override;
    int writeFile(plugin::CConstCtrl& model, const std::string& path) override;
    int analyze(plugin::CDumpAnalyze& analyzer, plugin::CConstCtrl& model) override;

    std::deque<ReadStep> steps;
    std::vector<std::string> reads;
    std::deque<int> writeResults;
    std::uint32_t writeCode = 0;
    std::vector<std::string> writes;
    int analyses = 0;
    int analyzeResult = 0;
    int pairMode = 1;
};

// A diagram frame that keeps the recording views made in it, named by its side.
class FakeFrame : public plugin::DiagramFrame {
public:
    FakeFrame(CallLog& log, std::string name) : log(log), name(std::move(name)) {}
    void activateView() override { log.push_back(name + " activate"); }
    void destroyView(const void* view) override;
    void recalcLayout() override { log.push_back(name + " layout"); }

    CallLog& log;
    std::string name;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> views;
};

// What the dialogs' fake windows share: frames named "logi" and "phys", the
// diagram dialogs run at once, check states kept by id, and chosen files
// answered from a queue (nothing once it is empty).
class ScriptedWindows : public plugin::ConstDlgWindows {
public:
    plugin::DiagramFrame& createFrame(int id) override;
    int runDiagramDialog(plugin::DiagramDialogRun run, plugin::CConstCtrl& model) override
    {
        return run(model, nullptr);
    }
    void postLoadStartFile() override { log.push_back("post load"); }
    void setCheck(int id, int state) override { checks[id] = state; }
    int getCheck(int id) const override;
    std::optional<std::string> next();

    CallLog log;
    std::vector<std::unique_ptr<FakeFrame>> frames;
    std::deque<std::optional<std::string>> chosen;
    std::map<int, int> checks;
};

} // namespace plugin_testkit
