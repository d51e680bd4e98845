// The start-up dialogs on a real display: what they look like and how they
// answer the keyboard and the mouse.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <functional>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "app/windows.h"
#include "model/messages.h"
#include "model/settings.h"
#include "tests/support/nelk_hosts.h"
#include "tests/support/recording_message_host.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace {

// Initialising this constant registers the environment before main starts, and googletest needs it
// before RUN_ALL_TESTS. Googletest takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_dialogs_test"));

// Lets events that went through the X server arrive, until the dialog ends
// (30 s at most: a loaded machine only makes this take longer).
void settle(platform::wx::TemplateDialog& dlg)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // There are two ways out: the dialog stops being modal, or the time is up. A timeout is not
    // reported here, so callers check the dialog's result afterwards.
    while (dlg.IsModal() && std::chrono::steady_clock::now() < end) {
        wxMilliSleep(20);
        // Events are dispatched by hand because the dialog's own loop gets no turn while the
        // caller's code runs. The argument true makes a nested call return quietly where wx would
        // otherwise assert.
        wxTheApp->Yield(true);
    }
}

using probe::whileShown;

// Hands the key straight to the window's handler, past the X server and the keyboard focus.
// ProcessEvent returns after the handlers have run, so the caller can check the effect at once.
void pressKey(wxWindow& w, int code)
{
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = code;
    e.SetEventObject(&w);
    w.GetEventHandler()->ProcessEvent(e);
}

using testing_support::NoEditor;
using testing_support::NoPlugins;

// Plays the program around the dialogs: a message box is answered with 1 without being shown,
// there is no main window, and the program folder is the one the tests read the ini file from.
struct Host : NelkHost {
    int DoMessageBox(std::string_view, unsigned, unsigned) override { return 1; }
    std::string programFolder() const override { return NELK_BIN_DIR; }
    void* mainWindow() const override { return nullptr; }
};

// The screenshot checks count pixels of these colours against thresholds, so they do not depend on
// the exact shape of each letter.
constexpr probe::Rgb panel{135, 138, 135};
constexpr probe::Rgb band{117, 96, 94};
constexpr probe::Rgb white{255, 255, 255};
constexpr probe::Rgb messageBack{150, 160, 150};
constexpr probe::Rgb codeBand{110, 111, 110};
constexpr probe::Rgb codeText{134, 11, 17};

} // namespace

