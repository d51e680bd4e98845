/*
 * Turns the model's logical or physical configuration into cell texts, colours and a painted view,
 * with one ViewClass row deciding numbering, text layout, marks and tracing. OnInitialUpdate loads
 * the labels and then runs the fill for the view's side, which reads the model cell by cell into
 * texts_ and moves the model's marks into pending ids. The mark setters go through recolour, which
 * compares the new state with the snapshot left by the last paint and asks for either a few cells
 * or a full repaint. Cell ids tie the parts together: cellId and placeOf must stay exact inverses,
 * and an id minus firstCellId() is the index into texts_.
 */
#include "views/config_frame.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "model/const_ctrl_base.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/drag_session.h"
#include "platform/core/format.h"
#include "platform/core/message_host.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace views {

namespace {

// Text ids of one language lie this far from those of the next, so language 1 reads its texts at
// the base id plus 1024.
constexpr int LANGUAGE_STEP = 1024;
// First id of paths 4 to 7. placeOf splits at offset 84, so this has to equal FIRST_LOGICAL_CELL +
// 84 for the two directions to agree.
constexpr int EIGHT_PATH_UPPER = 4084;
constexpr int ABSENT_RACK_SIZE = 42;

// A negative count gives an empty string; cast to size_t unclamped, it would become a huge length.
std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ');
}

// The first `count` code points of UTF-8 text.
std::string firstChars(const std::string& text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops at
        // the lead byte after the last wanted character, so the cut never splits one: for one
        // character of a two-byte letter followed by "a", i ends at 2.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) break;
    }
    return text.substr(0, i);
}

// A KVD box code: trailing white space removed; more than 8 characters become 5 and "---".
std::string shortCode(std::string code)
{
    while (!code.empty() && (code.back() == ' ' || code.back() == '\t' || code.back() == '\r' || code.back() == '\n'))
        code.pop_back();
    // Exactly eight characters stay as they are, while "ABCDEFGHI" becomes "ABCDE---", again eight
    // wide. The eight blanks of a missing serial number have already been trimmed to nothing here.
    if (platform::utf8Length(code) > 8) return firstChars(code, 5) + "---";
    return code;
}

// A field read as a signed decimal number; anything else reads 0.
int fieldNumber(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a", " 12", "+12", an empty field and a number too large
    // for int all read 0.
    return ec == std::errc() && ptr == end ? value : 0;
}

const std::string& kvcName()
{
    return BoxDispName[BOX_KVC];
}
const std::string& kvdName()
{
    return BoxDispName[BOX_KVD];
}

} // namespace

// Keeps a reference to the class row, which must outlive the view. The TAVEL S numbering has one
// cell fewer than its grid, because height 0 is a single cell across both paths. Physical views
// get one empty size field per rack, logical views none.
ConfigFrame::ConfigFrame(const ViewClass& cls)
    : cls_(cls),
      texts_(static_cast<std::size_t>(cls.columns * cls.heights - (cls.numbering == Numbering::TavelS ? 1 : 0)))
{
    if (cls_.side == Side::Physical) rackSizes_.assign(static_cast<std::size_t>(cls_.columns), std::string());
}

ConfigFrame::~ConfigFrame()
{
    platform::drag::forget(this);
}

// ---------------------------------------------------------------- cells

int ConfigFrame::cellId(CellPlace pl) const
{
    // 0 stands for "no cell" throughout, so callers can test the result directly.
    if (pl.column < 0 || pl.column >= cls_.columns || pl.height < 0 || pl.height >= cls_.heights) return 0;
    // Physical ids run up one rack before the next begins, while the logical grid numbers across
    // the paths height by height.
    if (cls_.side == Side::Physical) return FIRST_PHYSICAL_CELL + pl.column * cls_.heights + pl.height;
    switch (cls_.numbering) {
    case Numbering::EightPath:
        return pl.column < 4 ? FIRST_LOGICAL_CELL + 4 * pl.height + pl.column
                             : EIGHT_PATH_UPPER + 4 * pl.height + (pl.column - 4);
    case Numbering::TavelS:
        // The wide cell belongs to path 1, so path 0 at height 0 has none. From height 1 on the
        // ids come in pairs: path 0 at height 1 is offset 1, path 1 is offset 2, and path 0 at
        // height 2 is offset 3.
        if (pl.height == 0) return pl.column == 1 ? FIRST_LOGICAL_CELL : 0;
        return FIRST_LOGICAL_CELL - 1 + 2 * pl.height + pl.column;
    case Numbering::Grid: break;
    }
    return FIRST_LOGICAL_CELL + pl.height * cls_.columns + pl.column;
}

