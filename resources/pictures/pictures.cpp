#include "resources/pictures/pictures.h"

#include "platform/core/bitmap_font.h"
#include "platform/core/image.h"
#include "resources/pictures/picture_geometry.h"

#include <algorithm>
#include <string>

namespace pictures {

namespace {

using platform::Rgb;

// The palette every picture shares; index 0 is the overlays' key.
enum Ink : std::uint8_t { KEY, BLACK, DARK, BODY, LIGHT, WHITE, GREEN, AMBER, BLUE, SLOT, PORT, TEXT, COUNT };
const std::vector<Rgb> PALETTE = {
    {KEY_R, KEY_G, KEY_B}, {0, 0, 0},          {0x3A, 0x3C, 0x3E}, {0x6A, 0x6E, 0x72},
    {0xA8, 0xAC, 0xB0},    {0xFA, 0xFA, 0xFA}, {0x30, 0xC0, 0x40}, {0xF0, 0xA0, 0x20},
    {0x30, 0x70, 0xD0},    {0x50, 0x54, 0x58}, {0x20, 0x22, 0x24}, {0xF0, 0xF0, 0xE0},
};

class Canvas {
public:
    Canvas(int w, int h, Ink background) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, background) {}
    void fill(Box b, Ink ink)
    {
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) set(x, y, ink);
    }
    void frame(Box b, Ink ink)
    {
        fill({b.x, b.y, b.w, 1}, ink);
        fill({b.x, b.y + b.h - 1, b.w, 1}, ink);
        fill({b.x, b.y, 1, b.h}, ink);
        fill({b.x + b.w - 1, b.y, 1, b.h}, ink);
    }
    // Text of the bitmap font, centred in b.
    void text(const std::string& s, Box b, Ink ink, int scale = 1)
    {
        const int x = b.x + (b.w - platform::glyphTextWidth(s, scale)) / 2;
        const int y = b.y + (b.h - platform::GLYPH_HEIGHT * scale) / 2;
        platform::drawGlyphs(s, x, y, scale, [&](int px, int py) { set(px, py, ink); });
    }
    void set(int x, int y, Ink ink)
    {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = ink;
    }
    std::string png(bool overlay) const
    {
        platform::PaletteImage image{w_, h_, PALETTE, {overlay}, px_};
        return platform::encodePalettePng(image);
    }

    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// A rack-mounted front: body, bezel, ears, a name plate and the kind's name.
Canvas front(int height, const std::string& name, int plateTop = 3)
{
    Canvas c(PANEL_WIDTH, height, BODY);
    c.frame({0, 0, PANEL_WIDTH, height}, BLACK);
    c.fill({1, 1, 10, height - 2}, DARK);
    c.fill({PANEL_WIDTH - 11, 1, 10, height - 2}, DARK);
    c.fill({14, plateTop, 52, 9}, DARK);
    c.text(name, {14, plateTop, 52, 9}, TEXT);
    c.fill({PANEL_WIDTH - 22, 4, 4, 3}, GREEN);
    return c;
}

// Drive slots of a front: columns of drive carriers with their lamps.
void driveSlots(Canvas& c, int height, int columns, int rows)
{
    const int left = 70, right = PANEL_WIDTH - 26, top = 3, bottom = height - 3;
    const int w = (right - left) / columns, h = (bottom - top) / rows;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            const Box slot{left + col * w, top + row * h, w - 1, h - 1};
            c.fill(slot, SLOT);
            c.frame(slot, DARK);
            c.set(slot.x + 2, slot.y + 2, GREEN);
        }
}

Picture make(int id, const Canvas& c, int w, int h, bool overlay)
{
    return {id, w, h, overlay, c.png(overlay)};
}

// The connectors of a drive box: an I/O module joining the in- and
// out-connector of each side and half, a mark around each point.
void boxConnectors(Canvas& c, int typeLow)
{
    const int r = BOX_CONNECTOR_REACH;
    for (const auto& side : BOX_CONNECTORS[typeLow])
        for (const BoxConnector& k : side) {
            if (k.inX == 0 && k.inY == 0 && k.outX == 0 && k.outY == 0) continue;
            const int left = std::min(k.inX, k.outX) - r - 2, right = std::max(k.inX, k.outX) + r + 3;
            const int top = std::min(k.inY, k.outY) - r - 2, bottom = std::max(k.inY, k.outY) + r + 3;
            c.fill({left, top, right - left, bottom - top}, DARK);
            c.fill({k.inX - r, k.inY - r, 2 * r + 1, 2 * r + 1}, PORT);
            c.frame({k.inX - r, k.inY - r, 2 * r + 1, 2 * r + 1}, GREEN);
            c.fill({k.outX - r, k.outY - r, 2 * r + 1, 2 * r + 1}, PORT);
            c.frame({k.outX - r, k.outY - r, 2 * r + 1, 2 * r + 1}, AMBER);
        }
}

