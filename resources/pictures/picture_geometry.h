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

// Rectangles by their edges (right and bottom one past), with the point a cable
// starts from. A rectangle whose left lies right of its right is empty.
struct Edges {
    int left, top, right, bottom;
    friend bool operator==(Edges, Edges) = default;
};
struct Anchored {
    Edges rect;
    int x, y;
};
inline constexpr Anchored NO_PORT{{-1, -1, -1, -1}, -1, -1};

// The controller's port cells, [CTL][cell]: CTL 1 in the upper half, CTL 0 below.
inline constexpr Edges CONTROLLER_PORT_CELLS[2][8] = {
    {{42, 68, 93, 96},
     {95, 68, 146, 96},
     {183, 68, 234, 96},
     {236, 68, 287, 96},
     {42, 98, 93, 126},
     {95, 98, 146, 126},
     {183, 98, 234, 126},
     {236, 98, 287, 126}},
    {{42, 4, 93, 32},
     {95, 4, 146, 32},
     {183, 4, 234, 32},
     {236, 4, 287, 32},
     {42, 34, 93, 62},
     {95, 34, 146, 62},
     {183, 34, 234, 62},
     {236, 34, 287, 62}},
};
// The two connectors of a back-end port (8577) and of a LAN port (8593).
inline constexpr Anchored PORT_CONNECTORS[2] = {{{14, 16, 25, 23}, 20, 20}, {{25, 16, 36, 23}, 30, 20}};
// The ports of a CHB mark (8609-8612), [CHB type][port]; type 2 has two.
inline constexpr Anchored CHB_PORT_RECTS[5][4] = {
    {NO_PORT, NO_PORT, NO_PORT, NO_PORT},
    {{{2, 15, 13, 24}, 7, 19}, {{14, 15, 25, 24}, 19, 19}, {{26, 15, 37, 24}, 31, 19}, {{38, 15, 49, 24}, 43, 19}},
    {{{14, 15, 25, 24}, 19, 19}, {{26, 15, 37, 24}, 31, 19}, NO_PORT, NO_PORT},
    {{{2, 15, 13, 24}, 7, 19}, {{14, 15, 25, 24}, 19, 19}, {{26, 15, 37, 24}, 31, 19}, {{38, 15, 49, 24}, 43, 19}},
    {{{14, 15, 24, 24}, 19, 19}, {{26, 15, 36, 24}, 31, 19}, {{2, 16, 13, 25}, 7, 20}, {{38, 16, 49, 25}, 43, 20}},
};

// The hub front's LAN ports (8257), [row][column], columns counting from the right.
inline constexpr Edges HUB_FRONT_PORT_RECTS[2][4] = {
    {{299, 8, 310, 16}, {287, 8, 298, 16}, {275, 8, 286, 16}, {263, 8, 274, 16}},
    {{299, 17, 309, 24}, {287, 17, 297, 24}, {275, 17, 285, 24}, {263, 17, 273, 24}},
};
// The controller rear's two LAN ports of each CTL (8448), [CTL][port].
inline constexpr Edges CONTROLLER_LAN_PORTS[2][2] = {
    {{164, 104, 174, 111}, {164, 113, 174, 120}},
    {{164, 40, 174, 47}, {164, 49, 174, 56}},
};

// The hub box's two sides in the wiring figure (8256), each with twelve ports
// 10 x 4 in two rows: port 2k in the lower row, 2k + 1 above it, column k
// running leftwards from the side's right end.
struct HubSide {
    Edges rect;
    Anchored ports[12];
};
constexpr HubSide hubSide(int left, int right, int firstPortX)
{
    HubSide side{{left, 3, right, 29}, {}};
    for (int k = 0; k < 6; ++k) {
        const int x = firstPortX - 14 * k;
        side.ports[2 * k] = {{x, 19, x + 10, 23}, x + 5, 21};
        side.ports[2 * k + 1] = {{x, 9, x + 10, 13}, x + 5, 11};
    }
    return side;
}
inline constexpr HubSide HUB_LINE[2] = {hubSide(74, 162, 146), hubSide(166, 254, 238)};

