// Records, racks, backups and marks of every model, the base forms of the
// virtual interface, the kinds, and the rack and controller steps the models share.
#include "model/const_ctrl_base.h"

#include <algorithm>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

// Class name reported by the steps written here under the base's name. The shared rack and
// controller steps further down pass className() instead.
constexpr const char* kBase = "CConstCtrl_Base";

// Partner search at one place: "A" is taken in mode 1, "a" never, any other
// half in mode 0. The record the search starts from is never its own partner.
bool takenAsPartner(const ConstData& rec, int mode)
{
    if (rec.KvcHalf == kHalfA) return mode == 1;
    if (rec.KvcHalf == kHalfLoneA) return false;
    // A record that is no KVC half also passes in mode 0, so a hit in that mode tells that the
    // place is taken, not that a "B" stands there.
    return mode == 0;
}

// One half of a KVC pair made from the record, at a logical place.
ConstData halfAt(ConstData rec, const char* half, Slot place)
{
    rec.KvcHalf = half;
    rec.L_PathNo = place.Path;
    rec.L_Height = place.Height;
    return rec;
}

} // namespace

// Clears the places and cell ids but leaves the unit ids, since Update_Select_ControlID and
// Update_Select_ControlIDs find a marked unit again by its id alone.
void SlotMarks::clearMarkState()
{
    for (OverMark& m : Over) {
        m.Place = {};
        m.LogiCellId = 0;
        m.PhysiCellId = 0;
    }
    HalfA = {};
    HalfAPartnerCellId = 0;
    HalfAPhysiCellId = 0;
}

CConstCtrl_Base::CConstCtrl_Base() = default;

CConstCtrl_Base::~CConstCtrl_Base() = default;

// ---------------------------------------------------------------- lookups

int CConstCtrl_Base::firstAt(bool logical, int a, int b) const
{
    // Declared outside the two lambdas so that the trace can report how far the search had come.
    int element = 0;
    return guarded(
        kBase, logical ? "Search_Logical_Data" : "Search_Physical_Data",
        [&] {
            return traceValues(logical ? " path=%d height=%d datacount=%d element=%d"
                                       : " rack=%d height=%d datacount=%d element=%d",
                               a, b, static_cast<int>(m_ConstData.size()), element);
        },
        [&] {
            // The first record in list order wins. This matters on the physical side, where both
            // halves of a KVC pair share one place and the half standing earlier is the one
            // returned.
            for (; element < static_cast<int>(m_ConstData.size()); ++element) {
                const ConstData& rec = m_ConstData[element];
                if (logical ? rec.AtLogical(a, b) : rec.AtPhysical(a, b)) return element;
            }
            return -1;
        });
}

int CConstCtrl_Base::Search_Logical_Data(int path, int height) const
{
    return firstAt(true, path, height);
}

int CConstCtrl_Base::Search_Physical_Data(int rack, int pos) const
{
    return firstAt(false, rack, pos);
}

int CConstCtrl_Base::Search_Logical_Data_KVC(int path, int height, int mode)
{
    int element = 0;
    return guarded(
        kBase, "Search_Logical_Data_KVC",
        [&] { return traceValues(" pathno=%d height=%d mode=%d element=%d", path, height, mode, element); },
        [&] {
            const int paths = GetPathCount();
            // On the logical side the halves lie in neighbouring slots, so the search looks one
            // slot on in mode 0 (from an "A" to its "B") and one slot back in mode 1.
            const Slot s = mode == 0 ? nextSlot({path, height}, paths) : previousSlot({path, height}, paths);
            for (; element < static_cast<int>(m_ConstData.size()); ++element) {
                const ConstData& rec = m_ConstData[element];
                if (rec.AtLogical(s.Path, s.Height) && takenAsPartner(rec, mode)) return element;
            }
            return -1;
        });
}

int CConstCtrl_Base::Search_Physical_Data_KVC(int rack, int pos, int mode) const
{
    // No index equals -1, so nothing is excluded here; the mode alone keeps an "A" or a "B" from
    // finding itself.
    return physicalPartner(rack, pos, mode, -1);
}

int CConstCtrl_Base::physicalPartner(int rack, int pos, int mode, int exclude) const
{
    int element = 0;
    return guarded(
        kBase, "Search_Physical_Data_KVC",
        [&] { return traceValues(" rackno=%d height=%d mode=%d element=%d", rack, pos, mode, element); },
        [&] {
            for (; element < static_cast<int>(m_ConstData.size()); ++element) {
                const ConstData& rec = m_ConstData[element];
                // Both halves have the same rack and position, so only the mode and the excluded
                // index tell the partner from the record the search began with.
                if (element != exclude && rec.AtPhysical(rack, pos) && takenAsPartner(rec, mode)) return element;
            }
            return -1;
        });
}

