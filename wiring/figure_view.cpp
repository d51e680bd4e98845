/*
 * Paints what the wiring figures share and routes their entry calls to the concrete figure.
 * OnDraw, OnLButtonDown and SetStaticWindowText run the derived Draw, ClickAt and RewriteTexts
 * inside Guarded, which turns an exception into a trace line and a message box. Nothing here fills
 * m_Cells: the derived figure has to, and PaintCells and Cell then read them. A hit box ends in
 * SelectBox, which stores the selection and line mode and asks for a repaint.
 */
#include "wiring/figure_view.h"

#include <array>

#include "model/trace_log.h"
#include "platform/core/message_host.h"
#include "resources/strings.h"
#include "resources/text_ids.h"
#include "wiring/figure_parts.h"

namespace wiring {

using platform::Canvas;
using platform::Point;
using platform::Rgb;

namespace {

using parts::BLACK;
using parts::WHITE;

// Label picture ids of racks 1 to 10, English then Japanese.
constexpr std::array<unsigned, 10> LABEL_ENGLISH = {132, 133, 134, 135, 136, 142, 143, 144, 145, 146};
constexpr std::array<unsigned, 10> LABEL_JAPANESE = {137, 138, 139, 140, 141, 147, 148, 149, 150, 151};
constexpr unsigned LEGEND_IN = 152, LEGEND_OUT = 153, LEGEND_NOT_AVAILABLE = 154;

} // namespace

// Two neighbouring indexes share a colour and the parity picks the style: index 5 gives 5 / 2 = 2,
// green, and is odd, so solid. Index 8 wraps to red again. The index must not be negative.
PenSpec cablePen(int index)
{
    static constexpr std::array<Rgb, 4> colours = {RED, BLUE, GREEN, PURPLE};
    const Rgb colour = colours[static_cast<std::size_t>((index / 2) % 4)];
    return index % 2 == 1 ? PenSpec{colour, 2, platform::PenStyle::solid} : PenSpec{colour, 1, platform::PenStyle::dot};
}

void drawRackLabel(Canvas& c, Point p, int rack, int language)
{
    if (rack < 0 || rack >= 10) return;
    const std::size_t r = static_cast<std::size_t>(rack);
    // Only the legend words need this step; the rack labels have an id list per language.
    const unsigned step = language == 1 ? 1024 : 0;
    const std::string name(resources::text(language == 1 ? LABEL_ENGLISH[r] : LABEL_JAPANESE[r]));
    c.fillRect({p.x, p.y, RACK_LABEL_SIZE.w, RACK_LABEL_SIZE.h}, FACE_COLOUR);
    const platform::FontSpec font{language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
    c.setTextColour(BLACK);
    c.drawTextCentred(name, {p.x, p.y, 60, RACK_LABEL_SIZE.h}, font);
    // The legend: an IN circle, an OUT square, a filled square for a port
    // that is not available, each followed by its word.
    c.setPen(BLACK, 1, platform::PenStyle::solid);
    const int y = p.y + 5;
    const std::array<std::pair<int, unsigned>, 3> legend = {
        {{66, LEGEND_IN}, {104, LEGEND_OUT}, {146, LEGEND_NOT_AVAILABLE}}};
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const int x = p.x + legend[i].first;
        c.setBrush(i == 2 ? BLACK : WHITE);
        if (i == 0)
            parts::circle(c, {x, y});
        else
            parts::square(c, {x, y});
        // A word may run to 2 pixels before the next mark, the last one to the label's edge. The
        // first gets 104 - 2 - 66 - 12 = 24 pixels, the last 194 - 146 - 12 = 36.
        const int end = i + 1 < legend.size() ? p.x + legend[i + 1].first - 2 : p.x + RACK_LABEL_SIZE.w;
        c.drawTextFitted(std::string(resources::text(legend[i].second + step)), {x + 12, p.y + 2, end - x - 12, 12},
                         font, platform::TextAlign::left, 0, 0);
    }
}

FigureView::FigureView(const ViewSetup& setup)
    : m_cls_ConstCtrl(setup.model), m_Language(setup.language), m_ModelCode(setup.modelCode),
      m_DispUnitID(setup.dispUnitId), m_DispSerial(setup.dispSerial), m_Messages(setup.messages)
{
    m_UnitNameSettings = setup.settings;
}

void FigureView::OnDraw(Canvas& c)
{
    Guarded("OnDraw", [&] { Draw(c); });
}

bool FigureView::OnLButtonDown(Point p)
{
    // Stays false when ClickAt throws, so a failed click counts as no hit.
    bool hit = false;
    Guarded("PreTranslateMessage", [&] { hit = ClickAt(p); });
    return hit;
}

void FigureView::SetStaticWindowText()
{
    Guarded("SetStaticWindowText", [&] { RewriteTexts(); });
}

bool FigureView::Guarded(const char* operation, const std::function<void()>& body) const
{
    try {
        body();
        return true;
    } catch (...) {
        TraceLog(std::string(ClassName()) + "::" + operation + ", SYSTEM_ERR");
        const unsigned id = resources::IDS_SYSTEM_ERROR + (m_Language == 1 ? 1024u : 0u);
        // A figure set up without a message host falls back to the running one.
        platform::MessageHost& host = m_Messages != nullptr ? *m_Messages : platform::runningHost();
        host.DoMessageBox(resources::text(id), platform::box::ICON_STOP | platform::box::OK, id);
        return false;
    }
}

// Null for an unknown id, and for any id while the cells are not built yet. The pointer goes into
// m_Cells, so a change of that vector can end its validity.
const WiringCell* FigureView::Cell(int id) const
{
    for (const WiringCell& c : m_Cells)
        if (c.id == id) return &c;
    return nullptr;
}

void FigureView::PaintCells(Canvas& c, int racks) const
{
    for (int i = 0; i < racks; ++i) drawRackLabel(c, {65 + 305 * i, 10}, i, m_Language);
    const platform::FontSpec font{m_Language == 1 ? "Courier New" : "MS Gothic", 90, 0, false};
    c.setTextColour(BLACK);
    for (const WiringCell& cell : m_Cells) {
        c.setPen(BLACK, 1, platform::PenStyle::solid);
        c.setBrush(ColorSelect(cell.id));
        c.drawRectangle(cell.rect);
        c.drawTextFitted(cell.text, cell.rect, font, platform::TextAlign::centre, 1);
    }
}

void FigureView::TakePendingRepaint()
{
    if ((m_PaintFlags & REPAINT_PENDING) == 0) return;
    // Cleared before the repaint is asked for, so one request gives one repaint; the other paint
    // bits stay set.
    m_PaintFlags &= ~REPAINT_PENDING;
    Invalidate(true);
}

void FigureView::SelectBox(int rack, int height, int id)
{
    if (m_pWiringDlg != nullptr) m_pWiringDlg->SetSelectCable(rack, height);
    m_SelectId = id;
    m_LineMode = MODE_SELECTED;
    Invalidate(false);
}

} // namespace wiring
