/*
 * Drives and observes other programs' windows through Xlib on behalf of GUI tests. Queries walk
 * the server's window tree and return plain Window records; these are snapshots, and capture,
 * focus, close and the like act on the id and size stored in them. Input goes out as synthetic
 * XTest events and window manager requests without waiting for the program's reaction, so callers
 * poll with eventually. One lazily opened connection is shared by these calls, and a DisplayTurn
 * taken first keeps tests on the same display apart.
 */
#include "x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace probe {

namespace {

// Windows of the program under test come and go while we walk the tree: an
// error about a window that has just gone is expected, not fatal.
int ignoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores the returned value. Having a handler installed is what counts, because the
    // default one prints the error and exits the process.
    return 0;
}

Display* display()
{
    // Stays null after a failed round, so a later call tries again; once open, the same connection
    // is handed to each caller.
    static Display* d = nullptr;
    if (d) return d;
    XSetErrorHandler(ignoreXError);
    // A busy server may refuse a connection for a moment; try for a few seconds.
    for (int i = 0; i < 50 && !d; ++i) {
        d = XOpenDisplay(nullptr);
        // 50 tries with 100 ms after each failure make about five seconds.
        if (!d) usleep(100 * 1000);
    }
    if (!d) {
        const char* name = std::getenv("DISPLAY");
        const char* auth = std::getenv("XAUTHORITY");
        throw std::runtime_error(std::string("no X display (DISPLAY=") + (name ? name : "") +
                                 ", XAUTHORITY=" + (auth ? auth : "") + ")");
    }
    return d;
}

// The window's title as UTF-8 (_NET_WM_NAME), else its WM_NAME.
std::optional<std::string> titleOf(Display* d, ::Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // The length counts 32-bit units, so at most 4096 bytes of title are read.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        std::string title(reinterpret_cast<char*>(data), count);
        XFree(data);
        // A property of another type also yields Success, but with no items, so the type decides
        // whether to fall back to WM_NAME.
        if (type == utf8) return title;
    }
    char* name = nullptr;
    if (!XFetchName(d, w, &name) || name == nullptr) return std::nullopt;
    std::string title(name);
    XFree(name);
    return title;
}

// The process that says it owns the window (_NET_WM_PID), 0 when none says.
pid_t ownerOf(Display* d, ::Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib delivers format-32 items as longs, 8 bytes each on 64-bit Linux, so the value has
        // to be read through unsigned long.
        if (count == 1 && format == 32) pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Whether the process is this test program or was started by it.
bool ours(pid_t pid)
{
    // Climbs the parent chain: a program started by the test fails the first comparison and
    // matches one hop later. A process that has already gone has no status file, so parent stays 0
    // and the loop ends with false.
    for (int hops = 0; pid > 1 && hops < 64; ++hops) {
        if (pid == getpid()) return true;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        pid_t parent = 0;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0) parent = static_cast<pid_t>(std::stol(line.substr(5)));
        pid = parent;
    }
    return false;
}

// Depth-first walk that stops at the first titled window on each branch: titled windows inside it
// are not reported. Untitled ones, such as a manager's frame, are entered to reach the client
// within. A window that names no owner is kept.
void collect(Display* d, ::Window w, std::vector<Window>& out, int depth)
{
    XWindowAttributes a;
    // Depth 0 is the root window, which must not be reported even if it has a title.
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && depth > 0) {
        if (const auto title = titleOf(d, w)) {
            // Another program's window on the same display (a user's nelk, the
            // window manager's own) is not the test's.
            if (const pid_t owner = ownerOf(d, w); owner != 0 && !ours(owner)) return;
            int x = 0, y = 0;
            ::Window child;
            // a.x and a.y are relative to the parent, which may be a frame. Translating the
            // window's own 0,0 gives root coordinates, the kind click and moveTo take.
            XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
            out.push_back({w, *title, x, y, a.width, a.height});
            return;
        }
    }
    ::Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    // XQueryTree lists children from bottom to top, so among siblings the lower windows come first
    // in out.
    for (unsigned i = 0; i < n; ++i) collect(d, children[i], out, depth + 1);
    if (children) XFree(children);
}