// For a pair with "A" at index 4 and "B" at index 5, index 4 searches in mode 0 and gives 5, and
// index 5 searches in mode 1 and gives 4. The result is -1 when no partner shares the place.
int CConstCtrl_Base::physicalPartnerOf(int index) const
{
    const ConstData& rec = recordAt(index);
    return physicalPartner(rec.P_RackNo, rec.P_Height, rec.KvcHalf == kHalfB ? 1 : 0, index);
}

// Walks rack 0 from position 0 upwards and compares only the first record found at each position.
// The result is an index into the list, which the next insert or removal may shift.
int CConstCtrl_Base::Search_BaseUnit_By_Physical_Data(const std::string& kind) const
{
    int pos = 0;
    return guarded(
        kBase, "Search_BaseUnit_By_Physical_Data",
        [&] { return traceValues(" datacount=%d element=%d", static_cast<int>(m_ConstData.size()), pos); },
        [&] {
            for (; pos < kPositions; ++pos) {
                const int i = Search_Physical_Data(0, pos);
                if (i != -1 && m_ConstData[i].Kind == kind) return i;
            }
            return -1;
        });
}

// The record is key and result at once: its place fields select the record, and on success the
// whole of it is overwritten. On false it is unchanged.
bool CConstCtrl_Base::copyFirstAt(bool logical, ConstData& rec) const
{
    return guarded(kBase, logical ? "Get_Logical_Data" : "Get_Physical_Data", [&] {
        const int i = logical ? Search_Logical_Data(rec.L_PathNo, rec.L_Height)
                              : Search_Physical_Data(rec.P_RackNo, rec.P_Height);
        if (i == -1) return false;
        rec = m_ConstData[i]; // the place matched, so every field is the record's
        return true;
    });
}

bool CConstCtrl_Base::Get_Logical_Data(ConstData& rec) const
{
    return copyFirstAt(true, rec);
}

bool CConstCtrl_Base::Get_Physical_Data(ConstData& rec) const
{
    return copyFirstAt(false, rec);
}

// Replaces the given half by its partner at the same rack place. A caller that still needs the
// first half must store it before the call, as Backup_ConstData does.
bool CConstCtrl_Base::Get_Physical_Data_KVC(ConstData& rec) const
{
    int element = -1;
    return guarded(
        kBase, "Get_Physical_Data_KVC", [&] { return traceValues(" element=%d", element); },
        [&] {
            // A lone "a" stands for the box by itself, so there is no second record to fetch.
            if (rec.IsLoneHalf()) return false;
            element = Search_Physical_Data_KVC(rec.P_RackNo, rec.P_Height, rec.KvcHalf == kHalfA ? 0 : 1);
            if (element == -1) return false;
            rec = m_ConstData[element];
            return true;
        });
}

// ---------------------------------------------------------------- changes

void CConstCtrl_Base::removeAt(int index)
{
    // Erasing at an index outside the list is undefined behaviour, so a bad index, such as the -1
    // of a failed search, becomes an exception.
    if (index < 0 || index >= static_cast<int>(m_ConstData.size())) throw std::out_of_range("record index");
    m_ConstData.erase(m_ConstData.begin() + index);
}

void CConstCtrl_Base::insertAt(int index, const ConstData& rec)
{
    // Unlike in removeAt, an index equal to the list's size is valid: it puts the record at the
    // end.
    if (index < 0 || index > static_cast<int>(m_ConstData.size())) throw std::out_of_range("record index");
    m_ConstData.insert(m_ConstData.begin() + index, rec);
}

// The record at found is a KVC half: remove its logical partner, and again
// while one was removed (found moves with the list).
void CConstCtrl_Base::removeLogicalPartnerOf(int& found, Slot place)
{
    // Delete_KVC_Pair_for_Logical returns false when it removed something, hence the negation. The
    // index is then searched again: with "A" at 3 and "B" at 4, starting from the "B" removes
    // index 3, and the "B" now stands at 3.
    while (found != -1 && recordAt(found).IsKvcHalf() && !Delete_KVC_Pair_for_Logical(found))
        found = findLogical(place);
}

void CConstCtrl_Base::clearLogicalPlace(Slot place)
{
    // Repeats until the search fails, so several records on one place all go, each with its KVC
    // partner.
    for (int found = findLogical(place); found != -1; found = findLogical(place)) {
        removeLogicalPartnerOf(found, place);
        removeAt(found);
    }
}

