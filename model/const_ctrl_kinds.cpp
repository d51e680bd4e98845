// The kinds by their current display names, and the controller box found by its
// kind: its place, its serial number, its backup and the kind set of rack 0.
#include "model/const_ctrl_base.h"

#include <algorithm>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

// Kinds are matched by display name, not by row number: a record whose Kind holds another text
// than the row's current name no longer matches.
bool CConstCtrl_Base::isKind(const ConstData& rec, int boxRow)
{
    return rec.Kind == BoxDispName[boxRow];
}

const std::string& CConstCtrl_Base::boxName(int boxRow)
{
    return BoxDispName[boxRow];
}

const std::string& CConstCtrl_Base::controllerName(int ctlRow)
{
    return CtlDispName[ctlRow];
}

// The result points into the caller's array and lives no longer than that. If two rows had the
// same display name, the first in the list would win; null means that none matches.
const BoxKind* CConstCtrl_Base::findKind(const ConstData& rec, std::span<const BoxKind> kinds)
{
    for (const BoxKind& k : kinds)
        if (isKind(rec, k.Row)) return &k;
    return nullptr;
}

std::string CConstCtrl_Base::defaultKindName(std::span<const BoxKind> kinds)
{
    // The preference is fixed here and ignores the order of the model's own list. A model listing
    // KVE, KVC, KVQ and KVB gets KVQ, or KVB if KVQ's name is empty or "off".
    static constexpr int ORDER[] = {BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF, BOX_KVG};
    for (int row : ORDER) {
        const bool used = std::any_of(kinds.begin(), kinds.end(), [&](const BoxKind& k) { return k.Row == row; });
        if (used && !BoxDispName[row].empty() && BoxDispName[row] != "off") return BoxDispName[row];
    }
    return std::string();
}

// ---------------------------------------------------------------- the controller box

int CConstCtrl_Base::controllerAt(const std::string& ctlName, Slot ctlPlace) const
{
    int spot = 0;
    return guarded(
        className(), "Check_Exist_BaseUnit", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            if (m_ConstData.empty()) return 1;
            spot = 2;
            const int atCtlPlace = findLogical(ctlPlace);
            // A record at the controller's logical place settles the answer, whatever its kind;
            // rack 0 is scanned only when that place is empty.
            if (atCtlPlace != -1) return recordAt(atCtlPlace).Kind == ctlName ? 0 : 1;
            spot = 3;
            bool ctlSeen = false, boxBelow = false;
            for (int pos = 0; pos < POSITIONS; ++pos) {
                const int i = Search_Physical_Data(0, pos);
                if (i == -1) continue;
                if (recordAt(i).Kind != ctlName) {
                    boxBelow = true;
                    continue;
                }
                // This test comes before boxBelow: with a controller at 0, a drive box at 5 and a
                // second controller at 7, the result is NOT_HERE, not BELOW_CONTROLLER.
                if (ctlSeen) return result::NOT_HERE;
                if (boxBelow) return result::BELOW_CONTROLLER;
                ctlSeen = true;
            }
            return ctlSeen ? 0 : 1;
        });
}

std::string CConstCtrl_Base::controllerSerialAt(const std::string& ctlName, Slot ctlPlace) const
{
    int spot = 0;
    return guarded(
        className(), "Get_BaseUnit_SerialNo", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const int i = findLogical(ctlPlace);
            // Another kind at this place ends the search with an empty string, the same result as
            // for no controller at all.
            if (i != -1) return recordAt(i).Kind == ctlName ? recordAt(i).SerialNo : std::string();
            spot = 2;
            const int j = Search_BaseUnit_By_Physical_Data(ctlName);
            return j != -1 ? recordAt(j).SerialNo : std::string();
        });
}

void CConstCtrl_Base::backupControllerOffPath(std::vector<ConstData>& array) const
{
    guarded(className(), "Backup_BaseUnit", [&] {
        const int i = Search_Logical_Data(OFF_PATH, OFF_PATH);
        if (i != -1) array.push_back(recordAt(i));
    });
}

int CConstCtrl_Base::rack0KindSet(const std::string& ctlName, int pos, int driveSet)
{
    // The scan stops at the first controller or at a box on pos itself. With a controller at 8, an
    // empty cell 5 still gets the drive set, since the scan goes on to 8 and finds the controller
    // elsewhere. With only a drive box at 3, cell 5 gets 2.
    for (int p = 0; p < POSITIONS; ++p) {
        const int i = Search_Physical_Data(0, p);
        if (i == -1) continue;
        if (recordAt(i).Kind == ctlName) return p == pos ? 2 : driveSet;
        if (p == pos) return driveSet;
    }
    return 2; // no controller in rack 0: the cell may take it
}

} // namespace model
