// The configuration views on a real display: each family's logical and
// physical view in a window, saved as a picture, and a drag with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <dlfcn.h>

#include <X11/keysym.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "canvas_checks.h"
#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/drag_session.h"
#include "platform/core/trace.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"
#include "views/config_view_wx.h"
#include "views/drag_cell.h"
#include "views/editor_link.h"
#include "views/select_drive_dlg_wx.h"
#include "wx_environment.h"
#include "x11_probe.h"

// Last: its macros would change the names of the headers above.
#include <X11/Xlib.h>

namespace {

using probe::pump;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_views_test"));

// The editor as the views see it: it hands the pending marks back as shown ones.
class TestEditor : public views::EditorLink {
public:
    int editMode() const override { return mode; }
    void Set_Edit_Mode(int m) override { mode = m; }
    void SetSelectColor(int selectId, int dropId) override
    {
        for (views::ConfigView* v : {logical, physical}) {
            v->m_Edit_Mode = mode;
            v->SetSelectColor(selectId, dropId, v->m_PendingOverId[0]);
            v->SetSelectColor_PathOver(v->m_PendingOverId[1], v->m_PendingOverId[2], v->m_PendingOverId[3],
                                       v->m_PendingOverId[4]);
            v->SetSelectColor_Blue(v->m_PendingBlueId);
        }
    }
    views::ConfigView* logicalView() override { return logical; }
    views::ConfigView* physicalView() override { return physical; }

    int mode = 2;
    views::ConfigView* logical = nullptr;
    views::ConfigView* physical = nullptr;
};

// One family's two views in a window, over a configuration the model built.
class Editor {
public:
    Editor(std::unique_ptr<model::CConstCtrl_Base> model, int code, int language, const std::string& title)
        : model_(std::move(model))
    {
        show(code, model_->GetRackCount(), language, title);
    }
    ~Editor() { frame_->Destroy(); }

    TestEditor editor_;
    std::unique_ptr<model::CConstCtrl_Base> model_;
    std::unique_ptr<views::ConfigFrame> views_[2];
    std::unique_ptr<views::ConfigViewWindow> windows_[2];
    platform::RecordingMessageHost host_;
    wxFrame* frame_ = nullptr;

private:
    void show(int code, int racks, int language, const std::string& title)
    {
        const views::ViewClass* classes[] = {views::logicalViewFor(model_->GetPathCount(), code),
                                             views::physicalViewFor(racks, code)};
        frame_ = new wxFrame(nullptr, wxID_ANY, title);
        int x = 0;
        for (int side = 0; side < 2; ++side) {
            auto& view = views_[side];
            view = std::make_unique<views::ConfigFrame>(*classes[side]);
            view->m_Language = language;
            view->m_ModelCode = code;
            view->m_cls_ConstCtrl = model_.get();
            view->m_MessageHost = &host_;
            view->OnInitialUpdate();
            view->m_pConstitutionDlg = &editor_;
            const platform::Size size = view->extent(views::ConfigViewWindow::UNITS);
            const int w = std::min(size.w, 760);
            windows_[side] =
                std::make_unique<views::ConfigViewWindow>(frame_, *view, wxPoint(x, 0), wxSize(w, size.h + 20));
            x += w + 4;
        }
        editor_.logical = views_[0].get();
        editor_.physical = views_[1].get();
        frame_->SetClientSize(x, views_[1]->extent(views::ConfigViewWindow::UNITS).h + 20);
        frame_->Show();
    }
};

probe::Window shown(const std::string& title)
{
    std::optional<probe::Window> w;
    probe::PaintedCheck painted({240, 240, 240});
    EXPECT_TRUE(probe::eventually([&] {
        wxTheApp->Yield(true);
        w = probe::find(title);
        return w && painted(*w);
    }));
    return w.value_or(probe::Window{});
}

// A drag as a hand makes it: press, a step past the drag threshold once the
// press has arrived, more steps once the drag runs, a last wiggle over the
// target, release.
std::vector<probe::PointerScript::Step> handDrag(wxPoint from, wxPoint to, std::function<bool()> pressed,
                                                 std::function<bool()> dragging)
{
    using S = probe::PointerScript;
    return {{from, S::Press},
            {wxPoint(from.x, from.y - 20), S::Move, std::move(pressed)},
            {wxPoint((from.x + to.x) / 2, (from.y + to.y) / 2), S::Move, std::move(dragging)},
            {to, S::Move},
            {wxPoint(to.x + 1, to.y), S::Move},
            {to, S::Release}};
}

// Windows mapped at the top of the display: a popup menu adds one.
int mappedTopWindows(Display* d)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    int mapped = 0;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) ++mapped;
    }
    if (children) XFree(children);
    return mapped;
}

