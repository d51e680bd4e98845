#include "model/const_ctrl_drive_slot_family.h"

namespace model {

int DriveSlotFamily::Check_Logical_Data_Path()
{
    // A controller off the paths is a record that stands on none.
    return pathBalance(shared().offPath() ? 1 : 0);
}

void DriveSlotFamily::presetSlotCounters()
{
    CConstCtrl_Base::presetSlotCounters();
    const int path = layout().BaseUnitPath;
    if (path < 0) return;
    // A 3.5-inch base unit holds 12 drives, the others 24.
    const int slots = m_BaseUnitDriveType == 1 ? 12 : 24;
    m_Marks.ArraySlotTotal = slots;
    m_Marks.PathUsable[path] = slots;
}

void DriveSlotFamily::ClearSelectMark()
{
    if (layout().ClearsMarks) clearOverMarks(GetPathCount());
}

} // namespace model
