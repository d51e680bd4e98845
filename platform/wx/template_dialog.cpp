/*
 * Builds a dialog from a template and serves it by control id. Texts and icons normally have no
 * window: they live in painted_ and are drawn by paintItems(), while real child windows are kept
 * in windows_, and order_ holds the ids of both in template order. Calls by id look in the store
 * or stores that can serve them and do nothing, or return an empty or default value, when the id
 * is not there. wx events are turned into the virtual hooks such as onCommand() and onEscape(). A
 * dialog finishes through endDialog(), which works both during onInitDialog() and inside the modal
 * loop of runModal().
 */
#include "platform/wx/template_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "platform/core/text_wrap.h"
#include "platform/wx/fonts.h"
#include "platform/wx/wx_canvas.h"

namespace platform::wx {

namespace {

wxRect toWx(Rect r)
{
    return {r.x, r.y, r.w, r.h};
}

// The other flags count only together with CAPTION: a dialog without a title bar gets just a thin
// border. CAPTION with RESIZABLE, for example, gives a caption, a close box, a resizable border
// and a maximize box.
long dialogStyle(unsigned style)
{
    if (style & dlg::CAPTION)
        return wxCAPTION | wxCLOSE_BOX | ((style & dlg::SYS_MENU) ? wxSYSTEM_MENU : 0) |
               ((style & dlg::MINIMIZE_BOX) ? wxMINIMIZE_BOX : 0) |
               ((style & dlg::RESIZABLE) ? wxRESIZE_BORDER | wxMAXIMIZE_BOX : 0);
    return wxBORDER_SIMPLE;
}

// List boxes and choices share this wx base, so one set of item methods serves both. A null window
// or another kind of control gives null, which the callers test for.
wxItemContainer* items(wxWindow* w)
{
    return dynamic_cast<wxItemContainer*>(w);
}

// A drawn stand-in when the icon theme has no stock icon.
void drawIconGlyph(Canvas& c, Rect r, StockIcon icon)
{
    static const struct {
        StockIcon icon;
        Rgb colour;
        const char* glyph;
    } glyphs[] = {
        {StockIcon::error, {200, 30, 30}, "x"},
        {StockIcon::question, {40, 90, 200}, "?"},
        {StockIcon::warning, {230, 170, 0}, "!"},
        {StockIcon::information, {40, 90, 200}, "i"},
    };
    for (const auto& g : glyphs) {
        if (g.icon != icon) continue;
        c.setPen(g.colour);
        c.setBrush(g.colour);
        c.drawEllipse(r);
        // The letter takes two thirds of the height: 21 pixels in a 32 pixel icon.
        c.setFont({"Liberation Sans", 0, r.h * 2 / 3, true});
        c.setTextColour({255, 255, 255});
        c.drawTextCentred(g.glyph, r);
    }
}

wxArtID artFor(StockIcon icon)
{
    switch (icon) {
    case StockIcon::error: return wxART_ERROR;
    case StockIcon::question: return wxART_QUESTION;
    case StockIcon::warning: return wxART_WARNING;
    case StockIcon::information: return wxART_INFORMATION;
    case StockIcon::none: break;
    }
    return {};
}

// The stock icons of message boxes are this size.
constexpr int STOCK_ICON_SIZE = 32;

// The result can be an invalid bitmap, for StockIcon::none or when the art provider has no such
// picture, so callers check IsOk() before they use it.
wxBitmap stockIconBitmap(StockIcon icon)
{
    if (icon == StockIcon::none) return {};
    return wxArtProvider::GetBitmap(artFor(icon), wxART_MESSAGE_BOX, wxSize(STOCK_ICON_SIZE, STOCK_ICON_SIZE));
}

} // namespace

TemplateDialog::TemplateDialog(wxWindow* parent, const DialogTemplate& t, ButtonLook look) : template_(t), font_(t.font)
{
    // Set before Create() makes the window, so wx does not erase the background ahead of
    // paintItems(), which fills the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxString::FromUTF8(t.caption), wxDefaultPosition, wxDefaultSize, dialogStyle(t.style));
    const wxFont font = makeFont(font_);
    SetFont(font);
    {
        // Template positions are in dialog units, which depend on the size of the dialog's font.
        // It is measured here, before the first dluToPixels() call, since the client size and
        // every control rectangle below rely on units_.
        wxClientDC dc(this);
        dc.SetFont(font);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(BASE_UNIT_LETTERS, &w, &h);
        units_ = baseUnitsFor(w, dc.GetCharHeight());
    }
    SetClientSize(wxSize(dluToPixels(t.dlu, units_).w, dluToPixels(t.dlu, units_).h));

    for (const auto& c : t.controls) {
        const Rect r = dluToPixels(c.dlu, units_);
        const wxPoint pos(r.x, r.y);
        const wxSize size(r.w, r.h);
        const wxString label = wxString::FromUTF8(c.text);
        // The look gets the first chance at each control. A window it returns is registered like
        // the built-in ones, even for a text or an icon, which then has no entry in painted_.
        wxWindow* w = look.make ? look.make(this, c, pos, size) : nullptr;
        if (w == nullptr) switch (c.kind) {
            case ControlKind::text:
            case ControlKind::icon:
                // No child window is made, and continue skips the window bookkeeping below. HIDDEN
                // becomes the visible flag here. The black background stays unused until
                // setColours() turns ownBackground on.
                painted_[c.id] = Painted{c.kind,          r,     c.style,
                                         c.text,          font_, {255, 255, 255},
                                         {0, 0, 0},       false, (c.style & ctl::HIDDEN) == 0,
                                         StockIcon::none, {}};
                order_.push_back(c.id);
                continue;
            case ControlKind::button:
            case ControlKind::defaultButton:
                // Painted buttons are not told which of them is the default; onEnter() finds that
                // one through the template's control kinds.
                if (look.paint)
                    w = new PaintedButton(this, c.id, label, pos, size, look);
                else {
                    auto* b = new wxButton(this, c.id, label, pos, size);
                    if (c.kind == ControlKind::defaultButton) b->SetDefault();
                    w = b;
                }
                break;
            case ControlKind::listBox:
                w = new wxListBox(this, c.id, pos, size, 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
                break;
            case ControlKind::comboBox: w = new wxChoice(this, c.id, pos, size); break;
            case ControlKind::edit: w = new wxTextCtrl(this, c.id, label, pos, size); break;
            case ControlKind::radio:
                // A radio button with wxRB_GROUP opens a new group, and those created after it
                // join in until the next such flag. The template order therefore decides which
                // buttons exclude each other.
                w = new wxRadioButton(this, c.id, label, pos, size, (c.style & ctl::GROUP) ? wxRB_GROUP : 0);
                break;
            case ControlKind::checkBox: w = new wxCheckBox(this, c.id, label, pos, size); break;
            case ControlKind::groupBox: w = new wxStaticBox(this, c.id, label, pos, size); break;
            }
        w->SetFont(font);
        if (c.style & ctl::HIDDEN) w->Hide();
        if (c.style & ctl::DISABLED) w->Disable();
        // The pointers do not own anything: the dialog, as the parent, destroys its child windows.
        windows_[c.id] = w;
        windowFonts_[c.id] = font_;
        order_.push_back(c.id);
    }

    Bind(wxEVT_PAINT, &TemplateDialog::paintItems, this);
    Bind(wxEVT_CHAR_HOOK, &TemplateDialog::onCharHook, this);
    Bind(wxEVT_BUTTON, &TemplateDialog::onButton, this);
    Bind(wxEVT_LISTBOX_DCLICK, &TemplateDialog::onListBoxDClick, this);
    Bind(wxEVT_CLOSE_WINDOW, &TemplateDialog::onClose, this);
    // The flag is read at each event, so setSwallowRightButton() can change it at any time. An
    // event that is not skipped ends here.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        if (!swallowRight_) e.Skip();
    });
}