// XTest, bound at run time: only its shared library is on the machine.
struct XTest {
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned, int, unsigned long);
    using Key = int (*)(Display*, unsigned, int, unsigned long);
    Motion motion = nullptr;
    Button button = nullptr;
    Key keyEvent = nullptr;
    XTest()
    {
        // The handle is never closed, so the function pointers stay valid until the process ends.
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (!lib) throw std::runtime_error("libXtst.so.6 is missing");
        motion = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
        button = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
        keyEvent = reinterpret_cast<Key>(dlsym(lib, "XTestFakeKeyEvent"));
    }
};

const XTest& xtest()
{
    // Loaded on first use. If the constructor throws, the static stays unset and the next call
    // tries again.
    static XTest t;
    return t;
}

// The test program's runtime files (nelk's single-instance lock among them)
// live in a folder of its own, so that a nelk the user runs, or another
// suite, cannot take them.
struct PrivateRuntimeFolder {
    PrivateRuntimeFolder()
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char name[] = "/tmp/nelk-gui-run-XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("no runtime folder for the test");
        path = name;
        // Set in this process's environment, so that programs started later inherit it.
        setenv("XDG_RUNTIME_DIR", name, 1);
    }
    ~PrivateRuntimeFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would terminate the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};
// Constructed during static initialisation, ahead of the tests, and removed at normal exit. A
// forked child must therefore leave through exec or _exit: a plain exit there would delete the
// folder under its parent.
const PrivateRuntimeFolder runtimeFolder;

} // namespace

DisplayTurn::DisplayTurn()
{
    const char* d = std::getenv("DISPLAY");
    std::string name = "/tmp/nelk-gui-turn";
    // Makes the display name usable as a file name: ":0.0" gives /tmp/nelk-gui-turn_0_0.lock, so
    // each display has its own queue.
    for (const char* p = d ? d : ""; *p; ++p) name += (*p == ':' || *p == '/' || *p == '.') ? '_' : *p;
    // The lock belongs to the open file, which forked children share. Without O_CLOEXEC a started
    // program would go on holding the turn after the test had given it up.
    fd_ = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
    // A test that failed halfway may have left a button or a modifier down.
    Display* x = display();
    for (unsigned button = 1; button <= 3; ++button) xtest().button(x, button, False, 0);
    for (const unsigned long held : {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L})
        xtest().keyEvent(x, XKeysymToKeycode(x, held), False, 0);
    // Waits until the server has handled the releases, so they cannot mix with the test's own
    // input.
    XSync(x, False);
}

DisplayTurn::~DisplayTurn()
{
    // Closing the descriptor gives up the lock. The file stays, because deleting it would let a
    // waiting test and a new one lock two different files.
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// A window manager, where one runs, is asked to activate the window (which
// raises its frame); without one, the window itself is raised.
void askActive(Display* d, const Window& w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager: the user's own wish
    e.xclient.data.l[1] = CurrentTime;
    // Window managers listen on the root window with these masks, so the request goes there and
    // not to the window itself.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XRaiseWindow(d, w.id);
}

} // namespace

void raise(const Window& w)
{
    Display* d = display();
    askActive(d, w);
    // Returns once the server has processed the requests; a window manager may still act later.
    XSync(d, False);
}

void focus(const Window& w)
{
    Display* d = display();
    askActive(d, w);
    // Also set directly, for displays without a window manager. The server refuses this for a
    // window that is not viewable, so hasFocus must confirm the result.
    XSetInputFocus(d, w.id, RevertToParent, CurrentTime);
    XSync(d, False);
}

bool hasFocus(const Window& w)
{
    Display* d = display();
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus(d, &focused, &revert);
    // Toolkits often focus an inner window, so the search climbs from the focused window towards
    // the root until it meets w. None and PointerRoot are not real windows and give false.
    for (int hops = 0; focused != 0 && focused != PointerRoot && hops < 64; ++hops) {
        if (focused == w.id) return true;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, focused, &root, &parent, &children, &n)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        focused = parent;
    }
    return false;
}

bool activate(const Window& w)
{
    int looks = 0;
    return eventually([&] {
        // With 50 ms between looks, 20 looks put about a second between requests; the first look
        // asks at once.
        if (looks++ % 20 == 0) focus(w); // asked again now and then: a busy manager may drop it
        return hasFocus(w);
    });
}

