/*
 * Asks for a unit size per rack and lets the model check the answers. Initialize comes first and
 * needs m_pConstCtrl, from which it takes the rack count and the largest size. OnInitDialog turns
 * these into the caption, labels and edit texts; the window writes the edits back to m_SizeText,
 * and OnBnClickedOk parses them into m_Sizes for GetRackUnitSize. These steps log a standard
 * exception and show a message instead of passing it on.
 */
#include "app/max_rack_dlg.h"

#include <algorithm>
#include <exception>

#include "app/edit_number.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {

// The texts of the two languages lie 1024 ids apart: Japanese, 0, uses the base id and English, 1,
// the base id plus 1024.
constexpr int LANGUAGE_STEP = 1024;

} // namespace

platform::MessageHost& CMaxRackDlg::host() const
{
    // The running host is looked up at each use, not when the dialog is constructed.
    return m_Host != nullptr ? *m_Host : platform::runningHost();
}

void CMaxRackDlg::show(int id, unsigned type)
{
    const auto full = static_cast<unsigned>(id + LANGUAGE_STEP * m_Language);
    host().DoMessageBox(resources::text(full), type, full);
}

int CMaxRackDlg::GetRackUnitSize(int index) const
{
    // An index outside 0 to 9 gives 0 instead of reading past the array.
    return index >= 0 && index < MAX_RACKS ? m_Sizes[static_cast<std::size_t>(index)] : 0;
}

void CMaxRackDlg::Initialize()
{
    TraceLog("CMaxRackDlg::Initialize, FUNC_IN");
    try {
        int maxRacks = 0, maxSize = 0;
        m_pConstCtrl->GetRackLimits(maxRacks, maxSize);
        // Ten racks is the dialog's limit.
        m_RackCount = std::min(maxRacks, MAX_RACKS);
        // Clearing first leaves 0 in the entries beyond the count, also on a second call. Three
        // racks of 42 units give 42 three times and then seven zeros.
        m_Sizes.fill(0);
        for (int i = 0; i < m_RackCount; ++i) m_Sizes[static_cast<std::size_t>(i)] = maxSize;
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::Initialize, SYSTEM_ERR");
        show(resources::IDS_SYSTEM_ERROR, platform::box::OK | platform::box::ICON_STOP);
    }
    TraceLog("CMaxRackDlg::Initialize, FUNC_OUT");
}

void CMaxRackDlg::OnInitDialog()
{
    TraceLog("CMaxRackDlg::OnInitDialog, FUNC_IN");
    try {
        const int lang = LANGUAGE_STEP * m_Language;
        const int row = model::rackDialogRow(m_RackCount, m_ModelCode);
        // A model without a row in the name table gets the suffix alone as its caption.
        m_Caption =
            (row == model::NO_RACK_DIALOG_ROW ? std::string() : CtlDispName[row]) +
            std::string(resources::text(static_cast<std::uint32_t>(resources::IDS_RACK_SIZE_CAPTION_SUFFIX + lang)));
        // There are three layouts: a count of 2 or 3 shows that many rows, any other count shows
        // all ten.
        const int shown = m_RackCount == 2 ? 2 : m_RackCount == 3 ? 3 : MAX_RACKS;
        for (int i = 0; i < MAX_RACKS; ++i) {
            // The label texts lie in two runs of five; i = 7 takes the later run at offset 2.
            const int id = i < 5 ? resources::IDS_FIRST_RACK_LABELS + i : resources::IDS_LATER_RACK_LABELS + (i - 5);
            m_Labels[static_cast<std::size_t>(i)] = resources::text(static_cast<std::uint32_t>(id + lang));
            m_RowShown[static_cast<std::size_t>(i)] = i < shown;
            m_SizeText[static_cast<std::size_t>(i)] = std::to_string(m_Sizes[static_cast<std::size_t>(i)]);
        }
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::OnInitDialog, SYSTEM_ERR");
        show(resources::IDS_SYSTEM_ERROR, platform::box::OK | platform::box::ICON_STOP);
    }
    TraceLog("CMaxRackDlg::OnInitDialog, FUNC_OUT");
}

