// A dialog surface for tests: the controls' state in memory, built from a
// dialog's template.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/dialog_surface.h"

namespace platform {

class RecordingSurface : public DialogSurface {
public:
    struct Control {
        ControlKind kind = ControlKind::text;
        std::string text;
        FontSpec font;
        Rgb textColour{0, 0, 0};
        Rgb background{255, 255, 255};
        StockIcon icon = StockIcon::none;
        bool visible = true;
        bool enabled = true;
        Rect rect;
        std::vector<std::pair<std::string, long>> items;
        int selection = -1;
    };

    RecordingSurface() = default;
    // The controls and size of a template, placed with the given base units.
    // Texts measure charWidth pixels per code point and lineHeight high.
    RecordingSurface(const DialogTemplate& t, BaseUnits units, int charWidth = 7, int lineHeight = 15);

    bool hasControl(int id) const override { return controls_.count(id) != 0; }
    void setText(int id, const std::string& text) override;
    std::string text(int id) const override;
    void setFont(int id, const FontSpec& font) override;
    Size textExtent(int id, const std::string& text) const override;
    // The text's extent and four lines' height for the buttons.
    int captionWidth(const std::string& caption) const override;
    void setColours(int id, Rgb text, Rgb background) override;
    void setIcon(int id, StockIcon icon) override;
    void show(int id, bool visible) override;
    bool isShown(int id) const override;
    void enable(int id, bool enabled) override;
    bool isEnabled(int id) const override;
    void setFocus(int id) override { focus_ = id; }
    Rect rect(int id) const override;
    void setRect(int id, Rect r) override;
    Size clientSize() const override { return client_; }
    void setClientSize(Size s) override { client_ = s; }
    void setCaption(const std::string& caption) override { caption_ = caption; }
    void setBackground(Rgb colour) override { background_ = colour; }
    void endDialog(int result) override
    {
        ended_ = true;
        result_ = result;
    }
    void addItem(int id, const std::string& text, long data) override;
    void clearItems(int id) override;
    int itemCount(int id) const override;
    std::string itemText(int id, int index) const override;
    long itemData(int id, int index) const override;
    void select(int id, int index) override;
    int selection(int id) const override;

    Control& control(int id) { return controls_[id]; }
    const Control* find(int id) const;
    int focus() const { return focus_; }
    const std::string& caption() const { return caption_; }
    Rgb background() const { return background_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }

private:
    std::map<int, Control> controls_;
    Size client_;
    std::string caption_;
    Rgb background_{255, 255, 255};
    int charWidth_ = 7;
    int lineHeight_ = 15;
    int focus_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

} // namespace platform