std::vector<Window> windows()
{
    std::vector<Window> out;
    Display* d = display();
    // Lets earlier requests on this connection take effect before the tree is read.
    XSync(d, False);
    collect(d, DefaultRootWindow(d), out, 0);
    return out;
}

std::optional<Window> find(const std::string& title)
{
    // Titles must match exactly. With several matches the first in walk order wins; findAll
    // returns them all.
    for (const auto& w : windows())
        if (w.title == title) return w;
    return std::nullopt;
}

std::vector<Window> findAll(const std::string& title)
{
    std::vector<Window> out;
    for (const auto& w : windows())
        if (w.title == title) out.push_back(w);
    return out;
}

wxImage capture(const Window& w)
{
    Display* d = display();
    // Raise the window first: areas covered by another window may not hold its own pixels.
    XImage* x = XGetImage(d, w.id, 0, 0, static_cast<unsigned>(w.w), static_cast<unsigned>(w.h), AllPlanes, ZPixmap);
    wxImage image(w.w, w.h);
    // The server refuses when, for example, the window has gone. The result is then a black image
    // of the expected size, so callers can still index it.
    if (!x) return image;
    for (int j = 0; j < w.h; ++j)
        for (int i = 0; i < w.w; ++i) {
            const unsigned long p = XGetPixel(x, i, j);
            // The shifts fit a visual with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
            // 7: 0x6E6F6E becomes 110, 111, 110.
            image.SetRGB(i, j, static_cast<unsigned char>((p & x->red_mask) >> 16),
                         static_cast<unsigned char>((p & x->green_mask) >> 8),
                         static_cast<unsigned char>(p & x->blue_mask));
        }
    XDestroyImage(x);
    return image;
}

std::vector<wxImage> icons(const Window& w)
{
    Display* d = display();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<wxImage> out;
    if (XGetWindowProperty(d, w.id, XInternAtom(d, "_NET_WM_ICON", False), 0, 1L << 20, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) != Success ||
        !data)
        return out;
    // Format-32 items come as longs: width, height, then ARGB pixels.
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    // Each icon takes 2 + width * height items: after a 16x16 icon at index 0 the next header is
    // at 258.
    for (unsigned long i = 0; i + 2 <= items;) {
        const unsigned long iw = v[i], ih = v[i + 1];
        i += 2;
        // An empty size, or more pixels than items left, ends the walk and keeps the icons read so
        // far. The loop condition ensures items - i cannot wrap below zero.
        if (iw == 0 || ih == 0 || iw * ih > items - i) break;
        wxImage image(static_cast<int>(iw), static_cast<int>(ih));
        // At width 16, p = 35 lands in column 3 of row 2. The alpha byte is dropped.
        for (unsigned long p = 0; p < iw * ih; ++p)
            image.SetRGB(static_cast<int>(p % iw), static_cast<int>(p / iw), (v[i + p] >> 16) & 0xFF,
                         (v[i + p] >> 8) & 0xFF, v[i + p] & 0xFF);
        i += iw * ih;
        out.push_back(image);
    }
    XFree(data);
    return out;
}