std::optional<CellPlace> ConfigFrame::placeOf(int id) const
{
    if (!isCell(id)) return std::nullopt;
    const int i = id - firstCellId();
    if (cls_.side == Side::Physical) return CellPlace{i / cls_.heights, i % cls_.heights};
    switch (cls_.numbering) {
    // Offset 90 is 6 past the split, which gives path 4 + 6 % 4 = 6 and height 6 / 4 = 1; cellId
    // leads back to 4084 + 4 + 2.
    case Numbering::EightPath: return i < 84 ? CellPlace{i % 4, i / 4} : CellPlace{4 + (i - 84) % 4, (i - 84) / 4};
    case Numbering::TavelS:
        if (i == 0) return CellPlace{1, 0};
        return i % 2 ? CellPlace{0, (i + 1) / 2} : CellPlace{1, i / 2};
    case Numbering::Grid: break;
    }
    return CellPlace{i % cls_.columns, i / cls_.columns};
}

const std::string& ConfigFrame::cellText(int id) const
{
    // Static, so that the returned reference stays valid for an id that is no cell.
    static const std::string none;
    return isCell(id) ? texts_[static_cast<std::size_t>(id - firstCellId())] : none;
}

bool ConfigFrame::cellHidden(int id) const
{
    return upperPathsHidden_ && cls_.numbering == Numbering::EightPath && id >= EIGHT_PATH_UPPER;
}

void ConfigFrame::setText(CellPlace place, std::string text)
{
    if (int id = cellId(place)) texts_[static_cast<std::size_t>(id - firstCellId())] = std::move(text);
}

// ---------------------------------------------------------------- texts

std::string ConfigFrame::padded(const std::string& kind) const
{
    return model::PadUnitName(kind, cls_.padWidth);
}

bool ConfigFrame::isController(const std::string& kind) const
{
    // Row numbers outside the name table are skipped, so a class row may hold unused entries.
    for (int row : cls_.ctlRows)
        if (row >= 0 && row < CTL_ROW_COUNT && kind == CtlDispName[row]) return true;
    return false;
}

std::string ConfigFrame::logicalText(const model::ConstData& rec) const
{
    const TextRule& t = cls_.text;
    const std::string serial = rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
    const std::string pad = padded(rec.Kind);
    // A negative ctlGap switches the controller layout off, and controllers then take the general
    // form at the end.
    if (t.ctlGap >= 0 && isController(rec.Kind)) return pad + blanks(t.ctlGap) + rec.UnitID + "/" + serial;
    if (t.kvcHalves && rec.Kind == kvcName()) {
        // A lone half is written as half A; fillLogical writes the B half into the next cell.
        const std::string half = rec.IsLoneHalf() ? std::string(model::HALF_A) : rec.KvcHalf;
        return pad + blanks(t.gap) + rec.UnitID + "-" + half + "/" + serial;
    }
    const std::string code = t.kvdShort && rec.Kind == kvdName() ? shortCode(serial) : serial;
    return pad + blanks(t.gap) + rec.UnitID + blanks(t.slashGap) + "/" + code;
}

