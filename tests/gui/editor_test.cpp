// The configuration editor on a real display: every model code opened from
// the main dialog and closed again, one screenshot per family in both
// languages, and a configuration built from counts, saved and loaded back,
// all through clicks and keys that go through the X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "app/windows.h"
#include "model/messages.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/recording_message_host.h"
#include "tests/support/temp_folder.h"
#include "views/view_class.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_editor_test"));

constexpr probe::Rgb face{240, 240, 240};

struct NoPlugins : PluginCaller {
    PluginOutcome call(const std::string&, int, int, CAppSettings*, PluginHost*, const std::string&) override
    {
        return {};
    }
};

struct Host : NelkHost {
    int DoMessageBox(std::string_view, unsigned, unsigned) override { return 1; }
    std::string programFolder() const override { return NELK_BIN_DIR; }
    void* mainWindow() const override { return nullptr; }
};

// The editor's messages go to the running host: recorded, answered OK.
struct RunningHost {
    RunningHost() { platform::setRunningHost(&boxes); }
    ~RunningHost() { platform::setRunningHost(nullptr); }
    platform::RecordingMessageHost boxes;
};

EditorWindow* openEditor()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* e = dynamic_cast<EditorWindow*>(w); e && e->IsModal()) return e;
    return nullptr;
}

// A left click at the centre of a control, through the X server.
void clickControl(platform::wx::TemplateDialog& dlg, int id)
{
    wxRect r;
    if (wxWindow* w = dlg.window(id)) {
        r = w->GetScreenRect();
    } else {
        const platform::Rect p = dlg.rect(id);
        r = wxRect(dlg.ClientToScreen(wxPoint(p.x, p.y)), wxSize(p.w, p.h));
    }
    probe::click(r.x + r.width / 2, r.y + r.height / 2);
}

// Steps run one after the other from a timer, in whatever modal loop is
// running: each waits until its condition holds, then acts.
class Script {
public:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Script(std::vector<Step> steps) : steps_(std::move(steps))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        timer_.StartOnce(50);
    }
    bool done() const { return next_ == steps_.size(); }
    const std::string& failed() const { return failed_; }

private:
    void tick()
    {
        if (done()) return;
        if (!failed_.empty()) {
            // Modal loops end innermost first: the one opened last, one a tick.
            wxDialog* innermost = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) innermost = d;
            if (innermost == nullptr) return;
            innermost->EndModal(99);
            timer_.StartOnce(50);
            return;
        }
        Step& s = steps_[next_];
        if (!s.ready()) {
            if (++waits_ > 600) failed_ = s.what; // 30 s: a loaded machine only takes longer
            timer_.StartOnce(50);
            return;
        }
        waits_ = 0;
        ++next_;
        s.act();
        timer_.StartOnce(50);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int waits_ = 0;
    std::string failed_;
    wxTimer timer_;
};

// A window of the title on the screen, painted and still.
std::function<bool()> painted(const std::string& title, probe::Rgb colour = face)
{
    auto check = std::make_shared<probe::PaintedCheck>(colour);
    return [title, check] {
        const auto w = probe::find(title);
        return w && (*check)(*w);
    };
}

std::string familyName(int code)
{
    using F = model::ModelFamily;
    switch (model::findModel(code)->family) {
    case F::TavelXs: return "tavel_xs";
    case F::TavelS: return "tavel_s";
    case F::TavelMh: return "tavel_mh";
    case F::Qz: return "qz";
    case F::ParvoS: return "parvo_s";
    case F::ParvoM: return "parvo_m";
    case F::ParvoH: return "parvo_h";
    case F::SornaH: return "sorna_h";
    case F::SornaM: return "sorna_m";
    default: return "sorna_s";
    }
}

} // namespace