std::string save(const wxImage& image, const std::string& name)
{
    const std::string folder = NELK_TEST_BIN_DIR "screens/";
    std::filesystem::create_directories(folder);
    // Registered only if absent, as wx or an earlier call may have done it; wxImage takes
    // ownership of the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::string path = folder + name + ".png";
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

void close(const Window& w)
{
    Display* d = display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. That
    // program decides whether to close, so wait for the outcome with waitExit or eventually.
    XSendEvent(d, w.id, False, NoEventMask, &e);
    XFlush(d);
}

std::string cursorName()
{
    // XFixes, bound at run time as XTest is.
    using GetImage = XFixesCursorImage* (*)(Display*);
    static GetImage get = [] {
        void* lib = dlopen("libXfixes.so.3", RTLD_NOW);
        if (!lib) throw std::runtime_error("libXfixes.so.3 is missing");
        return reinterpret_cast<GetImage>(dlsym(lib, "XFixesGetCursorImage"));
    }();
    XFixesCursorImage* image = get(display());
    if (!image) return {};
    // Copied before XFree, which releases the name along with the image.
    std::string name = image->name ? image->name : "";
    XFree(image);
    return name;
}

void click(int x, int y)
{
    Display* d = display();
    // Screen -1 means the one the pointer is on. The motion comes first so that the button events
    // land on the target.
    xtest().motion(d, -1, x, y, 0);
    xtest().button(d, 1, True, 0);
    xtest().button(d, 1, False, 0);
    XFlush(d);
}

void press(int x, int y)
{
    Display* d = display();
    xtest().motion(d, -1, x, y, 0);
    // The button stays down until release is called; moveTo calls in between make a drag.
    xtest().button(d, 1, True, 0);
    XFlush(d);
}

void moveTo(int x, int y)
{
    Display* d = display();
    xtest().motion(d, -1, x, y, 0);
    XFlush(d);
}

void release(int x, int y)
{
    Display* d = display();
    xtest().motion(d, -1, x, y, 0);
    xtest().button(d, 1, False, 0);
    XFlush(d);
}

PointerScript::PointerScript(std::vector<Step> steps, std::chrono::milliseconds period) : steps_(std::move(steps))
{
    // Steps run only while an event loop dispatches timers, at most one per tick. The handler
    // captures this, so the script must stay at its address while the timer runs.
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (finished()) return;
        // An unmet condition leaves next_ alone, so the same step is tried again on the next tick.
        if (steps_[next_].when && !steps_[next_].when()) return;
        const Step& s = steps_[next_++];
        if (s.action == Press)
            press(s.at.x, s.at.y);
        else if (s.action == Move)
            moveTo(s.at.x, s.at.y);
        else
            release(s.at.x, s.at.y);
        if (finished()) timer_.Stop();
    });
    timer_.Start(static_cast<int>(period.count()));
}

void key(unsigned long keysym)
{
    Display* d = display();
    // A keycode names a key, not a symbol: XK_a and XK_A usually share one, so a capital needs the
    // overload with XK_Shift_L held.
    const unsigned code = XKeysymToKeycode(d, keysym);
    xtest().keyEvent(d, code, True, 0);
    xtest().keyEvent(d, code, False, 0);
    XFlush(d);
}

void key(unsigned long keysym, unsigned long held)
{
    Display* d = display();
    const unsigned modifier = XKeysymToKeycode(d, held);
    xtest().keyEvent(d, modifier, True, 0);
    // Sent between the modifier's press and release, so the program sees the key with the modifier
    // in effect.
    key(keysym);
    xtest().keyEvent(d, modifier, False, 0);
    XFlush(d);
}

Rgb pixel(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

int count(const wxImage& image, int x, int y, int w, int h, Rgb c, int tolerance)
{
    int n = 0;
    // The rectangle is clipped at the right and bottom edges only, so x and y must not be
    // negative.
    for (int j = y; j < y + h && j < image.GetHeight(); ++j)
        for (int i = x; i < x + w && i < image.GetWidth(); ++i) {
            const Rgb p = pixel(image, i, j);
            // Tolerance applies to each channel separately: 2 around 110 accepts 108 to 112.
            if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                std::abs(p.b - c.b) <= tolerance)
                ++n;
        }
    return n;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Tested before the clock, so even a zero limit gives the condition one look.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int waitExit(int pid)
{
    int result = -1;
    eventually(
        [&] {
            int status = 0;
            // WNOHANG returns 0 while the child runs. Success reaps the child, so its status can
            // be collected only once.
            if (waitpid(pid, &status, WNOHANG) != pid) return false;
            // An exit code is passed through; death by SIGKILL, signal 9, gives 137.
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        std::chrono::seconds(40));
    return result;
}

bool PaintedCheck::operator()(const Window& w)
{
    const wxImage shot = capture(w);
    std::string pixels(reinterpret_cast<const char*>(shot.GetData()),
                       static_cast<std::size_t>(shot.GetWidth()) * static_cast<std::size_t>(shot.GetHeight()) * 3);
    // Empty at the first look at a window, so that look fails and at least two are needed. Polls
    // must therefore use the same PaintedCheck object.
    std::string& last = last_[w.id];
    const bool same = last == pixels;
    last = std::move(pixels);
    // For a window 400 pixels wide, more than 2000 pixels must match the colour exactly.
    return same && count(shot, 0, 0, shot.GetWidth(), shot.GetHeight(), colour_) > shot.GetWidth() * 5;
}

} // namespace probe