std::string ConfigFrame::physicalText(const model::ConstData& found, int rack) const
{
    const TextRule& t = cls_.text;
    // Works on a copy because the KVC lookup below writes its result into the record, while the
    // caller's record is const.
    model::ConstData rec = found;
    const std::string pad = padded(rec.Kind);
    if (t.qzPairs && isController(rec.Kind)) {
        if (rec.SerialNo.empty()) return pad + blanks(9) + blanks(8);
        // A serial number of six bytes is filled up to eight, the same width as the blanks of an
        // empty one.
        if (rec.SerialNo.size() == 6) return pad + blanks(9) + rec.SerialNo + blanks(2);
        return pad + blanks(model::widensControllerSerial(m_ModelCode) ? 10 : 9) + rec.SerialNo;
    }
    if (t.qzPairs && rec.Kind == kvcName()) {
        // Saved before the lookup replaces the record with the other half; both unit ids are
        // needed for the pair.
        const std::string kept = rec.UnitID;
        if (!m_cls_ConstCtrl->Get_Physical_Data_KVC(rec)) return std::string();
        const std::string serial = rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
        if (kept.empty() && rec.UnitID.empty()) return pad + blanks(8) + "/" + serial;
        // Puts half A's id first whichever half was found. With "#03" kept, a lookup that returns
        // half B with "#04" gives "#03&#04", and one that returns half A gives "#04&#03".
        const bool keptFirst = rec.KvcHalf == model::HALF_B;
        return pad + blanks(4) + (keptFirst ? kept : rec.UnitID) + "&" + (keptFirst ? rec.UnitID : kept) + "/" + serial;
    }
    const std::string serial = rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
    if (t.ctlGap >= 0 && (!t.ctlRack0Only || rack == 0) && isController(rec.Kind))
        return t.ctlUnitId ? pad + blanks(t.ctlGap) + rec.UnitID + "/" + serial : pad + blanks(t.ctlGap) + serial;
    // A negative gapRack1 means that rack 1 uses the same gap as the other racks.
    const int gap = rack == 1 && t.gapRack1 >= 0 ? t.gapRack1 : t.gap;
    const std::string code = t.kvdShort && rec.Kind == kvdName() ? shortCode(serial) : serial;
    return pad + blanks(gap) + rec.UnitID + blanks(t.slashGap) + "/" + code;
}

// ---------------------------------------------------------------- fills

void ConfigFrame::fillLogical()
{
    // Everything is cleared before the loop, not cell by cell, because an iteration may also write
    // the cell after its own.
    std::fill(texts_.begin(), texts_.end(), std::string());
    const int paths = std::min(cls_.columns, m_cls_ConstCtrl->GetPathCount());
    for (int i = 0; i < cellCount(); ++i) {
        // Places in cell order; a cell past the model's paths stays empty.
        const CellPlace place = *placeOf(firstCellId() + i);
        // Single-column views and the TAVEL S numbering skip the path check and leave it to the
        // lookup to find nothing.
        if (cls_.columns > 1 && cls_.numbering != Numbering::TavelS && place.column >= paths) continue;
        // A new record for each cell, so nothing from the previous lookup enters the next.
        model::ConstData rec;
        rec.L_PathNo = place.column;
        rec.L_Height = place.height;
        if (!m_cls_ConstCtrl->Get_Logical_Data(rec)) continue;
        texts_[static_cast<std::size_t>(i)] = logicalText(rec);
        // The second half goes into the cell with the next id. It stays there if that cell's own
        // lookup finds nothing and is replaced if it finds a record. The bound keeps the last cell
        // from writing past the end.
        if (cls_.text.kvcHalves && rec.Kind == kvcName() && rec.IsLoneHalf() && i + 1 < cellCount()) {
            model::ConstData partner = rec;
            partner.KvcHalf = model::HALF_B;
            texts_[static_cast<std::size_t>(i + 1)] = logicalText(partner);
        }
    }
}

// The member pointers choose which side's cell ids are moved, so one routine serves both fills.
// Ids are copied before they are cleared, and the two counts may differ: a mark that is taken but
// not cleared is still there for the next reader.
void ConfigFrame::takeMarks(int model::OverMark::*cellId, int model::SlotMarks::*blueId)
{
    model::SlotMarks& m = m_cls_ConstCtrl->m_Marks;
    for (int i = 0; i < cls_.marksTaken; ++i) m_PendingOverId[i] = m.Over[i].*cellId;
    for (int i = 0; i < cls_.marksCleared; ++i) m.Over[i].*cellId = 0;
    if (cls_.takesBlue) {
        m_PendingBlueId = m.*blueId;
        m.*blueId = 0;
    }
}

