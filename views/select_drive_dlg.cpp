/*
 * Offers the unit kinds the model allows at one place and writes the chosen kind and box code back
 * as a unit record. Initalize stores the place and its present unit; OnInitDialog then asks the
 * model for the kind set and builds rows_. dialogTemplate must come after both, because it copies
 * the texts and the code they leave behind. OnSelChange moves the selected row, its kind code and
 * the length limit together. OnBnClickedOk checks and pads the code, picks a model setter by side
 * and kind, and reports whether the dialog may close.
 */
#include "views/select_drive_dlg.h"

#include <exception>

#include "model/const_ctrl_base.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/format.h"
#include "platform/core/message_host.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace views {

namespace {

// Both the longest code accepted and the width a code is padded to on OK, so changing one changes
// the serials written to the model.
constexpr int CODE_LENGTH = 8;
constexpr int KVD_CODE_LENGTH = 15;

// The drive-box row of each row code; -1 for Empty and the controller.
int boxRowOf(int code)
{
    switch (code) {
    case kind_row::KVB: return BOX_KVB;
    case kind_row::KVQ: return BOX_KVQ;
    case kind_row::KVC: return BOX_KVC;
    case kind_row::KVD: return BOX_KVD;
    case kind_row::KVE: return BOX_KVE;
    case kind_row::KVF: return BOX_KVF;
    case kind_row::KVG: return BOX_KVG;
    default: return -1;
    }
}

// Rows of each kind-set code, without the Empty row the sets end with.
std::vector<int> kindsOfSet(int set, bool& withEmpty)
{
    using namespace kind_row;
    // Preset for the listed sets; set 2 and the default clear it. An unlisted number such as 3
    // gives KVB, KVQ and KVC with no Empty row.
    withEmpty = true;
    switch (set) {
    case 0: return {KVB, KVQ, KVC};
    case 1: return {KVB, KVQ};
    case 2: withEmpty = false; return {CONTROLLER};
    case 4: return {KVB, KVQ, KVC, KVD};
    case 5: return {KVD};
    case 6: return {KVB, KVQ, KVC, KVE};
    case 7: return {KVB, KVQ, KVC, KVD, KVE};
    case 8: return {KVB, KVQ, KVE, KVF};
    case 9: return {KVB, KVQ, KVF};
    case 10: return {KVB, KVQ, KVE, KVF, KVG};
    case 11: return {KVB, KVQ, KVF, KVG};
    default: withEmpty = false; return {KVB, KVQ, KVC};
    }
}

// Compares ASCII ranges, so the result does not depend on the locale. A blank fails the test, and
// an empty string passes.
bool alphanumeric(const std::string& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// Strips blanks, tabs and line ends from the right only; a blank at the front or inside stays and
// makes alphanumeric refuse the code.
std::string trimmedRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

} // namespace

CSelectDriveDlg::CSelectDriveDlg(model::CConstCtrl_Base& model, int modelCode, int language,
                                 platform::MessageHost& host)
    : model_(model), modelCode_(modelCode), m_Language(language), host_(host)
{}

int CSelectDriveDlg::show(unsigned text)
{
    // Texts of one language lie 1024 ids above those of the one before: text 100 in language 2 is
    // id 2148, and language 0 uses the id unchanged.
    const unsigned id = text + 1024u * static_cast<unsigned>(m_Language);
    return host_.DoMessageBox(resources::text(id), platform::box::OK | platform::box::ICON_STOP, id);
}

void CSelectDriveDlg::Initalize(int width, int height, int constKind, std::string unitData, std::string kvcId,
                                std::string unitNum)
{
    m_Width = width;
    m_Height = height;
    m_ConstKind = constKind;
    m_UnitData = std::move(unitData);
    m_KVC_id = std::move(kvcId);
    // OK pads codes with blanks. Without this trim, a padded code shown again and left untouched
    // would fail the alphanumeric check.
    m_AUT_EDTInputUnitNum = trimmedRight(std::move(unitNum));
    TraceLog("CSelectDriveDlg::Initalize, FUNC_INI, m_Width:%d, m_Height:%d, m_ConstKind:%d, m_UnitData:%s, "
             "m_KVC_id:%s, m_AUT_EDTInputUnitNum:%s",
             {m_Width, m_Height, m_ConstKind, m_UnitData, m_KVC_id, m_AUT_EDTInputUnitNum});
}

void CSelectDriveDlg::OnInitDialog()
{
    TraceLog("CSelectDriveDlg::OnInitDialog, FUNC_IN");
    try {
        const unsigned lang = 1024u * static_cast<unsigned>(m_Language);
        m_TitleText = std::string(resources::text(resources::IDS_SELECT_DRIVE_TITLE + lang));
        m_PromptText = std::string(resources::text(resources::IDS_DRIVE_CODE_PROMPT + lang));
        // The first limit follows the unit already at the place; later ones follow the chosen row
        // in OnSelChange.
        limit_ = m_UnitData == BoxDispName[BOX_KVD] ? KVD_CODE_LENGTH : CODE_LENGTH;
        m_KindSet = model_.GetSelectKindSet(m_Width, m_Height, m_ConstKind, m_UnitData);
        bool withEmpty = false;
        // Emptied first so that a second run rebuilds the list instead of doubling it.
        rows_.clear();
        for (int code : kindsOfSet(m_KindSet, withEmpty)) {
            if (code == kind_row::CONTROLLER) {
                // The controller is named from its own table. A row at or past CTL_ROW_COUNT would
                // read outside it, so it takes the name of row 3.
                const int row = model::controllerRowOf(modelCode_);
                rows_.push_back({code, CtlDispName[row < CTL_ROW_COUNT ? row : 3]});
                continue;
            }
            // boxRowOf cannot give -1 here: the controller was handled above, and kindsOfSet does
            // not list EMPTY. A kind named "off" gets no row, so row numbers and kind codes can
            // differ.
            const std::string& name = BoxDispName[boxRowOf(code)];
            if (name != "off") rows_.push_back({code, name});
        }
        if (withEmpty)
            rows_.push_back({kind_row::EMPTY, std::string(resources::text(resources::IDS_EMPTY_KIND + lang))});
        // The last row is the fallback, which is Empty whenever the set has one. With KVB, KVQ,
        // KVC and Empty listed and no unit at the place, row 3 stays selected.
        selected_ = rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
        // The first row named like the present unit replaces the fallback. Set 2 takes its
        // controller row whatever the unit text says.
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].code != kind_row::EMPTY && (rows_[i].text == m_UnitData || m_KindSet == 2)) {
                selected_ = static_cast<int>(i);
                break;
            }
        if (selected_ >= 0) m_SelectKind = rows_[static_cast<std::size_t>(selected_)].code;
    } catch (const std::exception&) {
        TraceLog("CSelectDriveDlg::OnInitDialog, SYSTEM_ERR");
        show(resources::IDS_SYSTEM_ERROR);
    }
    TraceLog("CSelectDriveDlg::OnInitDialog, FUNC_OUT");
}