TemplateDialog::~TemplateDialog() = default;

int TemplateDialog::runModal()
{
    // Cleared at each run, so that an earlier result of the same object does not end the new run.
    // onInitDialog() is called here rather than in the constructor, where a derived class's
    // override would not be reached.
    endedEarly_ = false;
    onInitDialog();
    if (endedEarly_) return earlyResult_;
    CentreOnScreen();
    inModal_ = true;
    const int r = ShowModal();
    inModal_ = false;
    return r;
}

TemplateDialog::Painted* TemplateDialog::painted(int id)
{
    auto it = painted_.find(id);
    return it == painted_.end() ? nullptr : &it->second;
}

const TemplateDialog::Painted* TemplateDialog::painted(int id) const
{
    auto it = painted_.find(id);
    return it == painted_.end() ? nullptr : &it->second;
}

wxWindow* TemplateDialog::window(int id) const
{
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second;
}

std::vector<int> TemplateDialog::controlIds() const
{
    return order_;
}

// The margin of 2 pixels on each side makes a rectangle of 50 by 20 refresh 54 by 24. The area is
// computed from the current rectangle, so a caller that changes it must call this both before and
// after; otherwise the old place keeps its stale picture.
void TemplateDialog::repaint(const Painted& p)
{
    RefreshRect(toWx(p.rect).Inflate(2));
}

