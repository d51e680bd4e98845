/*
 * Decides whether a unit dragged from one cell to another may move, and writes the result to the
 * model. DragAndDrop turns both ids into places, reads their records, applies the controller
 * rules, and either swaps the two records or hands logical KVC boxes to the pair methods, which
 * move both halves. Grid shape, controller rows and checks come from the table row for the model
 * code. Results are 0 for applied and 1 for refused, and traced() turns an exception into a
 * refusal with a message.
 */
#include "views/drag_rules.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "model/const_ctrl_base.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/format.h"
#include "platform/core/message_host.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace views {

namespace {

// This is the first logical cell, whose contents the controller check in ruleBody protects.
constexpr int CONTROLLER = 4000;

using G = RuleGrid;

// By model::DragRuleFamily.
const RuleFamily FAMILIES[] = {
    {"DragAndDropXS", G::OnePath, {0, -1, -1, -1}, true, false},
    {"DragAndDropS", G::TavelS, {1, -1, -1, -1}, true, true},
    {"DragAndDropQZ_S", G::OnePath, {4, 5, -1, -1}, true, false},
    {"DragAndDropQZ_M", G::TwoPaths, {6, 7, -1, -1}, false, false},
    {"DragAndDropQZ_H", G::EightPaths, {8, -1, -1, -1}, false, false},
    {"DragAndDropSORNA_H", G::EightPaths, {9, -1, -1, -1}, false, false},
    {"DragAndDropSORNA_M", G::FourPaths, {10, -1, -1, -1}, false, false},
    {"DragAndDropSORNA_S", G::OnePath, {11, 12, 13, 14}, true, false},
    {"DragAndDropMH", G::FourPaths, {-1, -1, -1, -1}, false, true}, // the controller row of the code
};
// Rows are picked by enum value, so a family added without a row must stop the build. Row order
// has to follow the enum.
static_assert(std::size(FAMILIES) == static_cast<std::size_t>(model::DragRuleFamily::Other) + 1);

// A record with just its place set. An empty Kind is how the rules recognise a free slot.
model::ConstData emptyAt(bool physical, Place p)
{
    model::ConstData r;
    (physical ? r.P_RackNo : r.L_PathNo) = p.x;
    (physical ? r.P_Height : r.L_Height) = p.height;
    return r;
}

bool isKvc(const model::ConstData& r)
{
    return r.Kind == BoxDispName[BOX_KVC];
}
bool isFirstHalf(const model::ConstData& r)
{
    return r.IsFirstHalf();
}

std::string dragLine(const char* step, const model::ConstData& r)
{
    return platform::format(
        "CEditForDaD::SetDataDaD, %s, Logipath:%d, Logiheight:%d, Physirack:%d, Physiheight:%d, "
        "Unit:%s, Serial:%s, DriveID:%s, KVC-ID,%s",
        {step, r.L_PathNo, r.L_Height, r.P_RackNo, r.P_Height, r.Kind, r.SerialNo, r.UnitID, r.KvcHalf});
}

} // namespace

