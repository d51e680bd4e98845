#include "model/const_ctrl_drive_slot_family.h"

namespace model {

int DriveSlotFamily::Check_Logical_Data_Path()
{
    // A controller off the paths is a record that stands on none.
    return pathBalance(shared().offPath() ? 1 : 0);
}

void DriveSlotFamily::ClearSelectMark()
{
    if (layout().ClearsMarks) clearOverMarks(GetPathCount());
}

} // namespace model
