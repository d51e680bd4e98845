#pragma once
// A dialog's controls by id, as its controller sees them: texts, fonts,
// visibility, places and list entries. The wx layer implements it over real
// windows; tests keep the same state in memory (tests/support).
#include <map>
#include <string>
#include <vector>

#include "platform/core/canvas.h"
#include "platform/core/dialog_template.h"

namespace platform {

enum class StockIcon { none, error, question, warning, information };

class DialogSurface {
public:
    virtual ~DialogSurface() = default;

    virtual bool hasControl(int id) const = 0;
    virtual void setText(int id, const std::string& text) = 0;
    virtual std::string text(int id) const = 0;
    virtual void setFont(int id, const FontSpec& font) = 0;
    // Extent of a text in the control's font.
    virtual Size textExtent(int id, const std::string& text) const = 0;
    virtual void setColours(int id, Rgb text, Rgb background) = 0;
    virtual void setIcon(int id, StockIcon icon) = 0;
    virtual void show(int id, bool visible) = 0;
    virtual bool isShown(int id) const = 0;
    virtual void enable(int id, bool enabled) = 0;
    virtual bool isEnabled(int id) const = 0;
    virtual void setFocus(int id) = 0;
    // Places in pixels, in the dialog's client area.
    virtual Rect rect(int id) const = 0;
    virtual void setRect(int id, Rect r) = 0;

    virtual Size clientSize() const = 0;
    virtual void setClientSize(Size s) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // The width of the window a title bar needs to show that caption whole:
    // its text in the title font and the window manager's buttons.
    virtual int captionWidth(const std::string& caption) const = 0;
    virtual void setBackground(Rgb colour) = 0;
    virtual void endDialog(int result) = 0;

    // List boxes and drop-down lists.
    virtual void addItem(int id, const std::string& text, long data) = 0;
    virtual void clearItems(int id) = 0;
    virtual int itemCount(int id) const = 0;
    virtual std::string itemText(int id, int index) const = 0;
    virtual long itemData(int id, int index) const = 0;
    virtual void select(int id, int index) = 0;
    virtual int selection(int id) const = 0; // -1: none
};

} // namespace platform
