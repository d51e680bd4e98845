// The enterprise model wired to fake settings, a recording host, views and
// dialog, as the plug-in's dialog wires it.
#pragma once

#include "plugin/common/dump_analyze.h"
#include "plugin/common/library.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <functional>
#include <string>

namespace voks_test {

struct VoksBench {
    // `names` changes the host's display names before the model initialises.
    explicit VoksBench(const std::function<void(plugin_testkit::FakeSettings&)>& names = {}, int racks = 10)
        : logical(log), physical(log, racks), dialog(log)
    {
        if (names) names(settings);
        plugin::HostApplication = &host;
        plugin::PluginLanguage = 1;
        model.m_pSettings = settings.get();
        model.m_nCtlRow = 15;
        model.m_nModelCode = plugin::voks::VOKS_MODEL_CODE;
        model.m_pLogiView = &logical;
        model.m_pPhysiView = &physical;
        model.m_pHost = &dialog;
        model.Initialize();
    }
    ~VoksBench() { plugin::HostApplication = nullptr; }
    VoksBench(const VoksBench&) = delete;
    VoksBench& operator=(const VoksBench&) = delete;

    std::string layout() const
    {
        std::string text;
        for (const auto& u : *model.m_pUnitList) text += plugin_testkit::describe(*u) + "\n";
        return text;
    }
    std::string lastText() const { return host.boxes.shown.empty() ? "(none)" : host.boxes.shown.back().text; }
    unsigned lastHelpId() const { return host.boxes.shown.empty() ? 0 : host.boxes.shown.back().helpId; }

    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    plugin_testkit::CallLog log;
    plugin_testkit::RecordingLogicalView logical;
    plugin_testkit::RecordingPhysicalView physical;
    plugin_testkit::RecordingModelHost dialog;
    plugin::voks::CConstCtrlVOKS model;
};

// Analysis results set by hand.
class StubDump : public plugin::CDumpAnalyze {
public:
    unsigned long GetModelDigit() const override { return 5; }

    // Pairs 0..pairs-1 present in pair mode 2; `rows` depth rows of `type` in pair p.
    void pairs(int count)
    {
        for (int d = 0; d < 2 * count; ++d) m_DkcPresent[d] = 1;
        m_nPairMode = 2;
    }
    void rows(int pair, std::uint16_t type, int rowCount)
    {
        int at = 64 * pair;
        while (at < 64 * pair + 64 && m_UnitTypes[at] != 0) ++at;
        for (int i = 0; i < 8 * rowCount; ++i) m_UnitTypes[at + i] = type;
    }
};

} // namespace voks_test
