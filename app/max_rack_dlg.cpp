#include "app/max_rack_dlg.h"

#include <algorithm>
#include <exception>

#include "app/edit_number.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "resources/strings.h"

namespace {

constexpr int kLanguageStep = 1024;
constexpr int kCaptionSuffix = 6091;
constexpr int kFirstRackLabels = 6012; // racks 1 to 5
constexpr int kLaterRackLabels = 6084; // racks 6 to 10
constexpr int kSizeTooLarge = 6626;
constexpr int kFirstRackTooSmall = 6627;
constexpr int kCancelQuestion = 6631;
constexpr int kSystemError = 6699;
constexpr int kNoRow = -1;

// The controller row of the caption.
int captionRow(int rackCount, int code)
{
    if (rackCount == 2) {
        struct Pair {
            int first, row;
        };
        static constexpr Pair kTwoRack[] = {{0, 0}, {7, 4}, {9, 5}, {16, 11}, {18, 12}, {20, 13}, {22, 14}};
        for (const Pair& p : kTwoRack)
            if (code == p.first || code == p.first + 1) return p.row;
        return kNoRow;
    }
    if (rackCount == 3) return 1;
    if (code == 5) return 2;
    if (code >= 11 && code <= 15) return code - 5;
    return 3;
}

} // namespace

platform::MessageHost& CMaxRackDlg::host() const
{
    return m_Host != nullptr ? *m_Host : platform::runningHost();
}

void CMaxRackDlg::show(int id, unsigned type)
{
    const auto full = static_cast<unsigned>(id + kLanguageStep * m_Language);
    host().DoMessageBox(resources::text(full), type, full);
}

int CMaxRackDlg::GetRackUnitSize(int index) const
{
    return index >= 0 && index < kMaxRacks ? m_Sizes[static_cast<std::size_t>(index)] : 0;
}

void CMaxRackDlg::Initialize()
{
    TraceLog("CMaxRackDlg::Initialize, FUNC_IN");
    try {
        int maxRacks = 0, maxSize = 0;
        m_pConstCtrl->GetRackLimits(maxRacks, maxSize);
        // Ten racks is the dialog's limit.
        m_RackCount = std::min(maxRacks, kMaxRacks);
        m_Sizes.fill(0);
        for (int i = 0; i < m_RackCount; ++i) m_Sizes[static_cast<std::size_t>(i)] = maxSize;
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::Initialize, SYSTEM_ERR");
        show(kSystemError, platform::box::Ok | platform::box::IconStop);
    }
    TraceLog("CMaxRackDlg::Initialize, FUNC_OUT");
}

void CMaxRackDlg::OnInitDialog()
{
    TraceLog("CMaxRackDlg::OnInitDialog, FUNC_IN");
    try {
        const int lang = kLanguageStep * m_Language;
        const int row = captionRow(m_RackCount, m_ModelCode);
        m_Caption = (row == kNoRow ? std::string() : CtlDispName[row]) +
                    std::string(resources::text(static_cast<std::uint32_t>(kCaptionSuffix + lang)));
        const int shown = m_RackCount == 2 ? 2 : m_RackCount == 3 ? 3 : kMaxRacks;
        for (int i = 0; i < kMaxRacks; ++i) {
            const int id = i < 5 ? kFirstRackLabels + i : kLaterRackLabels + (i - 5);
            m_Labels[static_cast<std::size_t>(i)] = resources::text(static_cast<std::uint32_t>(id + lang));
            m_RowShown[static_cast<std::size_t>(i)] = i < shown;
            m_SizeText[static_cast<std::size_t>(i)] = std::to_string(m_Sizes[static_cast<std::size_t>(i)]);
        }
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::OnInitDialog, SYSTEM_ERR");
        show(kSystemError, platform::box::Ok | platform::box::IconStop);
    }
    TraceLog("CMaxRackDlg::OnInitDialog, FUNC_OUT");
}

bool CMaxRackDlg::OnBnClickedOk()
{
    TraceLog("CMaxRackDlg::OnBnClickedOk, FUNC_IN");
    bool ended = false;
    try {
        for (int i = 0; i < kMaxRacks; ++i)
            m_Sizes[static_cast<std::size_t>(i)] = editor::readEditNumber(m_SizeText[static_cast<std::size_t>(i)]);
        ended = true;
        for (int i = 0; i < m_RackCount; ++i) {
            const int r = m_pConstCtrl->CheckRackUnitSize(i, m_Sizes[static_cast<std::size_t>(i)]);
            if (r != 0) {
                show(r == 1 ? kSizeTooLarge : kFirstRackTooSmall, platform::box::Ok | platform::box::IconStop);
                ended = false;
                break;
            }
        }
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::OnBnClickedOk, SYSTEM_ERR");
        show(kSystemError, platform::box::Ok | platform::box::IconStop);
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
        const auto full = static_cast<unsigned>(kCancelQuestion + kLanguageStep * m_Language);
        ended = host().DoMessageBox(resources::text(full), platform::box::OkCancel | platform::box::IconQuestion,
                                    full) == platform::button::Ok;
    } catch (const std::exception&) {
        TraceLog("CMaxRackDlg::OnBnClickedCancel, SYSTEM_ERR");
        show(kSystemError, platform::box::Ok | platform::box::IconStop);
    }
    TraceLog("CMaxRackDlg::OnBnClickedCancel, FUNC_OUT");
    return ended;
}