void ConfigFrame::fillPhysical()
{
    std::fill(texts_.begin(), texts_.end(), std::string());
    for (int i = 0; i < cellCount(); ++i) {
        const CellPlace place = *placeOf(firstCellId() + i);
        model::ConstData rec;
        rec.P_RackNo = place.column;
        rec.P_Height = place.height;
        if (!m_cls_ConstCtrl->Get_Physical_Data(rec)) continue;
        texts_[static_cast<std::size_t>(i)] = physicalText(rec, place.column);
    }
}

// ---------------------------------------------------------------- operations

void ConfigFrame::systemError(const char* method)
{
    TraceLog(std::string(cls_.name) + "::" + method + ", SYSTEM_ERR");
    showSystemError();
}

void ConfigFrame::showSystemError()
{
    // A host set on the view wins over the running one.
    platform::MessageHost& host = m_MessageHost ? *m_MessageHost : platform::runningHost();
    const unsigned id = static_cast<unsigned>(resources::IDS_SYSTEM_ERROR + LANGUAGE_STEP * m_Language);
    host.DoMessageBox(resources::text(id), platform::box::OK | platform::box::ICON_STOP, id);
}

// Untraced classes run the body bare, so its exceptions reach the caller. Traced ones log entry
// and exit and turn a std::exception into a log line and a message box, after which the caller
// goes on. Guarded operations nest: a failure in an inner one is reported there and does not stop
// the outer one.
void ConfigFrame::guarded(const char* method, const std::function<void()>& body)
{
    if (!cls_.traced) {
        body();
        return;
    }
    TraceLog(std::string(cls_.name) + "::" + method + ", FUNC_IN");
    try {
        body();
    } catch (const std::exception&) {
        systemError(method);
    }
    TraceLog(std::string(cls_.name) + "::" + method + ", FUNC_OUT");
}

void ConfigFrame::OnInitialUpdate()
{
    guarded("OnInitialUpdate", [&] {
        const int lang = LANGUAGE_STEP * m_Language;
        // Emptied first, so that a second call does not append the labels again.
        labels_.clear();
        for (int c = 0; c < cls_.columns; ++c) {
            const int id = cls_.side == Side::Physical ? resources::IDS_RACK_LABEL + c
                           : c < 4                     ? resources::IDS_PATH_LABEL + c
                                                       : resources::IDS_UPPER_PATH_LABEL + (c - 4);
            labels_.emplace_back(resources::text(static_cast<std::uint32_t>(id + lang)));
        }
        // Entry 0 is the heading of the whole block; entries 1 to 3 head the three values of a
        // path.
        for (int k = 0; k < 4; ++k)
            countHeadings_[static_cast<std::size_t>(k)] =
                resources::text(static_cast<std::uint32_t>(resources::IDS_COUNT_HEADINGS + k + lang));
        if (cls_.counts == SlotCounts::QzMh)
            note_ = platform::formatMessage(resources::text(static_cast<std::uint32_t>(resources::IDS_KVC_NOTE + lang)),
                                            {kvcName()});
        // With the DKB option at 0 the cells of paths 4 to 7 keep their ids and texts, but are
        // neither painted nor hit by cellAt.
        if (cls_.numbering == Numbering::EightPath) upperPathsHidden_ = m_cls_ConstCtrl->Get_Option_DKB() == 0;
        if (cls_.side == Side::Logical) {
            SetLogiWindowText();
        } else if (cls_.traced && !cls_.wide && cls_.columns <= 3) {
            // The two- and three-rack views show their sizes first, without Init_RackUnitSize.
            showRackSizes();
            SetPhysiWindowText();
        } else {
            SetPhysiWindowText();
            Init_RackUnitSize();
        }
    });
}

