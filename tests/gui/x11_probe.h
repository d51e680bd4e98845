// What a person would see on the X display: top-level windows by title,
// their pixels, and clicks and keys through the XTest extension.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/timer.h>

namespace probe {

// Held while a test shows windows and clicks at them: the tests of one
// display take turns, so no test's window lies over another's.
class DisplayTurn {
public:
    DisplayTurn();
    ~DisplayTurn();
    DisplayTurn(const DisplayTurn&) = delete;
    DisplayTurn& operator=(const DisplayTurn&) = delete;

private:
    int fd_ = -1;
};

struct Window {
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0, w = 0, h = 0; // on the screen
};

// Every mapped top-level window with a title.
std::vector<Window> windows();
std::optional<Window> find(const std::string& title);
std::vector<Window> findAll(const std::string& title);

// The window's pixels as they are on the screen.
wxImage capture(const Window& w);
// The icons the window offers the window manager (_NET_WM_ICON), each size once.
std::vector<wxImage> icons(const Window& w);
// Saves to build/tests/screens/<name>.png and returns the path.
std::string save(const wxImage& image, const std::string& name);

// The close box of the window's title bar.
void close(const Window& w);
// Brings the window above all others.
void raise(const Window& w);
// Gives the window the keyboard, as a click on it would under a window
// manager; whether it has it (the focus is in it or in a window inside it).
void focus(const Window& w);
bool hasFocus(const Window& w);
// focus(), then waits until the window has the keyboard (false: it never got it).
bool activate(const Window& w);
// The name of the pointer's cursor as the server shows it ("" when it has none):
// during a drag the toolkit names the target's answer ("dnd-copy", "dnd-none").
std::string cursorName();
// A left click at a point of the screen, and a key (an X keysym).
void click(int x, int y);
void key(unsigned long keysym);
// A key while another (a modifier such as XK_Shift_L) is held down.
void key(unsigned long keysym, unsigned long held);
// The left button pressed at a point, the pointer moved, the button released.
void press(int x, int y);
void moveTo(int x, int y);
void release(int x, int y);

// The left button pressed, moved and released in steps, one step per period,
// from a timer: the steps go on inside the nested loops a drag runs. A step
// with a condition waits until the program under test has got that far.
class PointerScript {
public:
    enum Action { Press, Move, Release };
    struct Step {
        wxPoint at; // on the screen
        Action action;
        std::function<bool()> when = {};
    };
    explicit PointerScript(std::vector<Step> steps, std::chrono::milliseconds period = std::chrono::milliseconds(100));
    bool finished() const { return next_ >= steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    wxTimer timer_;
};

struct Rgb {
    int r, g, b;
};
Rgb pixel(const wxImage& image, int x, int y);
// Pixels of one colour inside a rectangle of the image.
int count(const wxImage& image, int x, int y, int w, int h, Rgb colour, int tolerance = 0);

// Asks condition every 50 ms until it holds (true) or limit has passed
// (false). Waits end on what is seen, never on a guess of how long a
// loaded machine takes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(60));
// The exit status of a child process (128 + the signal that ended it), or -1
// while it still runs after 40 s.
int waitExit(int pid);

// Whether a window is painted: its pixels show `colour` over more than five
// rows' worth, and are the same as at the previous look at that window (so
// nothing is still being drawn).
class PaintedCheck {
public:
    explicit PaintedCheck(Rgb colour) : colour_(colour) {}
    bool operator()(const Window& w);

private:
    Rgb colour_;
    std::map<unsigned long, std::string> last_;
};

} // namespace probe
