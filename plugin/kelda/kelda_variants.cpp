/*
 * Supplies the dump-reader factory that the variant table's HN row points to, and a dialog start
 * that sets the edit colour before the base start and hides controls after it.
 */
#include "plugin/kelda/kelda_variants.h"

#include "plugin/kelda/dump_analyze_kelda_hn.h"

namespace plugin::kelda {

std::unique_ptr<CDumpAnalyze> createHnAnalyzer()
{
    return std::make_unique<CDumpAnalyzeKELDAHN>();
}

void CConstKELDADlg::OnInitDialog()
{
    m_colorEdit = m_colorNormal;
    CConstDlg::OnInitDialog();
    for (const int id : {cid::CREATE, cid::LOGI_EDIT, cid::PHYS_EDIT, cid::PAIR_2CTL, cid::SVP})
        m_Surface.show(id, false);
}

} // namespace plugin::kelda