// A click of the right button at a point of the screen, through XTest.
void rightClick(Display* d, wxPoint at)
{
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned, int, unsigned long);
    void* lib = dlopen("libXtst.so.6", RTLD_NOW);
    ASSERT_NE(lib, nullptr);
    auto motion = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
    auto button = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
    motion(d, -1, at.x, at.y, 0);
    button(d, 3, True, 0);
    button(d, 3, False, 0);
    XFlush(d);
}

// The layout Base builds from the counts, every unit given an eight-character
// box code, saved as a configuration file and loaded again.
std::unique_ptr<model::CConstCtrl_Base> familyLayout(int code, std::string_view counts)
{
    const std::string built =
        model_testkit::describe(*model_testkit::configured(code, counts), model::controllerRowOf(code), true);
    std::string described;
    int n = 0;
    for (std::size_t from = 0; from < built.size();) {
        std::size_t end = built.find("; ", from);
        if (end == std::string::npos) end = built.size();
        std::string record = built.substr(from, end - from);
        record = record.substr(0, record.find(" sn="));
        const std::string number = std::to_string(++n);
        described += (described.empty() ? "" : "; ") + record + " sn=KB" + std::string(6 - number.size(), '0') + number;
        from = end + 2;
    }
    return loaded_config::loaded(code, described);
}

struct Family {
    int code;
    const char* counts; // what Base builds
};

TEST(ConfigViewsOnScreen, EachFamilyInBothLanguages)
{
    const Family families[] = {
        {0, "KVB 1 KVQ 1"}, {2, "KVB 1 KVQ 1"},  {4, "KVB 1 KVC 1"}, {5, "KVB 1 KVC 1"}, {7, "KVB 2"},
        {11, "KVB 2"},      {13, "KVB 1 KVE 1"}, {14, "KVB 2"},      {15, "KVB 2"},      {16, "KVB 2"},
    };
    for (int language : {1, 0}) {
        model::ProgramSettingsScope scope;
        model_testkit::loadNames({.hiddenBoxRows = {}, .language = language});
        for (const Family& f : families) {
            const std::string title = "NELK views " + std::to_string(f.code) + (language ? " en" : " ja");
            Editor e(familyLayout(f.code, f.counts), f.code, language, title);
            e.editor_.SetSelectColor(5000, 0);
            const probe::Window w = shown(title);
            const wxImage image = probe::capture(w);
            probe::save(image, "views_" + std::to_string(f.code) + (language ? "_en" : "_ja"));
            EXPECT_EQ(probe::cutTexts(e.frame_), std::vector<std::string>{}) << title;
            for (int thickness : probe::horizontalBarThicknesses(e.frame_)) EXPECT_GE(thickness, 10) << title;
            // The selected cell shows the selection colour.
            const wxRect r = e.windows_[1]->clientRect(5000);
            const wxPoint at = e.windows_[1]->panel()->GetPosition();
            EXPECT_GT(probe::count(image, at.x + r.x, at.y + r.y, r.width, r.height, {255, 215, 0}), r.width * 4)
                << title;
            // The drive-slot count headings stay apart: nothing is drawn across the
            // border between two headings.
            const views::ConfigFrame& logical = *e.views_[0];
            if (!logical.showsSlotCounts()) continue;
            const views::ViewClass& cls = logical.viewClass();
            const wxPoint lat = e.windows_[0]->panel()->GetPosition();
            for (std::size_t p = 0; p < logical.slotCounts().size(); ++p)
                for (int k = p ? 0 : 1; k < 3; ++k) {
                    const int x = cls.cellX0 + cls.cellPitch * static_cast<int>(p) + cls.cellPitch * k / 3;
                    const platform::Rect head =
                        platform::dluToPixels(platform::Rect{x, 9, 1, 10}, views::ConfigViewWindow::UNITS);
                    EXPECT_EQ(probe::count(image, lat.x + head.x - 1, lat.y + head.y, 1, head.h, {240, 240, 240}),
                              head.h)
                        << title << " path " << p << " heading " << k;
                }
        }
    }
}

