// The configuration editor on a real display: every model code opened from
// the main dialog and closed again, one screenshot per family in both
// languages, and a configuration built from counts, saved and loaded back,
// all through clicks and keys that go through the X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "app/windows.h"
#include "canvas_checks.h"
#include "model/messages.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "step_script.h"
#include "tests/fixtures/trace/trace.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/nelk_hosts.h"
#include "tests/support/recording_message_host.h"
#include "tests/support/temp_folder.h"
#include "views/view_class.h"
#include "wiring/wiring_dlg_wx.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_editor_test"));

// The colour painted() waits for unless told otherwise. The editor and the dialogs it opens use
// it; the main dialog passes its own.
constexpr probe::Rgb face{240, 240, 240};

using testing_support::NoPlugins;

struct Host : NelkHost {
    int DoMessageBox(std::string_view, unsigned, unsigned) override { return 1; }
    std::string programFolder() const override { return NELK_BIN_DIR; }
    void* mainWindow() const override { return nullptr; }
};

// The editor's messages go to the running host: recorded, answered OK.
struct RunningHost {
    // Registered for as long as this object lives. The destructor clears the pointer before the
    // member it points to is destroyed, so the object has to outlast every dialog that may ask
    // something.
    RunningHost() { platform::setRunningHost(&boxes); }
    ~RunningHost() { platform::setRunningHost(nullptr); }
    platform::RecordingMessageHost boxes;
};

// An editor that still exists but has left its modal loop does not count. Null therefore means
// closed, and the steps below wait for it before they open the next one.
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
    // A control with a window of its own knows its place on the screen. For one without, the
    // dialog's rectangle is in client coordinates and has to be converted.
    if (wxWindow* w = dlg.window(id)) {
        r = w->GetScreenRect();
    } else {
        const platform::Rect p = dlg.rect(id);
        r = wxRect(dlg.ClientToScreen(wxPoint(p.x, p.y)), wxSize(p.w, p.h));
    }
    probe::click(r.x + r.width / 2, r.y + r.height / 2);
}

using Script = probe::StepScript;

// A window of the title on the screen, painted and still.
std::function<bool()> painted(const std::string& title, probe::Rgb colour = face)
{
    // std::function copies what it holds. Through the shared pointer the copies use one check,
    // with whatever it keeps from one poll to the next.
    auto check = std::make_shared<probe::PaintedCheck>(colour);
    return [title, check] {
        const auto w = probe::find(title);
        // While no window has the title yet this is false, and the check is not run.
        return w && (*check)(*w);
    };
}

// Names the screenshots, and decides when a new one is due. The code must be in the catalogue,
// because the result of findModel is used without a test; a family not listed falls to the last
// name.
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

