#pragma once
// Readings of a recording canvas's listing for the wiring figures' tests.
#include <string>
#include <vector>

#include "platform/core/canvas.h"
#include "wiring/figure_view.h"

namespace figure_listing {

// A cell's rectangle and text; -1s and "<no cell>" for a place without one.
inline platform::Rect cellRect(const wiring::FigureView& view, int id)
{
    const wiring::WiringCell* c = view.Cell(id);
    return c ? c->rect : platform::Rect{-1, -1, -1, -1};
}
inline std::string cellText(const wiring::FigureView& view, int id)
{
    const wiring::WiringCell* c = view.Cell(id);
    return c ? c->text : "<no cell>";
}

// Every line as "PEN from to" ("#FF0000 1 dot 35,499 25,451"), in drawing order.
inline std::vector<std::string> cables(const std::vector<std::string>& ops)
{
    std::vector<std::string> out;
    std::string pen;
    for (const std::string& op : ops) {
        if (op.rfind("pen ", 0) == 0) pen = op.substr(4);
        if (op.rfind("line ", 0) == 0) out.push_back(pen + " " + op.substr(5));
    }
    return out;
}

// One character per line: 1 solid 2 px, 0 anything else.
inline std::string solidPattern(const std::vector<std::string>& ops)
{
    std::string out;
    for (const std::string& l : cables(ops)) out += l.find(" 2 solid ") != std::string::npos ? '1' : '0';
    return out;
}

// The port marks: 10 x 10 shapes below the rack labels, "rect x,y" or "ellipse x,y".
inline std::vector<std::string> marks(const std::vector<std::string>& ops)
{
    std::vector<std::string> out;
    for (const std::string& op : ops) {
        const auto size = op.find(" 10x10");
        if (size == std::string::npos || std::stoi(op.substr(op.find(',') + 1)) < 30) continue;
        const auto space = op.find(' ');
        out.push_back(op.substr(0, space) + " " + op.substr(space + 1, size - space - 1));
    }
    return out;
}

} // namespace figure_listing
