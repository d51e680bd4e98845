// The log input from the main dialog on a real display: while a dump archive
// unpacks, the main window is disabled and "Being analyzing..." blinks; then
// the stub plug-in is called with the unpacked folder. A trace opens the
// editor, and dump archives open the real plug-ins' configuration dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "app/windows.h"
#include "model/messages.h"
#include "model/settings.h"
#include "platform/wx/application.h"
#include "platform/wx/worker_run.h"
#include "step_script.h"
#include "tests/fixtures/dumpgen/dumpgen.h"
#include "tests/fixtures/dumpgen/smimage.h"
#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/fixtures/tgz/tgz.h"
#include "tests/fixtures/trace/trace.h"
#include "tests/support/files.h"
#include "tests/support/nelk_hosts.h"
#include "tests/support/temp_folder.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace fs = std::filesystem;

namespace {

// Runs during static initialization, before the tests start. Googletest owns the environment from
// here on and deletes it, so nothing else may.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_log_input_test"));

using testing_support::NoEditor;
using Host = testing_support::BoxRecordingHost;

// The painted checks of the main dialog wait for this colour.
constexpr probe::Rgb band{117, 96, 94};
constexpr probe::Rgb white{255, 255, 255};

} // namespace

// runModal blocks, so two timers drive the test from inside its event loop. The start timer waits
// for the painted dialog and calls OnLogInput; while that call waits for the unpacking, the look
// timer samples the screen and at last writes the gate file that lets Tar go on. Then OnLogInput
// returns, the dialog is ended and the counts are checked.
TEST(LogInputOnScreen, AnArchiveUnpacksWhileTheStatusBlinksAndOpensThePlugIn)
{
    testing_support::TempFolder program("nelk-gui-prog-");
    testing_support::TempFolder input("nelk-gui-input-");
    // The program folder gets a Tar that waits for the gate, and the stub under the name of a real
    // plug-in. The record of the stub's calls is read from the same folder at the end.
    fs::create_symlink(std::string(NELK_TEST_BIN_DIR) + "waiting/tar32.so", program.file("tar32.so"));
    fs::create_symlink(std::string(NELK_TEST_BIN_DIR) + "stub/NELK_STUB.so", program.file("NELK_VOKS.so"));
    const std::string archive = input.file("enterprise.tgz");
    std::string prp(4096, '\0');
    prp.replace(64, 2, "90");
    fixtures::tgz::writeTgz(archive, {{"dkc200/config/dkcprp.dat", prp},
                                      {"dkc200/config/reseqp.dat", "eqp"},
                                      {"dkc200/config/lmcpt.dat", "cpt"},
                                      {"dkc200/others/svpinfo.dat", "svp"}});
    // Only the path is set here. The look timer creates the file, and until then the unpacking is
    // held up long enough to watch the blinking.
    const std::string gate = input.file("gate");
    ::setenv("NELK_TEST_TAR_GATE", gate.c_str(), 1);

    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    model::SetLanguage(settings, 1);
    Host host;
    host.folder = program.path();
    SetMessageContext(&host, 1);
    LibraryPluginCaller plugins(program.path());
    NoEditor editor;
    platform::wx::WxWorkerRunner worker;
    int choices = 0;
    // The first call chooses the archive and a later one answers Cancel, so a log input that asked
    // again would show up as a choices count of 2.
    LogInputServices io{[&](const std::string&, const std::string&, const std::string&) {
                            return ++choices == 1 ? std::optional<std::string>(archive) : std::nullopt;
                        },
                        linkedDumpConverter(),
                        worker,
                        {},
                        {},
                        {}};
    // Declared after the objects it is given by pointer or reference, so it is destroyed before
    // them.
    MainDlgWindow dlg(&settings, host, "gui-log-input", plugins, editor, &io);
    platform::wx::Application::setMainWindow(&dlg);

    // While Tar waits: what the screen shows, looked at every 100 ms, until
    // ten looks have seen the status text both on and off (or a minute passed).
    struct Seen {
        // A look adds to disabled only if the window is disabled, so the two counts must be equal
        // at the end. busyCursor is and-ed: one look without the busy cursor clears it for good.
        // With no looks it would stay true, which the check for ten looks rules out.
        int looks = 0, disabled = 0, shown = 0, hidden = 0;
        bool busyCursor = true;
        bool saved = false;
    } seen;
    wxTimer look;
    const auto lookStart = std::chrono::steady_clock::now();
    // A one-shot timer that starts itself again at the end, so the next look comes 100 ms after
    // this one is finished, however long the capture took.
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto w = probe::find("gui-log-input");
        if (w) {
            ++seen.looks;
            if (!dlg.IsEnabled()) ++seen.disabled;
            seen.busyCursor = seen.busyCursor && wxIsBusy();
            const wxImage shot = probe::capture(*w);
            const platform::Rect s = dlg.rect(CNELKDlg::IDC_STATUS);
            // More than 20 matching pixels in the status rectangle count as text; exactly 20 still
            // count as blinked off.
            const bool text = probe::count(shot, s.x, s.y, s.w, s.h, white, 60) > 20;
            if (text) {
                ++seen.shown;
                if (!seen.saved) probe::save(shot, "log_input_busy");
                seen.saved = true;
                // The screen may still show a text the blink has just cleared.
                const std::string status = dlg.text(CNELKDlg::IDC_STATUS);
                EXPECT_TRUE(status == "Being analyzing..." || status.empty()) << status;
            } else {
                ++seen.hidden;
                probe::save(shot, "log_input_busy_blink_off");
            }
        }
        // Ten looks that all saw the text are not enough: the looking goes on until one has seen
        // it off as well. After 60 seconds the gate is opened anyway, so a missing blink ends in
        // failed checks and not in a test that hangs.
        const bool enough = seen.looks >= 10 && seen.shown > 0 && seen.hidden > 0;
        if (enough || std::chrono::steady_clock::now() - lookStart > std::chrono::seconds(60))
            testing_support::writeFile(gate, "go");
        else
            look.StartOnce(100);
    });

    wxTimer start;
    probe::PaintedCheck painted(band);
    // Polls every 50 ms, because the dialog is neither modal nor drawn when the timer is first
    // started.
    start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto w = probe::find("gui-log-input");
        if (!dlg.IsModal() || !(w && painted(*w))) {
            start.StartOnce(50);
            return;
        }
        // Must come before OnLogInput, which does not return until the unpacking is over: with the
        // look timer not yet started, nothing would open the gate.
        look.StartOnce(100);
        dlg.controller().OnLogInput();
        dlg.EndModal(1);
    });
    start.StartOnce(50);
    dlg.runModal();
    // The application and the message context must let go of dlg and host before both go out of
    // scope.
    platform::wx::Application::setMainWindow(nullptr);
    SetMessageContext(nullptr, 1);
    ::unsetenv("NELK_TEST_TAR_GATE");

    EXPECT_GE(seen.looks, 10);
    EXPECT_EQ(seen.disabled, seen.looks) << "the main window is disabled while the worker runs";
    EXPECT_TRUE(seen.busyCursor);
    EXPECT_GT(seen.shown, 0);
    EXPECT_GT(seen.hidden, 0) << "the status text blinks";
    EXPECT_TRUE(dlg.IsEnabled());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host.boxes.empty()) << host.boxes.front();
    EXPECT_EQ(choices, 1);
    // The whole file is compared, so a second recorded call would fail too. The names come in
    // alphabetical order, unlike the archive, where reseqp.dat is before lmcpt.dat.
    EXPECT_EQ(testing_support::readFile(program.file("stub_calls.txt")),
              "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,svpinfo.dat\n");
    EXPECT_FALSE(fs::exists(program.file("nelktemp")));
}

