/*
 * Trims the base wiring panel to the controls this family uses and maps each model code to the
 * factory of its view.
 */
#include "plugin/kelda/wiring_kelda_dlg.h"

#include "plugin/kelda/const_ctrl_kelda.h"
#include "plugin/kelda/wiring_kelda_view.h"

namespace plugin::kelda {

const std::vector<int>& hiddenWiringControls()
{
    // Built once, on first use, and kept for the program's life, so the returned reference stays
    // valid and each dialog shares it.
    static const std::vector<int> ids = [] {
        std::vector<int> v{wid::DB, wid::KVN};
        // Starts at 1, so the button and drive-box counter of DKC-0 stay visible; the KVN counters
        // below start at 0 and all go.
        for (int n = 1; n < wid::DKC_COUNT; ++n) {
            v.push_back(wid::dkcButton(n));
            v.push_back(wid::dbCounter(n));
        }
        for (int n = 0; n < wid::DKC_COUNT; ++n) v.push_back(wid::kvnCounter(n));
        for (int id : {wid::KVN_HEADING, wid::KVN_CORNER, wid::KVN_TOTAL, wid::KVN_RACK_TO_RACK, wid::KVN_SELECTED,
                       wid::KVN_SYSTEM, wid::KVN_SELECTED_TOTAL, wid::KVN_SYSTEM_TOTAL, wid::KVN_SELECTED_RACK,
                       wid::KVN_SYSTEM_RACK})
            v.push_back(id);
        return v;
    }();
    return ids;
}

void CWiringKELDADlg::SetupControls()
{
    CWiringDlg::SetupControls();
    for (int id : hiddenWiringControls()) m_Surface.show(id, false);
}

// The row with code 0 and no factory marks the end, so new models go before it.
const WiringViewRow* CWiringKELDADlg::GetViewTable() const
{
    static const WiringViewRow table[] = {
        {MODEL_HN, CreateWiringKELDAView},    {MODEL_MN, CreateWiringKELDA2UView}, {MODEL_SN, CreateWiringKELDA2UView},
        {MODEL_S1N, CreateWiringKELDAS1View}, {MODEL_MH4, CreateWiringKELDAView},  {0, nullptr},
    };
    return table;
}

} // namespace plugin::kelda
