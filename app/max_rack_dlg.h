#pragma once
// The rack count and size dialog of the trace start, without windows: one
// size per rack of the model's maximum, checked by the model on OK.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/const_ctrl_base.h"
#include "platform/core/dialog_template.h"
#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"

class CMaxRackDlg {
public:
    static constexpr int MAX_RACKS = 10;
    static constexpr std::array<int, MAX_RACKS> SIZE_EDIT_IDS{1006, 1007, 1008, 1009, 1011,
                                                              1016, 1017, 1018, 1019, 1020};
    static constexpr std::array<int, MAX_RACKS> LABEL_IDS{1001, 1002, 1003, 1004, 1005, 1010, 1012, 1013, 1014, 1015};
    static constexpr int FIRST_UNIT_LABEL = 1026; // "U" beside racks 1 to 10: 1026 to 1035
    enum : int { IDD = 105, IDC_TITLE = 1000, IDC_COUNT_LABEL = 1021, IDC_COUNT = 1022 };
    // Template 105 in the template font.
    static const platform::DialogTemplate& Template();
    // The run-time font of the dialog and every control.
    platform::FontSpec font() const;
    // The texts of the title, the count label and the two buttons (id, text).
    std::vector<std::pair<int, std::string>> controlTexts() const;
    // The items of the rack-count choice, which stays hidden.
    static std::vector<std::string> rackCountItems();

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
    std::array<std::string, MAX_RACKS> m_Labels;
    std::array<bool, MAX_RACKS> m_RowShown{};
    std::array<std::string, MAX_RACKS> m_SizeText;

private:
    platform::MessageHost& host() const;
    void show(int id, unsigned type);

    platform::MessageHost* m_Host;
    int m_Language = 0;
    int m_ModelCode = 0;
    int m_RackCount = 0;
    std::array<int, MAX_RACKS> m_Sizes{};
};
