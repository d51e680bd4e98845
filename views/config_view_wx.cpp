/*
 * Puts one ConfigFrame on a scrolling canvas panel and turns mouse and drag events into calls on
 * its cells. A press arrives as a document point, the frame resolves it to a cell id, and the cell
 * runs its drag through NativeDrag; hovering and drops come back through the panel's drop site to
 * the cell under the pointer. Frame, panel and size fields hold callbacks that capture this
 * object, so both the destructor and panelDestroyed must cut them. The parent window owns the
 * panel, so panel_ turns null when the panel goes first.
 */
#include "views/config_view_wx.h"

#include "platform/wx/drag_drop.h"
#include "platform/wx/fonts.h"
#include "views/select_drive_dlg_wx.h"

namespace views {

// The native drag of a cell's text, from the view's window; drops land on the
// drop target of whichever view window is under the pointer.
class ConfigViewWindow::NativeDrag : public DragSession {
public:
    explicit NativeDrag(ConfigViewWindow& window) : window_(window) {}

    bool run(const DragOffer& offer) override
    {
        // Returning false counts as a drag without a copy, so CEditForDaD::drag moves nothing.
        if (!window_.panel_ || !offer.block) return false;
        return platform::wx::dragFrom(window_.panel_, DRAG_FORMAT, *offer.block, &window_.frame_);
    }

private:
    ConfigViewWindow& window_;
};

ConfigViewWindow::ConfigViewWindow(wxWindow* parent, ConfigFrame& frame, const wxPoint& pos, const wxSize& size)
    : frame_(frame), panel_(new platform::wx::CanvasPanel(parent, wxID_ANY, pos, size)),
      cells_(std::make_unique<ViewCells>(frame))
{
    panel_->setDocumentSize(frame_.extent(UNITS));
    panel_->onPaint = [this](platform::Canvas& canvas) { frame_.paint(canvas, UNITS); };
    panel_->onLeftDown = [this](platform::Point doc) { leftDown(doc); };
    panel_->onRightDown = [this](platform::Point doc) {
        // An id of 0 means the point hit no cell; the cell pointer may be used only once the id
        // has passed that test.
        const int id = frame_.cellAt(doc, UNITS);
        if (id && runDriveDialog) cells_->cell(id)->OnRButtonDown(runDriveDialog);
    };
    runDriveDialog = [this](CSelectDriveDlg& dlg) { return runSelectDrive(panel_, dlg); };
    frame_.onInvalidate = [this] { panel_->Refresh(); };
    // A colour change repaints just the cells named, each grown by one pixel on every side to take
    // in its edge, and leaves the background unerased.
    frame_.onCellsRecoloured = [this](const std::vector<int>& ids) {
        for (int id : ids) panel_->RefreshRect(clientRect(id).Inflate(1), false);
    };
    frame_.onDragScroll = [this](int step) { panel_->scrollLines(step); };
    panel_->Bind(wxEVT_DESTROY, &ConfigViewWindow::panelDestroyed, this);
    platform::wx::acceptDrops(panel_, platform::drag::DropSite(
                                          DRAG_FORMAT, [this](const platform::drag::Drop& d) { return dragOver(d); },
                                          [this](const platform::drag::Drop& d) { return dropped(d); }));
    if (frame_.side() == Side::Physical) {
        // Sizes are typed into real fields: digits only, two at most.
        frame_.paintsRackFields = false;
        const wxFont font = platform::wx::makeFont({frame_.labelFont().face, 78});
        for (int r = 0; r < static_cast<int>(frame_.rackSizeTexts().size()); ++r) {
            const platform::Rect f = frame_.rackFieldRect(r, UNITS);
            // Wider to the left by the native field's own padding, so two digits show whole.
            constexpr int PADDING = 14;
            auto* field = new platform::wx::DigitField(panel_, wxID_ANY, wxPoint(f.x - PADDING, f.y),
                                                       wxSize(f.w + PADDING, f.h), 2);
            field->SetFont(font);
            // A right click on a size field does nothing and shows no menu.
            field->Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
            field->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
            field->show(frame_.rackSizeTexts()[static_cast<std::size_t>(r)]);
            // The index is captured by value because it must outlive the loop. It ties field r to
            // entry r of the frame's size texts, the same pairing onRackSizesShown uses in the
            // other direction.
            field->onChange = [this, r](const std::string& text) {
                frame_.rackSizeTexts()[static_cast<std::size_t>(r)] = text;
            };
            fields_.push_back(field);
        }
        frame_.onRackSizesShown = [this] {
            for (std::size_t r = 0; r < fields_.size(); ++r) fields_[r]->show(frame_.rackSizeTexts()[r]);
        };
    }
}

ConfigViewWindow::~ConfigViewWindow()
{
    // The frame's address is what NativeDrag passed along with its drag, so that address is
    // withdrawn here.
    platform::drag::forget(&frame_);
    frame_.onInvalidate = nullptr;
    frame_.onCellsRecoloured = nullptr;
    frame_.onDragScroll = nullptr;
    frame_.onRackSizesShown = nullptr;
    // With the panel already destroyed, the fields are gone too and nothing is left to unbind.
    if (!panel_) return;
    panel_->Unbind(wxEVT_DESTROY, &ConfigViewWindow::panelDestroyed, this);
    panel_->onPaint = nullptr;
    panel_->onLeftDown = nullptr;
    panel_->onRightDown = nullptr;
    for (auto* field : fields_) field->onChange = nullptr;
}

void ConfigViewWindow::panelDestroyed(wxWindowDestroyEvent& e)
{
    // Destroy events travel up from child windows, so the end of a size field arrives here as
    // well. Only the panel's own event may drop the pointers.
    if (e.GetEventObject() == panel_) {
        platform::drag::forget(&frame_);
        panel_ = nullptr;
        fields_.clear();
        frame_.onInvalidate = nullptr;
        frame_.onCellsRecoloured = nullptr;
        frame_.onDragScroll = nullptr;
        frame_.onRackSizesShown = nullptr;
    }
    e.Skip();
}

wxRect ConfigViewWindow::clientRect(int id) const
{
    const platform::Rect r = frame_.cellRect(id, UNITS);
    // Cell rectangles are in document coordinates; the scroll offset must be applied before they
    // fit the client area.
    const wxPoint p = panel_->CalcScrolledPosition(wxPoint(r.x, r.y));
    return {p.x, p.y, r.w, r.h};
}

void ConfigViewWindow::leftDown(platform::Point doc)
{
    const int id = frame_.cellAt(doc, UNITS);
    if (!id) return;
    NativeDrag drag(*this);
    cells_->cell(id)->OnLButtonDown(drag);
}

CEditForDaD* ConfigViewWindow::cellUnder(platform::Point client)
{
    if (!panel_) return nullptr;
    const int id = frame_.cellAt(panel_->toDocument(wxPoint(client.x, client.y)), UNITS);
    return id ? cells_->cell(id) : nullptr;
}

bool ConfigViewWindow::dragOver(const platform::drag::Drop& d)
{
    // Another program's drag under the same format has no effect.
    CEditForDaD* cell = d.session ? cellUnder(d.at) : nullptr;
    // While the pointer hovers there is no data yet, so the block is null and the cell judges by
    // format and source alone. The payload is passed on in dropped.
    return cell && cell->dropTarget().OnDragOver(DragOffer{{DRAG_FORMAT}, nullptr}, d.at.x) == 1;
}

bool ConfigViewWindow::dropped(const platform::drag::Drop& d)
{
    CEditForDaD* cell = d.session ? cellUnder(d.at) : nullptr;
    return cell && cell->dropTarget().OnDrop(DragOffer{{DRAG_FORMAT}, d.payload});
}

} // namespace views
