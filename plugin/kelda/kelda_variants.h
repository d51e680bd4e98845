// The library's variant table: the five models of the newer family, each over
// the view kinds the table is made for.
#pragma once

#include "plugin/common/const_dlg.h"
#include "plugin/kelda/const_ctrl_kelda.h"

#include <memory>

namespace plugin::kelda {

template <typename Model, LogicalViewFactory Logical, PhysicalViewFactory Physical>
std::unique_ptr<CConstCtrl> createVariant()
{
    return std::make_unique<Model>(Logical, Physical);
}

// HN's dump reader; no other variant starts from a dump.
std::unique_ptr<CDumpAnalyze> createHnAnalyzer();

// Five rows, then the end row; every variant has the one wiring dialog.
// MH4 has a logical view of its own.
template <LogicalViewFactory Logical = nullptr, PhysicalViewFactory Physical = nullptr,
          LogicalViewFactory LogicalMH4 = Logical, DiagramDialogRun Wiring = nullptr>
const ModelTableRow* variantTable()
{
    static const ModelTableRow table[] = {
        {MODEL_HN, createVariant<CConstCtrlKELDAHN, Logical, Physical>, Wiring, nullptr, createHnAnalyzer},
        {MODEL_MN, createVariant<CConstCtrlKELDAMN, Logical, Physical>, Wiring, nullptr, nullptr},
        {MODEL_SN, createVariant<CConstCtrlKELDASN, Logical, Physical>, Wiring, nullptr, nullptr},
        {MODEL_S1N, createVariant<CConstCtrlKELDAS1N, Logical, Physical>, Wiring, nullptr, nullptr},
        {MODEL_MH4, createVariant<CConstCtrlKELDAMH4, LogicalMH4, Physical>, Wiring, nullptr, nullptr},
        {0, nullptr, nullptr, nullptr, nullptr},
    };
    return table;
}

// The newer family's configuration dialog: the variant table, and the buttons
// the family has no use for hidden.
class CConstKELDADlg : public CConstDlg {
public:
    CConstKELDADlg(platform::DialogSurface& surface, ConstDlgWindows& windows, ConfigurationIo& io,
                   const ModelTableRow* table)
        : CConstDlg(surface, windows, io), m_pTable(table)
    {}

    const ModelTableRow* GetModelTable() const override { return m_pTable; }
    // The edited area keeps the normal colour; Create, both Edit buttons, 2CTL
    // and SVP are hidden after the base start.
    void OnInitDialog() override;

private:
    const ModelTableRow* m_pTable;
};

} // namespace plugin::kelda
