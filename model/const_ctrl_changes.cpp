// Changes of the records: placing on the logical and the physical side, KVC
// pairs made, moved and deleted, and a side emptied.
#include "model/const_ctrl_base.h"

#include <stdexcept>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

// The operations here trace under this fixed name, whatever the leaf class, unlike the cable
// counts, which use className().
constexpr const char* BASE = "CConstCtrl_Base";

// One half of a KVC pair made from the record, at a logical place.
ConstData halfAt(ConstData rec, const char* half, Slot place)
{
    // The record came by value, so the caller's copy stays as it was. Both halves keep its unit
    // number and physical place.
    rec.KvcHalf = half;
    rec.L_PathNo = place.Path;
    rec.L_Height = place.Height;
    return rec;
}

} // namespace

void CConstCtrl_Base::removeAt(int index)
{
    // A failed lookup gives -1. Erasing with such an index would be undefined behaviour, so it is
    // stopped here with an exception.
    if (index < 0 || index >= static_cast<int>(m_ConstData.size())) throw std::out_of_range("record index");
    m_ConstData.erase(m_ConstData.begin() + index);
}

void CConstCtrl_Base::insertAt(int index, const ConstData& rec)
{
    // An index equal to the size is allowed and appends, which a second half needs when its first
    // half is the last record.
    if (index < 0 || index > static_cast<int>(m_ConstData.size())) throw std::out_of_range("record index");
    m_ConstData.insert(m_ConstData.begin() + index, rec);
}

// The record at found is a KVC half: remove its logical partner, and again
// while one was removed (found moves with the list).
void CConstCtrl_Base::removeLogicalPartnerOf(int& found, Slot place)
{
    // Delete_KVC_Pair_for_Logical gives false when it removed something, so the loop goes on after
    // a removal and stops when nothing is left to remove. The new lookup is needed because a
    // partner earlier in the list shifts the index.
    while (found != -1 && recordAt(found).IsKvcHalf() && !Delete_KVC_Pair_for_Logical(found))
        found = findLogical(place);
}

void CConstCtrl_Base::clearLogicalPlace(Slot place)
{
    // Repeats because more than one record can hold the same place. The partner goes first, while
    // the record that tells where it stands still exists.
    for (int found = findLogical(place); found != -1; found = findLogical(place)) {
        removeLogicalPartnerOf(found, place);
        removeAt(found);
    }
}

void CConstCtrl_Base::Set_Logical_Data(ConstData rec)
{
    int spot = 0, element = -1;
    guarded(
        BASE, "Set_Logical_Data", [&] { return traceValues(" SpotCode=%d element=%d", spot, element); },
        [&] {
            // An empty kind means "empty this place"; with no record there, nothing happens.
            const Slot place{rec.L_PathNo, rec.L_Height};
            spot = 1;
            element = findLogical(place);
            if (element == -1) {
                if (!rec.Kind.empty()) append(rec);
                return;
            }
            spot = 2;
            // Must come before the replacement, which overwrites the half mark and so the way to
            // the partner. The call also corrects element when the list shifts.
            removeLogicalPartnerOf(element, place);
            spot = 3;
            if (rec.Kind.empty())
                removeAt(element);
            else
                replaceAt(element, rec);
        });
}