bool TemplateDialog::hasControl(int id) const
{
    return painted(id) || window(id);
}

void TemplateDialog::setText(int id, const std::string& text)
{
    if (Painted* p = painted(id)) {
        p->text = text;
        repaint(*p);
    } else if (auto* t = dynamic_cast<wxTextCtrl*>(window(id))) {
        // Unlike SetValue(), ChangeValue() sends no text event, so a change made by the program
        // does not look like typing.
        t->ChangeValue(wxString::FromUTF8(text));
    } else if (wxWindow* w = window(id)) {
        w->SetLabel(wxString::FromUTF8(text));
    }
}

std::string TemplateDialog::text(int id) const
{
    if (const Painted* p = painted(id)) return p->text;
    if (auto* t = dynamic_cast<wxTextCtrl*>(window(id))) return t->GetValue().utf8_string();
    if (wxWindow* w = window(id)) return w->GetLabel().utf8_string();
    return {};
}

void TemplateDialog::setFont(int id, const FontSpec& font)
{
    if (Painted* p = painted(id)) {
        p->font = font;
        repaint(*p);
    } else if (wxWindow* w = window(id)) {
        // The spec is kept beside the window because textExtent() measures with a FontSpec, not
        // with the window's wxFont.
        windowFonts_[id] = font;
        w->SetFont(makeFont(font));
        w->Refresh();
    }
}

// Measures in the control's current font, or in the dialog's font when the id is unknown. An empty
// text can measure 0 high; it then gets the height of a character, so it still counts as a line.
Size TemplateDialog::textExtent(int id, const std::string& text) const
{
    FontSpec font = font_;
    if (const Painted* p = painted(id))
        font = p->font;
    else if (auto it = windowFonts_.find(id); it != windowFonts_.end())
        font = it->second;
    wxClientDC dc(const_cast<TemplateDialog*>(this));
    dc.SetFont(makeFont(font));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString::FromUTF8(text), &w, &h);
    return {w, h ? h : dc.GetCharHeight()};
}

void TemplateDialog::setColours(int id, Rgb text, Rgb background)
{
    if (Painted* p = painted(id)) {
        p->textColour = text;
        p->background = background;
        // From now on paintItems() fills the rectangle in this colour before it draws the content.
        p->ownBackground = true;
        repaint(*p);
    } else if (wxWindow* w = window(id)) {
        w->SetForegroundColour(wx::toWx(text));
        w->SetBackgroundColour(wx::toWx(background));
        w->Refresh();
    }
}

void TemplateDialog::setIcon(int id, StockIcon icon)
{
    if (Painted* p = painted(id)) {
        // Marks the old area before the size changes; the second call below covers the new one.
        // StockIcon::none leaves the rectangle as it is.
        repaint(*p);
        p->icon = icon;
        // An icon control takes its icon's own size; its top-left stays.
        if (icon != StockIcon::none) {
            const wxBitmap bmp = stockIconBitmap(icon);
            p->rect.w = bmp.IsOk() ? bmp.GetWidth() : STOCK_ICON_SIZE;
            p->rect.h = bmp.IsOk() ? bmp.GetHeight() : STOCK_ICON_SIZE;
        }
        repaint(*p);
    }
}

void TemplateDialog::show(int id, bool visible)
{
    if (Painted* p = painted(id)) {
        p->visible = visible;
        repaint(*p);
    } else if (wxWindow* w = window(id)) {
        w->Show(visible);
    }
}

bool TemplateDialog::isShown(int id) const
{
    if (const Painted* p = painted(id)) return p->visible;
    wxWindow* w = window(id);
    return w && w->IsShown();
}

// Painted texts and icons have no disabled state: this ignores them, and isEnabled() reports them
// as enabled.
void TemplateDialog::enable(int id, bool enabled)
{
    if (wxWindow* w = window(id)) {
        w->Enable(enabled);
        w->Refresh();
    }
}

bool TemplateDialog::isEnabled(int id) const
{
    if (painted(id)) return true;
    wxWindow* w = window(id);
    return w && w->IsEnabled();
}

void TemplateDialog::setFocus(int id)
{
    if (wxWindow* w = window(id)) w->SetFocus();
}

