/*
 * Prepares the CHB setting dialog and stores its outcome without touching a window. OnInitDialog
 * copies the selected list rows and the kinds the model supports into public fields, from which
 * the shell builds its controls. OnOK then takes the number of the chosen entry, looks it up in
 * the same `kinds` vector and writes it to the rows and the model, so OnInitDialog must have run
 * first. The selection is read afresh on OK, not remembered from the start.
 */
#include "plugin/common/chb_setting_dlg.h"

#include <cctype>

#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

namespace plugin {
namespace {

// An empty prefix fits every text. The casts keep bytes above 0x7F from reaching tolower as
// negative values, which is undefined.
bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

std::string CCHBSettingDlg::title() const
{
    return loadString(DIALOG_ID);
}

void CCHBSettingDlg::OnInitDialog(int s, int headerItemHeight, int rowHeight)
{
    rowColumns.clear();
    // With a single DKC in all, the pair column gets width 0, which hides it, and CHB takes the
    // full width. The scale is divided by 10 before multiplying, so its last digit is lost: 125
    // gives 12 * 182 / 10 = 218, or 109 for each of two equal columns.
    if (model_.GetCbxPairCount() * model_.GetDkcPerPair() == 1) {
        rowColumns.push_back({"CBX Pair", platform::GridCell::Align::left, 0});
        rowColumns.push_back({"CHB", platform::GridCell::Align::left, ((s / 10) * 182) / 10});
    } else {
        const int w = ((s / 10) * 91) / 10;
        rowColumns.push_back({"CBX Pair", platform::GridCell::Align::left, w});
        rowColumns.push_back({"CHB", platform::GridCell::Align::left, w});
    }
    headerHeight = headerItemHeight + 4;
    rows.clear();
    rememberedName.clear();
    // The first selected row alone decides which kind is preselected, even when the others differ.
    for (int r : list_.selectedRows()) {
        const ChbList::Row& row = list_.rows[static_cast<std::size_t>(r)];
        if (rows.empty()) rememberedName = row.text[3];
        rows.push_back({row.text[1], row.text[2]});
    }
    rowsHeight = rowHeight * static_cast<int>(rows.size());

    kinds.clear();
    for (std::uint8_t k : model_.m_SupportedChb) kinds.emplace_back(chbKindText(k), k);
    if (!model_.IsChbRequired()) kinds.emplace_back("Empty", 0); // a fixed name, like the kinds
    preselected = -1;
    // A row showing "-" starts on the first entry. Any other text picks the first kind that begins
    // with it, ignoring case; without a match nothing is preselected, and OK is refused until the
    // user chooses.
    if (rememberedName == "-") {
        if (!kinds.empty()) preselected = 0;
    } else {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (startsWithNoCase(kinds[i].first, rememberedName)) {
                preselected = static_cast<int>(i);
                break;
            }
    }

    const platform::Rect rowsDlu = platform::dluToPixels(platform::Rect{15, 15, 105, 13}, UNITS);
    // The template leaves no space for the rows, so whatever lies below them, and the client area
    // itself, is moved down or enlarged by rowsHeight.
    rowsRect = {rowsDlu.x, rowsDlu.y, rowsDlu.w, headerHeight + rowsHeight};
    const platform::Rect typeDlu = platform::dluToPixels(platform::Rect{15, 40, 105, 10}, UNITS);
    typeRect = {typeDlu.x, typeDlu.y + rowsHeight, typeDlu.w, headerHeight};
    const platform::Rect kindsDlu = platform::dluToPixels(platform::Rect{15, 50, 105, 97}, UNITS);
    kindsRect = {kindsDlu.x, typeRect.y + headerHeight - 3, kindsDlu.w, kindsDlu.h};
    const platform::Rect ok = platform::dluToPixels(platform::Rect{12, 100, 50, 16}, UNITS);
    const platform::Rect cancel = platform::dluToPixels(platform::Rect{73, 100, 50, 16}, UNITS);
    okRect = {ok.x, ok.y + rowsHeight, ok.w, ok.h};
    cancelRect = {cancel.x, cancel.y + rowsHeight, cancel.w, cancel.h};
    const platform::Size base = platform::dluToPixels(platform::Size{135, 124}, UNITS);
    clientSize = {base.w, base.h + rowsHeight};
}

bool CCHBSettingDlg::OnOK(int current)
{
    // No current entry: nothing is stored; the user picks a kind or cancels.
    if (current < 0 || current >= static_cast<int>(kinds.size())) return false;
    const int k = kinds[static_cast<std::size_t>(current)].second;
    const bool twoCtl = model_.m_b2Ctl != 0;
    for (int r : list_.selectedRows()) {
        ChbList::Row& row = list_.rows[static_cast<std::size_t>(r)];
        row.text[3] = chbKindText(k);
        // itemData packs the place: the DKC from bit 16 up, the controller in bits 8 to 15, the
        // slot in the low byte. 0x00030102 is DKC 3, controller 1, slot 2. Places outside the 6 by
        // 2 by 4 table are passed over before it is indexed.
        const int dkc = static_cast<int>(row.itemData >> 16);
        const int ctl = static_cast<int>((row.itemData >> 8) & 0xFF);
        const int slot = static_cast<int>(row.itemData & 0xFF);
        if (dkc < 0 || dkc >= 6 || ctl < 0 || ctl > 1 || slot < 0 || slot >= 4) continue;
        auto& kinds6 = model_.m_ChbKinds;
        const auto byte = static_cast<std::uint8_t>(k);
        if (twoCtl) {
            kinds6[dkc][ctl][slot] = byte;
            continue;
        }
        // Rounds down to the even DKC of the pair, so 2 and 3 both give 2. With two DKCs per pair
        // the kind goes to DKCs 2 and 3 under the same controller; with one, it goes to DKC 2
        // under both controllers, `ctl ^ 1` being the other one.
        const int first = 2 * (dkc / 2);
        kinds6[first][ctl][slot] = byte;
        if (model_.GetDkcPerPair() == 2 && first + 1 < 6)
            kinds6[first + 1][ctl][slot] = byte;
        else if (model_.GetDkcPerPair() == 1)
            kinds6[first][ctl ^ 1][slot] = byte;
    }
    return true;
}

} // namespace plugin