void CConstCtrl_Base::Set_Logical_Data_DaD(ConstData rec)
{
    int spot = 0;
    guarded(
        BASE, "Set_Logical_Data_DaD", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            // Unlike Set_Logical_Data, this leaves the KVC partner of a replaced or removed record
            // where it is.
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

int CConstCtrl_Base::Set_Logical_Data_KVC(ConstData rec)
{
    // Only a second half takes the B way; a half "a" or an unmarked record is taken as the first
    // half of a new pair. A result other than 0 means that the list was not changed.
    return guarded(BASE, "Set_Logical_Data_KVC",
                   [&] { return rec.KvcHalf == HALF_B ? Set_Logical_KVC_B(rec) : Set_Logical_KVC_A(rec); });
}

int CConstCtrl_Base::Set_Logical_KVC_A(ConstData rec)
{
    int spot = 0;
    return guarded(
        BASE, "Set_Logical_KVC_A", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const Slot place{rec.L_PathNo, rec.L_Height};
            const Slot next = nextSlot(place, GetPathCount());
            const ConstData first = halfAt(rec, HALF_A, place);
            const ConstData second = halfAt(rec, HALF_B, next);
            // The second half would lie above the top height. This and the next refusal come
            // before the first change to the list.
            if (next.Height > MAX_HEIGHT) return 2;
            spot = 2;
            const int atNext = findLogical(next);
            // Only a second half may be displaced from the next place; any other unit there
            // refuses the pair with 1.
            if (atNext != -1 && recordAt(atNext).KvcHalf != HALF_B) return 1;
            spot = 3;
            int found = findLogical(place);
            if (found == -1) {
                clearLogicalPlace(next); // a "B" left behind by a move: not two records on one place
                append(first);
                append(second);
                return 0;
            }
            removeLogicalPartnerOf(found, place);
            spot = 4;
            replaceAt(found, first);
            // A "B" there that was no partner of the replaced record would stand twice.
            for (int stale = findLogical(next); stale != -1; stale = findLogical(next)) {
                // Removing an earlier record moves the first half down by one: with found 5 and
                // stale 2, found becomes 4 and the second half goes in at 5.
                if (stale < found) --found;
                removeAt(stale);
            }
            insertAt(found + 1, second);
            return 0;
        });
}

int CConstCtrl_Base::Set_Logical_KVC_B(ConstData rec)
{
    int spot = 0;
    return guarded(
        BASE, "Set_Logical_KVC_B", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const Slot place{rec.L_PathNo, rec.L_Height};
            const Slot prev = previousSlot(place, GetPathCount());
            // The very first slot has none before it, so it cannot hold a second half.
            if (prev.Height < 0) return 1;
            const ConstData first = halfAt(rec, HALF_A, prev);
            const ConstData second = halfAt(rec, HALF_B, place);
            spot = 2;
            // Both places are emptied (with KVC partners), so the pair never lands on
            // a place that still holds a unit.
            clearLogicalPlace(place);
            // This can take a third place with it. For a new pair at (1, 0) and (2, 0), an old
            // second half at (1, 0) also removes its first half at (0, 0). Other units on the two
            // places are removed too, where Set_Logical_KVC_A would refuse.
            clearLogicalPlace(prev);
            spot = 3;
            // The new pair goes to the end of the list, while Set_Logical_KVC_A keeps the position
            // of the record it replaces.
            append(first);
            append(second);
            return 0;
        });
}

void CConstCtrl_Base::Set_Physical_Data(ConstData rec)
{
    int spot = 0;
    guarded(
        BASE, "Set_Physical_Data", [&] { return traceValues(" SpotCode=%d", spot); },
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
            // The whole record is exchanged, so the logical place of the old one is lost unless
            // rec carries it.
            if (rec.Kind.empty())
                removeAt(found);
            else
                replaceAt(found, rec);
        });
}

void CConstCtrl_Base::placePhysicalPair(ConstData rec, const std::string& secondUnitId)
{
    // The halves differ only in half mark and unit number. Both get the logical place of rec as it
    // stands.
    ConstData first = rec;
    first.KvcHalf = HALF_A;
    ConstData second = rec;
    second.KvcHalf = HALF_B;
    second.UnitID = secondUnitId;
    const int found = Search_Physical_Data(rec.P_RackNo, rec.P_Height);
    if (found == -1) {
        append(first);
        append(second);
        return;
    }
    if (recordAt(found).IsKvcHalf()) Delete_KVC_Pair_for_Physical(found);
    replaceAt(found, first);
    // Placed right behind the first half, so that a lookup by rack place, which takes the first
    // record in the list, meets the first half.
    insertAt(found + 1, second);
}

void CConstCtrl_Base::Set_Physical_Data_KVC(ConstData rec)
{
    guarded(
        BASE, "Set_Physical_Data_KVC", [] { return traceValues(" SpotCode=%d", 1); },
        [&] { placePhysicalPair(rec, rec.UnitID); });
}

void CConstCtrl_Base::Set_Physical_Data_KVC_QZ(ConstData rec, std::string secondUnitId)
{
    guarded(
        BASE, "Set_Physical_Data_KVC_QZ", [] { return traceValues(" SpotCode=%d", 1); },
        [&] { placePhysicalPair(rec, secondUnitId); });
}

void CConstCtrl_Base::Set_P_Data_KVC_Array(ConstData rec)
{
    // Does not look at what stands at the place. A record already there stays and, being earlier
    // in the list, still wins the lookups.
    guarded(BASE, "Set_P_Data_KVC_Array", [&] { append(rec); });
}

bool CConstCtrl_Base::Delete_KVC_Pair_for_Logical(int index)
{
    int spot = 0;
    return guarded(
        BASE, "Delete_KVC_Pair_for_Logical", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            // Call this only for a KVC half: a record that is no first half is treated as a second
            // one, and whatever stands in the slot before it would be removed. The reference must
            // not be used after removeAt.
            const ConstData& rec = recordAt(index);
            // A half "a" has no partner on the logical side; its next slot holds
            // some other unit, which must stay.
            if (rec.IsLoneHalf()) return true;
            spot = 2;
            const Slot place{rec.L_PathNo, rec.L_Height};
            const int paths = GetPathCount();
            // A place off the paths (a hand-edited file's) has no neighbouring slot.
            if (place.Path < 0 || place.Path >= paths || place.Height < 0 || place.Height > MAX_HEIGHT) return true;
            const Slot partner = rec.IsFirstHalf() ? nextSlot(place, paths) : previousSlot(place, paths);
            const int found = findLogical(partner);
            if (found == -1) return true;
            spot = 3;
            // Indexes the caller holds may now be one too high, because a first half can stand
            // before its second half in the list.
            removeAt(found);
            return false;
        });
}