// Turns a cell id into path and height, or rack and height. The layout depends on the family, so
// the same id can mean different places for different model codes.
Place placeOfCell(int code, int id, int rackCount)
{
    const RuleGrid grid = ruleFamilyFor(code).grid;
    if (id < 5000) {
        const int c = id - 4000;
        switch (grid) {
        case G::OnePath: return {0, c};
        // Cells alternate between the two paths, starting on path 1: 4000 is path 1 height 0, 4001
        // is path 0 height 1, 4002 is path 1 height 1. No id gives path 0 height 0.
        case G::TavelS: return c % 2 == 0 ? Place{1, c / 2} : Place{0, (c + 1) / 2};
        case G::TwoPaths: return {c % 2, c / 2};
        case G::EightPaths: {
            // The first 84 cells are paths 0 to 3 at 21 heights, the rest paths 4 to 7. Thus 4090
            // has u = 6 and lands on path 6, height 1.
            if (id < 4084) return {c % 4, c / 4};
            const int u = id - 4084;
            return {4 + u % 4, u / 4};
        }
        case G::FourPaths: break;
        }
        return {c % 4, c / 4};
    }
    const int d = id - 5000;
    // Racks take 21 cells each, so 5021 is rack 1 at height 0.
    if (grid == G::OnePath) return d < 21 ? Place{0, d} : Place{1, d - 21};
    if (grid == G::TavelS) return d < 21 ? Place{0, d} : d < 42 ? Place{1, d - 21} : Place{2, d - 42};
    if (grid == G::EightPaths) return {d / 21, d % 21};
    // The layouts for 3 to 9 racks count 20 heights per rack.
    if (model::physicalViewByRackCount(code) && rackCount >= 3 && rackCount <= 9) return {d / 20, d % 20};
    // The rack stops at 9, so ids past the tenth rack raise the height instead: 5210 gives rack 9,
    // height 21.
    const int rack = std::min(d / 21, 9);
    return {rack, d - 21 * rack};
}

const RuleFamily& ruleFamilyFor(int code)
{
    return FAMILIES[static_cast<std::size_t>(model::dragRulesOf(code))];
}

DragRules::DragRules(model::CConstCtrl_Base& model, int modelCode, int language, platform::MessageHost& host)
    : model_(model), code_(modelCode), language_(language), host_(host), family_(ruleFamilyFor(modelCode))
{}

bool DragRules::isController(const std::string& kind) const
{
    // The family is recognised by its address in the table, so family_ must refer to the table row
    // and not to a copy. Its own rows are all -1; the row comes from the model code, and the
    // exception for a code without one ends as a refusal in traced().
    if (&family_ == &FAMILIES[static_cast<std::size_t>(model::DragRuleFamily::Other)]) {
        // TAVEL MH and KORIN/LUMIS; another code has no controller set.
        if (!model::servedByEditor(code_)) throw std::logic_error("no controller set for the model code");
        return kind == CtlDispName[model::controllerRowOf(code_)];
    }
    // Entries of -1 are unused.
    for (int row : family_.ctlRows)
        if (row >= 0 && kind == CtlDispName[row]) return true;
    return false;
}

// Looks a place up in the model. A failed read gives an empty record that still carries the place,
// because SetDataDaD needs the coordinates of a free target.
model::ConstData DragRules::readAt(bool physical, Place p) const
{
    model::ConstData r;
    if (physical) {
        r.P_RackNo = p.x;
        r.P_Height = p.height;
        if (!model_.Get_Physical_Data(r)) return emptyAt(true, p);
        // A second half stands for its box: read the first half instead.
        if (family_.kvcPairs && r.KvcHalf == model::HALF_B && !model_.Get_Physical_Data_KVC(r)) return emptyAt(true, p);
        return r;
    }
    r.L_PathNo = p.x;
    r.L_Height = p.height;
    if (!model_.Get_Logical_Data(r)) return emptyAt(false, p);
    return r;
}

void DragRules::SelectGetData(model::ConstData& rec, int id) const
{
    const bool physical = id >= 5000;
    const Place p = placeOfCell(code_, id, model_.GetRackCount());
    rec = readAt(physical, p);
    if (!rec.Kind.empty()) return;
    rec.UnitID.clear();
    rec.SerialNo.clear();
    rec.KvcHalf.clear();
    // An empty place that can hold a controller gets the controller's name as its kind: every
    // height of rack 0, or logical cell 4000 in the OnePath and TavelS grids. Other empty places
    // keep an empty kind.
    const bool ctlPlace =
        physical ? p.x == 0
                 : (family_.grid == G::OnePath && p == Place{0, 0}) || (family_.grid == G::TavelS && p == Place{1, 0});
    if (ctlPlace) rec.Kind = CtlDispName[model::madeControllerRow(code_)];
}