TEST(ConfigViewsOnScreen, DragMovesAUnitAndRepaintsBothCells)
{
    model::ProgramSettingsScope scope;
    model_testkit::loadNames();
    const std::string title = "NELK views drag";
    // Base puts the box right above the controller; four cells above it are free.
    Editor e(model_testkit::configured(5, "KVB 1"), 5, 1, title);
    ASSERT_EQ(e.views_[1]->cellText(5001).substr(0, 3), "kvb") << model_testkit::render(*e.model_, 2);
    ASSERT_EQ(e.views_[1]->cellText(5005), "");
    const probe::Window w = shown(title);
    views::ConfigViewWindow& physical = *e.windows_[1];
    auto centre = [&](int id) {
        const wxRect r = physical.clientRect(id);
        return physical.panel()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    const wxPoint from = centre(5001), to = centre(5005);
    platform::trace::Capture trace;
    // A click without a move selects and drags nothing.
    probe::PointerScript click({{from, probe::PointerScript::Press}, {from, probe::PointerScript::Release}});
    EXPECT_TRUE(probe::eventually([&] {
        wxTheApp->Yield(true);
        return click.finished() && e.views_[1]->selectId() == 5001 && !wxGetMouseState().LeftIsDown();
    }));
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(e.views_[1]->cellText(5001).substr(0, 3), "kvb");
    EXPECT_EQ(trace.lines().end(),
              std::find(trace.lines().begin(), trace.lines().end(), "CDropTarget::OnDrop, FUNC_IN"));
    // The pointer moves in steps while the drag runs, as a hand would move it.
    probe::PointerScript script(handDrag(
        from, to, [&] { return e.views_[1]->selectId() == 5001; },
        [] { return platform::drag::Session::open() != nullptr; }));
    model::ConstData r;
    r.P_RackNo = 0;
    r.P_Height = 5;
    EXPECT_TRUE(probe::eventually([&] {
        wxTheApp->Yield(true);
        model::ConstData probeRec = r;
        return e.model_->Get_Physical_Data(probeRec);
    }));
    pump(std::chrono::milliseconds(300));
    const wxImage image = probe::capture(*probe::find(title));
    probe::save(image, "views_drag");
    const wxPoint at = physical.panel()->GetPosition();
    for (int id : {5001, 5005}) {
        const wxRect c = physical.clientRect(id);
        EXPECT_GT(probe::count(image, at.x + c.x, at.y + c.y, c.width, c.height, {255, 215, 0}), c.width * 4) << id;
    }
    EXPECT_EQ(e.views_[1]->cellText(5005).substr(0, 3), "kvb");
    // The drop came through the view window's drop target.
    EXPECT_NE(physical.panel()->GetDropTarget(), nullptr);
    EXPECT_NE(trace.lines().end(),
              std::find(trace.lines().begin(), trace.lines().end(), "CDropTarget::OnDrop, FUNC_OUT"));
    // The drag repainted only the cells it recoloured; a repaint of everything shows the same picture.
    for (auto& window : e.windows_) window->panel()->Refresh();
    wxImage full;
    EXPECT_TRUE(probe::eventually(
        [&] {
            wxTheApp->Yield(true);
            full = probe::capture(*probe::find(title));
            return full.GetSize() == image.GetSize() &&
                   std::equal(image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight(),
                              full.GetData());
        },
        std::chrono::seconds(10)))
        << probe::save(full, "views_drag_full_repaint");
}

TEST(ConfigViewsOnScreen, ForeignDragUnderTheCellFormatChangesNothing)
{
    model::ProgramSettingsScope scope;
    model_testkit::loadNames();
    const std::string title = "NELK views foreign";
    // Base puts the box right above the controller; four cells above it are free.
    Editor e(model_testkit::configured(5, "KVB 1"), 5, 1, title);
    ASSERT_EQ(e.views_[1]->cellText(5001).substr(0, 3), "kvb") << model_testkit::render(*e.model_, 2);
    ASSERT_EQ(e.views_[1]->cellText(5005), "");
    shown(title);
    const std::string before = model_testkit::describe(*e.model_, 2);

    // Another program's drag: the cells' format, bytes shaped like a cell's drag data.
    auto* other = new wxFrame(nullptr, wxID_ANY, "NELK foreign source", wxPoint(1300, 1000), wxSize(200, 100));
    auto* source = new wxPanel(other);
    wxDragResult result = wxDragError;
    const std::string forged = e.views_[1]->cellText(5001) + '\0';
    bool* startedFlag = nullptr;
    source->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        if (startedFlag) *startedFlag = true;
        wxCustomDataObject data(wxDataFormat(views::DRAG_FORMAT));
        data.SetData(forged.size(), forged.data());
        wxDropSource drag(data, source);
        result = drag.DoDragDrop(wxDrag_CopyOnly);
    });
    // The press goes to the source once it has been painted: before that its
    // window may not take input yet, and the drag would never start.
    bool sourcePainted = false;
    source->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(source);
        sourcePainted = true;
    });
    other->Show();
    EXPECT_TRUE(probe::eventually([&] {
        wxTheApp->Yield(true);
        return sourcePainted && probe::find("NELK foreign source").has_value();
    }));
    pump(std::chrono::milliseconds(200));

    views::ConfigViewWindow& physical = *e.windows_[1];
    const wxRect cell = physical.clientRect(5005);
    const wxPoint to = physical.panel()->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    const wxPoint from = source->ClientToScreen(wxPoint(100, 50));
    views::ViewCells cells(*e.views_[1]);
    // Refused over the cell while no drag of ours runs; while one runs, refused
    // for bytes that are not its payload.
    for (const bool oursOpen : {false, true}) {
        SCOPED_TRACE(oursOpen);
        std::optional<platform::drag::Session> ours;
        if (oursOpen) {
            // Ours offers other bytes: those of a cell now empty.
            ours.emplace(views::DRAG_FORMAT, std::string(1, '\0'), e.views_[1].get());
            views::dragContext().source = cells.cell(5001);
        }
        result = wxDragError;
        platform::trace::Capture trace;
        bool started = false;
        startedFlag = &started;
        auto steps = handDrag(
            from, to, [&] { return started; }, [&] { return started; });
        // The button comes up once the target has answered that it takes the
        // drag (the drag's cursor shows it): a drop before the answer is no drop.
        // The target answers a motion, so the pointer keeps stepping inside the
        // cell until then: motions that came before the drag took the pointer
        // get no answer.
        if (oursOpen)
            steps.back().when = [to, step = 0]() mutable {
                if (probe::cursorName() == "dnd-copy") return true;
                probe::moveTo(to.x + (++step % 2), to.y);
                return false;
            };
        probe::PointerScript script(std::move(steps));
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return script.finished() && result != wxDragError;
        }));
        pump(std::chrono::milliseconds(200));
        views::dragContext() = {};
        EXPECT_EQ(model_testkit::describe(*e.model_, 2), before);
        EXPECT_EQ(e.views_[1]->cellText(5005), "");
        const auto& lines = trace.lines();
        EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), "CDropTarget::OnDrop, FUNC_OUT"));
        EXPECT_EQ(oursOpen, lines.end() != std::find(lines.begin(), lines.end(), "CDropTarget::OnDrop, hText = NULL"));
    }
    startedFlag = nullptr;
    other->Destroy();
}

