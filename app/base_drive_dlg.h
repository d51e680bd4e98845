#pragma once
// The drive-box count dialog of the editor's Base command, without windows:
// which kind rows it shows, the preset count, and OK, which has the model
// check (and build) the counts and restores the configuration on refusal.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/const_ctrl_base.h"
#include "platform/core/dialog_template.h"
#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"

namespace editor {
// Puts backed-up records back: by logical place in edit modes 0 and 1, else by
// physical place, a KVC half only when it is not still in place.
void restoreBackup(model::CConstCtrl_Base& model, const std::vector<model::ConstData>& backup, int editMode);
} // namespace editor

class CBaseDriveDlg {
public:
    // Rows in the order of the drive-box table: KVB, KVQ, KVC, KVD, KVE, KVF, KVG.
    static constexpr int ROWS = 7;
    // Label and edit control of each row.
    static constexpr std::array<int, ROWS> LABEL_IDS{1001, 1002, 1003, 1004, 1005, 1011, 1015};
    static constexpr std::array<int, ROWS> EDIT_IDS{1006, 1007, 1008, 1009, 1010, 1012, 1034};

    enum : int { IDD = 106, IDC_TITLE = 1000 };
    // Template 106 in the template font.
    static const platform::DialogTemplate& Template();
    // The run-time font of the dialog and every control.
    platform::FontSpec font() const;
    // The texts of the title and the two buttons (id, text).
    std::vector<std::pair<int, std::string>> controlTexts() const;

    // host null: the running application's message host.
    explicit CBaseDriveDlg(platform::MessageHost* host = nullptr) : m_Host(host) {}

    void SetModel(int code) { m_ModelCode = code; }
    void SetLanguage(int language) { m_Language = language; }

    model::CConstCtrl_Base* m_pConstCtrl = nullptr; // not owned
    int m_EditMode = 0;
    CUnitNameSettings m_UnitNameSettings;

    // Texts and rows; the edits' texts are what the user typed.
    void OnInitDialog();
    // True when the dialog ends with OK (the counts are stored).
    bool OnBnClickedOk();
    void OnBnClickedCancel();

    void GetDriveBoxCounts(int& kvq, int& kvb, int& kvc, int& kvd, int& kve, int& kvf, int& kvg) const;
    model::BoxCounts counts() const { return m_Counts; }

    void ErrorMassage(int code);

    std::string m_Caption;
    std::array<std::string, ROWS> m_Labels;
    std::array<bool, ROWS> m_Shown{};
    std::array<std::string, ROWS> m_EditText;

private:
    platform::MessageHost& host() const;

    platform::MessageHost* m_Host;
    int m_ModelCode = 0;
    int m_Language = 0;
    model::BoxCounts m_Counts;
};