// Builds the whole script first, three steps for each code: select it in the list, check the open
// editor and press End, wait until it is gone. The main dialog's modal loop then plays it, once
// for each language with fresh settings.
TEST(EditorOnScreen, EveryModelOpensFromTheMainDialogAndClosesThroughEnd)
{
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        model::ProgramSettingsScope fresh;
        CAppSettings settings;
        ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
        model::SetLanguage(settings, language);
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
            // This dialog gets no window. It works out the caption for the code and language, by
            // which the steps find the real editor on the screen.
            CConstitutionDlg expected;
            expected.Set_Model(code);
            expected.Set_Language(language);
            const std::string caption = expected.setup().caption;
            // insert reports true the first time a name goes in, so the first code of each family
            // gets the screenshot. The set is new for each language, which gives one picture per
            // family in each.
            const bool shot = families.insert(familyName(code)).second;
            steps.push_back({"select " + std::to_string(code), [] { return true; },
                             [&main, code] {
                                 // A position in the list is not a model code. Each item carries a
                                 // row of MODEL_TABLE, and the code is looked up there.
                                 const int n = main.itemCount(CNELKDlg::IDC_MODEL_LIST);
                                 for (int i = 0; i < n; ++i) {
                                     const long row = main.itemData(CNELKDlg::IDC_MODEL_LIST, i);
                                     if (MODEL_TABLE[static_cast<std::size_t>(row)].Code == code)
                                         main.select(CNELKDlg::IDC_MODEL_LIST, i);
                                 }
                                 clickControl(main, CNELKDlg::IDC_DISPLAY);
                             }});
            // The steps run after this loop has ended, so the action copies the code, caption and
            // shot flag instead of referring to them; the set of opened codes outlives the steps
            // and is shared. The condition tests openEditor first, so the action can dereference
            // it.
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
                     // The controls that depend on the model are compared with what setup() says
                     // for it, so no table of expected values is kept here.
                     EXPECT_EQ(e.isShown(CConstitutionDlg::IDC_ADD_RACK), s.rackButtonsShown) << code;
                     EXPECT_EQ(e.isShown(CConstitutionDlg::IDC_USABLE), s.slotCountsShown) << code;
                     EXPECT_EQ(e.isShown(CConstitutionDlg::IDC_WARNING), s.warningId != 0) << code;
                     EXPECT_EQ(e.text(CConstitutionDlg::IDC_LOAD), language ? "Load" : "ロード");
                     // Every text of the views shows whole; a view wider than its
                     // window has a bar of full thickness from the start.
                     EXPECT_EQ(probe::cutTexts(&e), std::vector<std::string>{}) << code;
                     const std::vector<int> bars = probe::horizontalBarThicknesses(&e);
                     // A bar that merely overlays the picture would give 0 here.
                     for (int thickness : bars) EXPECT_GE(thickness, 10) << code;
                     // From four paths or four racks on, at least one view must be wider than its
                     // window. Without this check an empty list of bars would pass the loop above.
                     if (c.constCtrl()->GetPathCount() >= 4 || c.constCtrl()->GetRackCount() >= 4) {
                         EXPECT_FALSE(bars.empty()) << code;
                     }
                     if (shot) {
                         const wxImage image = probe::capture(*probe::find(caption));
                         probe::save(image, "editor_" + familyName(code) + (language ? "_en" : "_ja"));
                     }
                     opened.insert(code);
                     // The click comes last, since it closes the editor that the checks above look
                     // at.
                     clickControl(e, CConstitutionDlg::IDC_END);
                 }});
            steps.push_back({"editor closed " + std::to_string(code), [] { return openEditor() == nullptr; }, [] {}});
        }
        steps.push_back({"end", [] { return true; }, [&main] { main.EndModal(2); }});
        running.boxes.shown.clear();
        // Has to exist before runModal, which does not return until the main dialog ends; the last
        // step ends it.
        Script script(std::move(steps));
        main.runModal();
        EXPECT_TRUE(script.failed().empty()) << "waiting for " << script.failed();
        // Codes 0 to 23. As a set it counts different codes, so opening one of them twice could
        // not hide a missing one.
        EXPECT_EQ(opened.size(), 24u);
        // Each editor closed after question 6504, and nothing else was asked.
        ASSERT_EQ(running.boxes.shown.size(), opened.size());
        // English ids lie 1024 above the Japanese ones: 7528 for language 1 and 6504 for language
        // 0.
        for (const auto& b : running.boxes.shown) EXPECT_EQ(b.helpId, 6504u + 1024u * static_cast<unsigned>(language));
    }
}

namespace {

// Binary mode keeps line ends as they are, so two files compare byte for byte. A file that cannot
// be opened reads as empty.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every record with its places, kind, numbers and half, in order.
std::vector<std::string> records(const model::CConstCtrl_Base& m)
{
    std::vector<std::string> out;
    for (const model::ConstData& r : m.records())
        out.push_back(r.Kind + "|" + r.UnitID + "|" + r.SerialNo + "|" + r.KvcHalf + "|" + std::to_string(r.L_PathNo) +
                      "," + std::to_string(r.L_Height) + "|" + std::to_string(r.P_RackNo) + "," +
                      std::to_string(r.P_Height));
    // Sorting makes two models equal whatever order they hold their records in, while repeated
    // records still count.
    std::sort(out.begin(), out.end());
    return out;
}

// Left unsorted, unlike the records, so the order of the racks is compared too. Rack 2 with size
// 42 becomes 2:42.
std::vector<std::string> racks(const model::CConstCtrl_Base& m)
{
    std::vector<std::string> out;
    for (const model::RackData& r : m.racks())
        out.push_back(std::to_string(r.RackNo) + ":" + std::to_string(r.UnitSize));
    return out;
}

// Finds the open modal window of a class, or null. Steps dereference the result, so each one first
// waits in its condition until the window is there.
template <class Window>
Window* modal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<Window*>(w); d && d->IsModal()) return d;
    return nullptr;
}

