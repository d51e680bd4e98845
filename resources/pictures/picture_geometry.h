// The geometry of the enterprise pictures: their sizes and where ports and
// connectors sit on them. The picture generator draws at these places and the
// wiring and LAN figures put cables and marks on the same ones.
#pragma once

namespace pictures {

struct Box {
    int x, y, w, h;
};

// Rack units: a 2U picture, a 4U picture, a 1U picture, and one port cell.
inline constexpr int PANEL_WIDTH = 329;
inline constexpr int HEIGHT_1U = 32;
inline constexpr int HEIGHT_2U = 64;
inline constexpr int HEIGHT_4U = 129;
inline constexpr int CELL_WIDTH = 51;
inline constexpr int CELL_HEIGHT = 28;

// The controller's rear (8448): eight port cells per CTL row, the LAN ports between.
inline constexpr Box CONTROLLER_CELLS{42, 4, 246, 123};
inline constexpr int CONTROLLER_CELL_COLUMNS = 4;
inline constexpr int CONTROLLER_CELL_ROWS = 4;
inline constexpr Box CONTROLLER_LAN{164, 4, 11, 123};

// The hub box in the wiring figure (8256): two sides with their ports.
inline constexpr Box HUB_SIDE_A{74, 4, 89, 24};
inline constexpr Box HUB_SIDE_B{166, 4, 89, 24};
inline constexpr int HUB_PORT_W = 10;
inline constexpr int HUB_PORT_H = 4;
inline constexpr int HUB_PORTS_PER_SIDE = 6;
// The hub box's front panel (8257): its port block.
inline constexpr Box HUB_FRONT_PORTS{201, 3, 119, 27};

// Inside a port cell: the back-end port's two connectors (8577), the CHB's ports (8609-8612).
inline constexpr Box BACK_END_CONNECTOR_A{14, 16, 11, 8};
inline constexpr Box BACK_END_CONNECTOR_B{25, 16, 11, 8};
inline constexpr Box CHB_PORTS{2, 15, 48, 11};
inline constexpr int CHB_PORT_COUNT = 4;
// The LAN port of a hub cell (8593).
inline constexpr Box LAN_PORT{19, 14, 13, 10};

// The transparent colour of the overlays: no opaque entry uses it.
inline constexpr unsigned char KEY_R = 0xFF, KEY_G = 0x00, KEY_B = 0xFF;

} // namespace pictures
