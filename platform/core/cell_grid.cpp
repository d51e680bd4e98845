/*
 * Keeps cells in one vector whose order decides both painting and hit testing: later cells are
 * drawn over earlier ones, and the hit test searches from the back to agree with that. Painting
 * takes each shown cell through fill, frame and text, with the text either wrapped in its own font
 * or shrunk by fitText. Cells are found by id, where 0 serves for cells that need no identity.
 */
#include "platform/core/cell_grid.h"

#include <algorithm>

namespace platform {
namespace {

// Needs i below s.size(). Skips the UTF-8 continuation bytes, so a cut never falls inside a
// character.
std::size_t nextCodePoint(const std::string& s, std::size_t i)
{
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Breaks one line into lines no wider than the width: after the last space
// that fits, else before the first character that does not (at least one per line).
void wrapLine(Canvas& canvas, const std::string& line, int width, std::vector<std::string>& out)
{
    std::size_t from = 0;
    // The body runs at least once, so an empty line still yields one empty line and keeps its
    // height in the block.
    do {
        std::size_t end = from, space = std::string::npos;
        while (end < line.size()) {
            const std::size_t next = nextCodePoint(line, end);
            // The end > from test accepts the first character however wide it is; without it a
            // narrow cell would never advance.
            if (end > from && canvas.textExtent(line.substr(from, next - from)).w > width) break;
            if (line[end] == ' ') space = end;
            end = next;
        }
        // At one unit per character and width 6, "ab cd ef" stops at the e, goes back to the space
        // at 5 and gives "ab cd", then "ef". Blanks at the break are dropped by the loop below.
        if (end < line.size() && space != std::string::npos && space > from) end = space;
        out.push_back(line.substr(from, end - from));
        from = end;
        while (from < line.size() && line[from] == ' ') ++from;
    } while (from < line.size());
}

// Rectangles that do not meet give a width or height of 0, not a negative one.
Rect intersection(Rect a, Rect b)
{
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::max(0, std::min(a.right(), b.right()) - x), std::max(0, std::min(a.bottom(), b.bottom()) - y)};
}

} // namespace

// A replaced cell keeps its place in the drawing order. Cells with id 0 are always appended, so
// there can be many. The reference returned is good only until the vector next grows or loses
// cells.
GridCell& CellGrid::add(GridCell cell)
{
    if (GridCell* old = find(cell.id); old && cell.id != 0) {
        *old = std::move(cell);
        return *old;
    }
    cells_.push_back(std::move(cell));
    return cells_.back();
}

GridCell* CellGrid::find(int id)
{
    for (GridCell& c : cells_)
        if (c.id == id) return &c;
    return nullptr;
}

const GridCell* CellGrid::find(int id) const
{
    return const_cast<CellGrid*>(this)->find(id);
}

int CellGrid::hitTest(Point p) const
{
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) {
        const Rect& r = it->rect;
        // Right and bottom edges are exclusive: a cell at x 10 with width 20 takes 10 to 29, so
        // adjoining cells never share a pixel.
        if (it->shown && it->hittable && p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom()) return it->id;
    }
    return 0;
}

void CellGrid::removeRange(int first, int last)
{
    // A range that includes 0 also removes all cells without an identity.
    std::erase_if(cells_, [&](const GridCell& c) { return c.id >= first && c.id <= last; });
}

void CellGrid::paint(Canvas& canvas) const
{
    const Size e = extent();
    canvas.fillRect({0, 0, std::max(e.w, minimumSize.w), std::max(e.h, minimumSize.h)}, background);
    for (const GridCell& c : cells_) {
        if (!c.shown) continue;
        const bool clipped = c.clip.w > 0 && c.clip.h > 0;
        if (clipped) canvas.setClip(c.clip);
        if (c.filled) canvas.fillRect(c.rect, c.background);
        if (c.framed) {
            canvas.setPen(c.frame);
            canvas.setNoBrush();
            canvas.drawRectangle(c.rect);
        }
        if (c.text.empty()) {
            // This way out skips the reset at the end of the loop, so the clip must be lifted here
            // or it would cut the next cell.
            if (clipped) canvas.resetClip();
            continue;
        }
        const int margin = c.wrap ? 0 : 2;
        // Either branch sets the font, which must happen before the measuring below. A wrapped
        // text keeps its full size, and only a fitted one is noted in placed().
        if (c.wrap)
            canvas.setFont(c.font);
        else
            canvas.fitText(c.text, c.font, {c.rect.x + margin, c.rect.y, std::max(0, c.rect.w - 2 * margin), c.rect.h});
        canvas.setTextColour(c.textColour);
        canvas.setClip(clipped ? intersection(c.rect, c.clip) : c.rect);
        std::vector<std::string> lines;
        for (std::size_t from = 0;;) {
            const std::size_t end = c.text.find('\n', from);
            lines.push_back(c.text.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        // Measured on a fixed sample, so that empty lines are as high as the others.
        const int lineHeight = canvas.textExtent("Ag").h;
        if (c.wrap) {
            std::vector<std::string> wrapped;
            for (const std::string& line : lines) wrapLine(canvas, line, c.rect.w, wrapped);
            while (wrapped.size() > 1 && wrapped.front().empty() &&
                   lineHeight * static_cast<int>(wrapped.size()) > c.rect.h)
                wrapped.erase(wrapped.begin());
            lines = std::move(wrapped);
        }
        // A block higher than the cell gets a negative offset and is cut about equally at top and
        // bottom.
        int y = c.rect.y + (c.rect.h - lineHeight * static_cast<int>(lines.size())) / 2;
        for (const std::string& line : lines) {
            const Size t = canvas.textExtent(line);
            int x = c.rect.x + margin;
            if (c.align == GridCell::Align::centre) x = c.rect.x + (c.rect.w - t.w) / 2;
            if (c.align == GridCell::Align::right) x = c.rect.right() - margin - t.w;
            // A line too wide for the cell starts at the left margin whatever its alignment, so
            // its beginning stays readable.
            if (!line.empty()) canvas.drawText(line, {std::max(x, c.rect.x + margin), y});
            y += lineHeight;
        }
        canvas.resetClip();
    }
}

// Measured from the origin, not from the leftmost cell; with no shown cell it is 0 by 0.
Size CellGrid::extent() const
{
    Size s;
    for (const GridCell& c : cells_) {
        if (!c.shown) continue;
        s.w = std::max(s.w, c.rect.right());
        s.h = std::max(s.h, c.rect.bottom());
    }
    return s;
}

} // namespace platform