namespace {

using Steps = probe::StepScript;

// The modal dialog whose title ends in `suffix`, on the screen and painted.
std::function<wxDialog*()> modalEndingIn(const std::string& suffix, probe::Rgb colour)
{
    // Shared, because a std::function may be copied and the copies must go on with the same check
    // from one poll to the next.
    auto painted = std::make_shared<probe::PaintedCheck>(colour);
    return [suffix, painted]() -> wxDialog* {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (d == nullptr || !d->IsModal()) continue;
            const std::string title = d->GetTitle().utf8_string();
            // The length is tested first, since the subtraction would wrap around for a short
            // title: "leaky" has 5 characters and " Rack size" has 10.
            if (title.size() < suffix.size() || title.compare(title.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const auto shown = probe::find(title);
            if (shown && (*painted)(*shown)) return d;
        }
        // Null means not yet: the steps use the result as their condition and ask again.
        return nullptr;
    };
}

// Clicks the centre of the window in screen coordinates: a left edge at 100 and a width of 41 give
// x = 120. The assertion leaves only this function, so after a null window the calling step goes
// on.
void clickOn(wxWindow* w)
{
    ASSERT_NE(w, nullptr);
    const wxRect r = w->GetScreenRect();
    probe::click(r.x + r.width / 2, r.y + r.height / 2);
}

// Not every control of a template dialog has a window of its own. One without is clicked at the
// centre of its rectangle, which is in client coordinates and has to be moved to the screen's.
void clickControl(platform::wx::TemplateDialog& dlg, int id)
{
    if (wxWindow* w = dlg.window(id)) return clickOn(w);
    const platform::Rect p = dlg.rect(id);
    const wxPoint at = dlg.ClientToScreen(wxPoint(p.x + p.w / 2, p.y + p.h / 2));
    probe::click(at.x, at.y);
}

// The trace test waits for this colour in the rack size dialog and the editor, the dump test for
// the next one in the plug-ins' dialogs.
constexpr probe::Rgb face{240, 240, 240};
constexpr probe::Rgb pluginBackground{0x6E, 0x6F, 0x6E};

// The main dialog of the program with its log input over wx, the file dialog
// answering `chosen` once and Cancel after it.
struct MainDialog {
    // The order matters: the settings are read, the message context is set and the file chooser is
    // replaced before the dialog is built on them. The check is an EXPECT because an ASSERT
    // returns from its function, which a constructor does not allow.
    MainDialog(const std::string& programFolder, const std::string& chosen, const std::string& title)
        : plugins(programFolder)
    {
        EXPECT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
        model::SetLanguage(settings, 1);
        host.folder = programFolder;
        SetMessageContext(&host, 1);
        // Holds this, so the object must stay where it was built. The destructor and the
        // unique_ptr member see to that, as they leave the struct neither copyable nor movable.
        logInput.services().chooseFile = [this, chosen](const std::string&, const std::string&, const std::string&) {
            return ++choices == 1 ? std::optional<std::string>(chosen) : std::nullopt;
        };
        dlg = std::make_unique<MainDlgWindow>(&settings, host, title, plugins, editor, &logInput.services());
        platform::wx::Application::setMainWindow(dlg.get());
    }
    // Runs before any member is destroyed, so the application and the message context drop their
    // pointers while the dialog and the host still exist.
    ~MainDialog()
    {
        platform::wx::Application::setMainWindow(nullptr);
        SetMessageContext(nullptr, 1);
    }

    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    Host host;
    LibraryPluginCaller plugins;
    NoEditor editor;
    WxLogInput logInput;
    int choices = 0;
    // Last member, hence destroyed first, while the settings, host, plug-ins, editor and log input
    // it was built with are still there.
    std::unique_ptr<MainDlgWindow> dlg;
};

// The first modal top-level window of the given class, or null if there is none. The steps use it
// both as a condition and, once that holds, to get at the window.
template <class Window>
Window* modal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<Window*>(w); d && d->IsModal()) return d;
    return nullptr;
}

