/*
 * Gives the common wiring view this family's pictures, port labels, pens and cell positions. The
 * 2U view inherits labels and drawing control from the 4U view and replaces geometry and pictures;
 * the S1 view changes only the controller picture once more. The factories at the end are what the
 * dialog's view table refers to.
 */
#include "plugin/kelda/wiring_kelda_view.h"

#include "plugin/common/const_ctrl.h"

namespace plugin {

namespace {

constexpr int LABEL_COUNT = 128;
constexpr platform::Rgb DRIVE_BOX_COLOURS[8] = {
    {0xEE, 0x1B, 0x24}, {0xF7, 0x92, 0x3A}, {0xFF, 0xF1, 0x00}, {0x01, 0x9B, 0x67},
    {0x0E, 0xBF, 0xF3}, {0x08, 0x50, 0xA4}, {0x6F, 0x38, 0x96}, {0xFF, 0x00, 0x81},
};

void loadInto(CUnitStatic& cell, int id)
{
    LoadedImage image;
    CImageTool::LoadPngResource(image, id);
    cell.m_Image = std::move(image.pixels);
}

} // namespace

// Fills pens 0 to 15 with dotted lines of width 1, once only, and pens 32 to 47 with solid lines
// at every call, because their width can change. A width of zero or less keeps the one already
// set. Colours repeat after eight, so pens 1, 9, 33 and 41 share one.
void CWiringKELDAStatic::CreatePens(int width)
{
    if (width > 0) m_nPenWidth = width;
    for (int i = 0; i < 16; ++i) {
        const platform::Rgb colour = DRIVE_BOX_COLOURS[i % 8];
        if (!m_Pens[i]) setPen(i, colour, 1, platform::PenStyle::dot);
        setPen(32 + i, colour, m_nPenWidth, platform::PenStyle::solid);
    }
}

// Reads the same two counts as ShowSelectionCounts and differs only in the counters it writes, so
// the meaning of the figures depends on what was counted before the call. Without a link nothing
// is shown.
void CWiringKELDAStatic::ShowSystemCounts()
{
    if (m_pLink == nullptr) return;
    m_pLink->setCounter(COUNT_DB_SYSTEM_TOTAL, count(DB_TOTAL));
    m_pLink->setCounter(COUNT_DB_SYSTEM_RACKS, count(DB_RACKS));
}

void CWiringKELDAStatic::ShowSelectionCounts()
{
    if (m_pLink == nullptr) return;
    m_pLink->setCounter(COUNT_DB_SELECTED_TOTAL, count(DB_TOTAL));
    m_pLink->setCounter(COUNT_DB_SELECTED_RACKS, count(DB_RACKS));
}

void CWiringKELDAView::LoadControllerPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KELDA_CONTROLLER);
}

std::string CWiringKELDAView::GetPortLabel(int dkc, int ctl, int slot, int port) const
{
    const std::int32_t* offsets = GetModel()->GetChbLabelOffsets();
    // Adding 2 before the second remainder keeps the parity at 0 or 1 for a negative sum, since -1
    // % 2 is -1 in C++.
    const int parity = ((ctl + (offsets != nullptr ? offsets[0] : 0)) % 2 + 2) % 2;
    const int index = 32 * dkc + 8 * slot + 4 * parity + port;
    // The parts are tested as well as the index because a negative one can be hidden in the sum:
    // DKC 1 with slot -1 still gives 24.
    if (dkc < 0 || slot < 0 || port < 0 || index < 0 || index >= LABEL_COUNT) return {};
    static const char* const DIGITS[2] = {"1357", "2468"};
    static const char LETTERS[] = "ABCDEFGHJKLMNPQR";
    const int d = index / 32, s = (index / 8) % 4, par = (index / 4) % 2, p = index % 4;
    return {DIGITS[par][p], LETTERS[4 * d + s]};
}

std::unique_ptr<CWiringStatic> CWiringKELDAView::CreateWiringStatic() const
{
    return std::make_unique<CWiringKELDAStatic>();
}

pictures::Edges CWiringKELDA2UView::GetBoxPosition(int ctl, int cell) const
{
    if (ctl < 0 || ctl > 1 || cell < 0 || cell > 7) return pictures::NO_CELL;
    return pictures::TWO_U_PORT_CELLS[ctl][cell];
}

void CWiringKELDA2UView::LoadControllerPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_TWO_U_CONTROLLER);
}

void CWiringKELDA2UView::DrawBoxLabels(CUnitStatic& cell, platform::Point position, int picture, int ctl, int cellIndex)
{
    cell.DrawImage(picture, IMAGE_OWN_KEY, position.x, position.y);
    // The label goes over the box picture at the same point. Cell 3 of CTL 1 uses picture 13104 +
    // 16 + 3 = 13123.
    cell.DrawImage(PNG_TWO_U_LABEL + (ctl != 0 ? 16 : 0) + cellIndex, IMAGE_OWN_KEY, position.x, position.y);
}

void CWiringKELDA2UView::DrawBackEndPort(CUnitStatic& cell, int ctl, int index)
{
    const pictures::Edges e = GetBoxPosition(ctl, index);
    cell.DrawImage(GetBackEndPortPictureBase() + 1, IMAGE_OPAQUE, e.left, e.top);
}

pictures::Anchored CWiringKELDA2UView::GetPortRect1(int connector) const
{
    return connector >= 0 && connector < 2 ? pictures::TWO_U_BACK_END_CONNECTORS[connector] : pictures::NO_PORT;
}

pictures::Anchored CWiringKELDA2UView::GetPortRect3(int type, int index) const
{
    if (type < 0 || type > 4 || index < 0 || index > 3) return pictures::NO_PORT;
    return pictures::TWO_U_CHB_PORT_RECTS[type][index];
}

void CWiringKELDAS1View::LoadControllerPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_S1_CONTROLLER);
}

std::unique_ptr<CWiringView> CreateWiringKELDAView()
{
    return std::make_unique<CWiringKELDAView>();
}

std::unique_ptr<CWiringView> CreateWiringKELDA2UView()
{
    return std::make_unique<CWiringKELDA2UView>();
}

std::unique_ptr<CWiringView> CreateWiringKELDAS1View()
{
    return std::make_unique<CWiringKELDAS1View>();
}

} // namespace plugin
