/*
 * Fills the drive-count, pair-count, rack-height and unit-selection dialogs from CConstCtrl and
 * writes the answers back to it. OnInitDialog has to run first, because it loads the lists whose
 * item data the other handlers read. The two count dialogs gather their lists into a new
 * UnitCountMap and pass it to takeCounts, while the rack and unit dialogs change the model
 * directly. OnOK returns false on a refusal, which keeps the window open. An exception caught in
 * the OnOK of a count or unit dialog shows the system error and still returns true, so the dialog
 * ends.
 */
#include "plugin/common/input_dlgs.h"

#include "platform/core/format.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <string>
#include <vector>

namespace plugin {

namespace {

void buttonCaptions(CLanguageTool& language)
{
    language.SetItemText(IDOK);
    language.SetItemText(IDCANCEL);
}

// Box codes are stored padded with blanks by CUnitSelectDlg::OnOK; this undoes the padding for the
// edit field, so "AB12" and four blanks shows as "AB12". A code of blanks alone becomes empty.
std::string trimTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Checks the counts of every pair, then applies them for `pairs` pairs; the model
// keeps the map once it has taken them.
bool takeCounts(CConstCtrl& model, UnitCountMap map, int pairs)
{
    // The check runs over every pair the model can have, not just the `pairs` in use, and before
    // anything is applied, so a refused map leaves m_UnitMap as it was.
    for (int p = 0; p < model.GetCbxPairCount(); ++p)
        if (model.CheckUnitCounts(p, map, false) != 0) return false;
    if (model.ApplyUnitCounts(map, pairs) != 0) return false;
    // Moved only after ApplyUnitCounts has read the map; a refusal there also returns before
    // m_UnitMap is replaced.
    model.m_UnitMap = std::move(map);
    return true;
}

} // namespace

void fillCountList(platform::DialogSurface& surface, int id, const DriveBoxInfo& row)
{
    // A group size of 0 would keep n at 0 and the loop would never end, so it counts in ones
    // instead. With a group size of 4 and a maximum of 10 the list offers 0, 4 and 8.
    const unsigned step = row.groupSize() == 0 ? 1 : row.groupSize();
    for (unsigned n = 0; n <= row.maxCount(); n += step) surface.addItem(id, std::to_string(n), static_cast<long>(n));
}

void selectCount(platform::DialogSurface& surface, int id, std::uint32_t count)
{
    // Remembers the first item worth 0 while searching for the count. In a list of 0, 4, 8 a count
    // of 6 therefore ends on "0"; a list without a 0 item, such as the pair list, gets -1, which
    // means no selection.
    int zero = -1;
    for (int i = 0; i < surface.itemCount(id); ++i) {
        const long value = surface.itemData(id, i);
        if (value == static_cast<long>(count)) {
            surface.select(id, i);
            return;
        }
        if (value == 0 && zero < 0) zero = i;
    }
    surface.select(id, zero);
}

std::uint32_t selectedValue(const platform::DialogSurface& surface, int id)
{
    const int i = surface.selection(id);
    const long value = i < 0 ? 0 : surface.itemData(id, i);
    // Negative item data also reads as 0, so the cast to unsigned can't turn it into a huge count.
    return value < 0 ? 0 : static_cast<std::uint32_t>(value);
}

// --- CBaseDriveDlg ---

CBaseDriveDlg::CBaseDriveDlg(platform::DialogSurface& surface, CConstCtrl& model, int templateId)
    : m_Surface(surface), m_Model(model), m_nTemplateId(templateId), m_Language(surface)
{}

void CBaseDriveDlg::OnInitDialog()
{
    try {
        m_Surface.setCaption(loadString(IDS_BASE_DRIVE));
        // Templates differ in the controls they carry, so each id is tested before use; a domain
        // or row without a control is skipped.
        for (int d = 0; d < m_Model.GetDomainCount(); ++d)
            if (m_Surface.hasControl(6929 + d)) m_Surface.setText(6929 + d, m_Model.GetDomainCaption(d));
        for (std::size_t k = 0; k < m_Model.m_DriveBoxInfo.size(); ++k) {
            const DriveBoxInfo& row = m_Model.m_DriveBoxInfo[k];
            const int r = static_cast<int>(k);
            if (m_Surface.hasControl(labelId(r))) {
                m_Surface.setText(labelId(r), m_Model.GetTypeDisplayName(row.type()));
                m_Surface.show(labelId(r), true);
            }
            for (int d = 0; d < m_Model.GetDomainCount(); ++d) {
                // Ids step by 16 per row, with the label first and the domain lists after it: row
                // 1, domain 2 is 6945 + 16 + 2 = 6963.
                const int id = listId(r, d);
                if (!m_Surface.hasControl(id)) continue;
                fillCountList(m_Surface, id, row);
                // The list must be filled before this, since selectCount looks for the count among
                // the items. Pair 0 is the only pair this dialog edits.
                selectCount(m_Surface, id, countOf(m_Model.m_UnitMap, UnitMapKey(0, d, row.type())));
                m_Surface.show(id, true);
            }
        }
        buttonCaptions(m_Language);
    } catch (...) {
        showSystemError();
    }
}

bool CBaseDriveDlg::OnOK()
{
    try {
        UnitCountMap map;
        // The dialog has no control for the DKC count, but the map replaces the model's whole map,
        // so the count has to be put in here.
        map[UnitMapKey(0, 0, TYPE_DKC).value] = m_Model.GetDkcPerPair();
        for (std::size_t k = 0; k < m_Model.m_DriveBoxInfo.size(); ++k)
            for (int d = 0; d < m_Model.GetDomainCount(); ++d)
                map[UnitMapKey(0, d, m_Model.m_DriveBoxInfo[k].type()).value] =
                    selectedValue(m_Surface, listId(static_cast<int>(k), d));
        if (!takeCounts(m_Model, std::move(map), 1)) return false;
    } catch (...) {
        showSystemError();
    }
    return true;
}

// --- CBaseUnitDlg ---

CBaseUnitDlg::CBaseUnitDlg(platform::DialogSurface& surface, CConstCtrl& model, int pairCount)
    : m_Surface(surface), m_Model(model), m_nPairCount(pairCount), m_Language(surface)
{}

void CBaseUnitDlg::OnInitDialog()
{
    try {
        m_Surface.setCaption(loadString(IDS_BASE_UNIT));
        for (int id : {PAIR_LABEL, pairCaptionId(0), pairCaptionId(1), pairCaptionId(2)}) m_Language.SetItemText(id);
        const int pairs = m_Model.GetCbxPairCount();
        // With m_b2Ctl set only one pair can be chosen, though the lists of all the model's pairs
        // are still laid out below.
        const int offered = m_Model.m_b2Ctl != 0 ? 1 : pairs;
        for (int n = 1; n <= offered; ++n) m_Surface.addItem(PAIR_LIST, std::to_string(n), n);
        selectCount(m_Surface, PAIR_LIST, static_cast<std::uint32_t>(m_nPairCount));
        // The pair list starts at 1 and has no "0" to fall back on, so a pair count that isn't
        // offered would leave it without a selection.
        if (m_Surface.selection(PAIR_LIST) < 0) m_Surface.select(PAIR_LIST, 0);
        if (pairs == 1)
            for (int id : {PAIR_LABEL, PAIR_LIST, pairCaptionId(0)}) m_Surface.show(id, false);
        const int rows = static_cast<int>(m_Model.m_DriveBoxInfo.size());
        // The template has room for PAIRS pairs and ROWS rows; the model may hold more or fewer,
        // so both limits apply.
        for (int p = 0; p < pairs && p < PAIRS; ++p) {
            for (int k = 0; k < rows && k < ROWS; ++k) {
                const DriveBoxInfo& row = m_Model.m_DriveBoxInfo[k];
                // The kind labels are shared by all pairs, so the first pass sets them once.
                if (p == 0) m_Surface.setText(kindLabelId(k), m_Model.GetTypeDisplayName(row.type()));
                fillCountList(m_Surface, listId(p, k), row);
                if (p < m_nPairCount) {
                    selectCount(m_Surface, listId(p, k), countOf(m_Model.m_UnitMap, UnitMapKey(p, 0, row.type())));
                } else {
                    // Pairs beyond the current count are filled too but show 0 and stay disabled,
                    // so OnPairCountChange only has to enable them and select a count.
                    selectCount(m_Surface, listId(p, k), 0);
                    m_Surface.enable(listId(p, k), false);
                }
            }
        }
        // Hides what the model doesn't need: first the unused rows of every pair, then the whole
        // unused pairs.
        for (int k = rows; k < ROWS; ++k) {
            m_Surface.show(kindLabelId(k), false);
            for (int p = 0; p < PAIRS; ++p) m_Surface.show(listId(p, k), false);
        }
        for (int p = pairs; p < PAIRS; ++p) {
            m_Surface.show(pairCaptionId(p), false);
            for (int k = 0; k < ROWS; ++k) m_Surface.show(listId(p, k), false);
        }
        buttonCaptions(m_Language);
    } catch (...) {
        showSystemError();
    }
}

// Touches only the pairs between the old and the new count, so edits in the pairs that stay are
// kept. Going from 3 to 1 clears and disables pairs 1 and 2; going from 1 to 3 enables them again
// with the counts of the model's map, not with what was typed before.
void CBaseUnitDlg::OnPairCountChange()
{
    try {
        const int next = static_cast<int>(selectedValue(m_Surface, PAIR_LIST));
        // A list without a selection reads as 0, which is no valid pair count and is ignored like
        // an unchanged one.
        if (next == m_nPairCount || next <= 0) return;
        const int rows = std::min<int>(static_cast<int>(m_Model.m_DriveBoxInfo.size()), ROWS);
        for (int p = std::min(next, m_nPairCount); p < std::max(next, m_nPairCount) && p < PAIRS; ++p) {
            for (int k = 0; k < rows; ++k) {
                const int id = listId(p, k);
                if (next < m_nPairCount) {
                    m_Surface.enable(id, false);
                    selectCount(m_Surface, id, 0);
                } else {
                    m_Surface.enable(id, true);
                    selectCount(m_Surface, id,
                                countOf(m_Model.m_UnitMap, UnitMapKey(p, 0, m_Model.m_DriveBoxInfo[k].type())));
                }
            }
        }
        // Set last, because the loop compares against the old count; OnOK then reads this many
        // pairs.
        m_nPairCount = next;
    } catch (...) {
        showSystemError();
    }
}

bool CBaseUnitDlg::OnOK()
{
    try {
        // A fresh map of the pairs in use: pairs dropped here are not rebuilt later.
        UnitCountMap map;
        const int rows = std::min<int>(static_cast<int>(m_Model.m_DriveBoxInfo.size()), ROWS);
        for (int p = 0; p < m_nPairCount; ++p) {
            map[UnitMapKey(p, 0, TYPE_DKC).value] = m_Model.GetDkcPerPair();
            for (int k = 0; k < rows; ++k)
                map[UnitMapKey(p, 0, m_Model.m_DriveBoxInfo[k].type()).value] = selectedValue(m_Surface, listId(p, k));
        }
        // The KVN count has no list in the dialog, so it is carried over from the model, once and
        // under pair 0.
        if (m_Model.HasKvnBox()) map[UnitMapKey(0, 0, TYPE_KVN).value] = m_Model.GetKvnCount();
        if (!takeCounts(m_Model, std::move(map), m_nPairCount)) return false;
    } catch (...) {
        showSystemError();
    }
    return true;
}

// --- CRackSizeDlg ---

CRackSizeDlg::CRackSizeDlg(platform::DialogSurface& surface, CConstCtrl& model, int templateId)
    : m_Surface(surface), m_Model(model), m_nTemplateId(templateId), m_Language(surface)
{}

void CRackSizeDlg::OnInitDialog()
{
    try {
        const std::string caption = platform::formatMessage(loadString(IDS_RACK_SIZE), {m_Model.GetSeriesName()});
        m_Surface.setCaption(caption);
        // Moves controls by their present rectangles and may widen the client area, so it must run
        // once per opening; a second call with the wider client returns at once.
        fitCaption(caption);
        const int shown = m_Model.GetShownRackCount();
        IPhysicalView* view = m_Model.GetPhysicalView();
        for (int i = 0; i < rows(); ++i) {
            m_Language.SetItemText(labelId(i), IDS_RACK_NAME + 32 * i, &m_Language.m_Font);
            m_Language.SetItemText(unitId(i));
            // The physical view's height text takes precedence; the model's own array serves when
            // there is no view.
            const int height = view != nullptr ? readLeadingInt(view->rackHeightText(i)) : m_Model.m_nRackHeight[i];
            m_Surface.setText(fieldId(i), std::to_string(height));
            // Racks past the shown count are filled and then hidden; OnOK doesn't read them.
            if (i >= shown)
                for (int id : {labelId(i), fieldId(i), unitId(i)}) m_Surface.show(id, false);
        }
        buttonCaptions(m_Language);
    } catch (...) {
        showSystemError();
    }
}

void CRackSizeDlg::fitCaption(const std::string& caption)
{
    const platform::Size client = m_Surface.clientSize();
    const int width = m_Surface.captionWidth(caption);
    if (width <= client.w) return;
    // Half the extra width goes to each side. A 260 pixel caption over a 200 pixel client moves
    // every control 30 to the right and makes the client 260 wide.
    const int dx = (width - client.w) / 2;
    std::vector<int> ids = {IDOK, IDCANCEL};
    for (int i = 0; i < rows(); ++i) ids.insert(ids.end(), {labelId(i), fieldId(i), unitId(i)});
    for (const int id : ids) {
        if (!m_Surface.hasControl(id)) continue;
        platform::Rect r = m_Surface.rect(id);
        r.x += dx;
        m_Surface.setRect(id, r);
    }
    m_Surface.setClientSize({width, client.h});
}

bool CRackSizeDlg::OnOK()
{
    IPhysicalView* view = m_Model.GetPhysicalView();
    // RACK_LIMIT keeps the index inside the model's height array whatever the shown count is.
    for (int i = 0; i < m_Model.GetShownRackCount() && i < RACK_LIMIT; ++i) {
        const int v = readLeadingInt(m_Surface.text(fieldId(i)));
        if (v > RACK_HEIGHT_LIMIT) {
            ShowMessage(IDS_RACK_TOO_LARGE, STYLE_ERROR, {RACK_HEIGHT_LIMIT});
            // Heights are stored rack by rack, so the racks before the refused one have already
            // taken their new values when the dialog stays open.
            return false;
        }
        m_Model.m_nRackHeight[i] = v;
        if (view != nullptr) view->setRackHeight(i, v);
    }
    return true;
}

bool CRackSizeDlg::OnCancel()
{
    // ShowMessage gives 1 for OK and 2 for Cancel, so only a confirmed question ends the dialog.
    return ShowMessage(IDS_CANCEL_DUMP, STYLE_QUESTION) == 1;
}

// --- CUnitSelectDlg ---

CUnitSelectDlg::CUnitSelectDlg(platform::DialogSurface& surface, CConstCtrl& model, Place& place, CConstData* unit)
    : m_Surface(surface), m_Model(model), m_Place(place), m_pUnit(unit), m_Language(surface)
{}

// The unit decides the layout. Without one, pair, domain and kind can all be chosen for an
// insertion; for a DKC or drive box the place is shown but locked, and only the kind may change.
// KIND_LIST is read by OnOK, where item data 0 stands for removal.
void CUnitSelectDlg::OnInitDialog()
{
    try {
        m_Surface.setCaption(loadString(IDS_SELECT_BOX));
        m_Language.SetItemText(HEADING);
        CConstCtrl& m = m_Model;
        const int inUse = m.GetPairsInUse();
        // The list runs one past the pairs in use, to offer a new pair, unless the model is full
        // or m_b2Ctl is set. With 2 of 3 pairs in use it holds 0, 1 and 2 | NEW_PAIR; with 3 of 3
        // it holds 0 to 2 and no new one.
        int last = inUse;
        if (inUse >= m.GetCbxPairCount() || m.m_b2Ctl != 0) --last;
        // At least 1, because it divides the unit number below. With 2 DKCs per pair, number 3
        // belongs to pair 1, shown as "DKC-2/3".
        const int perPair = std::max<int>(1, m.GetDkcPerPair());
        auto pairItem = [this](int g, long data) {
            m_Surface.addItem(PAIR_LIST, platform::format("DKC-%d/%d", {2 * g, 2 * g + 1}), data);
        };
        const int kind = m_pUnit != nullptr ? m_pUnit->kind() : 0;
        if (kind == KIND_DKC || kind == KIND_DRIVE_BOX) {
            pairItem(m_pUnit->m_Number / perPair, m_pUnit->m_Number / perPair);
            m_Surface.select(PAIR_LIST, 0);
            m_Surface.enable(PAIR_LIST, false);
        } else if (kind == KIND_KVN) {
            m_Surface.show(PAIR_LIST, false);
        } else if (m_pUnit == nullptr) {
            for (int g = 0; g <= last; ++g) pairItem(g, g >= inUse ? g | NEW_PAIR : g);
            m_Surface.select(PAIR_LIST, 0);
        }
        if (m.GetCbxPairCount() * m.GetDkcPerPair() == 1) m_Surface.show(PAIR_LIST, false);

        if (m_pUnit == nullptr || kind == KIND_DRIVE_BOX) {
            if (m_pUnit == nullptr) {
                for (int d = 0; d < m.GetDomainCount(); ++d) m_Surface.addItem(DOMAIN_LIST, m.GetDomainCaption(d), d);
            } else {
                // Paths are numbered through the domains, so dividing by the loops per domain
                // gives the domain: path 5 with 4 loops is domain 1. The minimum of 1 avoids a
                // division by zero.
                const int d = m_pUnit->m_Path / std::max<int>(1, m.GetLoopCount());
                m_Surface.addItem(DOMAIN_LIST, m.GetDomainCaption(d), d);
                m_Surface.enable(DOMAIN_LIST, false);
            }
            m_Surface.select(DOMAIN_LIST, 0);
            if (m.GetDomainCount() == 1) m_Surface.show(DOMAIN_LIST, false);
        } else {
            m_Surface.show(DOMAIN_LIST, false);
        }

        if (kind == KIND_DKC || kind == KIND_DRIVE_BOX) {
            // The unit's own type goes in first and is selected, so pressing OK without a choice
            // leaves the type alone.
            m_Surface.addItem(KIND_LIST, m.GetUnitCaption(*m_pUnit), m_pUnit->m_Type);
            m_Surface.select(KIND_LIST, 0);
            m_Surface.enable(KIND_LIST, false);
            if (kind == KIND_DRIVE_BOX) {
                FillKindList(KIND_LIST, m_pUnit);
                // The list opens only if FillKindList found another type this box may change to.
                if (m_Surface.itemCount(KIND_LIST) > 1) m_Surface.enable(KIND_LIST, true);
            }
            const int removable = kind == KIND_DKC ? m.CheckRemoveDkc(*m_pUnit) : m.CheckRemoveDriveBox(*m_pUnit);
            if (removable == 0) {
                // Offered only when the model answers 0, meaning the unit may go. Its data 0 is
                // what sends OnOK to RemoveUnit.
                m_Surface.addItem(KIND_LIST, "Empty", 0);
                m_Surface.enable(KIND_LIST, true);
            }
        } else if (kind == KIND_KVN) {
            m_Surface.addItem(KIND_LIST, m.GetUnitCaption(*m_pUnit), m_pUnit->m_Type);
            m_Surface.select(KIND_LIST, 0);
            m_Surface.enable(KIND_LIST, false);
        } else if (m_pUnit != nullptr) {
            m_Surface.show(KIND_LIST, false);
        } else {
            FillKindList(KIND_LIST, nullptr);
        }

        if (m_pUnit != nullptr) {
            m_Language.SetItemText(CODE_HEADING);
            m_Surface.setText(CODE, trimTrailingBlanks(m_pUnit->m_BoxCode));
            m_Surface.setFocus(CODE);
        } else {
            m_Surface.show(CODE_HEADING, false);
            m_Surface.show(CODE, false);
        }
        buttonCaptions(m_Language);
    } catch (...) {
        showSystemError();
    }
}

// Without a unit the list is rebuilt with every type; with one, the permitted other types are
// appended to the items already there. The unit's own type is left out because OnInitDialog has
// added it.
void CUnitSelectDlg::FillKindList(int id, const CConstData* unit)
{
    const int selected = m_Surface.selection(id);
    // Read before the list is cleared, so that the same type can be selected again after the
    // refill; if it is gone, the first item is selected.
    const long remembered = selected >= 0 ? m_Surface.itemData(id, selected) : -1;
    if (unit == nullptr) m_Surface.clearItems(id);
    for (const DriveBoxInfo& row : m_Model.m_DriveBoxInfo) {
        const std::uint16_t t = row.type();
        if (unit == nullptr || (t != unit->m_Type && m_Model.CanChangeBoxType(*unit, t)))
            m_Surface.addItem(id, m_Model.GetTypeDisplayName(t), t);
    }
    int select = 0;
    for (int i = 0; remembered >= 0 && i < m_Surface.itemCount(id); ++i)
        if (m_Surface.itemData(id, i) == remembered) {
            select = i;
            break;
        }
    if (m_Surface.itemCount(id) > 0) m_Surface.select(id, select);
}

void CUnitSelectDlg::OnPairChange()
{
    try {
        const int i = m_Surface.selection(PAIR_LIST);
        const long data = i >= 0 ? m_Surface.itemData(PAIR_LIST, i) : 0;
        // A pair that doesn't exist yet can only begin with its controller, so the kind list
        // shrinks to that one item. Returning to an existing pair brings the full list back.
        if ((data & NEW_PAIR) != 0) {
            m_Surface.clearItems(KIND_LIST);
            m_Surface.addItem(KIND_LIST, m_Model.GetControllerName(), TYPE_DKC);
            m_Surface.select(KIND_LIST, 0);
        } else {
            FillKindList(KIND_LIST, nullptr);
        }
    } catch (...) {
        showSystemError();
    }
}

bool CUnitSelectDlg::OnOK()
{
    try {
        const auto type = static_cast<std::uint16_t>(selectedValue(m_Surface, KIND_LIST));
        if (m_pUnit == nullptr) {
            if (m_Model.CheckCellFit(m_Place, type) != 0) return false;
            // The mask drops the NEW_PAIR flag, so 0x10002 becomes pair 2.
            const int pair = static_cast<int>(selectedValue(m_Surface, PAIR_LIST) & 0xFFFF);
            const int domain = static_cast<int>(selectedValue(m_Surface, DOMAIN_LIST) & 0xFFFF);
            if (m_Model.InsertUnits(m_Place, pair, domain, type) != 0) return false;
        } else if (type != 0) {
            std::string text = m_Surface.text(CODE);
            // A non-zero answer means the text is refused. The test comes before any change, so
            // the unit is untouched when the dialog stays open.
            if (CConstCtrl::IsAlphanumeric(text) != 0) {
                ShowMessage(IDS_BAD_BOX_CODE, STYLE_ERROR, {CODE_LIMIT});
                return false;
            }
            // Pads a short code to CODE_LIMIT characters, while an empty one stays empty and so
            // remains distinct from a code of blanks.
            if (!text.empty() && text.size() < CODE_LIMIT) text.resize(CODE_LIMIT, ' ');
            m_pUnit->m_BoxCode = text;
            if (type != m_pUnit->m_Type) {
                m_pUnit->m_Type = type;
                // The type name is copied from the selected item, which OnInitDialog or
                // FillKindList labelled for this type.
                m_pUnit->m_TypeName = m_Surface.itemText(KIND_LIST, m_Surface.selection(KIND_LIST));
            }
            if (IPhysicalView* view = m_Model.GetPhysicalView()) view->ShowCellText(m_pUnit->m_Rack, m_pUnit->m_Slot);
        } else {
            m_Model.RemoveUnit(*m_pUnit);
        }
    } catch (...) {
        showSystemError();
    }
    return true;
}

} // namespace plugin
