// A newer-family model from the library's variant table, set up as the dialog
// sets it up, over the test kit's fake settings, host and recording views.
#pragma once

#include "plugin/common/library.h"
#include "plugin/kelda/kelda_variants.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace kelda_test {

struct KeldaBench {
    // `prepare` changes the settings before the model initializes.
    explicit KeldaBench(int modelCode, const std::function<void(plugin_testkit::FakeSettings&)>& prepare = {})
        : logical(log), physical(log, 5), dialog(log), model(create(modelCode))
    {
        if (prepare) prepare(settings);
        try {
            plugin_testkit::attachModel(*model, modelCode, settings, host, logical, physical, dialog);
        } catch (...) {
            plugin::HostApplication = nullptr; // the host goes with this bench
            throw;
        }
    }
    ~KeldaBench() { plugin::HostApplication = nullptr; }
    KeldaBench(const KeldaBench&) = delete;
    KeldaBench& operator=(const KeldaBench&) = delete;

    // Makes the default list of these counts the current list, with file lines
    // from 3 as a loaded file has them.
    bool build(plugin_testkit::Counts entries)
    {
        model->m_pUnitList = model->BuildDefault(plugin_testkit::counts(entries));
        if (!model->m_pUnitList) return false;
        int line = 3;
        for (auto& u : *model->m_pUnitList) u->m_Index = line++;
        return true;
    }
    // The drive boxes of the current list, one per line.
    std::string boxes() const
    {
        std::string text;
        for (const auto& u : *model->m_pUnitList)
            if (u->isDriveBox()) text += plugin_testkit::describe(*u) + "\n";
        return text;
    }
    std::string lastText() const { return host.boxes.shown.empty() ? "(none)" : host.boxes.shown.back().text; }

    // The model of the variant table's row, without views.
    static std::unique_ptr<plugin::kelda::CConstCtrlKELDA> create(int modelCode)
    {
        for (const plugin::ModelTableRow* row = plugin::kelda::variantTable(); row->createModel != nullptr; ++row) {
            if (row->modelCode != modelCode) continue;
            std::unique_ptr<plugin::CConstCtrl> model = row->createModel();
            auto* kelda = dynamic_cast<plugin::kelda::CConstCtrlKELDA*>(model.get());
            if (kelda == nullptr) throw std::logic_error("a row of another family");
            model.release();
            return std::unique_ptr<plugin::kelda::CConstCtrlKELDA>(kelda);
        }
        throw std::invalid_argument("not a newer-family model");
    }

    plugin_testkit::FakeSettings settings;
    plugin_testkit::RecordingHost host;
    plugin_testkit::CallLog log;
    plugin_testkit::RecordingLogicalView logical;
    plugin_testkit::RecordingPhysicalView physical;
    plugin_testkit::RecordingModelHost dialog;
    std::unique_ptr<plugin::kelda::CConstCtrlKELDA> model;
};

} // namespace kelda_test