// Puts the record at its logical place, replacing what stands there. An empty Kind means removal,
// and is no error when the place is already empty.
void CConstCtrl_Base::Set_Logical_Data(ConstData rec)
{
    int spot = 0, element = -1;
    guarded(
        kBase, "Set_Logical_Data", [&] { return traceValues(" SpotCode=%d element=%d", spot, element); },
        [&] {
            const Slot place{rec.L_PathNo, rec.L_Height};
            spot = 1;
            element = findLogical(place);
            if (element == -1) {
                if (!rec.Kind.empty()) append(rec);
                return;
            }
            spot = 2;
            // Must come before the replacement: afterwards the old half mark is gone and its
            // partner would stay behind as half a box. The call also corrects element, which the
            // removal may have shifted.
            removeLogicalPartnerOf(element, place);
            spot = 3;
            if (rec.Kind.empty())
                removeAt(element);
            else
                replaceAt(element, rec);
        });
}

// Works like Set_Logical_Data, but leaves a KVC partner where it is. A caller that moves or
// removes one half has to deal with the other one itself.
void CConstCtrl_Base::Set_Logical_Data_DaD(ConstData rec)
{
    int spot = 0;
    guarded(
        kBase, "Set_Logical_Data_DaD", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const int found = Search_Logical_Data(rec.L_PathNo, rec.L_Height);
            spot = 2;
            if (!rec.Kind.empty()) {
                if (found == -1)
                    append(rec);
                else
                    replaceAt(found, rec);
            } else if (found != -1) {
                removeAt(found);
            }
        });
}

// The half mark tells which end of the pair the given place is: "B" makes it the second slot,
// anything else, a lone "a" included, the first. The result is 0 when the pair was placed.
int CConstCtrl_Base::Set_Logical_Data_KVC(ConstData rec)
{
    return guarded(kBase, "Set_Logical_Data_KVC",
                   [&] { return rec.KvcHalf == kHalfB ? Set_Logical_KVC_B(rec) : Set_Logical_KVC_A(rec); });
}

// Places a pair from its first half. Both refusals, 2 for a next slot above the top height and 1
// for a next slot held by something other than a "B", come before the first change, so a refused
// call leaves the list as it was.
int CConstCtrl_Base::Set_Logical_KVC_A(ConstData rec)
{
    int spot = 0;
    return guarded(
        kBase, "Set_Logical_KVC_A", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const Slot place{rec.L_PathNo, rec.L_Height};
            const Slot next = nextSlot(place, GetPathCount());
            const ConstData first = halfAt(rec, kHalfA, place);
            const ConstData second = halfAt(rec, kHalfB, next);
            if (next.Height > kMaxHeight) return 2;
            spot = 2;
            const int atNext = findLogical(next);
            // A "B" is let through because the steps below remove it, either as the partner of the
            // replaced record or as a leftover.
            if (atNext != -1 && recordAt(atNext).KvcHalf != kHalfB) return 1;
            spot = 3;
            int found = findLogical(place);
            if (found == -1) {
                clearLogicalPlace(next); // a "B" left behind by a move: not two records on one place
                append(first);
                append(second);
                return 0;
            }
            // If the old record was a KVC half, its own partner goes first. For an old "B" that
            // partner lies one slot back, not in the next slot.
            removeLogicalPartnerOf(found, place);
            spot = 4;
            replaceAt(found, first);
            // A "B" there that was no partner of the replaced record would stand twice.
            for (int stale = findLogical(next); stale != -1; stale = findLogical(next)) {
                // Removing an earlier record moves the first half down by one: with found at 5 and
                // stale at 2, the half stands at 4 afterwards. Without this step the second half
                // would be inserted one index too far.
                if (stale < found) --found;
                removeAt(stale);
            }
            // The halves stay side by side in the list, "A" before "B".
            insertAt(found + 1, second);
            return 0;
        });
}

// Places a pair from its second half. Unlike Set_Logical_KVC_A it does not refuse an occupied
// neighbour but empties both slots; the only refusal is 1, when there is no slot before this one.
int CConstCtrl_Base::Set_Logical_KVC_B(ConstData rec)
{
    int spot = 0;
    return guarded(
        kBase, "Set_Logical_KVC_B", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const Slot place{rec.L_PathNo, rec.L_Height};
            const Slot prev = previousSlot(place, GetPathCount());
            // Tested before anything is cleared, so a refusal loses no records.
            if (prev.Height < 0) return 1;
            const ConstData first = halfAt(rec, kHalfA, prev);
            const ConstData second = halfAt(rec, kHalfB, place);
            spot = 2;
            // Both places are emptied (with KVC partners), so the pair never lands on
            // a place that still holds a unit.
            clearLogicalPlace(place);
            clearLogicalPlace(prev);
            spot = 3;
            append(first);
            append(second);
            return 0;
        });
}