// Types a text into an edit of a dialog through the X server, replacing what it held.
void typeInto(platform::wx::TemplateDialog& dlg, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(dlg.window(id));
    // Ends this function alone, not the test that called it. Nothing is typed then, and the
    // script's next step waits for a text that does not come.
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SelectAll();
    // For printable ASCII the X keysym equals the character code, 0x33 for the digit 3, so a cast
    // is enough. Other characters would need a real lookup.
    for (char ch : text) probe::key(static_cast<unsigned long>(ch));
}

class Settings {
public:
    explicit Settings(int language)
    {
        // EXPECT, because googletest's ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(model::OpenIniFile(settings_, NELK_BIN_DIR), 0);
        model::SetLanguage(settings_, language);
    }
    const CUnitNameSettings& names() const { return settings_.m_UnitNameSettings; }

private:
    // Declared first, so the scope is entered before the settings are made and left after they are
    // destroyed.
    model::ProgramSettingsScope fresh_;
    CAppSettings settings_;
};

// An editor without a window, initialised by the path that does not start from a trace. Model,
// language and unit names have to be in place before Initialize.
std::unique_ptr<CConstitutionDlg> editorOf(int code, const Settings& settings)
{
    auto e = std::make_unique<CConstitutionDlg>();
    e->Set_Model(code);
    e->Set_Language(1);
    e->m_UnitNameSettings = settings.names();
    EXPECT_EQ(e->Initialize(0), 0);
    return e;
}

} // namespace