bool ConfigFrame::showsSlotCounts() const
{
    if (cls_.counts == SlotCounts::None) return false;
    // The QZ view binds its counts only for a model that has them (LUMIS).
    if (cls_.counts == SlotCounts::QzMh && !cls_.text.kvcHalves) return model::editorTraits(m_ModelCode).slotCounts;
    return true;
}

// Fills the texts, takes the logical marks, then renews the counts. If the fill fails in a traced
// class, the marks stay in the model and no repaint is requested.
void ConfigFrame::SetLogiWindowText()
{
    guarded("SetLogiWindowText", [&] {
        fillLogical();
        takeMarks(&model::OverMark::LogiCellId, &model::SlotMarks::HalfAPartnerCellId);
        if (showsSlotCounts()) Get_Path_Slot_Disp();
        invalidate();
    });
}

// Empties the texts only; marks, labels and slot counts stay as they were.
void ConfigFrame::ClearLogiWindowText()
{
    std::fill(texts_.begin(), texts_.end(), std::string());
    invalidate();
}

void ConfigFrame::Get_Path_Slot_Disp()
{
    if (cls_.counts == SlotCounts::None) return;
    guarded("Get_Path_Slot_Disp", [&] {
        const model::SlotMarks& m = m_cls_ConstCtrl->m_Marks;
        // Also fixes how many groups of three values paint() draws and how wide the block heading
        // is.
        const int paths = cls_.counts == SlotCounts::TavelXs ? 1 : cls_.counts == SlotCounts::TavelS ? 2 : 4;
        slotCounts_.assign(static_cast<std::size_t>(paths), {});
        for (int p = 0; p < paths; ++p) {
            const int u = m.PathUsable[p], o = m.PathOver[p], x = m.ArrayOverPerPath[p];
            // Usually usable, over and their sum: 10 and 2 show as 10, 2, 12. In a split the array
            // excess is taken out of the usable slots instead, so 10 usable with 3 in excess show
            // as 7, 3, 10.
            int shown[3] = {u, o, u + o};
            // TAVEL S splits whenever there is an array excess, QzMh only when the path itself has
            // no slots over, and the remaining kinds never do.
            const bool split = cls_.counts == SlotCounts::TavelS ? x != 0
                               : cls_.counts == SlotCounts::QzMh ? x != 0 && o == 0
                                                                 : false;
            if (split) {
                shown[0] = u - x;
                shown[1] = x;
                shown[2] = u;
            }
            for (int k = 0; k < 3; ++k) slotCounts_[static_cast<std::size_t>(p)][k] = std::to_string(shown[k]);
        }
    });
}

void ConfigFrame::SetPhysiWindowText()
{
    guarded("SetPhysiWindowText", [&] {
        fillPhysical();
        // Untraced views leave the marks in the model.
        if (cls_.traced) takeMarks(&model::OverMark::PhysiCellId, &model::SlotMarks::HalfAPhysiCellId);
        invalidate();
    });
}

void ConfigFrame::ClearPhysiWindowText()
{
    std::fill(texts_.begin(), texts_.end(), std::string());
    invalidate();
}