// The rack-side counterpart of Set_Logical_Data: an empty Kind removes the record at the place,
// any other record is added or takes the old one's position in the list.
void CConstCtrl_Base::Set_Physical_Data(ConstData rec)
{
    int spot = 0;
    guarded(
        kBase, "Set_Physical_Data", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const int found = Search_Physical_Data(rec.P_RackNo, rec.P_Height);
            if (found == -1) {
                if (!rec.Kind.empty()) append(rec);
                return;
            }
            spot = 2;
            // The partner shares the place, so it stands after the first record found there.
            if (recordAt(found).IsKvcHalf()) Delete_KVC_Pair_for_Physical(found);
            spot = 3;
            if (rec.Kind.empty())
                removeAt(found);
            else
                replaceAt(found, rec);
        });
}

// Both halves are copies of the given record with the same place; only the half mark and the
// second unit id differ. Existing records at the place are looked for only once, so it should hold
// at most one box beforehand.
void CConstCtrl_Base::placePhysicalPair(ConstData rec, const std::string& secondUnitId)
{
    ConstData first = rec;
    first.KvcHalf = kHalfA;
    ConstData second = rec;
    second.KvcHalf = kHalfB;
    second.UnitID = secondUnitId;
    const int found = Search_Physical_Data(rec.P_RackNo, rec.P_Height);
    if (found == -1) {
        append(first);
        append(second);
        return;
    }
    if (recordAt(found).IsKvcHalf()) Delete_KVC_Pair_for_Physical(found);
    replaceAt(found, first);
    // Directly behind the first half, so that a search of this place meets the "A" first.
    insertAt(found + 1, second);
}

// Both halves carry the record's own unit id; Set_Physical_Data_KVC_QZ is the form for a second
// half with a different one.
void CConstCtrl_Base::Set_Physical_Data_KVC(ConstData rec)
{
    guarded(
        kBase, "Set_Physical_Data_KVC", [] { return traceValues(" SpotCode=%d", 1); },
        [&] { placePhysicalPair(rec, rec.UnitID); });
}

void CConstCtrl_Base::Set_Physical_Data_KVC_QZ(ConstData rec, std::string secondUnitId)
{
    guarded(
        kBase, "Set_Physical_Data_KVC_QZ", [] { return traceValues(" SpotCode=%d", 1); },
        [&] { placePhysicalPair(rec, secondUnitId); });
}

// Appends the record as it stands, without a search of its place or any change to a partner. Two
// halves can thus be added one after the other, and the caller answers for the place being free.
void CConstCtrl_Base::Set_P_Data_KVC_Array(ConstData rec)
{
    guarded(kBase, "Set_P_Data_KVC_Array", [&] { append(rec); });
}

// True means that nothing was removed, false that the partner is gone and the indexes behind it
// have moved. The caller must have checked that the record is a KVC half: for any other box the
// slot before it would be emptied.
bool CConstCtrl_Base::Delete_KVC_Pair_for_Logical(int index)
{
    int spot = 0;
    return guarded(
        kBase, "Delete_KVC_Pair_for_Logical", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const ConstData& rec = recordAt(index);
            // A half "a" has no partner on the logical side; its next slot holds
            // some other unit, which must stay.
            if (rec.IsLoneHalf()) return true;
            spot = 2;
            const Slot place{rec.L_PathNo, rec.L_Height};
            const int paths = GetPathCount();
            // A place off the paths (a hand-edited file's) has no neighbouring slot.
            if (place.Path < 0 || place.Path >= paths || place.Height < 0 || place.Height > kMaxHeight) return true;
            // An "A" has its partner one slot further on, a "B" one slot back.
            const Slot partner = rec.IsFirstHalf() ? nextSlot(place, paths) : previousSlot(place, paths);
            const int found = findLogical(partner);
            if (found == -1) return true;
            spot = 3;
            removeAt(found);
            return false;
        });
}

// Removes the partner and leaves the given record in place. On this side a missing partner is an
// error and not a normal result, and it is thrown before the list is changed.
void CConstCtrl_Base::Delete_KVC_Pair_for_Physical(int index)
{
    int spot = 0;
    guarded(
        kBase, "Delete_KVC_Pair_for_Physical", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            // A lone "a" takes its rack place without a second record, so the search below would
            // fail for it.
            if (recordAt(index).IsLoneHalf()) return;
            spot = 1;
            const int partner = physicalPartnerOf(index);
            if (partner == -1) throw ModelInternalError("KVC half without its partner");
            spot = 2;
            removeAt(partner);
        });
}

