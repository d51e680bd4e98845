#include "views/config_view_wx.h"

#include <wx/evtloop.h>

#include "platform/wx/fonts.h"
#include "views/select_drive_dlg_wx.h"

namespace views {

// The drag loop: runs until the left button is released or the capture is lost.
class ConfigViewWindow::MouseDrag : public DragSession {
public:
    explicit MouseDrag(ConfigViewWindow& window) : window_(window) {}

    bool run(const DragOffer& offer) override
    {
        auto* panel = window_.panel_;
        bool dropped = false;
        wxGUIEventLoop loop;
        auto over = [&](platform::Point doc) -> CEditForDaD* {
            const int id = window_.frame_.cellAt(doc, kUnits);
            return id ? window_.cells_->cell(id) : nullptr;
        };
        auto clientX = [&](platform::Point doc) { return panel->CalcScrolledPosition(wxPoint(doc.x, doc.y)).x; };
        panel->onMotion = [&](platform::Point doc) {
            if (CEditForDaD* target = over(doc)) target->dropTarget().OnDragOver(offer, clientX(doc));
        };
        panel->onLeftUp = [&](platform::Point doc) {
            CEditForDaD* target = over(doc);
            dropped = target && target->dropTarget().OnDragOver(offer, clientX(doc)) == 1 &&
                      target->dropTarget().OnDrop(offer);
            loop.Exit(0);
        };
        auto lost = [&](wxMouseCaptureLostEvent&) { loop.Exit(0); };
        panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, lost);
        panel->CaptureMouse();
        loop.Run();
        if (panel->HasCapture()) panel->ReleaseMouse();
        panel->Unbind(wxEVT_MOUSE_CAPTURE_LOST, lost);
        panel->onMotion = nullptr;
        panel->onLeftUp = nullptr;
        return dropped;
    }

private:
    ConfigViewWindow& window_;
};

ConfigViewWindow::ConfigViewWindow(wxWindow* parent, ConfigFrame& frame, const wxPoint& pos, const wxSize& size)
    : frame_(frame), panel_(new platform::wx::CanvasPanel(parent, wxID_ANY, pos, size)),
      cells_(std::make_unique<ViewCells>(frame))
{
    panel_->setDocumentSize(frame_.extent(kUnits));
    panel_->onPaint = [this](platform::Canvas& canvas) { frame_.paint(canvas, kUnits); };
    panel_->onLeftDown = [this](platform::Point doc) { leftDown(doc); };
    panel_->onRightDown = [this](platform::Point doc) {
        const int id = frame_.cellAt(doc, kUnits);
        if (id && runDriveDialog) cells_->cell(id)->OnRButtonDown(runDriveDialog);
    };
    runDriveDialog = [this](CSelectDriveDlg& dlg) { return runSelectDrive(panel_, dlg); };
    frame_.onInvalidate = [this] { panel_->Refresh(); };
    frame_.onDragScroll = [this](int step) { panel_->scrollLines(step); };
    panel_->Bind(wxEVT_DESTROY, &ConfigViewWindow::panelDestroyed, this);
    if (frame_.side() == Side::Physical) {
        // Sizes are typed into real fields: digits only, two at most.
        frame_.paintsRackFields = false;
        const wxFont font = platform::wx::makeFont({frame_.labelFont().face, 78});
        for (int r = 0; r < static_cast<int>(frame_.rackSizeTexts().size()); ++r) {
            const platform::Rect f = frame_.rackFieldRect(r, kUnits);
            // Wider to the left by the native field's own padding, so two digits show whole.
            constexpr int kPadding = 14;
            auto* field = new platform::wx::DigitField(panel_, wxID_ANY, wxPoint(f.x - kPadding, f.y),
                                                       wxSize(f.w + kPadding, f.h), 2);
            field->SetFont(font);
            field->show(frame_.rackSizeTexts()[static_cast<std::size_t>(r)]);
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
    frame_.onInvalidate = nullptr;
    frame_.onDragScroll = nullptr;
    frame_.onRackSizesShown = nullptr;
    if (!panel_) return;
    panel_->Unbind(wxEVT_DESTROY, &ConfigViewWindow::panelDestroyed, this);
    panel_->onPaint = nullptr;
    panel_->onLeftDown = nullptr;
    panel_->onRightDown = nullptr;
    for (auto* field : fields_) field->onChange = nullptr;
}

void ConfigViewWindow::panelDestroyed(wxWindowDestroyEvent& e)
{
    if (e.GetEventObject() == panel_) {
        panel_ = nullptr;
        fields_.clear();
        frame_.onInvalidate = nullptr;
        frame_.onDragScroll = nullptr;
        frame_.onRackSizesShown = nullptr;
    }
    e.Skip();
}

wxRect ConfigViewWindow::clientRect(int id) const
{
    const platform::Rect r = frame_.cellRect(id, kUnits);
    const wxPoint p = panel_->CalcScrolledPosition(wxPoint(r.x, r.y));
    return {p.x, p.y, r.w, r.h};
}

void ConfigViewWindow::leftDown(platform::Point doc)
{
    const int id = frame_.cellAt(doc, kUnits);
    if (!id) return;
    MouseDrag drag(*this);
    cells_->cell(id)->OnLButtonDown(drag);
}

} // namespace views
