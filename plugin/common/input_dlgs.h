// The start-up input dialogs without windows: the drive-box counts of Base
// for one CBX pair (CBaseDriveDlg) and for several (CBaseUnitDlg), and the
// rack sizes before a dump build (CRackSizeDlg). Each works on its dialog's
// controls through a DialogSurface; OK and Cancel answer whether it ends.
#pragma once

#include "platform/core/dialog_surface.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/controls.h"

namespace plugin {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The count lists of a drive-box row: 0, step, 2 * step ... up to the highest count.
void fillCountList(platform::DialogSurface& surface, int id, const DriveBoxInfo& row);
// Selects the item of `count`, or "0" when the list does not offer it.
void selectCount(platform::DialogSurface& surface, int id, std::uint32_t count);
// The value of the selected item; 0 without a selection.
std::uint32_t selectedValue(const platform::DialogSurface& surface, int id);

class CBaseDriveDlg {
public:
    CBaseDriveDlg(platform::DialogSurface& surface, CConstCtrl& model, int templateId);

    void OnInitDialog();
    // True when the dialog ends with OK (the model holds the new configuration).
    bool OnOK();

    static constexpr int labelId(int row) { return 6944 + 16 * row; }
    static constexpr int listId(int row, int domain) { return 6945 + 16 * row + domain; }

    platform::DialogSurface& m_Surface;
    CConstCtrl& m_Model;
    int m_nTemplateId;
    CLanguageTool m_Language;
};

class CBaseUnitDlg {
public:
    CBaseUnitDlg(platform::DialogSurface& surface, CConstCtrl& model, int pairCount = 1);

    void OnInitDialog();
    void OnPairCountChange();
    bool OnOK();

    static constexpr int PAIR_LABEL = 7040;
    static constexpr int PAIR_LIST = 7041;
    static constexpr int PAIRS = 3;
    static constexpr int ROWS = 4;
    static constexpr int kindLabelId(int row) { return 6929 + row; }
    static constexpr int pairCaptionId(int pair) { return 6944 + 16 * pair; }
    static constexpr int listId(int pair, int row) { return 6945 + 16 * pair + row; }

    platform::DialogSurface& m_Surface;
    CConstCtrl& m_Model;
    int m_nPairCount;
    CLanguageTool m_Language;
};

class CRackSizeDlg {
public:
    CRackSizeDlg(platform::DialogSurface& surface, CConstCtrl& model, int templateId);

    void OnInitDialog();
    // OK: every shown rack up to 54 U takes its height; one above stops with 16138.
    bool OnOK();
    // Cancel and the close box ask 16178 first.
    bool OnCancel();

    int rows() const { return m_nTemplateId & 0xFF; }
    static constexpr int labelId(int rack) { return 7696 + 16 * rack; }
    static constexpr int fieldId(int rack) { return 7697 + 16 * rack; }
    static constexpr int unitId(int rack) { return 7698 + 16 * rack; }

    platform::DialogSurface& m_Surface;
    CConstCtrl& m_Model;
    int m_nTemplateId;
    CLanguageTool m_Language;

private:
    // Widens the dialog, its controls kept centred, until its title bar shows the caption whole.
    void fitCaption(const std::string& caption);
};

// The unit-selection dialog of a physical cell: inserts a group on an empty
// cell, or edits an occupied cell's box code or kind, or removes its unit.
class CUnitSelectDlg {
public:
    CUnitSelectDlg(platform::DialogSurface& surface, CConstCtrl& model, Place& place, CConstData* unit);

    void OnInitDialog();
    void OnPairChange();
    // Ends the dialog except on a refusal.
    bool OnOK();
    void FillKindList(int id, const CConstData* unit);

    static constexpr int HEADING = 7184;
    static constexpr int KIND_LIST = 7185;
    static constexpr int PAIR_LIST = 7186;
    static constexpr int DOMAIN_LIST = 7187;
    static constexpr int CODE_HEADING = 7200;
    static constexpr int CODE = 7201;
    static constexpr int CODE_LIMIT = 8;
    static constexpr long NEW_PAIR = 0x10000;

    platform::DialogSurface& m_Surface;
    CConstCtrl& m_Model;
    Place& m_Place;
    CConstData* m_pUnit;
    CLanguageTool m_Language;
};

} // namespace plugin