Rect TemplateDialog::rect(int id) const
{
    if (const Painted* p = painted(id)) return p->rect;
    if (wxWindow* w = window(id)) {
        const wxRect r = w->GetRect();
        return {r.x, r.y, r.width, r.height};
    }
    return {};
}

void TemplateDialog::setRect(int id, Rect r)
{
    if (Painted* p = painted(id)) {
        repaint(*p);
        p->rect = r;
        repaint(*p);
    } else if (wxWindow* w = window(id)) {
        w->SetSize(r.x, r.y, r.w, r.h);
    }
}

Size TemplateDialog::clientSize() const
{
    const wxSize s = GetClientSize();
    return {s.x, s.y};
}

void TemplateDialog::setClientSize(Size s)
{
    SetClientSize(s.w, s.h);
    Refresh();
}

// Applies to painted controls only. An empty function brings back the normal drawing of the text
// or icon.
void TemplateDialog::setPainter(int id, std::function<void(Canvas&, Rect)> painter)
{
    if (Painted* p = painted(id)) {
        p->painter = std::move(painter);
        repaint(*p);
    }
}

void TemplateDialog::setCaption(const std::string& caption)
{
    SetTitle(wxString::FromUTF8(caption));
}

// A caption that measures 120 by 18 pixels gives 120 + 6 * 18 = 228.
int TemplateDialog::captionWidth(const std::string& caption) const
{
    // The window manager's title font is not known here: the toolkit's in
    // bold is at least as wide as the usual ones.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    wxClientDC dc(const_cast<TemplateDialog*>(this));
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString::FromUTF8(caption), &w, &h);
    // The icon, the buttons and the margins: about six squares of the text's height.
    return w + 6 * h;
}

void TemplateDialog::setBackground(Rgb colour)
{
    // paintItems() fills from this member, not from the wx background colour set next.
    background_ = colour;
    SetBackgroundColour(wx::toWx(colour));
    Refresh();
}

void TemplateDialog::endDialog(int result)
{
    // EndModal() is valid only while the modal loop runs. Before that, the result is stored, and
    // runModal() returns it without showing the dialog.
    if (IsModal()) {
        EndModal(result);
        return;
    }
    endedEarly_ = true;
    earlyResult_ = result;
    SetReturnCode(result);
}