// Reads the size from the view's text field, not from the model, so a typed value counts. The
// result is empty when the class has no rack fields or a traced read fails; a rack without a
// field, or a field that is no number, gives 0.
std::optional<int> ConfigFrame::Get_RackUnitSize(int rack)
{
    std::optional<int> result;
    auto read = [&] {
        int field = -1;
        switch (cls_.rackField) {
        case RackField::None: return;
        case RackField::Table:
            // Thrown to reach the error path: a traced view logs it, shows the message and returns
            // no size, while an untraced view passes the exception on.
            if (rack < 0 || rack > 9) throw std::out_of_range("rack index");
            field = rack;
            break;
        // Negative racks and those above 8 all share field 9.
        case RackField::Clamp9: field = rack >= 0 && rack <= 8 ? rack : 9; break;
        case RackField::TwoRack: field = rack == 0 ? 0 : 1; break;
        case RackField::UpToTen: field = rack >= 0 && rack <= 9 ? rack : -1; break;
        }
        // The chosen field may lie beyond the racks this view has, for instance field 9 in a
        // three-rack view; that reads 0.
        result = field >= 0 && field < static_cast<int>(rackSizes_.size())
                     ? fieldNumber(rackSizes_[static_cast<std::size_t>(field)])
                     : 0;
    };
    if (!cls_.traced) {
        read();
        return result;
    }
    // The views with a table of ten fields name the rack in their lines.
    const std::string name = std::string(cls_.name) + "::Get_RackUnitSize";
    const bool namesRack = cls_.rackField == RackField::Table;
    if (namesRack)
        TraceLog(name + ", FUNC_IN, racknum:%d", {rack});
    else
        TraceLog(name + ", FUNC_IN");
    try {
        read();
    } catch (const std::exception&) {
        if (namesRack)
            TraceLog(name + ", SYSTEM_ERR, racknum:%d", {rack});
        else
            TraceLog(name + ", SYSTEM_ERR");
        showSystemError();
    }
    // A failure has no size; its line shows 0.
    TraceLog(name + ", FUNC_OUT, UnitSize:%d", {result.value_or(0)});
    return result;
}

void ConfigFrame::showRackSizes()
{
    for (int r = 0; r < static_cast<int>(rackSizes_.size()); ++r) {
        int size = m_cls_ConstCtrl->GetRackUnitSize(r);
        // Untraced views show the -1 itself.
        if (size == -1 && cls_.traced) size = ABSENT_RACK_SIZE;
        rackSizes_[static_cast<std::size_t>(r)] = std::to_string(size);
    }
    // Called once after all fields are written, so the listener sees a complete set.
    if (onRackSizesShown) onRackSizesShown();
}

void ConfigFrame::Init_RackUnitSize()
{
    guarded("Init_RackUnitSize", [&] { showRackSizes(); });
}

// Stores the marks only where the class row allows it; the array id is ignored unless the class
// takes it, and the old one then stays.
void ConfigFrame::SetSelectColor(int selectId, int dropId, int arrayOverId)
{
    if (!cls_.hasSetters) return;
    recolour([&] {
        m_SelectId = selectId;
        m_DropId = dropId;
        if (cls_.takesArrayArg) m_ArrayOverId = arrayOverId;
    });
}

void ConfigFrame::SetSelectColor_PathOver(int p0, int p1, int p2, int p3)
{
    // Five "over" marks mean the array id plus four path ids; a class that shows fewer ignores
    // this call.
    if (cls_.overShown != 5) return;
    recolour([&] {
        m_PathOverId[0] = p0;
        m_PathOverId[1] = p1;
        m_PathOverId[2] = p2;
        m_PathOverId[3] = p3;
    });
}

void ConfigFrame::SetSelectColor_Blue(int blueId)
{
    if (!cls_.blueShown) return;
    recolour([&] { m_BlueId = blueId; });
}

void ConfigFrame::recolour(const std::function<void()>& change)
{
    change();
    // The change is already applied here. Without a listener, before the first paint, or when
    // texts or other contents differ from the last paint, repainting single cells would not be
    // enough.
    if (!onCellsRecoloured || !painted_ || !(*painted_ == shown())) {
        invalidate();
        return;
    }
    // Compared with the last paint, not with the previous call. Only paint() renews that snapshot,
    // so several changes before a repaint are all measured against what is on screen.
    const std::vector<platform::Rgb> now = cellColours();
    std::vector<int> changed;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (i >= paintedColours_.size() || now[i] != paintedColours_[i]) changed.push_back(firstCellId() + int(i));
    onCellsRecoloured(changed);
}

// Whatever else paint() comes to draw from the view's state has to be added here, or a change of
// marks would repaint cells only and leave it stale.
ConfigFrame::Shown ConfigFrame::shown() const
{
    return {background(), m_Language, upperPathsHidden_, texts_, labels_, rackSizes_,
            slotCounts_,  note_,      countHeadings_};
}

