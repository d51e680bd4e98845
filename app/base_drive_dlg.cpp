/*
 * Runs the count dialog as plain state: OnInitDialog asks the model which kind set applies and
 * fills the labels, visible rows and edit texts, and OnBnClickedOk turns those texts back into
 * seven numbers. The check may change the model's records, so OK takes a backup first and has
 * restoreBackup put it back on a non-zero result. m_Counts changes only when the check returns 0,
 * and GetDriveBoxCounts hands out that last accepted set. The caller must set m_pConstCtrl and the
 * language before OnInitDialog.
 */
#include "app/base_drive_dlg.h"

#include <exception>
#include <vector>

#include "app/edit_number.h"
#include "app/result_message.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {

// Texts of one language lie 1024 ids after those of the one before: language 0 uses the base id
// itself, language 2 the base id plus 2048.
constexpr int LANGUAGE_STEP = 1024;

struct KindSet {
    std::vector<int> rows;
    std::vector<int> presetOrder; // first shown kind of these gets 1, else KVE; empty: no preset
};

// The model's set number is the index into SETS, so the order of the entries matters. Valid
// numbers run from 0 to 10; anything else, such as -1 or 11, yields ALL, with seven rows and no
// preset.
const KindSet& kindSet(int set)
{
    static const KindSet SETS[] = {
        {{BOX_KVB, BOX_KVQ}, {}},
        {{BOX_KVB, BOX_KVQ, BOX_KVC}, {}},
        {{BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVE}, {BOX_KVQ, BOX_KVB, BOX_KVC}},
        {{BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVD}, {}},
        {{BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVD, BOX_KVE}, {BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD}},
        {{BOX_KVB, BOX_KVQ, BOX_KVE, BOX_KVF}, {BOX_KVQ, BOX_KVB, BOX_KVF}},
        {{BOX_KVB, BOX_KVQ, BOX_KVE, BOX_KVF}, {}},
        {{BOX_KVB, BOX_KVQ, BOX_KVF}, {}},
        {{BOX_KVB, BOX_KVQ, BOX_KVE, BOX_KVF, BOX_KVG}, {BOX_KVQ, BOX_KVB, BOX_KVF, BOX_KVG}},
        {{BOX_KVB, BOX_KVQ, BOX_KVE, BOX_KVF, BOX_KVG}, {}},
        {{BOX_KVB, BOX_KVQ, BOX_KVF, BOX_KVG}, {}},
    };
    static const KindSet ALL{{BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF, BOX_KVG}, {}};
    return set >= 0 && set < static_cast<int>(std::size(SETS)) ? SETS[set] : ALL;
}

// A kind is switched off through its display name; the comparison is exact, so "OFF" would still
// count as on.
bool isOff(int row)
{
    return BoxDispName[row] == "off";
}

// KvcHalf takes part, so two records that differ in nothing but their half are different records
// to restoreBackup.
bool sameRecord(const model::ConstData& a, const model::ConstData& b)
{
    return a.Kind == b.Kind && a.UnitID == b.UnitID && a.KvcHalf == b.KvcHalf && a.P_RackNo == b.P_RackNo &&
           a.P_Height == b.P_Height && a.L_PathNo == b.L_PathNo && a.L_Height == b.L_Height;
}

} // namespace

void editor::restoreBackup(model::CConstCtrl_Base& model, const std::vector<model::ConstData>& backup, int editMode)
{
    // Kind holds a display name, so KVC records are recognised by the name currently in
    // BoxDispName, not by a fixed literal.
    const std::string& kvc = BoxDispName[BOX_KVC];
    for (const model::ConstData& rec : backup) {
        if (editMode == 0 || editMode == 1) {
            model.Set_Logical_Data(rec);
            continue;
        }
        if (rec.Kind != kvc) {
            model.Set_Physical_Data(rec);
            continue;
        }
        // The model's records are scanned afresh for each KVC record, so halves put back earlier
        // in the loop are seen too. The insertion waits until the scan is over, because adding a
        // record while iterating could invalidate the range.
        bool present = false;
        for (const model::ConstData& now : model.records())
            if (sameRecord(now, rec)) present = true;
        if (!present) model.Set_P_Data_KVC_Array(rec);
    }
}