TEST(ConfigViewsOnScreen, RackSizeFieldsTakeTwoDigits)
{
    model::ProgramSettingsScope scope;
    model_testkit::loadNames();
    const std::string title = "NELK views sizes";
    Editor e(model_testkit::configured(4), 4, 1, title);
    const probe::Window w = shown(title);
    platform::wx::DigitField* field = e.windows_[1]->rackFields().at(1);
    EXPECT_EQ(field->GetValue(), "42");
    field->SetFocus();
    field->SelectAll();
    pump(std::chrono::milliseconds(100));
    for (unsigned long key : {'3', 'x', '7', '9'}) probe::key(key);
    EXPECT_TRUE(probe::eventually([&] {
        wxTheApp->Yield(true);
        return field->GetValue() == "37";
    })) << field->GetValue();
    EXPECT_EQ(e.views_[1]->Get_RackUnitSize(1), 37);
}

TEST(ConfigViewsOnScreen, RightClickOnARackSizeFieldShowsNoMenu)
{
    model::ProgramSettingsScope scope;
    model_testkit::loadNames();
    const std::string title = "NELK views field menu";
    Editor e(model_testkit::configured(4), 4, 1, title);
    shown(title);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    pump(std::chrono::milliseconds(200));
    const int before = mappedTopWindows(d);
    platform::wx::DigitField* field = e.windows_[1]->rackFields().at(0);
    const wxRect r = field->GetScreenRect();
    rightClick(d, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    pump(std::chrono::milliseconds(500));
    EXPECT_EQ(mappedTopWindows(d), before);
    probe::key(XK_Escape);
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(field->GetValue(), "42");
    XCloseDisplay(d);
}

TEST(ConfigViewsOnScreen, RackSizeFieldsScrollWithTheirRacks)
{
    model::ProgramSettingsScope scope;
    model_testkit::loadNames();
    const std::string title = "NELK views scrolled";
    Editor e(model_testkit::configured(4), 4, 1, title);
    shown(title);
    views::ConfigViewWindow& physical = *e.windows_[1];
    physical.panel()->scrollLines(40);
    pump(std::chrono::milliseconds(200));
    int x = 0, y = 0;
    physical.panel()->GetViewStart(&x, &y);
    ASSERT_GT(x, 0);
    for (int r = 0; r < 10; ++r) {
        const wxRect column = physical.clientRect(5000 + 21 * r);
        const wxRect field = physical.rackFields()[static_cast<std::size_t>(r)]->GetRect();
        EXPECT_GE(field.x, column.x) << r;
        EXPECT_LE(field.GetRight(), column.GetRight()) << r;
    }
}

} // namespace

