// The drive-kind selection dialog of one place: the kinds the model allows
// there, the box code, and the unit record written on OK. Window-free; the
// shell shows the rows and the code field and forwards OK and the choice.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/dialog_template.h"
#include "plugin/abi/plugin_abi.h"

namespace model {
class CConstCtrl_Base;
}
namespace platform {
class MessageHost;
}

namespace views {

// Row codes of the kind list.
namespace kind_row {
inline constexpr int KVB = 0, KVQ = 1, KVC = 2, EMPTY = 3, CONTROLLER = 4, KVD = 5, KVE = 6, KVF = 7, KVG = 8;
}

class CSelectDriveDlg {
public:
    struct Row {
        int code;
        std::string text;
    };

    CSelectDriveDlg(model::CConstCtrl_Base& model, int modelCode, int language, platform::MessageHost& host);

    void Initalize(int width, int height, int constKind, std::string unitData, std::string kvcId, std::string unitNum);
    void OnInitDialog();
    // The choice changed to a row (-1: none).
    void OnSelChange(int row);
    // Writes the unit; true when the dialog closes with OK, false when it stays open.
    bool OnBnClickedOk();
    // Closes without writing anything; close ends the dialog with Cancel.
    void OnBnClickedCancel(const std::function<void()>& close);

    const std::vector<Row>& rows() const { return rows_; }
    int selectedRow() const { return selected_; }
    // Longest box code the field takes now.
    int codeLimit() const { return limit_; }
    const std::string& title() const { return m_TitleText; }

    // The dialog's controls, in its language; ids of the choice and code fields.
    platform::DialogTemplate dialogTemplate() const;
    static constexpr int KIND_LIST = 1027;
    static constexpr int CODE_FIELD = 1009;

    // The box code field, as typed.
    std::string m_AUT_EDTInputUnitNum;
    CUnitNameSettings m_UnitNameSettings;

private:
    int show(unsigned text);

    model::CConstCtrl_Base& model_;
    int modelCode_;
    int m_Language;
    platform::MessageHost& host_;
    int m_Width = 0, m_Height = 0, m_ConstKind = 0;
    std::string m_UnitData, m_KVC_id, m_TitleText, m_PromptText;
    int m_KindSet = 0;
    int m_SelectKind = 0;
    std::vector<Row> rows_;
    int selected_ = -1;
    int limit_ = 8;
};

} // namespace views
