/*
 * Exercises button painting and check state, keyboard focus order, timed blinking,
 * language-dependent text and font, and the program icon, all without real windows. The code under
 * test draws on a recording or pixel canvas, reads texts from an in-memory table and gets its
 * ticks from a hand-driven timer host, so a test can compare exact drawing commands, strings or
 * pixels. Time passes in the blink tests through calls to advance, and the tick handler has to be
 * installed before the first of them. Each test builds its own objects, so no state carries over
 * from one to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/controls.h"
#include "app/program_icon.h"
#include "tests/support/manual_timer_host.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_surface.h"

using platform::ManualTimerHost;
using platform::RecordingCanvas;
using platform::RecordingSurface;

namespace {

// Serves texts from a table the test supplies, under a fixed language number; the tests below use
// 0 for Japanese and 1 for English.
class FakeTexts : public TextSource {
public:
    FakeTexts(int language, std::map<unsigned, std::string> table) : language_(language), table_(std::move(table)) {}
    int language() const override { return language_; }
    std::string load(unsigned id) const override
    {
        // A missing id gives an empty string instead of throwing as at() would. The fallback case
        // in the LanguageTool test relies on this to tell that an English entry is absent.
        auto it = table_.find(id);
        return it == table_.end() ? std::string() : it->second;
    }
    int language_;
    std::map<unsigned, std::string> table_;
};

} // namespace

// Compares the full drawing listing, so the order of the commands matters as well as their values.
// Colours and the pressed half-face differ by state, while the text position stays the same.
TEST(PushButton, PaintsBandFaceTextAndFocusByState)
{
    CPushButton button;
    struct Case {
        CCustomButton::ItemState state;
        const char* expected;
    } cases[] = {
        {{false, false},
         "fill 0,0 40x2 #505050\n"
         "fill 0,2 40x14 #404040\n"
         "textcolour #C8C8C8\n"
         "text 13,3 \"OK\"\n"},
        {{false, true},
         "fill 0,0 40x2 #404040\n"
         "fill 0,2 40x14 #404040\n"
         "textcolour #C8C8C8\n"
         "text 13,3 \"OK\"\n"
         "pen #000000 1 solid\n"
         "brush none\n"
         "rect 0,2 40x14\n"
         "focus 1,3 38x12\n"
         "rect 2,4 36x10\n"},
        // Pressed: darker band, darker lower half of the face, brighter text.
        {{true, false},
         "fill 0,0 40x2 #282828\n"
         "fill 0,2 40x14 #404040\n"
         "fill 0,9 40x7 #303030\n"
         "textcolour #FAFAFA\n"
         "text 13,3 \"OK\"\n"},
    };
    for (const auto& c : cases) {
        // The canvas is new for each state, so a listing holds one paint. Characters measure 7 by
        // 12, which makes "OK" 14 wide: x is (40 - 14) / 2 = 13, and y is the 2-pixel band plus
        // (14 - 12) / 2, giving 3.
        RecordingCanvas canvas(7, 12);
        button.DrawItem(canvas, {0, 0, 40, 16}, "OK", c.state);
        EXPECT_EQ(canvas.listing(), c.expected) << "pressed " << c.state.pressed << " focused " << c.state.focused;
    }
}

TEST(CustomButton, CheckStateDrawsOnlyOnChange)
{
    // Overriding the drawing hook with a counter shows how often SetCheck asks for a repaint,
    // without depending on what would be painted.
    struct Counting : CPushButton {
        int draws = 0;
        void DrawCheckState(platform::Canvas&, platform::Rect) override { ++draws; }
    } b;
    RecordingCanvas canvas;
    EXPECT_EQ(b.GetCheck(), 0);
    // Setting the value the button already has must not draw. Of the three calls only the change
    // from 0 to 1 counts, hence one draw in total.
    b.SetCheck(0, canvas, {});
    b.SetCheck(1, canvas, {});
    b.SetCheck(1, canvas, {});
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(b.draws, 1);
}

TEST(CustomButton, KeysMoveFocusAlongTabOrderAndIntoRadioGroups)
{
    using K = CCustomButton::Key;
    // 10 button, 11 button, radios 20 (group start), 21 checked, 22, then 30.
    const std::vector<TabStop> stops = {
        {10, false, true, false}, {11, false, true, false}, {20, true, true, false},
        {21, true, false, true},  {22, true, false, false}, {30, false, true, false},
    };
    // self is an index into stops, whereas expected is a control id. An expected 0 means the key
    // moves no focus, as for K::other.
    struct Case {
        std::size_t self;
        K key;
        bool shift;
        int expected;
    } cases[] = {
        {0, K::tab, false, 11},  {0, K::tab, true, 30}, // Shift+Tab on the first goes to the last
        {5, K::tab, false, 10},                         // Tab on the last goes to the first
        {0, K::left, false, 30}, {0, K::up, false, 30},
        {0, K::down, false, 11}, {1, K::right, false, 21}, // lands on the group's checked member
        {5, K::left, false, 21}, {0, K::other, false, 0},
    };
    // Left and Up step back, Right and Down step forward, both wrapping at the ends. From index 5,
    // Left passes 22 and 21, which are not tab stops, reaches the group at 20 and is redirected to
    // its checked member 21.
    for (const auto& c : cases)
        EXPECT_EQ(CCustomButton::NextFocus(stops, c.self, c.key, c.shift), c.expected) << "from " << stops[c.self].id;

    // With no member checked there is nothing to redirect to, so focus stays on the group's own
    // tab stop, 20.
    const std::vector<TabStop> unchecked = {
        {10, false, true, false}, {20, true, true, false}, {21, true, false, false}};
    EXPECT_EQ(CCustomButton::NextFocus(unchecked, 0, K::right, false), 20);
}

TEST(BlinkStatic, ShowsHidesEverySecondAndStops)
{
    ManualTimerHost timers;
    std::vector<std::string> shown;
    CBlinkStatic blink(timers, [&](const std::string& t) { shown.push_back(t); });
    // The handler captures blink by reference and is set after it because blink itself needs the
    // timer host to be constructed. Ticks reach OnTimer through this link alone.
    timers.setHandler([&](int id) { blink.OnTimer(id); });

    blink.StartBlink("Being analyzing...");
    // Advancing by zero runs whatever is due immediately without using up any of the one-second
    // interval.
    timers.advance(0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Being analyzing..."}));
    timers.advance(1000);
    timers.advance(1000);
    EXPECT_EQ(shown, (std::vector<std::string>{"Being analyzing...", "", "Being analyzing..."}));

    // A second start replaces the text and restarts the cycle.
    blink.StartBlink("B");
    timers.advance(0);
    EXPECT_EQ(shown.back(), "B");
    // One millisecond short of the interval, the new text must still be showing; a cycle that was
    // not restarted properly could blank it early.
    timers.advance(999);
    EXPECT_EQ(shown.back(), "B");

    blink.StopBlink();
    timers.advance(0);
    EXPECT_EQ(shown.back(), "");
    EXPECT_EQ(timers.runningCount(), 0u);
    // The count is taken after the final blanking, so any later tick that still wrote to the
    // control would make it grow during the next five seconds.
    const auto count = shown.size();
    timers.advance(5000);
    EXPECT_EQ(shown.size(), count);
}

TEST(BlinkStatic, StopBeforeStartLeavesItEmptyWithoutTimers)
{
    ManualTimerHost timers;
    std::vector<std::string> shown;
    CBlinkStatic blink(timers, [&](const std::string& t) { shown.push_back(t); });
    timers.setHandler([&](int id) { blink.OnTimer(id); });
    // Stopping an idle control still writes one empty text, so the label is blank whether or not
    // blinking ever began.
    blink.StopBlink();
    timers.advance(3000);
    EXPECT_EQ(shown, (std::vector<std::string>{""}));
    EXPECT_EQ(timers.runningCount(), 0u);
}

TEST(LanguageTool, FontByLanguageAndTextsWithJapaneseFallback)
{
    platform::DialogTemplate t;
    t.dlu = {100, 100};
    t.controls = {{5, platform::ControlKind::text, {0, 0, 10, 10}, 0, ""}};
    // The English text sits under the Japanese id with bit 0x4000 set, so 1025 becomes 17409. Id
    // 77 has no such partner and therefore exercises the fallback.
    const std::map<unsigned, std::string> table = {{1025, "\xE8\xA3\x85\xE7\xBD\xAE\xE9\x81\xB8\xE6\x8A\x9E"},
                                                   {1025 | 0x4000, "Array Unit Type"},
                                                   {77, "jp only"}};

    FakeTexts english(1, table);
    RecordingSurface s(t, {});
    CLanguageTool tool(s, english, 9.0, 7.8);
    // The font height is in tenths of the size passed in: 7.8 becomes 78 for English, and 9.0
    // becomes 90 for Japanese below.
    EXPECT_EQ(tool.Font(), (platform::FontSpec{"Courier New", 78, 0, false}));
    // The third argument also moves the focus to the control, which the focus check below
    // confirms.
    EXPECT_TRUE(tool.SetItemText(5, 1025, true));
    EXPECT_EQ(s.text(5), "Array Unit Type");
    EXPECT_EQ(s.find(5)->font.face, "Courier New");
    EXPECT_EQ(s.focus(), 5);
    EXPECT_TRUE(tool.SetItemText(5, 77));
    EXPECT_EQ(s.text(5), "jp only");
    // The template holds only control 5, so both setters must report failure for 6.
    EXPECT_FALSE(tool.SetItemText(6, 1025));
    EXPECT_FALSE(tool.SetItemFont(6));

    FakeTexts japanese(0, table);
    RecordingSurface sj(t, {});
    CLanguageTool toolJ(sj, japanese, 9.0, 7.8);
    EXPECT_EQ(toolJ.Font(), (platform::FontSpec{"MS Gothic", 90, 0, false}));
    toolJ.SetItemText(5, 1025);
    EXPECT_EQ(sj.text(5), table.at(1025));
}

namespace {

// Enough of a canvas to see which colour each pixel of a painted square got.
class PixelCanvas : public platform::Canvas {
public:
    explicit PixelCanvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size), unpainted) {}
    void fillRect(platform::Rect r, platform::Rgb c) override
    {
        // right() and bottom() are exclusive. The assertion leaves only this function when a pixel
        // falls outside, which protects the vector from a bad index while the test itself carries
        // on.
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < size_ && y < size_) << x << "," << y << " outside " << size_;
                pixels_[static_cast<std::size_t>(y * size_ + x)] = c;
            }
    }
    platform::Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * size_ + x)]; }
    // Later fills overwrite earlier ones, so this counts the pixels still visible in a colour, not
    // the area that was filled.
    int count(platform::Rgb c) const { return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), c)); }
    void setPen(platform::Rgb, int, platform::PenStyle) override {}
    void setBrush(platform::Rgb) override {}
    void setNoBrush() override {}
    void setFont(const platform::FontSpec&) override {}
    void setTextColour(platform::Rgb) override {}
    // Shapes other than fills would leave no trace in pixels_, so they fail the test instead of
    // being silently lost. Pen, brush, font and clip setters change no pixels and are ignored.
    void drawLine(platform::Point, platform::Point) override { ADD_FAILURE() << "only fills are seen"; }
    void drawRectangle(platform::Rect) override { ADD_FAILURE() << "only fills are seen"; }
    void drawEllipse(platform::Rect) override { ADD_FAILURE() << "only fills are seen"; }
    void drawPolygon(const std::vector<platform::Point>&) override { ADD_FAILURE() << "only fills are seen"; }
    void drawFocusRect(platform::Rect) override { ADD_FAILURE() << "only fills are seen"; }
    void drawText(const std::string&, platform::Point) override { ADD_FAILURE() << "only fills are seen"; }
    platform::Size textExtent(const std::string&) override { return {}; }
    void setClip(platform::Rect) override {}
    void resetClip() override {}
    void drawArc(platform::Point, int, double, double) override { ADD_FAILURE() << "only fills are seen"; }
    void drawRoundRect(platform::Rect, platform::Size) override { ADD_FAILURE() << "only fills are seen"; }
    void invertRect(platform::Rect) override { ADD_FAILURE() << "only fills are seen"; }
    void drawImage(const platform::Image&, platform::Point) override { ADD_FAILURE() << "only fills are seen"; }
    void drawImageKeyed(const platform::Image&, platform::Point, platform::Rgb) override
    {
        ADD_FAILURE() << "only fills are seen";
    }
    void drawImageBlended(const platform::Image&, platform::Point, int) override
    {
        ADD_FAILURE() << "only fills are seen";
    }

    // Marks pixels no fill has reached. It must differ from every colour the icon uses, or the
    // coverage check would miscount.
    static constexpr platform::Rgb unpainted{1, 2, 3};

private:
    int size_;
    std::vector<platform::Rgb> pixels_;
};

} // namespace

TEST(ProgramIcon, EveryPartAtEverySize)
{
    const platform::Rgb band{117, 96, 94}, lamp{40, 200, 90}, slot{200, 200, 200}, frame{160, 160, 160};
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        PixelCanvas c(size);
        DrawProgramIcon(c, size);
        // The icon is laid out on a 16 by 16 grid, so areas grow with the square of the unit. At
        // size 48 the unit is 3, giving 3 * 2 * 9 = 54 lamp pixels and 3 * 16 * 9 = 432 slot
        // pixels.
        const int unit = size / 16;
        EXPECT_EQ(c.count(PixelCanvas::unpainted), 0);
        EXPECT_EQ(c.at(0, 0), frame);
        EXPECT_EQ(c.at(size - 1, size - 1), frame);
        EXPECT_EQ(c.at(size / 2, 2 * unit), band);
        EXPECT_EQ(c.count(lamp), 3 * 2 * unit * unit) << "three lamps";
        EXPECT_EQ(c.count(slot), 3 * 16 * unit * unit) << "three slots";
    }
}