// Where the cables meet a drive box, [type low byte][side][half]: the connector
// a cable comes in at and the one the next cable leaves from. All zero for the
// kinds without a picture.
struct BoxConnector {
    int inX, inY, outX, outY;
};
inline constexpr BoxConnector NO_CONNECTOR{0, 0, 0, 0};
inline constexpr BoxConnector BOX_CONNECTORS[10][2][2] = {
    {{{92, 14, 102, 14}, NO_CONNECTOR}, {{252, 14, 262, 14}, NO_CONNECTOR}},          // KVB
    {{{92, 14, 102, 14}, NO_CONNECTOR}, {{252, 14, 262, 14}, NO_CONNECTOR}},          // KVQ
    {},                                                                               // KVC
    {},                                                                               // KVD
    {{{80, 14, 89, 14}, NO_CONNECTOR}, {{240, 14, 249, 14}, NO_CONNECTOR}},           // KVE
    {{{123, 112, 133, 112}, NO_CONNECTOR}, {{203, 112, 213, 112}, NO_CONNECTOR}},     // KVF
    {},                                                                               // KVG
    {{{25, 13, 37, 13}, {25, 45, 37, 45}}, {{292, 13, 304, 13}, {292, 45, 304, 45}}}, // KVH
    {{{32, 15, 46, 15}, {32, 47, 46, 47}}, {{283, 15, 297, 15}, {283, 47, 297, 47}}}, // KVJ
    {{{42, 14, 52, 14}, {42, 46, 52, 46}}, {{277, 14, 287, 14}, {277, 46, 287, 46}}}, // KVK
};
// A connector mark on a drive box: this many pixels around its point.
inline constexpr int BOX_CONNECTOR_REACH = 3;

// The newer family's 2U controllers (13088, 13089): three port cells per CTL,
// 61 x 17, CTL 0 below CTL 1; the cells past the third are empty.
inline constexpr int TWO_U_CELL_WIDTH = 61;
inline constexpr int TWO_U_CELL_HEIGHT = 17;
inline constexpr Edges NO_CELL{-1, -1, -2, -2};
inline constexpr Edges TWO_U_PORT_CELLS[2][8] = {
    {{40, 42, 101, 59}, {103, 42, 164, 59}, {166, 42, 227, 59}, NO_CELL, NO_CELL, NO_CELL, NO_CELL, NO_CELL},
    {{40, 13, 101, 30}, {103, 13, 164, 30}, {166, 13, 227, 30}, NO_CELL, NO_CELL, NO_CELL, NO_CELL, NO_CELL},
};
// The 2U back-end port's connectors (13217).
inline constexpr Anchored TWO_U_BACK_END_CONNECTORS[2] = {{{19, 4, 33, 13}, 26, 8}, {{32, 4, 46, 13}, 39, 8}};
// The 2U CHB marks' ports (13233-13236), [CHB type][port], as the boards have them.
inline constexpr Anchored TWO_U_CHB_PORT_RECTS[5][4] = {
    {NO_PORT, NO_PORT, NO_PORT, NO_PORT},
    {{{9, 4, 20, 13}, 7, 8}, {{21, 4, 32, 13}, 19, 8}, {{33, 4, 44, 13}, 31, 8}, {{45, 4, 56, 13}, 43, 8}},
    {{{22, 4, 25, 13}, 19, 8}, {{34, 4, 37, 13}, 31, 8}, NO_PORT, NO_PORT},
    {{{9, 4, 20, 13}, 7, 8}, {{21, 4, 32, 13}, 19, 8}, {{26, 4, 37, 13}, 31, 8}, {{38, 4, 49, 13}, 43, 8}},
    {{{22, 3, 32, 12}, 19, 9}, {{34, 3, 44, 12}, 31, 9}, {{18, 4, 13, 13}, 19, 9}, {{38, 4, 49, 13}, 31, 9}},
};

// The transparent colour of the overlays: no opaque entry uses it.
inline constexpr unsigned char KEY_R = 0xFF, KEY_G = 0x00, KEY_B = 0xFF;

} // namespace pictures
