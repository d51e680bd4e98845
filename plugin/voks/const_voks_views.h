// The enterprise model's logical view (form 12544): drive boxes counted per
// kind and CBX pair, and the CHB list of every pair in use. Window-free.
#pragma once

#include "plugin/common/const_physi_view.h"
#include "plugin/common/logi_table_view.h"

namespace plugin {

class CConstLogiVOKSView : public CConstLogiTableView {
public:
    CConstLogiVOKSView(CConstCtrl& model, UnitDragSession& session) : CConstLogiTableView(model, session, 12544) {}

    void UpdateView() override;
    // The count cell of row r in pair p.
    static constexpr int countId(int pair, int row) { return 12598 + 32 * pair + row; }

protected:
    void layoutTables() override;
    void layoutListColumns() override;
};

// The enterprise model's physical view: never the active colour.
class CConstPhysiVOKSView : public CConstPhysiView {
public:
    CConstPhysiVOKSView(CConstCtrl& model, UnitDragSession& session) : CConstPhysiView(model, session, 6154) {}
    void OnInitialUpdate() override
    {
        m_colorActive = m_colorInactive;
        CConstPhysiView::OnInitialUpdate();
    }
};

} // namespace plugin