// Removes one side of the model without losing the other. With logical set, a box that also has a
// rack place stays and gets path and height -1, while a box known only on the paths is erased; the
// physical case is the mirror image.
void CConstCtrl_Base::deleteSide(bool logical)
{
    for (ConstData& rec : m_ConstData) {
        if (logical && rec.HasPhysicalPlace()) rec.L_PathNo = rec.L_Height = -1;
        if (!logical && rec.HasLogicalPlace()) rec.P_RackNo = rec.P_Height = -1;
    }
    std::erase_if(m_ConstData,
                  [&](const ConstData& rec) { return logical ? !rec.HasPhysicalPlace() : !rec.HasLogicalPlace(); });
}

void CConstCtrl_Base::Delete_Logical_Data()
{
    guarded(
        kBase, "Delete_Logical_Data",
        [&] { return traceValues(" SpotCode=%d datacount=%d element=%d", 1, static_cast<int>(m_ConstData.size()), 0); },
        [&] { deleteSide(true); });
}

void CConstCtrl_Base::Delete_Physical_Data()
{
    guarded(
        kBase, "Delete_Physical_Data",
        [&] { return traceValues(" SpotCode=%d datacount=%d element=%d", 1, static_cast<int>(m_ConstData.size()), 0); },
        [&] { deleteSide(false); });
}

// Turns each lone "a" on the paths into a full "A" and "B" pair, which needs the next slot. It
// stops at the first one without room, and pairs made before that stay.
int CConstCtrl_Base::Check_Logical_Data_KVC_a()
{
    int i = 0, j = 0;
    return guarded(
        kBase, "Check_Logical_Data_KVC_a", [&] { return traceValues(" i=%d j=%d", i, j); },
        [&] {
            const int paths = GetPathCount();
            for (j = 0; j < kHeights; ++j)
                for (i = 0; i < paths; ++i) {
                    const int found = Search_Logical_Data(i, j);
                    if (found == -1) continue;
                    // A copy, because Set_Logical_Data_KVC changes the list and a reference into
                    // it could be left dangling.
                    const ConstData rec = recordAt(found);
                    if (!isKind(rec, BOX_KVC) || !rec.IsLoneHalf()) continue;
                    // Set_Logical_KVC_A would overwrite a "B" in the next slot, so that case has
                    // to be refused here. An "A" or "a" there passes this search and is refused by
                    // the call below with 1.
                    if (Search_Logical_Data_KVC(i, j, 0) != -1) return result::kOutOfStep;
                    if (Set_Logical_Data_KVC(rec) != 0) return result::kOutOfStep;
                }
            return 0;
        });
}

// Gives a pair known from its rack place two consecutive logical slots, starting at the cursor in
// path and height. Whichever half the caller met first, "A" gets the first slot and "B" the
// second, and the cursor ends behind both.
int CConstCtrl_Base::Create_Logical_Data_KVC(int index, int& path, int& height, ConstData newRec, ConstData oldRec)
{
    int spot = 0;
    return guarded(
        kBase, "Create_Logical_Data_KVC", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            const int paths = GetPathCount();
            auto advance = [&] {
                const Slot s = nextSlot({path, height}, paths);
                path = s.Path;
                height = s.Height;
            };
            // Only the logical place of the stored record changes; its rack place and other fields
            // stay.
            auto placeAtCursor = [&](int at) {
                ConstData copy = recordAt(at);
                copy.L_PathNo = path;
                copy.L_Height = height;
                replaceAt(at, copy);
                advance();
            };
            spot = 1;
            // Neither stores newRec nor moves the cursor, so for a lone half both are left to the
            // caller.
            if (oldRec.IsLoneHalf()) return 0;
            if (oldRec.KvcHalf == kHalfA) {
                spot = 2;
                // Stored as given: in this case newRec must already carry the cursor's place. If
                // the partner then turns out to be missing, this half stays placed and the cursor
                // has moved by one slot.
                replaceAt(index, newRec);
                advance();
                const int second = physicalPartner(oldRec.P_RackNo, oldRec.P_Height, 0, index);
                if (second == -1) return result::kOutOfStep;
                placeAtCursor(second);
                return 0;
            }
            spot = 3;
            // The search runs before any change, so a missing "A" leaves list and cursor
            // untouched.
            const int first = physicalPartner(oldRec.P_RackNo, oldRec.P_Height, 1, index);
            if (first == -1) return result::kOutOfStep;
            placeAtCursor(first);
            // The cursor moved on when the "A" was placed, so the place the caller set in newRec
            // is out of date.
            newRec.L_PathNo = path;
            newRec.L_Height = height;
            replaceAt(index, newRec);
            advance();
            return 0;
        });
}