Picture driveBox(int id, const std::string& name, int height, int columns, int rows)
{
    // The name plate at the bottom, clear of the connectors at the top.
    Canvas c = front(height, name, height - 12);
    driveSlots(c, height, columns, rows);
    boxConnectors(c, id - 8224);
    return make(id, c, PANEL_WIDTH, height, false);
}

Box boxOf(Edges e)
{
    return {e.left, e.top, e.right - e.left, e.bottom - e.top};
}

bool isEmpty(Edges e)
{
    return e.right <= e.left || e.bottom <= e.top;
}

// A controller's rear: its body, then a dark bay for every port cell of the table.
Canvas controllerRear(int height, const Edges (&cells)[2][8])
{
    Canvas c(PANEL_WIDTH, height, BODY);
    c.frame({0, 0, PANEL_WIDTH, height}, BLACK);
    c.fill({1, 1, 10, height - 2}, DARK);
    c.fill({PANEL_WIDTH - 11, 1, 10, height - 2}, DARK);
    for (const auto& ctl : cells)
        for (const Edges e : ctl) {
            if (isEmpty(e)) continue;
            c.fill(boxOf(e), DARK);
            c.frame(boxOf(e), BLACK);
        }
    return c;
}

Picture controller(int id)
{
    Canvas c = controllerRear(HEIGHT_4U, CONTROLLER_PORT_CELLS);
    c.fill(CONTROLLER_LAN, DARK);
    for (const auto& ctl : CONTROLLER_LAN_PORTS)
        for (const Edges port : ctl) c.fill(boxOf(port), PORT);
    if (id != 8448) c.text("N", {300, 4, 14, 9}, TEXT);
    return make(id, c, PANEL_WIDTH, HEIGHT_4U, false);
}

// The newer family's 2U controller; S1N's carries its own mark.
Picture twoUController(int id)
{
    Canvas c = controllerRear(HEIGHT_2U, TWO_U_PORT_CELLS);
    c.fill({240, 13, 70, 46}, DARK);
    c.text(id == 13089 ? "S1" : "2U", {240, 13, 70, 46}, TEXT);
    return make(id, c, PANEL_WIDTH, HEIGHT_2U, false);
}

Picture hubWiring()
{
    Canvas c = front(HEIGHT_1U, "KVN");
    for (const HubSide& side : HUB_LINE) {
        c.fill(boxOf(side.rect), DARK);
        for (const Anchored& port : side.ports) c.fill(boxOf(port.rect), PORT);
    }
    return make(8256, c, PANEL_WIDTH, HEIGHT_1U, false);
}

Picture hubFront()
{
    Canvas c = front(HEIGHT_1U, "KVN");
    c.fill(HUB_FRONT_PORTS, DARK);
    for (const auto& row : HUB_FRONT_PORT_RECTS)
        for (const Edges port : row) c.fill(boxOf(port), PORT);
    return make(8257, c, PANEL_WIDTH, HEIGHT_1U, false);
}

// A label overlay: text on the key colour in the cell's top strip, at its left
// end (the DKC number), in its middle (the port's kind) or at its right end
// (the cell's name), so that the three overlays of a cell stay apart.
enum class Place { left, middle, right };
Picture label(int id, const std::string& text, Place place)
{
    Canvas c(CELL_WIDTH, CELL_HEIGHT, KEY);
    const int w = platform::glyphTextWidth(text, 1) + 2;
    const int x = place == Place::left ? 1 : place == Place::right ? CELL_WIDTH - 1 - w : (CELL_WIDTH - w) / 2;
    c.text(text, {x, 2, w, 9}, WHITE);
    return make(id, c, CELL_WIDTH, CELL_HEIGHT, true);
}

// An empty port cell of either height: dark, framed in black.
Canvas portCell(int width, int height)
{
    Canvas c(width, height, DARK);
    c.frame({0, 0, width, height}, BLACK);
    return c;
}

Canvas cell()
{
    return portCell(CELL_WIDTH, CELL_HEIGHT);
}

Canvas twoUCell()
{
    return portCell(TWO_U_CELL_WIDTH, TWO_U_CELL_HEIGHT);
}

// A back-end port cell: its two connectors on the empty cell.
Picture backEndPort(int id, Canvas c, const Anchored (&connectors)[2])
{
    for (const Anchored& k : connectors) {
        c.fill(boxOf(k.rect), PORT);
        c.frame(boxOf(k.rect), LIGHT);
    }
    return make(id, c, c.width(), c.height(), false);
}

Picture lanPort()
{
    Canvas c = cell();
    c.fill(LAN_PORT, PORT);
    c.frame(LAN_PORT, LIGHT);
    c.fill({LAN_PORT.x + 4, LAN_PORT.y + LAN_PORT.h - 3, 5, 2}, AMBER);
    return make(8593, c, CELL_WIDTH, CELL_HEIGHT, false);
}

