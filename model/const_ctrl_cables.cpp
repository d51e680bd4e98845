// The cable counts of the wiring views.
#include "model/const_ctrl_base.h"

#include "model/model_guard.h"

namespace model {

// ---------------------------------------------------------------- cable counts
// Walking a path means heights 0, 1, 2 ... up to the first empty height (a
// reserved origin passed over).

int CConstCtrl_Base::pathCables(int path, const std::string* notCounted)
{
    // Declared outside the lambdas so that the trace values can read the height the walk had
    // reached.
    int height = 0;
    return guarded(
        className(), "GetENC_CableNum", [&] { return traceValues(" pathno=%d path=%d", path, height); },
        [&] {
            // Each counted record gives two cables, so boxes at heights 0, 1 and 2 give 6, or 4
            // when the one at height 0 is of the kind notCounted names. Such a record is left out
            // of the sum but does not end the walk. A KVC half counts as a record of its own.
            int boxes = 0;
            for (height = path == 0 && reservedOrigin() ? 1 : 0; height < HEIGHTS; ++height) {
                const int i = Search_Logical_Data(path, height);
                if (i == -1) break;
                if (!notCounted || recordAt(i).Kind != *notCounted) ++boxes;
            }
            return 2 * boxes;
        });
}

int CConstCtrl_Base::controllerCables(const CableWalk& walk)
{
    int path = 0, height = 0;
    return guarded(
        className(), "GetENC_CableNum_CTL", [&] { return traceValues(" pathno=%d height=%d", path, height); },
        [&] {
            const int paths = walk.EndPath < 0 ? GetPathCount() : walk.EndPath;
            int boxes = 0;
            // Goes across the paths at one height before it moves up. With two paths and boxes at
            // (0, 0), (1, 0) and (0, 1), the empty place (1, 1) ends the count at 3.
            for (height = 0; height < HEIGHTS; ++height)
                for (path = walk.FirstPath; path < paths; ++path) {
                    if (height == 0 && path == 0 && reservedOrigin()) continue;
                    const int i = Search_Logical_Data(path, height);
                    // Ends the whole count, not just this path: with (1, 0) empty, a box at (0, 1)
                    // is no longer reached.
                    if (i == -1) return boxes;
                    if (!walk.NotCounted || recordAt(i).Kind != *walk.NotCounted) ++boxes;
                }
            return boxes;
        });
}

int CConstCtrl_Base::betweenRackCables()
{
    int path = 0, height = 0;
    return guarded(
        className(), "GetENC_BetweenRack", [&] { return traceValues(" pathno=%d height=%d", path, height); },
        [&] {
            const int paths = GetPathCount();
            int changes = 0;
            for (path = 0; path < paths; ++path) {
                // Each path starts from rack 0, so a first box in another rack is already a
                // change. Racks 1, 1, 0 along one path are two changes and give 4 cables.
                int previousRack = 0;
                for (height = path == 0 && reservedOrigin() ? 1 : 0; height < HEIGHTS; ++height) {
                    const int i = Search_Logical_Data(path, height);
                    if (i == -1) break;
                    if (recordAt(i).P_RackNo != previousRack) ++changes;
                    previousRack = recordAt(i).P_RackNo;
                }
            }
            return 2 * changes;
        });
}

int CConstCtrl_Base::pathNeighbourCables(int path, int height)
{
    int spot = 0;
    return guarded(
        className(), "Get_SelDrive_CablePath_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d", spot, path, height); },
        [&] {
            // Looks only at the neighbours, not at whether a box stands at the place itself. A box
            // between two others gets 4, the last one of its path 2. The height test comes first,
            // so a height of -1 is not looked up.
            spot = 1;
            // At height 0 the cable comes from the controller box.
            int cables = height == 0 || Search_Logical_Data(path, height - 1) != -1 ? 2 : 0;
            spot = 2;
            if (Search_Logical_Data(path, height + 1) != -1) cables += 2;
            return cables;
        });
}

int CConstCtrl_Base::rackNeighbourCables(int path, int height, int rack)
{
    int spot = 0;
    return guarded(
        className(), "Get_SelDrive_CableRack_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d rackno=%d", spot, path, height, rack); },
        [&] {
            spot = 1;
            int cables = 0;
            if (height == 0) {
                // At height 0 the cable counts as coming from rack 0, so it crosses racks only
                // when this box stands elsewhere.
                if (rack != 0) cables = 2;
            } else {
                const int below = Search_Logical_Data(path, height - 1);
                if (below != -1 && recordAt(below).P_RackNo != rack) cables = 2;
            }
            spot = 2;
            // For a box in rack 1 with its lower neighbour in rack 0 and its upper one in rack 1,
            // only the lower side counts: 2.
            const int above = Search_Logical_Data(path, height + 1);
            if (above != -1 && recordAt(above).P_RackNo != rack) cables += 2;
            return cables;
        });
}

int CConstCtrl_Base::selectedBoxCables(int rack, int pos, const std::string& ctlName, CableScope scope, int firstHeight)
{
    const bool rackCount = scope == CableScope::Rack;
    int spot = 0;
    return guarded(
        className(), rackCount ? "GetENC_SelectDrive_Cable_Rack" : "GetENC_SelectDrive_Cable_Path",
        [&] { return traceValues(" SpotCode=%d rackno=%d height=%d", spot, rack, pos); },
        [&] {
            // The wiring views ask with (-1, -1) to clear their display: no box there.
            if (rack < 0 || pos < 0) return 0;
            spot = 1;
            const int i = Search_Physical_Data(rack, pos);
            if (i == -1) return 0;
            const ConstData rec = recordAt(i);
            // Goes through the virtual methods, whose base forms give 0; a model has to override
            // them to get a count for its drive boxes.
            auto sub = [&](int p, int h) {
                return rackCount ? Get_SelDrive_CableRack_Sub(p, h, rack) : Get_SelDrive_CablePath_Sub(p, h);
            };
            spot = 2;
            if (rec.Kind == ctlName) {
                // The controller feeds one box per path. With three paths in use, the controller
                // in rack 0 and one of the first boxes in rack 1, the path count is 6 and the rack
                // count 2.
                int cables = 0;
                for (int p = 0; p < GetPathCount(); ++p) {
                    const int first = Search_Logical_Data(p, firstHeight);
                    if (first != -1 && (!rackCount || recordAt(first).P_RackNo != rack)) cables += 2;
                }
                return cables;
            }
            spot = 3;
            // A stored place off the paths (a hand-edited file's) has no neighbours.
            if (rec.L_PathNo < 0 || rec.L_PathNo >= GetPathCount() || rec.L_Height < 0 || rec.L_Height > MAX_HEIGHT)
                return 0;
            int cables = sub(rec.L_PathNo, rec.L_Height);
            if (rec.IsKvcHalf()) {
                // Both halves share one rack place, so the selection means the whole box and the
                // cables of both logical places are added. The partner's place is worked out from
                // the slot order, not looked up.
                const Slot own{rec.L_PathNo, rec.L_Height};
                const Slot partner =
                    rec.IsFirstHalf() ? nextSlot(own, GetPathCount()) : previousSlot(own, GetPathCount());
                cables += sub(partner.Path, partner.Height);
            }
            return cables;
        });
}

} // namespace model