namespace {

TEST(ConfigViewsOnScreen, RightClickChoosesTheKindInTheDialog)
{
    model::ProgramSettingsScope scope;
    model_testkit::loadNames();
    const std::string title = "NELK views kind";
    Editor e(model_testkit::configured(5), 5, 1, title);
    shown(title);
    views::ConfigViewWindow& physical = *e.windows_[1];
    const platform::Rect cell = e.views_[1]->cellRect(5003, views::ConfigViewWindow::UNITS);
    bool seen = false, picked = false;
    wxTimer timer;
    probe::PaintedCheck painted({240, 240, 240});
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto w = probe::find("Select Box");
        if (!(w && painted(*w))) {
            timer.StartOnce(50);
            return;
        }
        seen = true;
        probe::save(probe::capture(*w), "views_kind_dialog");
        // An empty place offers "empty" first; the user picks the drive box.
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* d = dynamic_cast<views::SelectDriveWindow*>(top))
                if (auto* kinds = dynamic_cast<wxChoice*>(d->window(views::CSelectDriveDlg::KIND_LIST)))
                    picked = kinds->SetStringSelection(model_testkit::boxName(BOX_KVB));
        probe::key(XK_Return);
    });
    timer.StartOnce(50);
    ASSERT_EQ(e.views_[1]->cellText(5003), "");
    physical.panel()->onRightDown({cell.x + 2, cell.y + 2});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(picked);
    EXPECT_EQ(e.views_[1]->cellText(5003).substr(0, 3), "kvb");
}

} // namespace

