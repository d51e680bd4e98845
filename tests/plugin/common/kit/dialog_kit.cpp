#include "tests/plugin/common/kit/dialog_kit.h"

namespace plugin_testkit {

using namespace plugin;

DialogModel::DialogModel(LogicalViewFactory logical, PhysicalViewFactory physical, Column column) : TestModel(column)
{
    m_LogiViewFactory = logical;
    m_PhysiViewFactory = physical;
}

void DialogModel::Initialize()
{
    // The base goes first, so that the map set below is the one that stays.
    TestModel::Initialize();
    m_UnitMap =
        column == Column::Voks
            ? counts(
                  {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}, {UnitMapKey(0, 0, TYPE_KVN), 2}})
            : counts({{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 2}});
}

int ScriptedIo::readFile(CConstCtrl& model, const std::string& path, int& fileModelCode)
{
    reads.push_back(path);
    // Copied before the pop, which destroys the queued step.
    const ReadStep s = steps.empty() ? ReadStep{0} : steps.front();
    if (!steps.empty()) steps.pop_front();
    fileModelCode = s.fileCode;
    model.m_dwErrorCode = s.errorCode;
    // A successful read drops the last unit, which leaves a visible change in the model.
    if (s.result == 0 && !model.m_pUnitList->empty()) model.m_pUnitList->pop_back();
    return s.result;
}

int ScriptedIo::writeFile(CConstCtrl& model, const std::string& path)
{
    writes.push_back(path);
    const int r = writeResults.empty() ? 0 : writeResults.front();
    if (!writeResults.empty()) writeResults.pop_front();
    // After a success the model keeps the error code it had.
    if (r != 0) model.m_dwErrorCode = writeCode;
    return r;
}

int ScriptedIo::analyze(CDumpAnalyze& analyzer, CConstCtrl&)
{
    ++analyses;
    // A failure leaves the analyzer as it was.
    if (analyzeResult != 0) return analyzeResult;
    analyzer.m_DkcPresent[0] = 1;
    // Mode 0 puts the second controller at index 2, any other mode at index 1.
    analyzer.m_DkcPresent[pairMode == 0 ? 2 : 1] = 1;
    for (int i = 0; i < 8; ++i) analyzer.m_UnitTypes[i] = TYPE_KVH;
    analyzer.m_nPairMode = pairMode;
    analyzer.m_nSerial = 1234;
    analyzer.m_ChbTypes[0][0][0] = 1;
    analyzer.m_ChbTypes[1][1][3] = 2;
    analyzer.m_nSvpMode = 2;
    return 0;
}

void FakeFrame::destroyView(const void* view)
{
    log.push_back(name + " destroy");
    // Views are compared by address only; an unknown one is logged but removes nothing.
    std::erase_if(views, [view](const auto& v) { return v.first == view; });
}

plugin::DiagramFrame& ScriptedWindows::createFrame(int id)
{
    // Held by pointer, so a returned reference stays valid when the vector grows.
    frames.push_back(std::make_unique<FakeFrame>(log, id == plugin::cid::LOGI_FRAME ? "logi" : "phys"));
    return *frames.back();
}

int ScriptedWindows::getCheck(int id) const
{
    const auto it = checks.find(id);
    return it == checks.end() ? 0 : it->second;
}

std::optional<std::string> ScriptedWindows::next()
{
    if (chosen.empty()) return std::nullopt;
    auto c = chosen.front();
    chosen.pop_front();
    return c;
}

} // namespace plugin_testkit