// ---------------------------------------------------------------- backups

int CConstCtrl_Base::Backup_ConstData(std::vector<ConstData>& array, int editMode)
{
    int spot = 0;
    return guarded(
        kBase, "Backup_ConstData", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            // Modes 0 and 1 save in logical order, height by height across the paths; other modes
            // save in rack order. Records are added behind what the array already holds, so the
            // caller passes an empty one for a plain copy.
            if (editMode == 0 || editMode == 1) {
                spot = 1;
                // Runs ahead of the walk, which covers only places on the paths and would miss a
                // controller kept off them.
                Backup_BaseUnit(array);
                spot = 2;
                const int paths = GetPathCount();
                for (int h = 0; h < kHeights; ++h)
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
                for (int pos = 0; pos < kPositions; ++pos) {
                    const int i = Search_Physical_Data(r, pos);
                    if (i == -1) continue;
                    ConstData rec = recordAt(i);
                    // Pushed before the partner is fetched, since Get_Physical_Data_KVC overwrites
                    // rec with the other half. The walk itself sees only the first record of a
                    // place.
                    array.push_back(rec);
                    if (!rec.IsKvcHalf() || rec.IsLoneHalf()) continue;
                    if (Get_Physical_Data_KVC(rec))
                        array.push_back(rec);
                    else
                        result = result::kOutOfStep;
                }
            return result;
        });
}

void CConstCtrl_Base::Free_BackupConstData(std::vector<ConstData>& array)
{
    array.clear();
}

// Takes the present records and racks as the state that InitConstData and InitRackData return to.
// Later edits do not reach these copies.
void CConstCtrl_Base::Create_Default_Info()
{
    guarded(
        kBase, "Create_Default_Info",
        [&] { return traceValues(" SpotCode=%d datacount=%d i=%d", 1, static_cast<int>(m_ConstData.size()), 0); },
        [&] {
            m_DefaultConstData = m_ConstData;
            m_DefaultRackData = m_RackData;
        });
}