// Compared word for word with the recorded boxes; both tests that use it expect it exactly once
// and no other box.
const std::string kClosingQuestion = "Current configuration figure will be discarded if the screen is closed without "
                                     "saving. Continue to close the screen?";

// Lets a test see that a plug-in's dialogs are gone without knowing their classes: with only the
// main dialog left the count is 1.
int modalCount()
{
    int n = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) ++n;
    return n;
}

} // namespace

// The steps run from the event loop inside runModal, one after the other: click the log input,
// fill in the rack sizes, look at the editor and close it, then see the focus back on the button.
// The editor's records are only collected there and are compared after the loop has ended.
TEST(LogInputOnScreen, ConsistentTraceOpensTheEditorWithItsConfiguration)
{
    using namespace fixtures::trace;
    testing_support::TempFolder program("nelk-gui-prog-");
    testing_support::TempFolder input("nelk-gui-input-");
    fs::create_symlink(std::string(NELK_BIN_DIR) + "UNLHA32.so", program.file("UNLHA32.so"));
    const std::vector<std::string> pieces = writeTrace(input.path(), xsNewerTrace());
    const std::string title = "gui-log-input-trace";
    MainDialog main(program.path(), pieces.back(), title);
    MainDlgWindow& dlg = *main.dlg;
    // This controller is not shown. It gives the caption that the editor should have for model 0
    // and language 1, and the steps find the editor by it.
    CConstitutionDlg expected;
    expected.Set_Model(0);
    expected.Set_Language(1);
    const std::string caption = expected.setup().caption;
    std::vector<std::string> units;
    bool focusBack = false;

    auto mainPainted = std::make_shared<probe::PaintedCheck>(band);
    Steps steps({
        {"main dialog", [&] { return dlg.IsModal() && probe::find(title) && (*mainPainted)(*probe::find(title)); },
         [&] { clickControl(dlg, CNELKDlg::IDC_LOG_INPUT); }},
        // The trace start asks the rack sizes of its two racks.
        {"rack dialog", [&, check = modalEndingIn(" Rack size", face)] { return modal<MaxRackWindow>() && check(); },
         [&] {
             // Cannot be null here, as the step's condition has just found the window.
             MaxRackWindow& r = *modal<MaxRackWindow>();
             for (std::size_t i = 0; i < 2; ++i) {
                 auto* edit = dynamic_cast<wxTextCtrl*>(r.window(CMaxRackDlg::SIZE_EDIT_IDS[i]));
                 ASSERT_NE(edit, nullptr);
                 // ChangeValue sets the text without sending a text event, unlike typing.
                 edit->ChangeValue("42");
             }
             clickControl(r, 1);
         }},
        {"editor " + caption, [&, check = modalEndingIn(caption, face)] { return modal<EditorWindow>() && check(); },
         [&] {
             EditorWindow& e = *modal<EditorWindow>();
             CConstitutionDlg& c = e.controller();
             // The model has to match the one the expected caption was made for.
             EXPECT_EQ(c.model(), 0);
             EXPECT_EQ(e.GetTitle().utf8_string(), caption);
             for (views::Side side : {views::Side::Logical, views::Side::Physical}) {
                 views::ConfigViewWindow* v = e.viewWindow(side);
                 EXPECT_TRUE(v != nullptr && v->panel() != nullptr && v->panel()->IsShown());
             }
             // Without a record list units stays empty, and the comparison at the end fails.
             if (c.constCtrl() != nullptr)
                 for (const model::ConstData& r : c.constCtrl()->records())
                     units.push_back(r.Kind + "|" + r.UnitID + "|" + r.SerialNo + "|" + r.KvcHalf);
             probe::save(probe::capture(*probe::find(caption)), "log_input_trace_editor");
             clickControl(e, CConstitutionDlg::IDC_END);
         }},
        {"focus on log input",
         [&] {
             // All three must hold: a closed editor alone does not show that the main dialog can
             // be used again.
             return modal<EditorWindow>() == nullptr && dlg.IsEnabled() &&
                    wxWindow::FindFocus() == dlg.window(CNELKDlg::IDC_LOG_INPUT);
         },
         [&] {
             focusBack = true;
             probe::save(probe::capture(*probe::find(title)), "log_input_trace_closed");
             // Ends runModal below; without it the test would stay in the event loop.
             dlg.EndModal(1);
         }},
    });
    dlg.runModal();
    EXPECT_TRUE(steps.failed().empty()) << "waiting for " << steps.failed();
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(main.choices, 1) << "the log input ends with the editor";
    // Sorted so that the order of the records does not matter; the expected list below is written
    // in the same order.
    std::sort(units.begin(), units.end());
    // One entry for each record, as kind, unit, serial number and half. The KVC unit has two
    // records with the same serial number, one for half A and one for half B; the others have an
    // empty half.
    const std::vector<std::string> traced = {
        "KVB|#01|" + boxCode15(1) + "|", "KVC|#02|" + boxCode15(2) + "|A", "KVC|#02|" + boxCode15(2) + "|B",
        "KVQ|#03|" + boxCode15(3) + "|", "TVL XS|#00|SN123456|",
    };
    EXPECT_EQ(units, traced);
    // Only the editor's closing question was asked.
    EXPECT_EQ(main.host.boxes, std::vector<std::string>{kClosingQuestion});
}