TEST(EditorOnScreen, EveryModelOpensFromTheMainDialogAndClosesThroughEnd)
{
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        model::ProgramSettingsScope fresh;
        CAppSettings settings;
        ASSERT_EQ(settings.OpenIniFile(NELK_BIN_DIR), 0);
        settings.SetLanguage(language);
        Host host;
        SetMessageContext(&host, language);
        RunningHost running;
        NoPlugins plugins;
        std::unique_ptr<CNELKToolDlg> launcher = makeEditorLauncher();
        const std::string title = "gui-editor-main";
        MainDlgWindow main(&settings, host, title, plugins, *launcher);

        std::vector<Script::Step> steps;
        std::set<std::string> families;
        std::set<int> opened;
        steps.push_back({"main dialog", painted(title, {110, 111, 110}), [] {}});
        for (int code = 0; code <= 23; ++code) {
            CConstitutionDlg expected;
            expected.Set_Model(code);
            expected.Set_Language(language);
            const std::string caption = expected.setup().caption;
            const bool shot = families.insert(familyName(code)).second;
            steps.push_back({"select " + std::to_string(code), [] { return true; },
                             [&main, code] {
                                 const int n = main.itemCount(CNELKDlg::IDC_MODEL_LIST);
                                 for (int i = 0; i < n; ++i) {
                                     const long row = main.itemData(CNELKDlg::IDC_MODEL_LIST, i);
                                     if (ModelTable[static_cast<std::size_t>(row)].Code == code)
                                         main.select(CNELKDlg::IDC_MODEL_LIST, i);
                                 }
                                 clickControl(main, CNELKDlg::IDC_DISPLAY);
                             }});
            steps.push_back(
                {"editor " + caption, [caption, check = painted(caption)] { return openEditor() && check(); },
                 [=, &opened] {
                     EditorWindow& e = *openEditor();
                     CConstitutionDlg& c = e.controller();
                     EXPECT_EQ(c.model(), code);
                     EXPECT_EQ(e.GetTitle().utf8_string(), caption);
                     // Both views in their windows, of the classes of the model's path and rack counts.
                     for (views::Side side : {views::Side::Logical, views::Side::Physical}) {
                         views::ConfigViewWindow* v = e.viewWindow(side);
                         ASSERT_TRUE(v != nullptr && v->panel() != nullptr && v->panel()->IsShown()) << code;
                     }
                     EXPECT_STREQ(c.logicalView()->className(),
                                  views::logicalViewFor(c.constCtrl()->GetPathCount(), code)->name);
                     EXPECT_STREQ(c.physicalView()->className(),
                                  views::physicalViewFor(c.constCtrl()->GetRackCount(), code)->name);
                     const editor::Setup s = c.setup();
                     EXPECT_EQ(e.isShown(CConstitutionDlg::IDC_ADD_RACK), s.rackButtonsShown) << code;
                     EXPECT_EQ(e.isShown(CConstitutionDlg::IDC_USABLE), s.slotCountsShown) << code;
                     EXPECT_EQ(e.isShown(CConstitutionDlg::IDC_WARNING), s.warningId != 0) << code;
                     EXPECT_EQ(e.text(CConstitutionDlg::IDC_LOAD), language ? "Load" : "ロード");
                     if (shot) {
                         const wxImage image = probe::capture(*probe::find(caption));
                         probe::save(image, "editor_" + familyName(code) + (language ? "_en" : "_ja"));
                     }
                     opened.insert(code);
                     clickControl(e, CConstitutionDlg::IDC_END);
                 }});
            steps.push_back({"editor closed " + std::to_string(code), [] { return openEditor() == nullptr; }, [] {}});
        }
        steps.push_back({"end", [] { return true; }, [&main] { main.EndModal(2); }});
        running.boxes.shown.clear();
        Script script(std::move(steps));
        main.runModal();
        EXPECT_TRUE(script.failed().empty()) << "waiting for " << script.failed();
        EXPECT_EQ(opened.size(), 24u);
        // Each editor closed after question 6504, and nothing else was asked.
        ASSERT_EQ(running.boxes.shown.size(), opened.size());
        for (const auto& b : running.boxes.shown) EXPECT_EQ(b.helpId, 6504u + 1024u * static_cast<unsigned>(language));
    }
}