bool CMaxRackDlg::OnBnClickedOk()
{
    TraceLog("CMaxRackDlg::OnBnClickedOk, FUNC_IN");
    bool ended = false;
    try {
        // All ten entries are parsed before the first check, so the sizes are replaced even when
        // OK is then refused. An empty edit counts as 0.
        for (int i = 0; i < MAX_RACKS; ++i)
            m_Sizes[static_cast<std::size_t>(i)] = editor::readEditNumber(m_SizeText[static_cast<std::size_t>(i)]);
        ended = true;
        // Only the model's own racks are checked, and the first refusal stops the loop, so the
        // user gets one message per OK.
        for (int i = 0; i < m_RackCount; ++i) {
            const int r = m_pConstCtrl->CheckRackUnitSize(i, m_Sizes[static_cast<std::size_t>(i)]);
            if (r != 0) {
                show(r == 1 ? resources::IDS_RACK_SIZE_TOO_LARGE : resources::IDS_FIRST_RACK_TOO_SMALL,
                     platform::box::OK | platform::box::ICON_STOP);
                ended = false;
                break;
            }
        }
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::OnBnClickedOk, SYSTEM_ERR");
        show(resources::IDS_SYSTEM_ERROR, platform::box::OK | platform::box::ICON_STOP);
        // Needed because ended is already true when a check throws; the dialog has to stay open.
        ended = false;
    }
    TraceLog("CMaxRackDlg::OnBnClickedOk, FUNC_OUT");
    return ended;
}

bool CMaxRackDlg::OnBnClickedCancel()
{
    TraceLog("CMaxRackDlg::OnBnClickedCancel, FUNC_IN");
    bool ended = false;
    try {
        const auto full = static_cast<unsigned>(resources::IDS_CANCEL_LOG_QUESTION + LANGUAGE_STEP * m_Language);
        // Only a confirmed question ends the dialog. After an exception ended is still false and
        // the dialog stays.
        ended = host().DoMessageBox(resources::text(full), platform::box::OK_CANCEL | platform::box::ICON_QUESTION,
                                    full) == platform::button::OK;
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::OnBnClickedCancel, SYSTEM_ERR");
        show(resources::IDS_SYSTEM_ERROR, platform::box::OK | platform::box::ICON_STOP);
    }
    TraceLog("CMaxRackDlg::OnBnClickedCancel, FUNC_OUT");
    return ended;
}

const platform::DialogTemplate& CMaxRackDlg::Template()
{
    using platform::ControlKind;
    namespace ctl = platform::ctl;
    // The lambda runs once, at the first call, because the ten rows are easier to build in a loop
    // than to list.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d{
            IDD, {200, 134}, platform::dlg::CAPTION | platform::dlg::SYS_MENU, {"MS PGothic", 90, 0, false}, "", {}};
        d.controls.push_back({IDC_TITLE, ControlKind::text, {10, 6, 180, 10}, ctl::CENTRE, ""});
        d.controls.push_back({IDC_COUNT_LABEL, ControlKind::text, {10, 20, 60, 10}, ctl::CENTRE | ctl::HIDDEN, ""});
        d.controls.push_back({IDC_COUNT, ControlKind::comboBox, {72, 18, 40, 14}, ctl::HIDDEN, ""});
        // Racks 1 to 5 in the left column, 6 to 10 in the right one.
        for (int i = 0; i < MAX_RACKS; ++i) {
            // For i = 7 this gives x = 104 and y = 22 + 16 * 2 = 54, so the edit stands at 146 and
            // the "U" at 175. The lowest row ends at 86 + 13 = 99, above the buttons at 110.
            const int x = i < 5 ? 10 : 104, y = 22 + 16 * (i % 5);
            const auto k = static_cast<std::size_t>(i);
            d.controls.push_back({LABEL_IDS[k], ControlKind::text, {x, y + 2, 40, 10}, ctl::CENTRE, ""});
            d.controls.push_back({SIZE_EDIT_IDS[k], ControlKind::edit, {x + 42, y, 26, 13}, ctl::TAB_STOP, ""});
            d.controls.push_back({FIRST_UNIT_LABEL + i, ControlKind::text, {x + 71, y + 2, 10, 10}, 0, "U"});
        }
        d.controls.push_back({1, ControlKind::defaultButton, {40, 110, 50, 16}, ctl::TAB_STOP, ""});
        d.controls.push_back({2, ControlKind::button, {110, 110, 50, 16}, ctl::TAB_STOP, ""});
        return d;
    }();
    return t;
}

platform::FontSpec CMaxRackDlg::font() const
{
    // Replaces the template's font at run time, chosen by language.
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
}

std::vector<std::pair<int, std::string>> CMaxRackDlg::controlTexts() const
{
    const int lang = LANGUAGE_STEP * m_Language;
    auto text = [lang](int id) { return std::string(resources::text(static_cast<std::uint32_t>(id + lang))); };
    return {{IDC_TITLE, text(resources::IDS_RACK_SIZE_TITLE)},
            {IDC_COUNT_LABEL, text(resources::IDS_RACK_COUNT_LABEL)},
            {1, text(resources::IDS_OK)},
            {2, text(resources::IDS_CANCEL)}};
}

std::vector<std::string> CMaxRackDlg::rackCountItems()
{
    std::vector<std::string> items;
    // Gives eight items, "3" to "10".
    for (int n = 3; n <= MAX_RACKS; ++n) items.push_back(std::to_string(n));
    return items;
}
