#pragma once
// The one dialog base: builds a dialog from its template and gives every
// dialog the same manners. Escape never ends a dialog by itself; Enter presses the
// focused button, else the default button; the close box asks onCloseBox().
// Static texts and icons are painted by the dialog itself in their colours
// (GTK labels cannot take a background of their own); buttons are painted
// by us when a ButtonLook is given, else native.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "platform/core/dialog_surface.h"
#include "platform/core/dialog_template.h"
#include "platform/wx/painted_button.h"

namespace platform::wx {

class TemplateDialog : public wxDialog, public DialogSurface {
public:
    TemplateDialog(wxWindow* parent, const DialogTemplate& t, ButtonLook look = {});
    ~TemplateDialog() override;

    // onInitDialog(), then modal; a dialog that ended during its
    // initialisation returns that result without being shown.
    int runModal();

    // DialogSurface
    bool hasControl(int id) const override;
    void setText(int id, const std::string& text) override;
    std::string text(int id) const override;
    void setFont(int id, const FontSpec& font) override;
    Size textExtent(int id, const std::string& text) const override;
    void setColours(int id, Rgb text, Rgb background) override;
    void setIcon(int id, StockIcon icon) override;
    void show(int id, bool visible) override;
    bool isShown(int id) const override;
    void enable(int id, bool enabled) override;
    bool isEnabled(int id) const override;
    void setFocus(int id) override;
    Rect rect(int id) const override;
    void setRect(int id, Rect r) override;
    Size clientSize() const override;
    void setClientSize(Size s) override;
    void setCaption(const std::string& caption) override;
    int captionWidth(const std::string& caption) const override;
    void setBackground(Rgb colour) override;
    void endDialog(int result) override;
    void addItem(int id, const std::string& text, long data) override;
    void clearItems(int id) override;
    int itemCount(int id) const override;
    std::string itemText(int id, int index) const override;
    long itemData(int id, int index) const override;
    void select(int id, int index) override;
    int selection(int id) const override;

    // Paints a static control in place of its text.
    void setPainter(int id, std::function<void(Canvas&, Rect)> painter);

    BaseUnits baseUnits() const { return units_; }
    wxWindow* window(int id) const;
    // The ids of the dialog's controls in template order.
    std::vector<int> controlIds() const;

protected:
    virtual void onInitDialog() {}
    // Button clicks; 1 and 2 end the dialog with that result by default.
    virtual void onCommand(int id);
    virtual void onListDoubleClick(int id);
    virtual void onCloseBox() { endDialog(2); }
    // Enter: true when handled (the default presses a button).
    virtual bool onEnter();
    // Escape: does nothing unless a dialog makes it its Cancel.
    virtual void onEscape() {}
    void setSwallowRightButton(bool on) { swallowRight_ = on; }

private:
    struct Painted {
        ControlKind kind;
        Rect rect;
        unsigned style;
        std::string text;
        FontSpec font;
        Rgb textColour{255, 255, 255};
        Rgb background{0, 0, 0};
        bool ownBackground = false;
        bool visible;
        StockIcon icon = StockIcon::none;
        std::function<void(Canvas&, Rect)> painter;
    };
    Painted* painted(int id);
    const Painted* painted(int id) const;
    void paintItems(wxPaintEvent&);
    void onCharHook(wxKeyEvent&);
    void onButton(wxCommandEvent&);
    void onListBoxDClick(wxCommandEvent&);
    void onClose(wxCloseEvent&);
    void repaint(const Painted& p);

    DialogTemplate template_;
    BaseUnits units_;
    FontSpec font_;
    Rgb background_{240, 240, 240};
    std::map<int, Painted> painted_;
    std::vector<int> order_;
    std::map<int, wxWindow*> windows_;
    std::map<int, FontSpec> windowFonts_;
    bool inModal_ = false;
    bool endedEarly_ = false;
    int earlyResult_ = 0;
    bool swallowRight_ = false;
};

} // namespace platform::wx