platform::DialogTemplate CSelectDriveDlg::dialogTemplate() const
{
    using platform::ControlKind;
    namespace ctl = platform::ctl;
    const unsigned lang = 1024u * static_cast<unsigned>(m_Language);
    platform::DialogTemplate t;
    t.id = 107;
    t.dlu = {175, 169};
    t.style = platform::dlg::CAPTION;
    t.font = {m_Language == 1 ? "Courier New" : "MS Gothic", 90};
    t.caption = std::string(resources::text(resources::IDS_SELECT_DRIVE_TITLE + lang));
    // Buttons 1 and 2 carry the ids the window tests for OK and Cancel. The title, prompt and code
    // are copied here, so later changes to those members do not reach a template already built.
    t.controls = {
        {1000, ControlKind::text, {48, 12, 78, 12}, ctl::CENTRE, m_TitleText},
        // A drop-down list: its closed height (the list opens by itself).
        {KIND_LIST, ControlKind::comboBox, {34, 28, 105, 14}, ctl::TAB_STOP, ""},
        {1008, ControlKind::text, {7, 96, 162, 12}, ctl::CENTRE, m_PromptText},
        {CODE_FIELD, ControlKind::edit, {37, 108, 105, 16}, ctl::CENTRE | ctl::TAB_STOP, m_AUT_EDTInputUnitNum},
        {1,
         ControlKind::defaultButton,
         {29, 134, 50, 16},
         ctl::TAB_STOP,
         std::string(resources::text(resources::IDS_OK + lang))},
        {2,
         ControlKind::button,
         {93, 134, 50, 16},
         ctl::TAB_STOP,
         std::string(resources::text(resources::IDS_CANCEL + lang))},
    };
    return t;
}