std::vector<platform::Rgb> ConfigFrame::cellColours() const
{
    std::vector<platform::Rgb> colours;
    colours.reserve(static_cast<std::size_t>(cellCount()));
    for (int i = 0; i < cellCount(); ++i) colours.push_back(cellColour(firstCellId() + i));
    return colours;
}

void ConfigFrame::invalidate()
{
    if (onInvalidate) onInvalidate();
}

// 0 to 74 scrolls left, 75 to 380 not at all, above 380 right; a negative x does not scroll.
int ConfigFrame::dragScroll(int x) const
{
    if (!cls_.wide) return 0;
    if (x >= 0 && x <= 74) return -1;
    return x > 380 ? 1 : 0;
}

// ---------------------------------------------------------------- colours

bool ConfigFrame::shownOver(int id) const
{
    if (cls_.overShown >= 1 && id == m_ArrayOverId) return true;
    // overShown counts the array id first, so 3 means that id and paths 0 and 1.
    for (int p = 0; p < cls_.overShown - 1 && p < PATHS; ++p)
        if (id == m_PathOverId[p]) return true;
    return false;
}

platform::Rgb ConfigFrame::cellColour(int id) const
{
    // Must come first: a mark that is not set holds 0 and would otherwise match.
    if (id == 0) return colours::CELL;
    if (id == m_SelectId || id == m_DropId) return colours::SELECT;
    if (shownOver(id)) return colours::OVER;
    if (cls_.blueShown && id == m_BlueId) return colours::BLUE;
    return colours::CELL;
}

platform::Rgb ConfigFrame::background() const
{
    // Edit mode 1 belongs to the logical side and 2 to the physical side, so only the side being
    // edited gets the edit colour.
    const int own = cls_.side == Side::Logical ? 1 : 2;
    return m_Edit_Mode == own ? colours::EDIT : colours::FACE;
}

// ---------------------------------------------------------------- layout and painting

platform::Size ConfigFrame::extent(platform::BaseUnits units) const
{
    // With paths 4 to 7 hidden the 8-path views keep to the width of four paths.
    if (upperPathsHidden_)
        return platform::dluToPixels(platform::Size{cls_.cellX0 * 2 + 4 * cls_.cellPitch, cls_.templateDlu.h}, units);
    return platform::dluToPixels(cls_.templateDlu, units);
}

platform::Rect ConfigFrame::cellRect(int id, platform::BaseUnits units) const
{
    const auto place = placeOf(id);
    if (!place) return {};
    int x = cls_.cellX0 + cls_.cellPitch * place->column;
    int w = cls_.cellWidth;
    // The lowest TAVEL S cell starts at path 0 and spans two pitches, although its place is path
    // 1.
    if (cls_.numbering == Numbering::TavelS && place->height == 0) {
        x = cls_.cellX0;
        w = 2 * cls_.cellPitch;
    }
    // Heights grow upwards on screen: each step lies 12 dialog units higher, so height 3 is 36
    // above height 0.
    return platform::dluToPixels(platform::Rect{x, cls_.cellY0 - 12 * place->height, w, 12}, units);
}

platform::Rect ConfigFrame::rackFieldRect(int rack, platform::BaseUnits units) const
{
    // The field is 18 units wide but 26 are centred in the pitch, which leaves room on its right
    // for the "U" that paint() draws.
    const int x = cls_.cellX0 + cls_.cellPitch * rack + (cls_.cellPitch - 26) / 2;
    return platform::dluToPixels(platform::Rect{x, cls_.fieldY, 18, 12}, units);
}

int ConfigFrame::cellAt(platform::Point p, platform::BaseUnits units) const
{
    for (int i = 0; i < cellCount(); ++i) {
        const int id = firstCellId() + i;
        if (cellHidden(id)) continue;
        const platform::Rect r = cellRect(id, units);
        // Right and bottom edges are excluded, so a point on the border of two touching cells
        // belongs to one of them.
        if (p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom()) return id;
    }
    return 0;
}

platform::FontSpec ConfigFrame::cellFont() const
{
    // Untraced views use the label font for their cells; traced ones use a smaller size than the
    // labels.
    if (!cls_.traced) return labelFont();
    return {m_Language == 1 ? "Courier New" : "MS Gothic", m_Language == 1 ? 70 : 75};
}