// Restores the records only; the racks come back through InitRackData.
void CConstCtrl_Base::InitConstData()
{
    guarded(
        kBase, "InitConstData",
        [&] {
            return traceValues(" SpotCode=%d datacount=%d element=%d", 1, static_cast<int>(m_DefaultConstData.size()),
                               0);
        },
        [&] {
            m_ConstData = m_DefaultConstData;
            // These three settings are not part of the saved defaults, so they are set to fixed
            // start values.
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
        kBase, "InitRackData", [&] { return traceValues(" org_racknum=%d i=%d", orgRackNum, i); },
        [&] {
            // A rack list out of step with its numbers is reported, but the default
            // racks always come back whole.
            int result = 0;
            // Expects the numbers 0 to count - 1. Two racks numbered 0 and 2 are reported, because
            // number 1 is not found.
            for (; i < orgRackNum; ++i)
                if (GetRackUnitSize(i) == -1) result = result::kOutOfStep;
            m_RackData = m_DefaultRackData;
            return result;
        });
}

// ---------------------------------------------------------------- racks

int CConstCtrl_Base::GetRackUnitSize(int rackNo) const
{
    for (const RackData& r : m_RackData)
        if (r.RackNo == rackNo) return r.UnitSize;
    return -1;
}

// Returns true for failure, that is when no rack has the number; no limit is checked here.
bool CConstCtrl_Base::ModifyRackUnitSize(int rackNo, int unitSize)
{
    for (RackData& r : m_RackData)
        if (r.RackNo == rackNo) {
            r = {rackNo, unitSize};
            return false;
        }
    return true;
}

// Returns true when there is no such rack. Only the rack's own entry goes: boxes placed in it keep
// their rack number, and the other racks are not renumbered, although the walks over the racks
// count up from 0.
bool CConstCtrl_Base::DeleteRack(int rackNo)
{
    const auto it =
        std::find_if(m_RackData.begin(), m_RackData.end(), [&](const RackData& r) { return r.RackNo == rackNo; });
    if (it == m_RackData.end()) return true;
    m_RackData.erase(it);
    return false;
}

void CConstCtrl_Base::Set_UnitNameSettings_Base(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- marks

void CConstCtrl_Base::unitIdFromPlace(Slot place, std::string& unitId) const
{
    // A default place means that nothing is marked, so the id is emptied too. If a marked place
    // merely holds no record, the old id is kept.
    if (place == Slot{}) {
        unitId.clear();
        return;
    }
    const int i = findLogical(place);
    if (i != -1) unitId = recordAt(i).UnitID;
}

// Searches all racks without stopping, so the last place with this unit id decides. A unit that
// stands in no rack leaves the current cell id as it was.
int CConstCtrl_Base::physiCellIdOfUnit(const std::string& unitId, int current) const
{
    for (int r = 0; r < GetRackCount(); ++r)
        for (int pos = 0; pos < kPositions; ++pos) {
            const int i = Search_Physical_Data(r, pos);
            if (i != -1 && recordAt(i).UnitID == unitId) current = physicalCellId(r, pos);
        }
    return current;
}

void CConstCtrl_Base::Update_Select_UnitID()
{
    unitIdFromPlace(m_Marks.HalfA, m_Marks.HalfAUnitID);
}

void CConstCtrl_Base::Update_Select_UnitIDs()
{
    for (OverMark& m : m_Marks.Over) unitIdFromPlace(m.Place, m.UnitID);
}

// Reads the id that Update_Select_UnitID stores, so after a change of the marked place that method
// has to run first. Without an id the cell stays unchanged.
void CConstCtrl_Base::Update_Select_ControlID()
{
    if (!m_Marks.HalfAUnitID.empty())
        m_Marks.HalfAPhysiCellId = physiCellIdOfUnit(m_Marks.HalfAUnitID, m_Marks.HalfAPhysiCellId);
}

void CConstCtrl_Base::Update_Select_ControlIDs()
{
    // The mark array has one entry more than there are paths, at indexes 0 to kPaths.
    updateMarkPhysiCellIds(1 + SlotMarks::kPaths);
}

void CConstCtrl_Base::updateMarkPhysiCellIds(int markCount)
{
    // markCount is not checked against the array, so it may be 1 + kPaths at most.
    for (int k = 0; k < markCount; ++k) {
        OverMark& m = m_Marks.Over[k];
        if (!m.UnitID.empty()) m.PhysiCellId = physiCellIdOfUnit(m.UnitID, m.PhysiCellId);
    }
}

void CConstCtrl_Base::enableCreateButton(bool on) const
{
    // The button is optional; a model without one skips the call.
    if (m_pCreateButton) m_pCreateButton->enable(on);
}

// ---------------------------------------------------------------- base forms

void CConstCtrl_Base::Create_LP_Data_Default(std::string) {}

int CConstCtrl_Base::CheckRackUnitSize(int rackIndex, int size)
{
    // The base form wants at least 2 units in the first rack: index 0 with size 1 gives 2, a size
    // above the largest rack gives 1, and a fitting size gives 0.
    return checkRackSize(rackIndex, size, 2);
}

// The base form adds nothing and still returns 0, the value addRackUpTo uses for success.
int CConstCtrl_Base::AddRack(int, int)
{
    return 0;
}

int CConstCtrl_Base::GetSelectKindSet(int, int, int, std::string)
{
    return 0;
}

void CConstCtrl_Base::Set_UnitNameSettings(CUnitNameSettings) {}

int CConstCtrl_Base::logiCellId(int path, int height)
{
    return logicalCellId(path, height, GetPathCount());
}

// An unset place gets id 0, the value clearMarkState also gives an empty mark.
int CConstCtrl_Base::logiCellIdOrZero(Slot place)
{
    return place == Slot{} ? 0 : logiCellId(place.Path, place.Height);
}

// ---------------------------------------------------------------- kinds

bool CConstCtrl_Base::isKind(const ConstData& rec, int boxRow)
{
    // Kinds are compared by display name, so a record is recognised only while its Kind equals the
    // table's current text. The row is used as an index without a check.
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

// The pointer leads into the caller's span and is valid only as long as that array. A record of a
// kind outside the span, such as a controller, gives nullptr.
const BoxKind* CConstCtrl_Base::findKind(const ConstData& rec, std::span<const BoxKind> kinds)
{
    for (const BoxKind& k : kinds)
        if (isKind(rec, k.Row)) return &k;
    return nullptr;
}

std::string CConstCtrl_Base::defaultKindName(std::span<const BoxKind> kinds)
{
    // This order decides, not the order of the model's kinds. A model with KVE and KVB gets KVB;
    // if the name of KVB is empty or "off", it gets KVE. With no usable name the result is an
    // empty string.
    static constexpr int kOrder[] = {BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD, BOX_KVE, BOX_KVF, BOX_KVG};
    for (int row : kOrder) {
        const bool used = std::any_of(kinds.begin(), kinds.end(), [&](const BoxKind& k) { return k.Row == row; });
        if (used && !BoxDispName[row].empty() && BoxDispName[row] != "off") return BoxDispName[row];
    }
    return std::string();
}

// Every rack starts at the largest size, and the default list gets the same entries, so
// InitRackData has racks to return to.
void CConstCtrl_Base::addDefaultRacks(int count)
{
    guarded(className(), "AddRackDefault", [&] {
        for (int r = 0; r < count; ++r) {
            m_RackData.push_back({r, m_MaxRackSize});
            m_DefaultRackData.push_back({r, m_MaxRackSize});
        }
    });
}

int CConstCtrl_Base::addRackUpTo(int rackNo, int unitSize, int maxRacks)
{
    return guarded(
        className(), "AddRack", [&] { return traceValues(" rackno=%d unitsize=%d", rackNo, unitSize); },
        [&] {
            // The limit is tested first, so a full model returns 1 unchanged. Whether the number
            // is already in use is not tested.
            if (GetRackCount() >= maxRacks) return 1;
            m_RackData.push_back({rackNo, unitSize});
            return 0;
        });
}

int CConstCtrl_Base::checkRackSize(int rackIndex, int size, int minFirstRack) const
{
    if (size > m_MaxRackSize) return 1;
    if (rackIndex == 0 && size < minFirstRack) return 2;
    return 0;
}

// Finds the first rack from the given one on with room for the box. The counters belong to the
// caller and carry over from box to box; -1 means that the racks are used up, with rack left
// behind the last one.
int CConstCtrl_Base::nextRackPoint(int& rack, int& pos, int& used, int boxUnits) const
{
    int spot = 0;
    return guarded(
        className(), "Get_Enable_RackPoint", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            while (rack < GetRackCount()) {
                if (used + boxUnits <= GetRackUnitSize(rack)) {
                    used += boxUnits;
                    return 0;
                }
                ++rack;
                pos = 0;
                used = 0;
            }
            return -1;
        });
}

// 0 means that the controller is where it belongs, 1 that it is missing. The logical place is
// asked first, and a record there decides alone; only when it is empty is rack 0 examined.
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
            if (atCtlPlace != -1) return recordAt(atCtlPlace).Kind == ctlName ? 0 : 1;
            spot = 3;
            bool ctlSeen = false, boxBelow = false;
            // From position 0 upwards: controller at 0 and a box at 4 gives 0, a box at 0 and the
            // controller at 4 gives kBelowController, and controllers at 0 and 4 give kNotHere.
            for (int pos = 0; pos < kPositions; ++pos) {
                const int i = Search_Physical_Data(0, pos);
                if (i == -1) continue;
                if (recordAt(i).Kind != ctlName) {
                    boxBelow = true;
                    continue;
                }
                // Tested before boxBelow, so a second controller with boxes between the two is
                // reported as a second one.
                if (ctlSeen) return result::kNotHere;
                if (boxBelow) return result::kBelowController;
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
            // A different kind at the logical place gives an empty serial number; rack 0 is
            // searched only when that place holds no record.
            if (i != -1) return recordAt(i).Kind == ctlName ? recordAt(i).SerialNo : std::string();
            spot = 2;
            const int j = Search_BaseUnit_By_Physical_Data(ctlName);
            return j != -1 ? recordAt(j).SerialNo : std::string();
        });
}