// The number itself is stored in the client data pointer: nothing is allocated, nothing needs
// freeing, and the pointer must not be followed. itemData() reverses the casts.
void TemplateDialog::addItem(int id, const std::string& text, long data)
{
    if (auto* c = items(window(id)))
        c->Append(wxString::FromUTF8(text), reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

void TemplateDialog::clearItems(int id)
{
    if (auto* c = items(window(id))) c->Clear();
}

int TemplateDialog::itemCount(int id) const
{
    auto* c = items(window(id));
    return c ? static_cast<int>(c->GetCount()) : 0;
}

std::string TemplateDialog::itemText(int id, int index) const
{
    auto* c = items(window(id));
    if (!c || index < 0 || index >= static_cast<int>(c->GetCount())) return {};
    return c->GetString(static_cast<unsigned>(index)).utf8_string();
}

// Returns -1 for an unknown control or an index out of range, so an item whose own data is -1
// looks the same.
long TemplateDialog::itemData(int id, int index) const
{
    auto* c = items(window(id));
    if (!c || index < 0 || index >= static_cast<int>(c->GetCount())) return -1;
    return static_cast<long>(reinterpret_cast<intptr_t>(c->GetClientData(static_cast<unsigned>(index))));
}

void TemplateDialog::select(int id, int index)
{
    // An index of -1 clears the selection. With three items -1 to 2 are accepted, and other values
    // are ignored.
    if (auto* c = items(window(id)))
        if (index >= -1 && index < static_cast<int>(c->GetCount())) c->SetSelection(index);
}

int TemplateDialog::selection(int id) const
{
    auto* c = items(window(id));
    return c ? c->GetSelection() : -1;
}

void TemplateDialog::onCommand(int id)
{
    if (id == 1 || id == 2) endDialog(id);
}

void TemplateDialog::onListDoubleClick(int) {}

// The focused button wins over the default one. A painted button sends its event, which reaches
// onCommand() through onButton(); a native one has onCommand() called directly. The parent check
// leaves out buttons that sit inside another window.
bool TemplateDialog::onEnter()
{
    wxWindow* focus = FindFocus();
    if (auto* b = dynamic_cast<PaintedButton*>(focus); b && b->GetParent() == this) {
        b->click();
        return true;
    }
    if (auto* b = dynamic_cast<wxButton*>(focus); b && b->GetParent() == this) {
        onCommand(b->GetId());
        return true;
    }
    for (const auto& c : template_.controls) {
        if (c.kind != ControlKind::defaultButton) continue;
        wxWindow* w = window(c.id);
        // A hidden or disabled default button is not pressed, yet Enter still counts as handled.
        // The search stops at the first default button of the template.
        if (w && w->IsShown() && w->IsEnabled()) onCommand(c.id);
        return true;
    }
    return false;
}

// This hook sees a key before the focused control does; returning without Skip() keeps the key
// from it. Enter in a multi-line text field is passed on, so that it can start a new line.
void TemplateDialog::onCharHook(wxKeyEvent& e)
{
    switch (e.GetKeyCode()) {
    case WXK_ESCAPE: onEscape(); return; // never ends a dialog by itself
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (auto* t = dynamic_cast<wxTextCtrl*>(FindFocus()); t && t->IsMultiLine()) break;
        if (onEnter()) return;
        break;
    default: break;
    }
    e.Skip();
}

void TemplateDialog::onButton(wxCommandEvent& e)
{
    // The event is not skipped, so wxDialog's own treatment of its standard buttons does not run
    // and onCommand() alone decides.
    onCommand(e.GetId());
}

void TemplateDialog::onListBoxDClick(wxCommandEvent& e)
{
    const ControlTemplate* c = template_.find(e.GetId());
    // Only list boxes whose template style has NOTIFY report double clicks.
    if (c && (c->style & ctl::NOTIFY)) onListDoubleClick(e.GetId());
}

void TemplateDialog::onClose(wxCloseEvent& e)
{
    // Vetoed and not skipped, so wx does not close the dialog by itself; whether it ends is up to
    // onCloseBox().
    if (e.CanVeto()) e.Veto();
    onCloseBox();
}

void TemplateDialog::paintItems(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxCanvas canvas(dc);
    const wxSize client = GetClientSize();
    // The buffer's content is undefined at first, so the whole client area is filled. The items
    // follow in template order, and a later one covers an earlier one where they overlap.
    canvas.fillRect({0, 0, client.x, client.y}, background_);
    for (int id : order_) {
        const Painted* p = painted(id);
        if (!p || !p->visible) continue;
        if (p->ownBackground) canvas.fillRect(p->rect, p->background);
        // Keeps a custom painter or a long text inside its own rectangle. The clip is reset after
        // each item, or it would also cut off the next one.
        canvas.setClip(p->rect);
        if (p->painter) {
            p->painter(canvas, p->rect);
        } else if (p->kind == ControlKind::icon) {
            // Without a bitmap the drawn glyph takes a square of the shorter side, at the top
            // left: 32 by 32 in a rectangle of 40 by 32.
            const wxBitmap bmp = stockIconBitmap(p->icon);
            if (bmp.IsOk())
                dc.DrawBitmap(bmp, p->rect.x, p->rect.y, true);
            else if (p->icon != StockIcon::none)
                drawIconGlyph(canvas,
                              {p->rect.x, p->rect.y, std::min(p->rect.w, p->rect.h), std::min(p->rect.w, p->rect.h)},
                              p->icon);
        } else if (!p->text.empty()) {
            canvas.setFont(p->font);
            canvas.setTextColour(p->textColour);
            const auto measure = [&canvas](const std::string& s) { return canvas.textExtent(s).w; };
            // The measure uses the font just set on the canvas, so the lines break at the widths
            // they are drawn with. Without WRAP the whole text is a single line.
            const auto lines =
                (p->style & ctl::WRAP) ? wrapText(p->text, p->rect.w, measure) : std::vector<std::string>{p->text};
            int y = p->rect.y;
            for (const auto& line : lines) {
                // An empty line is measured as a space, so that it still moves y down by a line.
                const Size s = canvas.textExtent(line.empty() ? " " : line);
                int x = p->rect.x;
                // Each line is aligned by itself. In a width of 100, a line of 60 moves right by
                // 20 when centred and by 40 when right-aligned; a centred line of 120 starts 10 to
                // the left, and the clip cuts both ends.
                if ((p->style & ctl::ALIGN_MASK) == ctl::CENTRE)
                    x += (p->rect.w - s.w) / 2;
                else if ((p->style & ctl::ALIGN_MASK) == ctl::RIGHT)
                    x += p->rect.w - s.w;
                canvas.drawText(line, {x, y});
                y += s.h;
            }
        }
        canvas.resetClip();
    }
}

} // namespace platform::wx