void CConstCtrl_Base::Delete_KVC_Pair_for_Physical(int index)
{
    int spot = 0;
    guarded(
        BASE, "Delete_KVC_Pair_for_Physical", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            if (recordAt(index).IsLoneHalf()) return;
            spot = 1;
            const int partner = physicalPartnerOf(index);
            // Stricter than the logical side, which only reports a missing partner: here it raises
            // the internal error before anything is removed.
            if (partner == -1) throw ModelInternalError("KVC half without its partner");
            spot = 2;
            // Only the partner goes; the record at index is left for the caller to replace or
            // remove.
            removeAt(partner);
        });
}

void CConstCtrl_Base::deleteSide(bool logical)
{
    // A record placed on both sides loses only the place on the side being emptied. One that
    // stands on that side alone keeps its place here and is erased below.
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
        BASE, "Delete_Logical_Data",
        [&] { return traceValues(" SpotCode=%d datacount=%d element=%d", 1, static_cast<int>(m_ConstData.size()), 0); },
        [&] { deleteSide(true); });
}

void CConstCtrl_Base::Delete_Physical_Data()
{
    guarded(
        BASE, "Delete_Physical_Data",
        [&] { return traceValues(" SpotCode=%d datacount=%d element=%d", 1, static_cast<int>(m_ConstData.size()), 0); },
        [&] { deleteSide(false); });
}

int CConstCtrl_Base::Check_Logical_Data_KVC_a()
{
    int i = 0, j = 0;
    return guarded(
        BASE, "Check_Logical_Data_KVC_a", [&] { return traceValues(" i=%d j=%d", i, j); },
        [&] {
            const int paths = GetPathCount();
            for (j = 0; j < HEIGHTS; ++j)
                for (i = 0; i < paths; ++i) {
                    const int found = Search_Logical_Data(i, j);
                    if (found == -1) continue;
                    // Completes each half "a" to a pair: one at (0, 0) with (1, 0) free becomes a
                    // first half there and a second half at (1, 0), which the walk then passes
                    // over. Pairs made before a failure stay.
                    const ConstData rec = recordAt(found);
                    if (!isKind(rec, BOX_KVC) || !rec.IsLoneHalf()) continue;
                    if (Search_Logical_Data_KVC(i, j, 0) != -1) return result::OUT_OF_STEP;
                    if (Set_Logical_Data_KVC(rec) != 0) return result::OUT_OF_STEP;
                }
            return 0;
        });
}

int CConstCtrl_Base::Create_Logical_Data_KVC(int index, int& path, int& height, ConstData newRec, ConstData oldRec)
{
    int spot = 0;
    return guarded(
        BASE, "Create_Logical_Data_KVC", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            const int paths = GetPathCount();
            // Whichever half is met first, the first half gets the cursor's place and the second
            // the next one, so the cursor moves on by two slots: from (0, 0) with four paths to
            // (2, 0).
            auto advance = [&] {
                const Slot s = nextSlot({path, height}, paths);
                path = s.Path;
                height = s.Height;
            };
            // Changes only the logical place; the partner keeps its rack place and unit number.
            auto placeAtCursor = [&](int at) {
                ConstData copy = recordAt(at);
                copy.L_PathNo = path;
                copy.L_Height = height;
                replaceAt(at, copy);
                advance();
            };
            spot = 1;
            // A half "a" is left as it is, and the cursor does not move.
            if (oldRec.IsLoneHalf()) return 0;
            if (oldRec.KvcHalf == HALF_A) {
                spot = 2;
                // newRec must already carry the cursor's place here, as it is stored unchanged.
                // When the partner is then missing, this record and the cursor have already
                // changed.
                replaceAt(index, newRec);
                advance();
                const int second = physicalPartner(oldRec.P_RackNo, oldRec.P_Height, 0, index);
                if (second == -1) return result::OUT_OF_STEP;
                placeAtCursor(second);
                return 0;
            }
            spot = 3;
            const int first = physicalPartner(oldRec.P_RackNo, oldRec.P_Height, 1, index);
            if (first == -1) return result::OUT_OF_STEP;
            placeAtCursor(first);
            // The first half took the cursor's place, so whatever logical place newRec came with
            // is overwritten by the next one. A missing partner returns before any change in this
            // branch.
            newRec.L_PathNo = path;
            newRec.L_Height = height;
            replaceAt(index, newRec);
            advance();
            return 0;
        });
}

} // namespace model