bool DragRules::onGrid(Place p) const
{
    const int paths = family_.grid == G::TavelS ? 2 : 4;
    return p.x >= 0 && p.x < paths && p.height >= 0 && p.height <= model::MAX_HEIGHT;
}

// Walks along the paths and then up one height: on four paths, path 3 height 5 is followed by path
// 0 height 6. The TavelS walk matches its cell numbering, path 1 height 4 leading to path 0 height
// 5. The output is written even when the result is false, so callers must test the result.
bool DragRules::nextSlot(Place p, Place& out) const
{
    if (family_.grid == G::TavelS)
        out = p.x == 0 ? Place{1, p.height} : Place{0, p.height + 1};
    else
        out = p.x < 3 ? Place{p.x + 1, p.height} : Place{0, p.height + 1};
    return onGrid(out);
}

// The reverse of nextSlot. From path 0 height 0 it reaches height -1, which onGrid rejects.
bool DragRules::previousSlot(Place p, Place& out) const
{
    if (family_.grid == G::TavelS)
        out = p.x == 1 ? Place{0, p.height} : Place{1, p.height - 1};
    else
        out = p.x > 0 ? Place{p.x - 1, p.height} : Place{3, p.height - 1};
    return onGrid(out);
}

// Shows the reason in the chosen language and returns 1, so a rule can refuse and leave in one
// statement.
int DragRules::refuse(unsigned text, const std::string& insert)
{
    const unsigned id = text + 1024u * static_cast<unsigned>(language_);
    const std::string shown = platform::formatMessage(resources::text(id), {insert});
    host_.DoMessageBox(shown, platform::box::OK | platform::box::ICON_STOP, id);
    return 1;
}

void DragRules::doRefresh()
{
    if (refresh) refresh();
}

// Swaps the contents of two places; the places themselves stay. If the source holds a unit and the
// target is free, the source is overwritten with an empty record and the target with the unit, so
// a plain move needs no code of its own.
void DragRules::SetDataDaD(model::ConstData first, model::ConstData second, int side)
{
    const bool physical = side != 0;
    auto moved = [&](const model::ConstData& content, const model::ConstData& at) {
        model::ConstData r;
        r.Kind = content.Kind;
        r.UnitID = content.UnitID;
        r.SerialNo = content.SerialNo;
        r.KvcHalf = content.KvcHalf;
        if (physical) {
            r.P_RackNo = at.P_RackNo;
            r.P_Height = at.P_Height;
        } else {
            r.L_PathNo = at.L_PathNo;
            r.L_Height = at.L_Height;
        }
        return r;
    };
    const model::ConstData a = moved(second, first);
    const model::ConstData b = moved(first, second);
    if (!physical) {
        model_.Set_Logical_Data_DaD(a);
        model_.Set_Logical_Data_DaD(b);
    } else {
        // Partner numbers are read at the places the units come from, before
        // either place changes.
        auto partnerOf = [&](const model::ConstData& from) {
            // The lookup writes into the record it is given, so it works on a copy.
            model::ConstData probe = from;
            return model_.Get_Physical_Data_KVC(probe) ? probe.UnitID : std::string();
        };
        const bool qz = model::placesKvcWithPartner(code_);
        // Contents have already been crossed here: a holds what stood at second, so its partner is
        // looked up there.
        const std::string partnerA = qz && isKvc(a) ? partnerOf(second) : std::string();
        const std::string partnerB = qz && isKvc(b) ? partnerOf(first) : std::string();
        for (const auto& [r, partner] : {std::pair{a, partnerA}, std::pair{b, partnerB}}) {
            if (!isKvc(r))
                model_.Set_Physical_Data(r);
            else if (qz)
                model_.Set_Physical_Data_KVC_QZ(r, partner);
            else
                model_.Set_Physical_Data_KVC(r);
        }
    }
    TraceLog(dragLine("FUNC_DRAG", a));
    TraceLog(dragLine("FUNC_DROP", b));
    TraceLog("CEditForDaD::SetDataDaD, FUNC_OUT");
}