// Adds the controller only when it is kept off the paths. One that stands on a path is met by the
// walk of Backup_ConstData, and adding it here as well would save it twice.
void CConstCtrl_Base::backupControllerOffPath(std::vector<ConstData>& array) const
{
    guarded(className(), "Backup_BaseUnit", [&] {
        const int i = Search_Logical_Data(kOffPath, kOffPath);
        if (i != -1) array.push_back(recordAt(i));
    });
}

// Gives 2 for a cell that holds or may take the controller, else driveSet. With the controller at
// position 0, cell 0 gives 2 and cell 6 gives driveSet. Without a controller, an occupied cell
// gives driveSet and an empty one 2.
int CConstCtrl_Base::rack0KindSet(const std::string& ctlName, int pos, int driveSet)
{
    for (int p = 0; p < kPositions; ++p) {
        const int i = Search_Physical_Data(0, p);
        if (i == -1) continue;
        if (recordAt(i).Kind == ctlName) return p == pos ? 2 : driveSet;
        if (p == pos) return driveSet;
    }
    return 2; // no controller in rack 0: the cell may take it
}

void CConstCtrl_Base::clearOverMarks(int paths)
{
    // Index 0 is cleared along with one entry per path, so 4 paths clear 0 to 4, and the smaller
    // bound keeps k inside the array. Assigning a new OverMark drops the unit id as well, which
    // clearMarkState keeps.
    for (int k = 0; k <= std::min(paths, SlotMarks::kPaths); ++k) m_Marks.Over[k] = OverMark{};
}

} // namespace model
