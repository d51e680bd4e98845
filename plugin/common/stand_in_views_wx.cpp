/*
 * Shows the model as plain list boxes inside a frame window that can hold several views. A factory
 * creates the panel as a child of the frame and registers it with addView, which keeps it hidden;
 * activateView then sizes and shows the newest one. Views hold a reference to the model, so it
 * must outlive them, and each update rebuilds the whole list from it. The frame finds a view again
 * by its interface pointer.
 */
#include "plugin/common/stand_in_views_wx.h"

#include "platform/wx/fonts.h"
#include "plugin/common/stand_in_views.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace plugin {

namespace {

constexpr int HEIGHT_DIGITS = 2;

// A list of the model's units; every redraw request rebuilds it.
class UnitListing : public wxListBox {
public:
    // No sorting style is set, so the rows stay in the order in which fill appends them.
    UnitListing(wxWindow* parent)
        : wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE)
    {
        SetFont(platform::wx::makeFont({"Courier New", 80}));
    }
    void fill(const std::vector<std::string>& lines)
    {
        // Freezing holds back repainting while the rows are replaced, which avoids flicker; each
        // Freeze needs its Thaw.
        Freeze();
        Clear();
        for (const auto& l : lines) Append(wxString::FromUTF8(l));
        Thaw();
    }
};

class StandInLogicalView : public wxPanel, public ILogicalView {
public:
    StandInLogicalView(wxWindow* parent, CConstCtrl& model) : wxPanel(parent), m_Model(model)
    {
        // The list must exist before UpdateView fills it. The panel is its parent and deletes it,
        // so the raw pointer needs no delete here.
        m_pList = new UnitListing(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_pList, 1, wxEXPAND);
        SetSizer(sizer);
        UpdateView();
    }
    // Rows are not tied to cells, so a request for one cell rebuilds the whole list.
    void ShowCellText(int, int) override { UpdateView(); }
    void SetSelectColor(int) override {}
    void UpdateView() override { m_pList->fill(logicalLines(m_Model)); }
    int GetPathCount() const override { return standInPathCount(m_Model); }

private:
    CConstCtrl& m_Model;
    UnitListing* m_pList;
};

class StandInPhysicalView : public wxPanel, public IPhysicalView {
public:
    StandInPhysicalView(wxWindow* parent, CConstCtrl& model) : wxPanel(parent), m_Model(model)
    {
        auto* heights = new wxBoxSizer(wxHORIZONTAL);
        // One box per rack, pushed in rack order, so the index in m_Heights is the rack number.
        for (int r = 0; r < RACK_LIMIT; ++r) {
            auto* box = new wxTextCtrl(this, wxID_ANY, "42", wxDefaultPosition, wxDefaultSize, 0,
                                       wxTextValidator(wxFILTER_DIGITS));
            box->SetMaxLength(HEIGHT_DIGITS);
            // Sized for three digits although only two can be typed, which leaves some room around
            // the text.
            box->SetInitialSize(box->GetSizeFromTextSize(box->GetTextExtent("000")));
            m_Heights.push_back(box);
            heights->Add(box, 0, wxRIGHT, 2);
        }
        m_pList = new UnitListing(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(heights, 0, wxBOTTOM, 4);
        sizer->Add(m_pList, 1, wxEXPAND);
        SetSizer(sizer);
        UpdateView();
    }
    int GetRackCount() const override { return RACK_LIMIT; }
    std::string rackHeightText(int rack) const override
    {
        // A rack out of range gives an empty string, as does a box the user has cleared.
        return rack >= 0 && rack < RACK_LIMIT ? m_Heights[rack]->GetValue().utf8_string() : std::string();
    }
    void setRackHeight(int rack, int height) override
    {
        // ChangeValue, unlike SetValue, sends no text event, so setting a height from code does
        // not look like typing.
        if (rack >= 0 && rack < RACK_LIMIT) m_Heights[rack]->ChangeValue(wxString::Format("%d", height));
    }
    void ShowCellText(int, int) override { UpdateView(); }
    void emptyCellText(int, int) override { UpdateView(); }
    void ShowUnitText(const CConstData&) override { UpdateView(); }
    void SetSelectColor(int) override {}
    void UpdateView() override { m_pList->fill(physicalLines(m_Model)); }

private:
    CConstCtrl& m_Model;
    std::vector<wxTextCtrl*> m_Heights;
    UnitListing* m_pList;
};

ViewFrameWindow& windowOf(IViewFrame& frame)
{
    // The reference cast throws std::bad_cast when the frame is of another class, so the factories
    // work only with a ViewFrameWindow.
    return dynamic_cast<ViewFrameWindow&>(frame);
}

} // namespace

ViewFrameWindow::ViewFrameWindow(wxWindow* parent, const wxRect& rect, platform::Rgb background)
    : wxPanel(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE)
{
    SetBackgroundColour(platform::wx::toWx(background));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        recalcLayout();
        e.Skip();
    });
}

void ViewFrameWindow::addView(const void* view, wxWindow* window)
{
    // The key is only compared, never dereferenced; destroyView must be given the same address.
    m_Views[view] = window;
    m_pNewest = window;
    window->Hide();
}

void ViewFrameWindow::activateView()
{
    m_pActive = m_pNewest;
    recalcLayout();
}

void ViewFrameWindow::destroyView(const void* view)
{
    // An unknown pointer is ignored, so destroying a view twice does no harm.
    const auto it = m_Views.find(view);
    if (it == m_Views.end()) return;
    wxWindow* w = it->second;
    m_Views.erase(it);
    // Both pointers are cleared before the delete so that no later layout touches a dead window.
    // No layout runs here: a remaining view appears at the next recalcLayout.
    if (m_pActive == w) m_pActive = nullptr;
    if (m_pNewest == w) m_pNewest = nullptr;
    delete w;
}

void ViewFrameWindow::recalcLayout()
{
    // The remaining view takes over once the one it replaces is gone.
    if (m_pActive == nullptr && m_Views.size() == 1) m_pActive = m_Views.begin()->second;
    if (m_pActive == nullptr) return;
    m_pActive->SetSize(GetClientSize());
    m_pActive->Show();
}

ILogicalView* createStandInLogicalView(IViewFrame& frame, CConstCtrl& model)
{
    ViewFrameWindow& f = windowOf(frame);
    auto* view = new StandInLogicalView(&f, model);
    // The view has two bases, so its interface part and its window part can have different
    // addresses. The cast makes the key equal to the ILogicalView pointer returned to the caller;
    // passing the bare view would store another address and destroyView would miss it.
    f.addView(static_cast<ILogicalView*>(view), view);
    return view;
}

IPhysicalView* createStandInPhysicalView(IViewFrame& frame, CConstCtrl& model)
{
    ViewFrameWindow& f = windowOf(frame);
    auto* view = new StandInPhysicalView(&f, model);
    // Keyed by the IPhysicalView address for the same reason as in the logical factory.
    f.addView(static_cast<IPhysicalView*>(view), view);
    return view;
}

} // namespace plugin