// A CHB mark: the board's ports where the table has them, framed in the type's ink.
Picture chbMark(int id, int type, Canvas c, const Anchored (&ports)[5][4])
{
    static const Ink inks[] = {GREEN, BLUE, AMBER, LIGHT};
    for (const Anchored& port : ports[type]) {
        if (isEmpty(port.rect)) continue;
        c.fill(boxOf(port.rect), PORT);
        c.frame(boxOf(port.rect), inks[type - 1]);
    }
    return make(id, c, c.width(), c.height(), false);
}

// A 2U label overlay: the cell's letter at its left end, clear of the ports.
Picture twoULabel(int id, char letter)
{
    Canvas c(TWO_U_CELL_WIDTH, TWO_U_CELL_HEIGHT, KEY);
    c.text(std::string(1, letter), {1, 0, 7, TWO_U_CELL_HEIGHT}, WHITE);
    return make(id, c, TWO_U_CELL_WIDTH, TWO_U_CELL_HEIGHT, true);
}

// The 2U CHB overlay: a white rule under the board's ports.
Picture twoUChbLabel()
{
    Canvas c(TWO_U_CELL_WIDTH, TWO_U_CELL_HEIGHT, KEY);
    c.fill({2, TWO_U_CELL_HEIGHT - 2, TWO_U_CELL_WIDTH - 4, 1}, WHITE);
    return make(13232, c, TWO_U_CELL_WIDTH, TWO_U_CELL_HEIGHT, true);
}

// The cover plate over an idle CTL's port cell: no bay, two screws.
Picture blankCell()
{
    Canvas c(CELL_WIDTH, CELL_HEIGHT, BODY);
    c.frame({0, 0, CELL_WIDTH, CELL_HEIGHT}, BLACK);
    c.frame({1, 1, CELL_WIDTH - 2, CELL_HEIGHT - 2}, LIGHT);
    c.fill({4, 12, 3, 3}, DARK);
    c.fill({CELL_WIDTH - 7, 12, 3, 3}, DARK);
    return make(8688, c, CELL_WIDTH, CELL_HEIGHT, false);
}

} // namespace

std::vector<Picture> drawPictures()
{
    std::vector<Picture> out;
    out.push_back(driveBox(8224, "KVB", HEIGHT_2U, 12, 2));
    out.push_back(driveBox(8225, "KVQ", HEIGHT_2U, 24, 1));
    out.push_back(driveBox(8228, "KVE", HEIGHT_2U, 12, 2));
    out.push_back(driveBox(8229, "KVF", HEIGHT_4U, 12, 4));
    out.push_back(driveBox(8231, "KVH", HEIGHT_2U, 24, 2));
    out.push_back(driveBox(8232, "KVJ", HEIGHT_2U, 6, 2));
    out.push_back(driveBox(8233, "KVK", HEIGHT_2U, 24, 2));
    out.push_back(hubWiring());
    out.push_back(hubFront());
    out.push_back(controller(8448));
    for (int dkc = 0; dkc < 6; ++dkc) out.push_back(label(8464 + dkc, "D" + std::to_string(dkc), Place::left));
    // Port-cell labels: CTL 0 and CTL 1 of a pair (8480, 8496), then of a one-DKC system (8512, 8528).
    for (int base : {8480, 8496, 8512, 8528}) {
        const char ctl = (base == 8480 || base == 8512) ? '1' : '2';
        for (int i = 0; i < 8; ++i)
            out.push_back(label(base + i, std::string{ctl, static_cast<char>('A' + i)}, Place::right));
    }
    out.push_back(label(8576, "BE", Place::middle));
    out.push_back(backEndPort(8577, cell(), PORT_CONNECTORS));
    out.push_back(label(8592, "LAN", Place::middle));
    out.push_back(lanPort());
    out.push_back(label(8608, "CHB", Place::middle));
    for (int type = 1; type <= 4; ++type) out.push_back(chbMark(8608 + type, type, cell(), CHB_PORT_RECTS));
    out.push_back(blankCell());
    // The newer family: the 4U controller, the 2U ones, their cell labels, back-end port and CHB marks.
    out.push_back(controller(13072));
    out.push_back(twoUController(13088));
    out.push_back(twoUController(13089));
    for (int i = 0; i < 3; ++i) out.push_back(twoULabel(13104 + i, static_cast<char>('A' + i)));
    for (int i = 0; i < 3; ++i) out.push_back(twoULabel(13120 + i, static_cast<char>('D' + i)));
    out.push_back(backEndPort(13217, twoUCell(), TWO_U_BACK_END_CONNECTORS));
    out.push_back(twoUChbLabel());
    for (int type = 1; type <= 4; ++type) out.push_back(chbMark(13232 + type, type, twoUCell(), TWO_U_CHB_PORT_RECTS));
    return out;
}

} // namespace pictures
