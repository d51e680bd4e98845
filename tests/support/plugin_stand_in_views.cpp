/*
 * Shows a configuration model as sorted lines of text in list boxes. Both views keep a reference
 * to the model, which must outlive them, and rebuild their whole list from it on every cell, unit
 * or view update, so they hold no copy of the units to keep in step. The rack heights are
 * different: they live only in the text boxes of the physical view. The two factories at the end
 * make a view as a child of the frame's window and then register it there.
 */
#include "tests/support/plugin_stand_in_views.h"

#include "platform/core/format.h"
#include "platform/wx/fonts.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/view_frame_window_wx.h"

#include <algorithm>
#include <tuple>

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace plugin {

namespace {

// The physical side: every unit by rack and slot, "Rack1 02  <unit line>".
std::vector<std::string> physicalLines(const CConstCtrl& model)
{
    std::vector<const CConstData*> units;
    // Null entries are skipped, and so are units with a negative rack or slot, which have no place
    // in a rack.
    for (const auto& u : *model.m_pUnitList)
        if (u && u->m_Rack >= 0 && u->m_Slot >= 0) units.push_back(u.get());
    // The stable sort keeps the model's order for units with the same rack and slot, so equal keys
    // cannot make a listing vary.
    std::stable_sort(units.begin(), units.end(), [](const CConstData* a, const CConstData* b) {
        return std::tie(a->m_Rack, a->m_Slot) < std::tie(b->m_Rack, b->m_Slot);
    });
    std::vector<std::string> lines;
    // Racks count from 0 in the model but from 1 in the text, while slots are printed as stored:
    // rack 0, slot 2 starts with "Rack1 02".
    for (const CConstData* u : units)
        lines.push_back(platform::format("Rack%d %02d  ", {u->m_Rack + 1, static_cast<int>(u->m_Slot)}) +
                        model.GetUnitLine(*u));
    return lines;
}

// The logical side: drive boxes by path and depth, "Path00-0 <unit line>".
std::vector<std::string> logicalLines(const CConstCtrl& model)
{
    std::vector<const CConstData*> units;
    // Drive boxes are chosen by kind alone; unlike the physical side, the position is not tested.
    for (const auto& u : *model.m_pUnitList)
        if (u && u->isDriveBox()) units.push_back(u.get());
    std::stable_sort(units.begin(), units.end(), [](const CConstData* a, const CConstData* b) {
        return std::tie(a->m_Path, a->m_Depth) < std::tie(b->m_Path, b->m_Depth);
    });
    std::vector<std::string> lines;
    for (const CConstData* u : units)
        lines.push_back(platform::format("Path%02d-%d ", {u->m_Path, static_cast<int>(u->m_Depth)}) +
                        model.GetUnitLine(*u));
    return lines;
}

// Paths the logical stand-in has cells for.
int standInPathCount(const CConstCtrl& model)
{
    // For example, 2 pairs, 4 loops and 2 domains give 16 paths.
    return model.GetCbxPairCount() * model.GetLoopCount() * model.GetDomainCount();
}

constexpr int HEIGHT_DIGITS = 2;

// A list of the model's units; every redraw request rebuilds it.
class UnitListing : public wxListBox {
public:
    UnitListing(wxWindow* parent)
        : wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE)
    {
        SetFont(platform::wx::makeFont({"Courier New", 80}));
    }
    void fill(const std::vector<std::string>& lines)
    {
        // Freeze holds back repainting while the list is emptied and refilled, which avoids
        // flicker. Clear also drops the user's selection.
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
        // The panel is the parent, so wxWidgets destroys the list with it and the raw pointer
        // needs no delete.
        m_pList = new UnitListing(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_pList, 1, wxEXPAND);
        SetSizer(sizer);
        // Comes last because UpdateView fills m_pList, which must exist by then.
        UpdateView();
    }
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
        // One box per possible rack, added in rack order, so the index in m_Heights is the rack
        // number.
        for (int r = 0; r < RACK_LIMIT; ++r) {
            auto* box = new wxTextCtrl(this, wxID_ANY, "42", wxDefaultPosition, wxDefaultSize, 0,
                                       wxTextValidator(wxFILTER_DIGITS));
            box->SetMaxLength(HEIGHT_DIGITS);
            // Room for three digits, one more than can be typed.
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
        // Returns the text as it stands in the box, which may be empty; a rack out of range gives
        // an empty string too.
        return rack >= 0 && rack < RACK_LIMIT ? m_Heights[rack]->GetValue().utf8_string() : std::string();
    }
    void setRackHeight(int rack, int height) override
    {
        // ChangeValue sends no text event, unlike SetValue, so a height set by code does not look
        // like typing.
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
    // A cast to a reference throws std::bad_cast when the frame is not a ViewFrameWindow.
    return dynamic_cast<ViewFrameWindow&>(frame);
}

} // namespace

ILogicalView* createStandInLogicalView(IViewFrame& frame, CConstCtrl& model)
{
    ViewFrameWindow& f = windowOf(frame);
    auto* view = new StandInLogicalView(&f, model);
    // The view goes in both as the interface and as the object itself; with two base classes these
    // addresses can differ.
    f.addView(static_cast<ILogicalView*>(view), view);
    return view;
}

IPhysicalView* createStandInPhysicalView(IViewFrame& frame, CConstCtrl& model)
{
    ViewFrameWindow& f = windowOf(frame);
    auto* view = new StandInPhysicalView(&f, model);
    f.addView(static_cast<IPhysicalView*>(view), view);
    return view;
}

} // namespace plugin