platform::MessageHost& CBaseDriveDlg::host() const
{
    return m_Host != nullptr ? *m_Host : platform::runningHost();
}

void CBaseDriveDlg::ErrorMassage(int code)
{
    TraceLog("CBaseDriveDlg::ErrorMassage, FUNC_IN");
    editor::showResultMessage(host(), m_Language, code);
    TraceLog("CBaseDriveDlg::ErrorMassage, FUNC_OUT, errnum:%d", {code});
}

// Rows are first shown by kind set and then hidden again where the kind is off, so a switched-off
// kind stays hidden even if its set lists it.
void CBaseDriveDlg::OnInitDialog()
{
    TraceLog("CBaseDriveDlg::OnInitDialog, FUNC_IN");
    try {
        m_Caption =
            resources::text(static_cast<std::uint32_t>(resources::IDS_BASE_DRIVE_TITLE + LANGUAGE_STEP * m_Language));
        std::array<int, ROWS> preset{};
        m_Shown.fill(false);
        for (int r = 0; r < ROWS; ++r) m_Labels[r] = BoxDispName[r];
        const KindSet& set = kindSet(m_pConstCtrl->GetBoxKindSet());
        for (int r : set.rows) m_Shown[r] = true;
        if (!set.presetOrder.empty()) {
            // With the order KVQ, KVB, KVF and KVQ off, the loop stops at KVB: its edit starts as
            // "1" and the other six as "0". KVE remains chosen when the whole order is off.
            int chosen = BOX_KVE;
            for (int r : set.presetOrder)
                if (!isOff(r)) {
                    chosen = r;
                    break;
                }
            preset[chosen] = 1;
        }
        for (int r = 0; r < ROWS; ++r) {
            if (isOff(r)) m_Shown[r] = false;
            m_EditText[r] = std::to_string(preset[r]);
        }
    } catch (const std::exception&) {
        TraceLog("CBaseDriveDlg::OnInitDialog, SYSTEM_ERR");
        ErrorMassage(99);
    }
    TraceLog("CBaseDriveDlg::OnInitDialog, FUNC_OUT");
}

// Takes all seven rows, hidden ones included, so a hidden row contributes the text OnInitDialog
// gave it. A false return keeps the dialog open with the typed texts untouched.
bool CBaseDriveDlg::OnBnClickedOk()
{
    TraceLog("CBaseDriveDlg::OnBnClickedOk, FUNC_IN");
    bool ended = false;
    try {
        std::array<int, ROWS> v{};
        for (int r = 0; r < ROWS; ++r) v[r] = editor::readEditNumber(m_EditText[r]);
        std::vector<model::ConstData> backup;
        // Without a successful backup the check is not started, since its changes could not be
        // undone.
        if (m_pConstCtrl->Backup_ConstData(backup, m_EditMode) == 0) {
            model::BoxCounts c;
            c.KVB = v[BOX_KVB];
            c.KVQ = v[BOX_KVQ];
            c.KVC = v[BOX_KVC];
            c.KVD = v[BOX_KVD];
            c.KVE = v[BOX_KVE];
            c.KVF = v[BOX_KVF];
            c.KVG = v[BOX_KVG];
            const int result = m_pConstCtrl->Check_LP_Data_Base(c);
            if (result == 0) {
                m_Counts = c;
                ended = true;
            } else {
                ErrorMassage(result);
                // Must run before the backup is freed below, and with the same edit mode the
                // backup was taken in, because the mode decides whether records go back by logical
                // or physical place.
                editor::restoreBackup(*m_pConstCtrl, backup, m_EditMode);
            }
            m_pConstCtrl->Free_BackupConstData(backup);
        }
    } catch (const std::exception&) {
        TraceLog("CBaseDriveDlg::OnBnClickedOk, SYSTEM_ERR");
        ErrorMassage(99);
        // An exception can also come from freeing the backup, after ended was set to true, so it
        // is reset here.
        ended = false;
    }
    // Logs the stored counts, which after a refusal are those of the last accepted OK and not the
    // ones just typed.
    TraceLog("CBaseDriveDlg::OnBnClickedOk, FUNC_OUT, KVB:%d, KVQ:%d, KVC:%d, KVD:%d, KVE:%d, KVF:%d, KVG:%d",
             {m_Counts.KVB, m_Counts.KVQ, m_Counts.KVC, m_Counts.KVD, m_Counts.KVE, m_Counts.KVF, m_Counts.KVG});
    return ended;
}

