// Backups of the records, the default configuration Clear returns to, and the
// reset of the records and racks to it.
#include "model/const_ctrl_base.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

constexpr const char* BASE = "CConstCtrl_Base";

} // namespace

int CConstCtrl_Base::Backup_ConstData(std::vector<ConstData>& array, int editMode)
{
    int spot = 0;
    return guarded(
        BASE, "Backup_ConstData", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            if (editMode == 0 || editMode == 1) {
                spot = 1;
                Backup_BaseUnit(array);
                spot = 2;
                const int paths = GetPathCount();
                for (int h = 0; h < HEIGHTS; ++h)
                    for (int p = 0; p < paths; ++p) {
                        const int i = Search_Logical_Data(p, h);
                        if (i != -1) array.push_back(recordAt(i));
                    }
                return 0;
            }
            // Physical order. The walk always finishes, so a rollback from the backup
            // loses nothing; a missing partner is still reported.
            spot = 3;
            int result = 0;
            for (int r = 0; r < GetRackCount(); ++r)
                for (int pos = 0; pos < POSITIONS; ++pos) {
                    const int i = Search_Physical_Data(r, pos);
                    if (i == -1) continue;
                    ConstData rec = recordAt(i);
                    array.push_back(rec);
                    if (!rec.IsKvcHalf() || rec.IsLoneHalf()) continue;
                    if (Get_Physical_Data_KVC(rec))
                        array.push_back(rec);
                    else
                        result = result::OUT_OF_STEP;
                }
            return result;
        });
}

void CConstCtrl_Base::Free_BackupConstData(std::vector<ConstData>& array)
{
    array.clear();
}

void CConstCtrl_Base::Create_Default_Info()
{
    guarded(
        BASE, "Create_Default_Info",
        [&] { return traceValues(" SpotCode=%d datacount=%d i=%d", 1, static_cast<int>(m_ConstData.size()), 0); },
        [&] {
            m_DefaultConstData = m_ConstData;
            m_DefaultRackData = m_RackData;
        });
}

void CConstCtrl_Base::InitConstData()
{
    guarded(
        BASE, "InitConstData",
        [&] {
            return traceValues(" SpotCode=%d datacount=%d element=%d", 1, static_cast<int>(m_DefaultConstData.size()),
                               0);
        },
        [&] {
            m_ConstData = m_DefaultConstData;
            m_SD_Control = 1;
            m_ONOFF_HDD = 0;
            m_ONOFF_DKB = 0;
        });
}

int CConstCtrl_Base::InitRackData()
{
    const int orgRackNum = GetRackCount();
    int i = 0;
    return guarded(
        BASE, "InitRackData", [&] { return traceValues(" org_racknum=%d i=%d", orgRackNum, i); },
        [&] {
            // A rack list out of step with its numbers is reported, but the default
            // racks always come back whole.
            int result = 0;
            for (; i < orgRackNum; ++i)
                if (GetRackUnitSize(i) == -1) result = result::OUT_OF_STEP;
            m_RackData = m_DefaultRackData;
            return result;
        });
}

} // namespace model