// Builds a configuration through the dialogs and saves it, loads the file into an editor that
// starts as another model, and saves again. Records, racks, options and the bytes of both files
// must agree.
TEST(EditorOnScreen, ConfigurationFromCountsIsSavedAndLoadedBackTheSame)
{
    Settings settings(1);
    RunningHost running;
    testing_support::TempFolder tmp;
    const std::string first = tmp.path() + "/first.csv", second = tmp.path() + "/second.csv";
    auto once = [](const std::string& path) {
        return [path, done = false](auto&&...) mutable {
            if (done) return std::optional<std::string>();
            done = true;
            return std::optional<std::string>(path);
        };
    };

    // KORIN from counts: KVQ 1 (preset), KVB 3, KVC 2 typed into the count dialog.
    auto built = editorOf(4, settings);
    const std::string korin = built->setup().caption;
    std::vector<std::string> builtRecords, builtRacks;
    {
        // The window works on the editor it is given. It goes away at the end of the block, while
        // the editor stays for the comparisons at the end of the test.
        EditorWindow window(*built);
        built->m_ChooseSaveFile = once(first);
        // Keys and clicks pass through the X server and take effect later. So each entry has a
        // following step that waits until the edit holds the text, and only then is the next
        // control used.
        Script script({
            {"editor", painted(korin), [&] { clickControl(window, CConstitutionDlg::IDC_BASE); }},
            {"count dialog", [check = painted("Number of Drive Box")] { return modal<BaseDriveWindow>() && check(); },
             [] { typeInto(*modal<BaseDriveWindow>(), 1006, "3"); }},
            {"KVB typed", [] { return modal<BaseDriveWindow>()->text(1006) == "3"; },
             [] { typeInto(*modal<BaseDriveWindow>(), 1008, "2"); }},
            {"KVC typed", [] { return modal<BaseDriveWindow>()->text(1008) == "2"; },
             [] {
                 probe::save(probe::capture(*probe::find("Number of Drive Box")), "editor_count_dialog_en");
                 clickControl(*modal<BaseDriveWindow>(), 1);
             }},
            {"built", [&, check = painted(korin)] { return modal<BaseDriveWindow>() == nullptr && check(); },
             [&] {
                 probe::save(probe::capture(*probe::find(korin)), "editor_built_from_counts_en");
                 clickControl(window, CConstitutionDlg::IDC_SAVE);
             }},
            {"saved", [&] { return std::filesystem::exists(first); },
             [&] { clickControl(window, CConstitutionDlg::IDC_END); }},
        });
        window.runModal();
        // Outside any callback, so a script that got stuck ends the test here, before its
        // incomplete result is compared.
        ASSERT_TRUE(script.failed().empty()) << "waiting for " << script.failed();
        EXPECT_TRUE(script.done());
        builtRecords = records(*built->constCtrl());
        builtRacks = racks(*built->constCtrl());
    }
    // The preset 1 for KVQ is left alone; the 3 typed into edit 1006 must come back as three KVB
    // records.
    EXPECT_EQ(std::count_if(builtRecords.begin(), builtRecords.end(),
                            [](const std::string& r) { return r.rfind("KVB|", 0) == 0; }),
              3);
    EXPECT_EQ(std::count_if(builtRecords.begin(), builtRecords.end(),
                            [](const std::string& r) { return r.rfind("KVC|", 0) == 0; }),
              4)
        << "two KVC boxes, two halves each";

    // Loaded into a TAVEL XS editor: the editor becomes KORIN again, the same in every way.
    auto loaded = editorOf(0, settings);
    const std::string xs = loaded->setup().caption;
    const std::string wiringCaption = model_testkit::ctlName(3) + " Cable Figure";
    std::vector<std::string> loadedRecords, loadedRacks;
    std::vector<int> loadedOptions;
    {
        EditorWindow window(*loaded);
        loaded->m_ChooseOpenFile = once(first);
        // Saved under a second name, so that both files exist for the byte comparison.
        loaded->m_ChooseSaveFile = once(second);
        Script script({
            {"editor", painted(xs), [&] { clickControl(window, CConstitutionDlg::IDC_LOAD); }},
            {"loaded", [&, check = painted(korin)] { return loaded->model() == 4 && check(); },
             [&] {
                 probe::save(probe::capture(*probe::find(korin)), "editor_loaded_en");
                 clickControl(window, CConstitutionDlg::IDC_SAVE);
             }},
            {"saved again", [&] { return std::filesystem::exists(second); },
             [&] {
                 loadedRecords = records(*loaded->constCtrl());
                 loadedRacks = racks(*loaded->constCtrl());
                 // Taken now, because a later step switches to logical editing and changes the
                 // edit mode that is compared with the first editor's.
                 loadedOptions = {loaded->constCtrl()->Get_SD_Control(), loaded->m_HDD, loaded->m_DKB,
                                  loaded->editMode()};
                 clickControl(window, CConstitutionDlg::IDC_WIRING);
             }},
            // The cable figure opens over the editor and its End returns to it.
            {"cable figure",
             [check = painted(wiringCaption)] { return modal<wiring::WiringDialogWindow>() && check(); },
             [&] {
                 probe::save(probe::capture(*probe::find(wiringCaption)), "editor_cable_figure_en");
                 clickControl(*modal<wiring::WiringDialogWindow>(), CWiringDlgBase::IDC_END);
             }},
            {"cable figure closed", [] { return modal<wiring::WiringDialogWindow>() == nullptr; },
             [&] { clickControl(window, CConstitutionDlg::IDC_LOGI_EDIT); }},
            // Logical editing after 6501: the logical side in the edit colour.
            {"logical side edited", [&, check = painted(korin)] { return loaded->editMode() == 1 && check(); },
             [&] {
                 const wxImage shot = probe::capture(*probe::find(korin));
                 probe::save(shot, "editor_logical_edit_en");
                 const platform::Rect frame = window.rect(CConstitutionDlg::IDC_LOGI_FRAME);
                 // More pixels than one row of the frame is wide, so a stray line in that colour
                 // is not enough.
                 EXPECT_GT(probe::count(shot, frame.x, frame.y, frame.w, frame.h, {200, 250, 200}), frame.w)
                     << "the logical frame in the edit colour";
                 clickControl(window, CConstitutionDlg::IDC_END);
             }},
        });
        window.runModal();
        ASSERT_TRUE(script.failed().empty()) << "waiting for " << script.failed();
        EXPECT_STREQ(loaded->physicalView()->className(), "CConstPhysiQZDlg");
    }
    EXPECT_EQ(loadedRecords, builtRecords);
    EXPECT_EQ(loadedRacks, builtRacks);
    EXPECT_EQ(loadedOptions,
              (std::vector<int>{built->constCtrl()->Get_SD_Control(), built->m_HDD, built->m_DKB, built->editMode()}));
    EXPECT_EQ(readAll(second), readAll(first));
    // Only the closing questions and the one of logical editing were asked.
    std::vector<unsigned> asked;
    for (const auto& b : running.boxes.shown) asked.push_back(b.helpId);
    // The host is shared by both windows, so the list runs across them: 7528 from closing the
    // first editor, 7525 from starting logical editing, 7528 from closing the second.
    EXPECT_EQ(asked, (std::vector<unsigned>{6504 + 1024, 6501 + 1024, 6504 + 1024}));
}