namespace {

// Drive-box type codes of the plug-ins' dumps.
constexpr std::uint16_t kKvh = 0x207;
constexpr std::uint16_t kKvj = 0x208;

// A dump of the nelktemp layout: the plug-in's dump and the bytes that
// identify its model.
nelktemp_fixture::Dump pluginDump(nelktemp_fixture::Layout layout)
{
    using namespace nelktemp_fixture;
    Dump dump;
    dump.layout = layout;
    // The layouts fill in different fields: Enterprise has two DKCs and gets its box type through
    // addRows, while Hn has one DKC, its box type in the first three boxes, and two letters in
    // chb.
    if (layout == Layout::Enterprise) {
        dump.dkcs = {0, 1};
        addRows(dump, 0, kKvh, 2);
        dump.serial = 4321;
    } else {
        dump.dkcs = {0};
        for (int i = 0; i < 3; ++i) dump.boxes[i] = fieldOf(kKvj);
        dump.serial = 4242;
        dump.chb[0] = 'D';
        dump.chb[5] = 'C';
    }
    return dump;
}

// Takes the file bytes of the dump and writes the model's mark over them: "90" at 64 for
// Enterprise, "93" at 64 and 0x40 at 6446 for Hn.
std::string identifiedPrp(const nelktemp_fixture::Dump& dump)
{
    std::string prp = nelktemp_fixture::fileBytes(dump, nelktemp_fixture::DKCPRP);
    if (dump.layout == nelktemp_fixture::Layout::Enterprise) {
        prp.replace(64, 2, "90");
    } else {
        // Must come before the write at 6446, which needs the string to be that long. 10241 bytes
        // also fit the table of 0x2810 (10256) bytes in systemDump.
        prp.resize(10241, '\0');
        prp.replace(64, 2, "93");
        prp[6446] = 0x40;
    }
    return prp;
}

// The same names serve as paths in the archive and as keys for the file bytes. Only DKCPRP goes
// through identifiedPrp, as it alone carries the mark. The path is returned so that a case can
// write its file and name it in one call.
std::string dumpArchive(const std::string& path, nelktemp_fixture::Layout layout)
{
    using namespace nelktemp_fixture;
    const Dump dump = pluginDump(layout);
    fixtures::tgz::writeTgz(path, {{RESEQP, fileBytes(dump, RESEQP)},
                                   {DKCPRP, identifiedPrp(dump)},
                                   {LMCPT, fileBytes(dump, LMCPT)},
                                   {SVPINFO, fileBytes(dump, SVPINFO)}});
    return path;
}

// An HN system dump whose shared memory holds the plug-in's dump tables, each
// with its mirror.
std::string systemDump(const std::string& path)
{
    using namespace nelktemp_fixture;
    const Dump dump = pluginDump(Layout::Hn);
    dumpgen::SmImage sm00(0x60000);
    sm00.orgBitmap(0, {});
    // Writes a 24-byte header and the content, then the mirror directly behind. For 0x1000 and
    // length 0xC0 the contents start at 0x1018 and 0x10F0, and the mirror's header is at 0x10D8.
    // Content longer than length would run into that header.
    const auto table = [&sm00](std::size_t at, const char* tag, uint32_t length, const std::string& content) {
        sm00.table(at, tag, length, 1);
        sm00.table(at + 24 + length, tag, length, 2);
        for (std::size_t copy : {at + 24, at + 48 + length})
            sm00.bytes(copy, dumpgen::Bytes(content.begin(), content.end()));
    };
    table(0x1000, "rcft_lmcpt  ", 0xC0, fileBytes(dump, LMCPT));
    table(0x4000, "rcft_fxdkct ", 0x2810, identifiedPrp(dump));
    // The largest table: with its mirror it ends at 0x4C610, below the 0x60000 given for the
    // image. A table added later must keep clear of this range.
    table(0x10000, "rcft_eqrest ", 0x1E2F0, fileBytes(dump, RESEQP));
    dumpgen::Dump(4, 5).add(dumpgen::imageRecords(sm00.image(), 0)).write(path);
    return path;
}

} // namespace