// Moves a whole pair. With secondHalves 0 both records are first halves and the partners lie in
// the next slot; otherwise in the previous one. A first half going from path 0 height 2 to path 2
// height 5 takes its partner from path 1 height 2 to path 3 height 5.
int DragRules::SetLogicalDataKVCDaD(model::ConstData first, model::ConstData second, int secondHalves)
{
    return traced("SetLogicalDataKVCDaD", [&] {
        const Place f{first.L_PathNo, first.L_Height};
        const Place s{second.L_PathNo, second.L_Height};
        Place fp, sp;
        const bool onF = secondHalves ? previousSlot(f, fp) : nextSlot(f, fp);
        const bool onS = secondHalves ? previousSlot(s, sp) : nextSlot(s, sp);
        // Both partner places are read before anything moves: a pair is never left half-moved.
        const model::ConstData firstPartner = onF ? readAt(false, fp) : model::ConstData{};
        const model::ConstData secondPartner = onS ? readAt(false, sp) : model::ConstData{};
        // A missing partner of the moved half is an error; an empty partner place at the target is
        // normal.
        if (!onF || !onS || firstPartner.Kind.empty()) {
            TraceLog("CEditForDaD::SetLogicalDataKVCDaD, SYSTEM_ERR");
            return refuse(resources::IDS_SYSTEM_ERROR);
        }
        SetDataDaD(first, second, 0);
        SetDataDaD(firstPartner, secondPartner, 0);
        return 0;
    });
}

int DragRules::DragDrop_KVC(model::ConstData s, model::ConstData t, int flags)
{
    return traced("DragDrop_KVC", [&] {
        const bool sFirst = flags & kvc_flag::SOURCE_FIRST;
        const bool tFirst = flags & kvc_flag::TARGET_FIRST;
        // Equal halves can be exchanged as they are.
        if (sFirst == tFirst) return SetLogicalDataKVCDaD(s, t, sFirst ? 0 : 1);
        // Dropped on the other half of a pair: the move concerns that pair's matching half.
        Place q;
        const Place tp{t.L_PathNo, t.L_Height};
        // A first half dropped on a second half at path 3 height 4 is redirected to the first half
        // at path 2 height 4.
        if (!(sFirst ? previousSlot(tp, q) : nextSlot(tp, q))) return 1;
        const model::ConstData partner = readAt(false, q);
        // If the partner is the source itself, the box was dropped on its own other half. Nothing
        // moves and no message appears.
        if (partner.Kind.empty() || q == Place{s.L_PathNo, s.L_Height}) return 1;
        return SetLogicalDataKVCDaD(s, partner, sFirst ? 0 : 1);
    });
}

// Moves a pair onto a free place, which needs a free neighbour for the other half: on the right
// for a first half, on the left for a second.
int DragRules::Drag_KVC(model::ConstData s, model::ConstData t, int flags)
{
    return traced("Drag_KVC", [&] {
        if (!t.Kind.empty()) return refuse(resources::IDS_NOT_BETWEEN_PAIRS, BoxDispName[BOX_KVC]);
        const Place tp{t.L_PathNo, t.L_Height};
        const bool gridEnds = model::refusesKvcAtGridEnds(code_);
        const bool tavelS = family_.grid == G::TavelS;
        Place n;
        if (flags & kvc_flag::SOURCE_FIRST) {
            // A first half cannot stand in the last cell, because its second half would have no
            // cell after it.
            const Place last = tavelS ? Place{1, 20} : Place{3, 20};
            if (gridEnds && tp == last) return refuse(resources::IDS_CANNOT_SET_HERE);
            // This also stops a shift by one slot: a first half at path 1 dropped on a free path 0
            // at the same height finds itself as the neighbour. A neighbour off the grid passes
            // here and is refused in SetLogicalDataKVCDaD.
            if (nextSlot(tp, n) && !readAt(false, n).Kind.empty()) return refuse(resources::IDS_RIGHT_SIDE_TAKEN);
            return SetLogicalDataKVCDaD(s, t, 0);
        }
        // In the TavelS grid path 1 height 0 is cell 4000, so the cells after it start at path 0
        // height 1.
        const Place first = tavelS ? Place{0, 1} : Place{0, 0};
        if (gridEnds && tp == first) return refuse(resources::IDS_CANNOT_SET_HERE_FIRST);
        if (previousSlot(tp, n) && !readAt(false, n).Kind.empty()) return refuse(resources::IDS_LEFT_SIDE_TAKEN);
        return SetLogicalDataKVCDaD(s, t, 1);
    });
}