namespace {

// Dark pixels inside a cell of a view window, its border left out: the text.
int textPixels(const wxImage& image, views::ConfigViewWindow& window, int id)
{
    const wxRect r = window.clientRect(id);
    const wxPoint at = window.panel()->GetPosition();
    return probe::count(image, at.x + r.x + 2, at.y + r.y + 2, r.width - 4, r.height - 4, {0, 0, 0}, 110);
}

// The reduced TAVEL MH layouts paint no selection: after a drop only the
// refill of the view shows the move. The controller moves up its rack, a KVD
// box into another rack; both cells of each move show it without anything
// else repainting the view.
TEST(ConfigViewsOnScreen, ReducedLayoutShowsADropInBothCells)
{
    for (int language : {1, 0}) {
        model::ProgramSettingsScope scope;
        model_testkit::loadNames({.hiddenBoxRows = {}, .language = language});
        std::unique_ptr<model::CConstCtrl_Base> m = model_testkit::configured(5);
        ASSERT_FALSE(m->DeleteRack(9));
        ASSERT_EQ(m->Create_LP_Data_Base(model_testkit::counts("KVB 2 KVD 1")), 0);
        int kvd = 0;
        for (const model::ConstData& r : m->records())
            if (r.Kind == model_testkit::boxName(BOX_KVD)) kvd = 5000 + 20 * r.P_RackNo + r.P_Height;
        ASSERT_NE(kvd, 0) << model_testkit::render(*m, 2);
        const std::string lang = language ? "en" : "ja";
        const std::string title = "NELK views nine racks " + lang;
        Editor e(std::move(m), 5, language, title);
        ASSERT_STREQ(e.views_[1]->className(), "CConstPhysiMH9Dlg");
        shown(title);
        views::ConfigViewWindow& physical = *e.windows_[1];
        auto centre = [&](int id) {
            const wxRect r = physical.clientRect(id);
            return physical.panel()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        };
        struct Move {
            const char* what;
            int from, to;
        };
        const Move moves[] = {{"controller", 5000, 5010}, {"kvd", kvd, 5000 + 20 * 2 + 5}};
        for (const Move& mv : moves) {
            SCOPED_TRACE(std::string(mv.what) + " " + lang);
            const std::string moved = e.views_[1]->cellText(mv.from);
            ASSERT_FALSE(moved.empty());
            ASSERT_TRUE(e.views_[1]->cellText(mv.to).empty());
            pump(std::chrono::milliseconds(200));
            const wxImage before = probe::capture(*probe::find(title));
            ASSERT_GT(textPixels(before, physical, mv.from), 20);
            ASSERT_EQ(textPixels(before, physical, mv.to), 0);
            probe::PointerScript script(handDrag(
                centre(mv.from), centre(mv.to), [] { return views::dragContext().source != nullptr; },
                [] { return platform::drag::Session::open() != nullptr; }));
            EXPECT_TRUE(probe::eventually([&] {
                wxTheApp->Yield(true);
                return script.finished() && e.views_[1]->cellText(mv.to) == moved;
            }));
            // What is on the screen once the view has painted: nothing else asks it to.
            wxImage after;
            EXPECT_TRUE(probe::eventually(
                [&] {
                    wxTheApp->Yield(true);
                    after = probe::capture(*probe::find(title));
                    return textPixels(after, physical, mv.from) == 0 && textPixels(after, physical, mv.to) > 20;
                },
                std::chrono::seconds(10)));
            probe::save(after, std::string("views_nine_racks_") + mv.what + "_" + lang);
            EXPECT_EQ(textPixels(after, physical, mv.from), 0);
            EXPECT_GT(textPixels(after, physical, mv.to), 20);
        }
    }
}

} // namespace