void CSelectDriveDlg::OnSelChange(int row)
{
    // The row number is an index into rows_, not a kind code: with set 6 and no kind "off", row 3
    // is KVE, whose code is 6. An index outside the list becomes -1 and leaves the previous kind
    // and limit in place; OK then writes nothing and the dialog stays open.
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
    if (selected_ < 0) return;
    m_SelectKind = rows_[static_cast<std::size_t>(selected_)].code;
    limit_ = m_SelectKind == kind_row::KVD ? KVD_CODE_LENGTH : CODE_LENGTH;
}

bool CSelectDriveDlg::OnBnClickedOk()
{
    TraceLog("CSelectDriveDlg::OnBnClickedOk, FUNC_IN");
    bool closes = false;
    try {
        // With no row chosen there is nothing to write.
        if (selected_ >= 0) {
            const Row& row = rows_[static_cast<std::size_t>(selected_)];
            const int code = m_SelectKind = row.code;
            // The Empty row shows a translated label, which must not reach the model as a kind.
            // Both kind and code go out empty, whatever was typed.
            const std::string kind = code == kind_row::EMPTY ? std::string() : row.text;
            std::string boxCode = code == kind_row::EMPTY ? std::string() : m_AUT_EDTInputUnitNum;
            const std::size_t longest = code == kind_row::KVD ? KVD_CODE_LENGTH : CODE_LENGTH;
            // An empty code is accepted and stays empty. The length test also protects the padding
            // below, where longest - boxCode.size() would wrap round for a longer code. "AB12" for
            // KVB passes and gains four blanks.
            if (!boxCode.empty() && (boxCode.size() > longest || !alphanumeric(boxCode))) {
                show(code == kind_row::KVD ? resources::IDS_LONG_CODE_REFUSED : resources::IDS_CODE_REFUSED);
            } else {
                // The controller serial of six characters stays unpadded, as the model stores it.
                if (!boxCode.empty() && !(boxCode.size() == 6 && kind == CtlDispName[3]))
                    boxCode.append(longest - boxCode.size(), ' ');
                // Only the coordinates of the edited side are filled in; the other pair keeps the
                // record's defaults. The half id goes along for KVC alone.
                model::ConstData rec;
                rec.Kind = kind;
                rec.SerialNo = boxCode;
                rec.KvcHalf = kind == BoxDispName[BOX_KVC] ? m_KVC_id : std::string();
                (m_ConstKind ? rec.P_RackNo : rec.L_PathNo) = m_Width;
                (m_ConstKind ? rec.P_Height : rec.L_Height) = m_Height;
                // Only the logical KVC setter reports a result here, so the other three paths
                // leave this at 0 and count as done.
                int answer = 0;
                if (m_ConstKind == 0 && kind == BoxDispName[BOX_KVC])
                    answer = model_.Set_Logical_Data_KVC(rec);
                else if (m_ConstKind == 0)
                    model_.Set_Logical_Data(rec);
                else if (kind == BoxDispName[BOX_KVC])
                    model_.Set_Physical_Data_KVC(rec);
                else
                    model_.Set_Physical_Data(rec);
                // A non-zero answer shows its reason and keeps the dialog open, so another kind or
                // code can be tried.
                if (answer != 0) {
                    show(answer == 1 ? resources::IDS_BOX_RIGHT_SIDE_TAKEN : resources::IDS_CANNOT_SET_HERE);
                } else {
                    TraceLog("CSelectDriveDlg::OnBnClickedOk, FUNC_OK, Logipath:%d, Logiheight:%d, Physirack:%d, "
                             "Physiheight:%d, Unit:%s, Serial:%s, DriveID:%s, KVC-ID,%s",
                             {rec.L_PathNo, rec.L_Height, rec.P_RackNo, rec.P_Height, rec.Kind, rec.SerialNo,
                              rec.UnitID, rec.KvcHalf});
                    closes = true;
                }
            }
        }
    } catch (const std::exception&) {
        TraceLog("CSelectDriveDlg::OnBnClickedOk, SYSTEM_ERR");
        show(resources::IDS_SYSTEM_ERROR);
        // An exception after the write has begun still keeps the dialog open; nothing here undoes
        // what the model may have taken.
        closes = false;
    }
    TraceLog("CSelectDriveDlg::OnBnClickedOk, FUNC_OUT");
    return closes;
}

void CSelectDriveDlg::OnBnClickedCancel(const std::function<void()>& close)
{
    TraceLog("CSelectDriveDlg::OnBnClickedCancel, FUNC_IN");
    // An empty callback is allowed and simply skipped. The exit line is traced after the callback
    // returns.
    if (close) close();
    TraceLog("CSelectDriveDlg::OnBnClickedCancel, FUNC_OUT");
}

} // namespace views
