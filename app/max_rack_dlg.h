#pragma once
// The rack count and size dialog of the trace start, without windows: one
// size per rack of the model's maximum, checked by the model on OK.
#include <array>
#include <string>

#include "model/const_ctrl_base.h"
#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"

class CMaxRackDlg {
public:
    static constexpr int kMaxRacks = 10;
    static constexpr std::array<int, kMaxRacks> kSizeEditIds{1006, 1007, 1008, 1009, 1011,
                                                             1016, 1017, 1018, 1019, 1020};

    // host null: the running application's message host.
    explicit CMaxRackDlg(platform::MessageHost* host = nullptr) : m_Host(host) {}

    void SetLanguage(int language) { m_Language = language; }
    void SetModel(int code) { m_ModelCode = code; }
    model::CConstCtrl_Base* m_pConstCtrl = nullptr; // not owned
    CUnitNameSettings m_UnitNameSettings;

    // Rack count and default sizes from the model.
    void Initialize();
    // Caption, labels, rows shown and the sizes of the last OK.
    void OnInitDialog();
    // True when the dialog ends with OK.
    bool OnBnClickedOk();
    // True when the dialog ends (with Cancel) after the user agreed.
    bool OnBnClickedCancel();

    int GetRackCount() const { return m_RackCount; }
    int GetRackUnitSize(int index) const;

    std::string m_Caption;
    std::array<std::string, kMaxRacks> m_Labels;
    std::array<bool, kMaxRacks> m_RowShown{};
    std::array<std::string, kMaxRacks> m_SizeText;

private:
    platform::MessageHost& host() const;
    void show(int id, unsigned type);

    platform::MessageHost* m_Host;
    int m_Language = 0;
    int m_ModelCode = 0;
    int m_RackCount = 0;
    std::array<int, kMaxRacks> m_Sizes{};
};