TEST(MainDialogOnScreen, ShowsTheModelsOfTheDefaultIni)
{
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    model::SetLanguage(settings, 1);
    Host host;
    SetMessageContext(&host, 1);
    NoPlugins plugins;
    NoEditor editor;
    MainDlgWindow dlg(&settings, host, "gui-main", plugins, editor);
    // Filled inside the callback and checked after the dialog has ended. An ASSERT in the callback
    // returns from the callback alone, so the code after whileShown still runs.
    int listed = 0;
    whileShown(dlg, "gui-main", {110, 111, 110}, [&] {
        listed = dlg.itemCount(CNELKDlg::IDC_MODEL_LIST);
        auto w = probe::find("gui-main");
        ASSERT_TRUE(w);
        const wxImage shot = probe::capture(*w);
        probe::save(shot, "main_dialog_english");
        const platform::Rect title = dlg.rect(CNELKDlg::IDC_TITLE);
        // More pixels than one full row: a window 500 wide needs at least 501 of them.
        EXPECT_GT(probe::count(shot, 0, 0, w->w, title.y, panel), w->w) << "panel above the title";
        EXPECT_GT(probe::count(shot, title.x, title.y, title.w, title.h, white, 60), 20) << "title text";
        const platform::Rect b = dlg.rect(CNELKDlg::IDC_STATUS_BAND);
        // A third of the area is enough: a band of 300 by 30 needs more than 3000 pixels.
        EXPECT_GT(probe::count(shot, b.x, b.y, b.w, b.h, band), b.w * b.h / 3) << "status band";
        const platform::Rect close = dlg.rect(CNELKDlg::IDC_CLOSE);
        EXPECT_GT(probe::count(shot, close.x, close.y, close.w, close.h, {64, 64, 64}), close.w) << "button face";
        // The program's icon, large and small, as the window manager gets it.
        std::vector<int> sizes;
        for (const wxImage& icon : probe::icons(*w)) {
            sizes.push_back(icon.GetWidth());
            if (icon.GetWidth() == 48) probe::save(icon, "main_dialog_icon");
            EXPECT_GT(probe::count(icon, 0, 0, icon.GetWidth(), icon.GetHeight(), {40, 200, 90}), 0) << "lamps";
            EXPECT_GT(probe::count(icon, 0, 0, icon.GetWidth(), icon.GetHeight(), band), 0) << "band";
        }
        // Sorted so that the order in which the icons are returned does not matter; a missing,
        // extra or repeated size still fails the comparison.
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
    });
    EXPECT_EQ(listed, 30);
    // The program's only window can be minimised (and shown over when it is).
    EXPECT_TRUE(dlg.HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(dlg.HasFlag(wxCLOSE_BOX));
    // The context still holds the address of the local host, so it is cleared before the host goes
    // out of scope.
    SetMessageContext(nullptr, 1);
}

// Sends keys to chosen controls and notes which control has the focus after each one. The ids are
// collected while the dialog is up and compared in one go afterwards, so a failure shows the whole
// sequence.
TEST(MainDialogOnScreen, ArrowsAndTabMoveTheFocusBetweenButtons)
{
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    model::SetLanguage(settings, 1);
    Host host;
    NoPlugins plugins;
    NoEditor editor;
    MainDlgWindow dlg(&settings, host, "gui-focus", plugins, editor);
    std::vector<int> focus;
    whileShown(dlg, "gui-focus", {110, 111, 110}, [&] {
        auto press = [&](int from, int code, bool shift) {
            // The key goes to the control named by the step, whichever one has the focus at that
            // moment, so a step need not start where the one before it ended.
            wxWindow* w = dlg.window(from);
            wxKeyEvent e(wxEVT_KEY_DOWN);
            e.m_keyCode = code;
            e.m_shiftDown = shift;
            e.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(e);
            wxWindow* f = wxWindow::FindFocus();
            // An id of 0 in the list means that no window of the program had the focus after the
            // key.
            focus.push_back(f ? f->GetId() : 0);
        };
        press(CNELKDlg::IDC_DISPLAY, WXK_RIGHT, false);
        press(CNELKDlg::IDC_LOG_INPUT, WXK_DOWN, false);
        press(CNELKDlg::IDC_CLOSE, WXK_TAB, false); // the last tab stop wraps to the list
        press(CNELKDlg::IDC_DISPLAY, WXK_TAB, true);
        press(CNELKDlg::IDC_DISPLAY, WXK_UP, false);
    });
    EXPECT_EQ(focus, (std::vector<int>{CNELKDlg::IDC_LOG_INPUT, CNELKDlg::IDC_CLOSE, CNELKDlg::IDC_MODEL_LIST,
                                       CNELKDlg::IDC_MODEL_LIST, CNELKDlg::IDC_MODEL_LIST}));
}

// Shows a box with one button and no code, then one with two buttons, a longer text and a code,
// and checks that the second is wider. In both, button 1 is OK and button 2 is Cancel; type 0x10
// shows the first alone and 0x21 shows both.
TEST(MessageDialogOnScreen, OneLineAndWrappedTextWithCodeLine)
{
    MessageDlgWindow one(nullptr, CMessageDlg("Nelk is already running.", "gui-one", 0x10, 0, 1));
    // Lives outside both callbacks, since the first box is gone by the time the second one is
    // measured against it.
    int oneWidth = 0;
    whileShown(one, "gui-one", messageBack, [&] {
        auto w = probe::find("gui-one");
        ASSERT_TRUE(w);
        oneWidth = w->w;
        const wxImage shot = probe::capture(*w);
        probe::save(shot, "message_one_line");
        EXPECT_GT(probe::count(shot, 0, 0, w->w, w->h / 2, messageBack), w->w * 5);
        const platform::Rect code = one.rect(CMessageDlg::IDC_CODE);
        EXPECT_GT(probe::count(shot, 0, code.y, w->w, code.h, codeBand), w->w * 5) << "the dark band";
        // The code passed to this box is 0, so the band is painted but not one pixel of the code's
        // text colour may appear anywhere in the window.
        EXPECT_EQ(probe::count(shot, 0, 0, w->w, w->h, codeText), 0) << "no code line";
        const platform::Rect text = one.rect(CMessageDlg::IDC_TEXT);
        EXPECT_GT(probe::count(shot, text.x, text.y, text.w, text.h, white, 60), 30) << "the text";
        EXPECT_FALSE(one.isShown(2));
    });

    const std::string longText = "ini file has not stored in program folder, or ini file loading has failed. "
                                 "One or more setting values in ini file are incorrect.";
    // The hex digits of 0x23014001 split into 2, 3, 01, 4 and 001, which is the code line looked
    // for below.
    MessageDlgWindow two(nullptr, CMessageDlg(longText, "gui-two", 0x21, 0x23014001, 1));
    whileShown(two, "gui-two", messageBack, [&] {
        auto w = probe::find("gui-two");
        ASSERT_TRUE(w);
        const wxImage shot = probe::capture(*w);
        probe::save(shot, "message_wrapped_with_code");
        EXPECT_GT(w->w, oneWidth) << "the one-line box is narrower";
        EXPECT_EQ(two.controller().LineCount(), 2);
        const platform::Rect code = two.rect(CMessageDlg::IDC_CODE);
        EXPECT_GT(probe::count(shot, 0, code.y, w->w, code.h, codeText), 10) << "code line [2.3.01.4.001]";
        EXPECT_TRUE(two.isShown(2));
        EXPECT_LT(two.rect(1).x, two.rect(2).x) << "OK left of Cancel";
    });
}

// Both texts must wrap to four lines, and the box has to grow for them: the band and the buttons
// move down while each line stays visible.
TEST(MessageDialogOnScreen, LongTextIsShownWholeInBothLanguages)
{
    // The Japanese text is written as UTF-8 byte escapes. A hex escape swallows every hex digit
    // after it, so plain text may follow one directly if it starts with some other character, as
    // the i of ini does; otherwise the literal has to be split there.
    struct Case {
        const char* name;
        int language;
        std::string text;
    } cases[] = {
        {"message_four_lines_english", 1,
         "ini file has not stored in program folder, or ini file loading has failed. "
         "More than one ini files are stored in program folder. "
         "One or more setting values in ini file are incorrect. Nelk is already running. "
         "System error has occurred. Exit the tool and execute it once again."},
        {"message_four_lines_japanese", 0,
         "\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xA0\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB"
         "\xE3\x83\x80\xE5\x86\x85\xE3\x81\xABini\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"
         "\xE3\x81\x8C\xE6\xA0\xBC\xE7\xB4\x8D\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE"
         "\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82\xE3\x82\x82\xE3\x81\x97\xE3\x81\x8F\xE3\x81\xAF\xE3\x80\x81"
         "ini\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF"
         "\xE8\xBE\xBC\xE3\x81\xBF\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97"
         "\xE3\x81\x9F\xE3\x80\x82\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xA0\xE3\x83\x95"
         "\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE5\x86\x85\xE3\x81\xAB\xE8\xA4\x87\xE6\x95\xB0\xE3\x81\xAE"
         "ini\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE6\xA0\xBC\xE7\xB4\x8D"
         "\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82ini"
         "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE8\xA8\xAD\xE5\xAE\x9A\xE5\x80\xA4"
         "\xE3\x81\xAB\xE4\xB8\x8D\xE5\x82\x99\xE3\x81\x8C\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99"
         "\xE3\x80\x82NELK\xE3\x81\xAF\xE6\x97\xA2\xE3\x81\xAB\xE8\xB5\xB7\xE5\x8B\x95\xE3\x81\x97"
         "\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageDlgWindow box(nullptr, CMessageDlg(c.text, "gui-long", 0x21, 0x23014001, c.language));
        whileShown(box, "gui-long", messageBack, [&] {
            auto w = probe::find("gui-long");
            ASSERT_TRUE(w);
            const wxImage shot = probe::capture(*w);
            probe::save(shot, c.name);
            const CMessageDlg& dlg = box.controller();
            EXPECT_EQ(dlg.LineCount(), 4);
            const platform::Rect text = box.rect(CMessageDlg::IDC_TEXT);
            // Integer division, so a remainder is dropped: a text area 66 high with 4 lines gives
            // 16 a line, and the slices checked below cover the first 64 rows.
            const int line = text.h / dlg.LineCount();
            // With 16 pixels a line the box must have grown by at least 30, two pixels short of
            // two full lines.
            EXPECT_GE(dlg.Growth(), 2 * line - 2) << "two lines more than the template holds";
            // Every line is drawn, the last one too, and nothing runs into the band below.
            for (int i = 0; i < dlg.LineCount(); ++i)
                EXPECT_GT(probe::count(shot, text.x, text.y + i * line, text.w, line, white, 60), 10) << "line " << i;
            const platform::Rect code = box.rect(CMessageDlg::IDC_CODE);
            EXPECT_GE(code.y, text.y + text.h);
            EXPECT_GT(probe::count(shot, 0, code.y, w->w, code.h, codeBand), w->w * 5) << "the band below the text";
            EXPECT_GE(box.rect(1).y, text.y + text.h) << "OK below the text";
            // OK was just found to be below the text, so being on the same row places Cancel below
            // it too.
            EXPECT_EQ(box.rect(1).y, box.rect(2).y);
        });
    }
}

TEST(MessageDialogOnScreen, IconsAreDrawnWholeAtTheirOwnSize)
{
    struct Case {
        unsigned type;
        const char* name;
    } cases[] = {
        {0x10, "message_icon_error"},
        {0x20, "message_icon_question"},
        {0x30, "message_icon_warning"},
        {0x40, "message_icon_information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageDlgWindow box(nullptr, CMessageDlg("Nelk is already running.", "gui-icon", c.type, 0, 1));
        // Read before the dialog is shown, while it is still the template's rectangle. The
        // callback reads it again and expects the same corner with a size of 32 by 32.
        const platform::Rect placed = box.rect(CMessageDlg::IDC_ICON);
        whileShown(box, "gui-icon", messageBack, [&] {
            auto w = probe::find("gui-icon");
            ASSERT_TRUE(w);
            const wxImage shot = probe::capture(*w);
            probe::save(shot, c.name);
            const platform::Rect icon = box.rect(CMessageDlg::IDC_ICON);
            EXPECT_EQ(icon.x, placed.x);
            EXPECT_EQ(icon.y, placed.y);
            EXPECT_EQ(icon.w, 32);
            EXPECT_EQ(icon.h, 32);
            EXPECT_LT(placed.h, 32) << "the template's rectangle is smaller than the icon";
            // The rows below the template's rectangle show the icon's lower part.
            const int below = icon.h - placed.h;
            // Counts what is not background: the area below the template's rectangle less the
            // pixels in the box's own colour. With a template height of 20 the strip is 32 by 12,
            // or 384 pixels; if 350 of them are background, 34 are drawn, which is above the 16
            // required.
            const int drawn =
                icon.w * below - probe::count(shot, icon.x, icon.y + placed.h, icon.w, below, messageBack, 8);
            EXPECT_GT(drawn, icon.w / 2) << "the icon's bottom is drawn";
        });
    }
}

TEST(MessageDialogOnScreen, KeysAndCloseBox)
{
    // Escape never ends the box; Enter presses OK when it is the only button.
    MessageDlgWindow ok(nullptr, CMessageDlg("t", "gui-keys", 0x10, 0, 1));
    // whileShown hands back the dialog's result, so the number after the callback tells how the
    // box ended: 1 for OK, and 2 for the close box further down.
    EXPECT_EQ(whileShown(ok, "gui-keys", messageBack,
                         [&] {
                             pressKey(ok, WXK_ESCAPE);
                             EXPECT_TRUE(ok.IsModal());
                             pressKey(ok, WXK_RETURN);
                         }),
              1);
    MessageDlgWindow okCancel(nullptr, CMessageDlg("t", "gui-keys2", 0x21, 0, 0));
    EXPECT_EQ(whileShown(okCancel, "gui-keys2", messageBack,
                         [&] {
                             // With two buttons, Enter sent to the box itself chooses neither, and
                             // the box has to stay open for the close request that follows.
                             pressKey(okCancel, WXK_RETURN);
                             EXPECT_TRUE(okCancel.IsModal());
                             EXPECT_EQ(okCancel.text(2),
                                       "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB");
                             auto w = probe::find("gui-keys2");
                             ASSERT_TRUE(w);
                             // The close request travels through the X server, unlike the keys
                             // above, so settle has to dispatch events until it arrives and ends
                             // the box.
                             probe::close(*w);
                             settle(okCancel);
                         }),
              2);
}

namespace {

// At namespace scope because wx takes the assert handler as a plain function pointer, which cannot
// capture a local list.
std::vector<std::string> failedAsserts;

// Notes a failed wx assertion as one line of file, line number, condition and message, in place of
// the toolkit's own reaction. The parameters are fixed by wx; the function name is left out.
void recordAssert(const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg)
{
    failedAsserts.push_back((file + ":" + std::to_string(line) + " " + cond + " " + msg).utf8_string());
}

// Sends the event straight to the control's handler at a point just inside its corner. The real
// pointer does not move and no button is held on the display, so a test can order presses,
// releases and lost captures as it likes.
void mouse(wxWindow& w, wxEventType type)
{
    wxMouseEvent e(type);
    e.SetPosition({2, 2});
    e.SetEventObject(&w);
    w.GetEventHandler()->ProcessEvent(e);
}

} // namespace

// Runs two sequences on one OK button. The first loses the capture between press and release and
// must leave the box open; the second presses twice before one release, and that release closes
// the box with 1.
TEST(PaintedButtonOnScreen, PressesThatNeverClick)
{
    // Installed before the box is made and put back after it has ended, so assertions raised
    // during its whole run are recorded.
    const auto oldHandler = wxSetAssertHandler(recordAssert);
    MessageDlgWindow box(nullptr, CMessageDlg("t", "gui-capture", 0x10, 0, 1));
    const int r = whileShown(box, "gui-capture", messageBack, [&] {
        auto* ok = dynamic_cast<platform::wx::PaintedButton*>(box.window(1));
        ASSERT_NE(ok, nullptr);
        // The capture lost while the button is held (another window or the
        // window manager took the pointer): wx requires the event handled;
        // the button is unpressed and the release that follows clicks nothing.
        mouse(*ok, wxEVT_LEFT_DOWN);
        EXPECT_TRUE(ok->isPressed());
        wxMouseCaptureLostEvent lost(ok->GetId());
        lost.SetEventObject(ok);
        // ProcessEvent returns true when a handler took the event and did not skip it.
        EXPECT_TRUE(ok->GetEventHandler()->ProcessEvent(lost));
        EXPECT_FALSE(ok->isPressed());
        if (ok->HasCapture()) ok->ReleaseMouse(); // the toolkit would have taken it already
        mouse(*ok, wxEVT_LEFT_UP);
        EXPECT_TRUE(box.IsModal());
        // A second press before the release (a double click) is one press.
        mouse(*ok, wxEVT_LEFT_DOWN);
        mouse(*ok, wxEVT_LEFT_DCLICK);
        mouse(*ok, wxEVT_LEFT_UP);
        EXPECT_FALSE(ok->HasCapture());
    });
    wxSetAssertHandler(oldHandler);
    EXPECT_EQ(r, 1) << "the double click's release clicks OK";
    // wx asserts when a window takes a capture it already holds or releases one it does not hold,
    // so an empty list shows that the button's captures and releases matched in both sequences.
    EXPECT_EQ(failedAsserts, std::vector<std::string>{});
}

TEST(LanguageDialogOnScreen, ClickOnJapanese)
{
    LanguageDlgWindow dlg;
    dlg.SetTitle("gui-language");
    const int r = whileShown(dlg, "gui-language", {110, 111, 110}, [&] {
        auto w = probe::find("gui-language");
        ASSERT_TRUE(w);
        probe::save(probe::capture(*w), "language_dialog");
        const platform::Rect b = dlg.rect(CLanguageSelectDlg::IDC_JAPANESE);
        // The click lands on whatever window is topmost at that point of the screen, so the dialog
        // has to be raised first.
        probe::raise(*w);
        // The centre of the button in screen coordinates. A window at 100,50 with a button at
        // 20,30 sized 80 by 24 is clicked at 160,92.
        probe::click(w->x + b.x + b.w / 2, w->y + b.y + b.h / 2);
        settle(dlg);
    });
    EXPECT_EQ(r, 1);
    // The button must do both: end the dialog with 1 and leave language 0, Japanese, chosen.
    EXPECT_EQ(dlg.language(), 0);
}
