// The newer family's views: the logical view of HN, MN, SN and S1N (form
// 12544 of this library: one count per kind), that of MH4 (form 12800: two
// domains and a total), and the physical view of every variant. Window-free.
#pragma once

#include "plugin/common/const_physi_view.h"
#include "plugin/common/logi_table_view.h"

namespace plugin {

class CConstLogiKELDAView : public CConstLogiTableView {
public:
    CConstLogiKELDAView(CConstCtrl& model, UnitDragSession& session) : CConstLogiTableView(model, session, 12544) {}
    void UpdateView() override;
    static constexpr int countId(int row) { return 12598 + row; }

protected:
    void layoutTables() override;
    void layoutListColumns() override;
};

class CConstLogiKELDAMH4View : public CConstLogiTableView {
public:
    CConstLogiKELDAMH4View(CConstCtrl& model, UnitDragSession& session) : CConstLogiTableView(model, session, 12800) {}
    void UpdateView() override;
    // Column 0 domain 0, 1 domain 1, 2 both.
    static constexpr int countId(int column, int row) { return 12598 + 32 * column + row; }

protected:
    void layoutTables() override;
    void layoutListColumns() override;
};

// Shows racks 1 to 5 of its form's ten; never the active colour.
class CConstPhysiKELDAView : public CConstPhysiView {
public:
    CConstPhysiKELDAView(CConstCtrl& model, UnitDragSession& session) : CConstPhysiView(model, session, 6154) {}
    void OnInitialUpdate() override;
};

// The CHB list columns of both logical views: fixed widths.
void setKeldaListColumns(ChbList& list);

} // namespace plugin
