/*
 * Keeps a dialog's controls in memory by id, so that dialog code can run and be checked without a
 * window. The constructor fills controls_ from the template; after that the setters change those
 * entries and the getters read them back. No method adds a control later: for an unknown id the
 * setters do nothing and the getters return an empty or neutral value.
 */
#include "tests/support/recording_surface.h"

namespace platform {

RecordingSurface::RecordingSurface(const DialogTemplate& t, BaseUnits units, int charWidth, int lineHeight)
    : client_(dluToPixels(t.dlu, units)), caption_(t.caption), charWidth_(charWidth), lineHeight_(lineHeight)
{
    for (const auto& c : t.controls) {
        // The entry is created on first use, so a repeated id ends up as one control with the
        // values of the later one.
        Control& k = controls_[c.id];
        k.kind = c.kind;
        k.text = c.text;
        k.font = t.font;
        // The style bits say hidden and disabled, so a clear bit means visible or enabled.
        k.visible = (c.style & ctl::HIDDEN) == 0;
        k.enabled = (c.style & ctl::DISABLED) == 0;
        // Dialog units are turned into pixels once, here; rect and setRect then work in pixels.
        k.rect = dluToPixels(c.dlu, units);
    }
}

const RecordingSurface::Control* RecordingSurface::find(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

void RecordingSurface::setText(int id, const std::string& text)
{
    if (auto it = controls_.find(id); it != controls_.end()) it->second.text = text;
}

std::string RecordingSurface::text(int id) const
{
    const Control* c = find(id);
    return c ? c->text : std::string();
}

void RecordingSurface::setFont(int id, const FontSpec& font)
{
    if (auto it = controls_.find(id); it != controls_.end()) it->second.font = font;
}

Size RecordingSurface::textExtent(int, const std::string& text) const
{
    // The control and its font play no part: at 7 by 15, "OK" measures 14 by 15 everywhere.
    return {static_cast<int>(utf8Length(text)) * charWidth_, lineHeight_};
}

int RecordingSurface::captionWidth(const std::string& caption) const
{
    // Adds four line heights to the text: 10 characters at 7 by 15 give 70 + 60 = 130.
    return textExtent(0, caption).w + 4 * lineHeight_;
}

void RecordingSurface::setColours(int id, Rgb text, Rgb background)
{
    if (auto it = controls_.find(id); it != controls_.end()) {
        it->second.textColour = text;
        it->second.background = background;
    }
}

void RecordingSurface::setIcon(int id, StockIcon icon)
{
    if (auto it = controls_.find(id); it != controls_.end()) it->second.icon = icon;
}

void RecordingSurface::show(int id, bool visible)
{
    if (auto it = controls_.find(id); it != controls_.end()) it->second.visible = visible;
}

bool RecordingSurface::isShown(int id) const
{
    const Control* c = find(id);
    return c && c->visible;
}

void RecordingSurface::enable(int id, bool enabled)
{
    if (auto it = controls_.find(id); it != controls_.end()) it->second.enabled = enabled;
}

bool RecordingSurface::isEnabled(int id) const
{
    const Control* c = find(id);
    return c && c->enabled;
}

Rect RecordingSurface::rect(int id) const
{
    const Control* c = find(id);
    return c ? c->rect : Rect{};
}

void RecordingSurface::setRect(int id, Rect r)
{
    if (auto it = controls_.find(id); it != controls_.end()) it->second.rect = r;
}

void RecordingSurface::addItem(int id, const std::string& text, long data)
{
    // Items stay in the order they are added, without sorting, so the index follows the calls.
    if (auto it = controls_.find(id); it != controls_.end()) it->second.items.emplace_back(text, data);
}

void RecordingSurface::clearItems(int id)
{
    if (auto it = controls_.find(id); it != controls_.end()) {
        it->second.items.clear();
        // The old index would refer to an item that is gone.
        it->second.selection = -1;
    }
}

int RecordingSurface::itemCount(int id) const
{
    const Control* c = find(id);
    return c ? static_cast<int>(c->items.size()) : 0;
}

std::string RecordingSurface::itemText(int id, int index) const
{
    const Control* c = find(id);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return {};
    return c->items[static_cast<std::size_t>(index)].first;
}

long RecordingSurface::itemData(int id, int index) const
{
    const Control* c = find(id);
    // An item whose own data is -1 looks the same as a missing one.
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return -1;
    return c->items[static_cast<std::size_t>(index)].second;
}

void RecordingSurface::select(int id, int index)
{
    // Index -1 clears the selection. With three items, 0 to 2 are accepted, and 3 leaves the
    // selection as it was.
    if (auto it = controls_.find(id); it != controls_.end())
        if (index >= -1 && index < static_cast<int>(it->second.items.size())) it->second.selection = index;
}

int RecordingSurface::selection(int id) const
{
    const Control* c = find(id);
    // An unknown control and a cleared selection both read as -1.
    return c ? c->selection : -1;
}

} // namespace platform