// Starting from a trace opens the rack dialog inside Initialize. The script types a size that is
// refused, sees the dialog stay open, corrects it and lets Initialize finish.
TEST(EditorOnScreen, TraceStartAsksTheRackSizesInTheRackDialog)
{
    Settings settings(1);
    RunningHost running;
    testing_support::TempFolder tmp;
    // Built by hand and not with editorOf, which would already run Initialize before the trace,
    // the timer hook and the script are ready.
    auto e = std::make_unique<CConstitutionDlg>();
    e->Set_Language(1);
    e->m_UnitNameSettings = settings.names();
    e->Set_TraceFile_Path(fixtures::trace::writeTrace(tmp.path(), fixtures::trace::mhNewerTrace()).front());
    int timers = 0;
    // Counts the calls in place of starting a timer; exactly one is expected once the sizes are
    // accepted.
    e->m_StartTraceTimer = [&] { ++timers; };
    prepareEditorWindow(*e);
    const std::string caption = model_testkit::ctlName(2) + " Rack size";
    // 43 in rack 3 is refused (6626) and the dialog stays; 42 is taken.
    Script script({
        {"rack dialog", [check = painted(caption)] { return modal<MaxRackWindow>() && check(); },
         [&] {
             probe::save(probe::capture(*probe::find(caption)), "editor_rack_dialog_en");
             // The ids are indexed from 0, so index 2 is the edit of rack 3.
             typeInto(*modal<MaxRackWindow>(), CMaxRackDlg::SIZE_EDIT_IDS[2], "43");
         }},
        {"43 typed", [] { return modal<MaxRackWindow>()->text(CMaxRackDlg::SIZE_EDIT_IDS[2]) == "43"; },
         [] { clickControl(*modal<MaxRackWindow>(), 1); }},
        {"refused", [&] { return running.boxes.shown.size() == 1 && modal<MaxRackWindow>(); },
         [] { typeInto(*modal<MaxRackWindow>(), CMaxRackDlg::SIZE_EDIT_IDS[2], "42"); }},
        {"42 typed", [] { return modal<MaxRackWindow>()->text(CMaxRackDlg::SIZE_EDIT_IDS[2]) == "42"; },
         [] { clickControl(*modal<MaxRackWindow>(), 1); }},
    });
    // Blocks while the rack dialog is modal, which is why the script has to be set up before this
    // call.
    EXPECT_EQ(e->Initialize(1), 0);
    EXPECT_TRUE(script.failed().empty()) << "waiting for " << script.failed();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(timers, 1);
    // One message in all: 43 was refused with 7650, the English id of 6626, and 42 went through
    // without a word.
    ASSERT_EQ(running.boxes.shown.size(), 1u);
    EXPECT_EQ(running.boxes.shown[0].helpId, 6626u + 1024);
    ASSERT_NE(e->constCtrl(), nullptr);
    EXPECT_EQ(e->constCtrl()->GetRackCount(), 10);
}