void CBaseDriveDlg::OnBnClickedCancel()
{
    TraceLog("CBaseDriveDlg::OnBnClickedCancel, FUNC_IN");
    TraceLog("CBaseDriveDlg::OnBnClickedCancel, FUNC_OUT");
}

// The parameters start with kvq, then kvb, unlike the row order. All are int references, so a
// swapped pair at the call compiles without complaint.
void CBaseDriveDlg::GetDriveBoxCounts(int& kvq, int& kvb, int& kvc, int& kvd, int& kve, int& kvf, int& kvg) const
{
    kvq = m_Counts.KVQ;
    kvb = m_Counts.KVB;
    kvc = m_Counts.KVC;
    kvd = m_Counts.KVD;
    kve = m_Counts.KVE;
    kvf = m_Counts.KVF;
    kvg = m_Counts.KVG;
}

const platform::DialogTemplate& CBaseDriveDlg::Template()
{
    using platform::ControlKind;
    namespace ctl = platform::ctl;
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d{
            IDD, {200, 130}, platform::dlg::CAPTION | platform::dlg::SYS_MENU, {"MS PGothic", 90, 0, false}, "", {}};
        d.controls.push_back({IDC_TITLE, ControlKind::text, {10, 8, 180, 10}, ctl::CENTRE, ""});
        // KVB, KVQ, KVC, KVD in the left column; KVE, KVF, KVG in the right one.
        for (int r = 0; r < ROWS; ++r) {
            // Rows 0 to 3 go left and 4 to 6 right, 18 units apart: row 5 (KVF) gets x = 104 and y
            // = 26 + 18 * 1 = 44, with its edit at x = 156. A fifth row in a column would start at
            // y = 98 and run into the buttons at 104.
            const int x = r < 4 ? 10 : 104, y = 26 + 18 * (r < 4 ? r : r - 4);
            d.controls.push_back(
                {LABEL_IDS[static_cast<std::size_t>(r)], ControlKind::text, {x, y + 2, 50, 10}, 0, ""});
            d.controls.push_back(
                {EDIT_IDS[static_cast<std::size_t>(r)], ControlKind::edit, {x + 52, y, 26, 13}, ctl::TAB_STOP, ""});
        }
        // Ids 1 and 2 are the standard Windows OK and Cancel ids; controlTexts uses the same two
        // numbers to supply the button texts.
        d.controls.push_back({1, ControlKind::defaultButton, {40, 104, 50, 16}, ctl::TAB_STOP, ""});
        d.controls.push_back({2, ControlKind::button, {110, 104, 50, 16}, ctl::TAB_STOP, ""});
        return d;
    }();
    return t;
}

platform::FontSpec CBaseDriveDlg::font() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
}

std::vector<std::pair<int, std::string>> CBaseDriveDlg::controlTexts() const
{
    const int lang = LANGUAGE_STEP * m_Language;
    return {
        {IDC_TITLE, std::string(resources::text(static_cast<std::uint32_t>(resources::IDS_BASE_DRIVE_TITLE + lang)))},
        {1, std::string(resources::text(static_cast<std::uint32_t>(resources::IDS_OK + lang)))},
        {2, std::string(resources::text(static_cast<std::uint32_t>(resources::IDS_CANCEL + lang)))}};
}