platform::FontSpec ConfigFrame::labelFont() const
{
    return {m_Language == 1 ? "Courier New" : "MS Gothic", 90};
}

void ConfigFrame::paint(platform::Canvas& canvas, platform::BaseUnits units) const
{
    // Recorded before drawing, for recolour to compare with; the two members are mutable because
    // painting is otherwise const.
    painted_ = shown();
    paintedColours_ = cellColours();
    const platform::Size size = extent(units);
    canvas.fillRect({0, 0, size.w, size.h}, background());
    canvas.setTextColour(colours::BLACK);
    for (int c = 0; c < static_cast<int>(labels_.size()); ++c) {
        if (upperPathsHidden_ && c >= 4) continue;
        const platform::Rect r = platform::dluToPixels(
            platform::Rect{cls_.cellX0 + cls_.cellPitch * c, cls_.labelY, cls_.cellPitch, 12}, units);
        canvas.drawTextCentred(labels_[static_cast<std::size_t>(c)], r, labelFont());
    }
    for (int i = 0; i < cellCount(); ++i) {
        const int id = firstCellId() + i;
        if (cellHidden(id)) continue;
        const platform::Rect r = cellRect(id, units);
        canvas.setPen(colours::BLACK);
        canvas.setBrush(cellColour(id));
        canvas.drawRectangle(r);
        const std::string& text = texts_[static_cast<std::size_t>(i)];
        // Centred on the top line.
        if (!text.empty()) canvas.drawTextFitted(text, r.inflated(-1), cellFont(), platform::TextAlign::centre, 1, 0);
    }
    canvas.setFont(labelFont());
    for (int r = 0; r < static_cast<int>(rackSizes_.size()); ++r) {
        const platform::Rect f = rackFieldRect(r, units);
        // Where the shell supplies its own edit fields, only the unit letter beside them is drawn.
        if (!paintsRackFields) {
            canvas.drawText("U", {f.right() + 3, f.y + 1});
            continue;
        }
        canvas.setPen(colours::BLACK);
        canvas.setBrush(colours::FIELD);
        canvas.drawRectangle(f);
        canvas.drawTextCentred(rackSizes_[static_cast<std::size_t>(r)], f, labelFont());
        // Plain drawText takes no font argument, so the label font is set again after the text
        // call that was given one.
        canvas.setFont(labelFont());
        canvas.drawText("U", {f.right() + 3, f.y + 1});
    }
    // The counts stay empty until Get_Path_Slot_Disp has run.
    if (showsSlotCounts() && !slotCounts_.empty()) {
        // The block heading, then per path the headings over their values.
        const platform::FontSpec small{labelFont().face, 78};
        const int blockWidth = cls_.cellPitch * static_cast<int>(slotCounts_.size());
        canvas.drawTextCentred(countHeadings_[0],
                               platform::dluToPixels(platform::Rect{cls_.cellX0, 0, blockWidth, 9}, units), small);
        for (int p = 0; p < static_cast<int>(slotCounts_.size()); ++p)
            for (int k = 0; k < 3; ++k) {
                // Multiplied before dividing, so that rounding does not add up: a pitch of 80 puts
                // the thirds at 0, 26 and 53.
                const int x = cls_.cellX0 + cls_.cellPitch * p + cls_.cellPitch * k / 3;
                const platform::Rect head = platform::dluToPixels(platform::Rect{x, 9, cls_.cellPitch / 3, 10}, units);
                const platform::Rect value =
                    platform::dluToPixels(platform::Rect{x, 19, cls_.cellPitch / 3, 10}, units);
                // The four-path views' headings are narrower than their words:
                // narrower type keeps them apart.
                canvas.drawTextFitted(countHeadings_[static_cast<std::size_t>(1 + k)], head, small,
                                      platform::TextAlign::centre, 2);
                canvas.drawTextFitted(slotCounts_[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)], value,
                                      small, platform::TextAlign::centre, 0);
            }
    }
}

} // namespace views