// Each case goes the whole way from a click on the log input to the closed configuration dialog,
// with real libraries and a dump built on the spot. The title of the dialog shows which plug-in
// was chosen.
TEST(LogInputOnScreen, DumpArchivesOpenTheRealPlugInsWithTheDumpConfiguration)
{
    struct Case {
        const char* name;
        std::function<std::string(const std::string& folder)> write;
        const char* configuration; // the title of the plug-in's dialog
    };
    using nelktemp_fixture::Layout;
    // The last two cases hold the same Hn dump, once as an archive and once inside a system dump,
    // so both must lead to the same dialog.
    const Case cases[] = {
        {"enterprise", [](const std::string& f) { return dumpArchive(f + "enterprise.tgz", Layout::Enterprise); },
         "JOVA D1 series Configuration"},
        {"hn", [](const std::string& f) { return dumpArchive(f + "hn.tgz", Layout::Hn); }, "KELDA HN Configuration"},
        {"hn_system_dump", [](const std::string& f) { return systemDump(f + "hn.dmp"); }, "KELDA HN Configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempFolder program("nelk-gui-prog-");
        testing_support::TempFolder input("nelk-gui-input-");
        // Both plug-ins are there in each case, so it is the dump that decides which one opens.
        for (const char* file : {"tar32.so", "NELK_VOKS.so", "NELK_KELDA.so"})
            fs::create_symlink(std::string(NELK_BIN_DIR) + file, program.file(file));
        const std::string archive = c.write(input.path());
        // The case name makes the title unique, so the window search cannot pick up the main
        // dialog of another case.
        const std::string title = std::string("gui-log-input-") + c.name;
        MainDialog main(program.path(), archive, title);
        MainDlgWindow& dlg = *main.dlg;
        std::string configuration;
        // Set by a step's condition and used by its action, so both work on the same dialog. It is
        // not to be used once that dialog is closed.
        wxDialog* shown = nullptr;
        auto mainPainted = std::make_shared<probe::PaintedCheck>(band);
        Steps steps({
            {"main dialog", [&] { return dlg.IsModal() && probe::find(title) && (*mainPainted)(*probe::find(title)); },
             [&] { clickControl(dlg, CNELKDlg::IDC_LOG_INPUT); }},
            // The plug-in asks the rack sizes of the dump's racks: the defaults are taken.
            {"rack size", [&, check = modalEndingIn(" Rack size", pluginBackground)] { return (shown = check()); },
             [&] {
                 probe::save(probe::capture(*probe::find(shown->GetTitle().utf8_string())),
                             std::string("log_input_rack_size_") + c.name);
                 // The search is limited to this dialog, since the id 1 may also occur in other
                 // open windows.
                 clickOn(wxWindow::FindWindowById(1, shown)); // IDOK
             }},
            {"configuration",
             [&, check = modalEndingIn(" Configuration", pluginBackground)] { return (shown = check()); },
             [&] {
                 // Copied now, because the dialog is gone by the time the title is checked.
                 configuration = shown->GetTitle().utf8_string();
                 const auto window = probe::find(configuration);
                 probe::save(probe::capture(*window), std::string("log_input_configuration_") + c.name);
                 probe::close(*window);
             }},
            {"plug-in ended", [&] { return modalCount() == 1 && dlg.IsEnabled(); }, [&] { dlg.EndModal(1); }},
        });
        dlg.runModal();
        EXPECT_TRUE(steps.failed().empty()) << "waiting for " << steps.failed();
        // Stays empty if the configuration step was not reached, so this fails along with the
        // check of the steps.
        EXPECT_EQ(configuration, c.configuration);
        EXPECT_EQ(main.choices, 1) << "the log input ends with the plug-in";
        EXPECT_FALSE(fs::exists(program.file("nelktemp"))) << "the dump folder is gone";
        // Only the configuration dialog's closing question was asked.
        EXPECT_EQ(main.host.boxes, std::vector<std::string>{kClosingQuestion});
    }
}