int DragRules::ruleBody(int sourceId, int targetId)
{
    const bool physical = sourceId >= 5000;
    const int racks = model_.GetRackCount();
    const model::ConstData s = readAt(physical, placeOfCell(code_, sourceId, racks));
    const model::ConstData t = readAt(physical, placeOfCell(code_, targetId, racks));
    // A swap works both ways, so both ends are tested. A controller in cell 4000 stays there, and
    // dragging an empty cell 4000 onto a unit is refused because it would bring that unit in.
    if (!physical && family_.logicalCtlCheck) {
        if (sourceId == CONTROLLER) {
            if (isController(s.Kind)) return refuse(resources::IDS_CONTROLLER_FIXED);
            if (!t.Kind.empty()) return refuse(resources::IDS_CANNOT_SET_HERE);
        } else if (targetId == CONTROLLER) {
            if (isController(t.Kind)) return refuse(resources::IDS_CONTROLLER_FIXED);
            if (!s.Kind.empty()) return refuse(resources::IDS_CANNOT_SET_HERE);
        }
    }
    // A controller may change height within rack 0 but not leave it, whichever end of the drag it
    // is on.
    if (physical && ((isController(s.Kind) && t.P_RackNo != 0) || (isController(t.Kind) && s.P_RackNo != 0)))
        return refuse(resources::IDS_CANNOT_SET_HERE);
    if (!physical && family_.kvcPairs && (isKvc(s) || isKvc(t))) {
        int flags = 0;
        if (isKvc(s)) flags |= kvc_flag::SOURCE | (isFirstHalf(s) ? kvc_flag::SOURCE_FIRST : 0);
        if (isKvc(t)) flags |= kvc_flag::TARGET | (isFirstHalf(t) ? kvc_flag::TARGET_FIRST : 0);
        // Stays 1 when another unit is dropped on a KVC box, the last branch below.
        int result = 1;
        if (isKvc(s) && isKvc(t))
            result = DragDrop_KVC(s, t, flags);
        else if (isKvc(s))
            result = Drag_KVC(s, t, flags);
        else
            refuse(resources::IDS_NOT_BETWEEN_PAIRS, BoxDispName[BOX_KVC]);
        // The view is refilled after a refusal as well.
        doRefresh();
        return result;
    }
    SetDataDaD(s, t, physical ? 1 : 0);
    doRefresh();
    return 0;
}

int DragRules::DragAndDrop(int sourceId, int targetId)
{
    return traced(family_.name, [&] { return ruleBody(sourceId, targetId); });
}

// Wraps a rule in trace lines and keeps exceptions inside. Since the pair methods are wrapped too,
// a failure in one is reported there once and reaches the outer rule as a plain 1.
int DragRules::traced(const char* method, const std::function<int()>& body)
{
    const std::string name = std::string("CEditForDaD::") + method;
    TraceLog(name + ", FUNC_IN");
    int result = 1;
    try {
        result = body();
    } catch (const std::exception&) {
        TraceLog(name + ", SYSTEM_ERR");
        result = refuse(resources::IDS_SYSTEM_ERROR);
    }
    TraceLog(name + ", FUNC_OUT");
    return result;
}

} // namespace views
