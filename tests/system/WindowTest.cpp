// The program in a real X window on a virtual display (Xvfb), driven as a player and a window manager
// drive it: the window appears with its title and icon, a resize lays the UI out again, F11 switches
// fullscreen and back, and the window's close button ends the program with status 0.

#include "tests/system/Program.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Status, Bool, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace systemtest;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv` with `env` added to the environment, output to `log`; the child dies with the test.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::filesystem::path& log, int keepFd = -1) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        if (keepFd >= 0) {
            ::fcntl(keepFd, F_SETFD, 0);
        }
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> cargv;
        for (const std::string& a : argv) {
            cargv.push_back(const_cast<char*>(a.c_str()));
        }
        cargv.push_back(nullptr);
        ::execvp(cargv[0], cargv.data());
        ::_exit(127);
    }
    ::close(fd);
    return pid;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Xlib's default handler ends the process on any protocol error. The window list is read while the
// game creates and destroys short-lived windows of its own (SDL probes visuals with one), so a window
// can vanish between the tree query and the name fetch: that is a missing window, not a failure.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// An X server of its own, on the display number it picks; absent when Xvfb cannot start here.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::filesystem::path& log) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = start({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1600x1000x24", "-nolisten",
                      "tcp"},
                     {}, log, ends[1]);
        ::close(ends[1]);
        std::string number;
        pollfd p{ends[0], POLLIN, 0};
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 100) > 0) {
                char buffer[32];
                const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                number.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(ends[0]);
        if (!number.empty() && number.back() == '\n') {
            name_ = ":" + number.substr(0, number.size() - 1);
            x_ = XOpenDisplay(name_.c_str());
            XSetErrorHandler(ignoreXError);
        }
    }
    ~VirtualDisplay() {
        if (x_) {
            XCloseDisplay(x_);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    Display* x() const { return x_; }
    const std::string& name() const { return name_; }

    // The top-level window titled `title`, or 0.
    Window find(const std::string& title) const {
        Window root = DefaultRootWindow(x_), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x_, root, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(x_, children[i], &name) && name) {
                    found = title == name ? children[i] : 0;
                    XFree(name);
                }
            }
            XFree(children);
        }
        return found;
    }

    // Width and height of the icon the window offers (_NET_WM_ICON), 0 x 0 without one.
    std::pair<long, long> iconSize(Window w) const {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const Atom icon = XInternAtom(x_, "_NET_WM_ICON", False);
        std::pair<long, long> size{0, 0};
        if (XGetWindowProperty(x_, w, icon, 0, 2, False, XA_CARDINAL, &type, &format, &items, &left, &data) ==
                Success &&
            data && items == 2) {
            const auto* values = reinterpret_cast<const long*>(data);
            size = {values[0], values[1]};
        }
        if (data) {
            XFree(data);
        }
        return size;
    }

    // What a window manager does when the player clicks the close button.
    void askToClose(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, w, False, NoEventMask, &e);
        XFlush(x_);
    }

    // A key press and release sent to the window, as the keyboard would.
    void key(Window w, const char* keysym) const {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = x_;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(x_);
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(x_, XStringToKeysym(keysym));
            XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
            XFlush(x_);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* x_ = nullptr;
};

TEST(RealWindow, OpensWithTitleAndIconRelaysOutOnResizeTogglesFullscreenAndClosesCleanly) {
    const auto dir = freshDir("real-window");
    VirtualDisplay display(dir / "xvfb.log");
    if (!display.x()) {
        GTEST_SKIP() << "Xvfb cannot start here (scripts/install-deps installs it): " << readFile(dir / "xvfb.log");
    }
    const auto log = dir / "game.log";
    const auto pictures = dir / "pictures";
    const pid_t game = start({K9_PROGRAM, "--scene", "91", "--seed", "5", "--data-dir", (dir / "player").string()},
                             {"DISPLAY=" + display.name(), "XDG_PICTURES_DIR=" + pictures.string(),
                              // Under the sanitizers: the X11 path's system libraries (D-Bus, the GL
                              // driver loaded and unloaded at run time) keep small allocations to the
                              // end; the game's own code is leak-checked by the headless and offscreen runs.
                              "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
                             log);
    const auto logged = [&log](const std::string& text) { return readFile(log).find(text) != std::string::npos; };

    Window w = 0;
    ASSERT_TRUE(waitFor([&] {
        return (w = display.find("k9patrol")) != 0 && logged("window: 1280x720") && logged("start point");
    })) << readFile(log);
    // The first frames are drawn before the window is handled as a window manager would.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(display.iconSize(w), (std::pair<long, long>{64, 64}));

    // The objective confirmed (the test scene's O), the HUD and its Pause button show.
    display.key(w, "o");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A resize lays the UI out again: the Pause button stays in the bottom-right corner of the new size.
    XResizeWindow(display.x(), w, 1280, 800);
    XSync(display.x(), False);
    ASSERT_TRUE(waitFor([&] { return logged("window: now 1280x800 pixels; the UI is laid out again"); }))
        << readFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    display.key(w, "F12");
    ASSERT_TRUE(waitFor([&] { return logged("screenshot saved to " + pictures.string()); })) << readFile(log);
    std::filesystem::path shot;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
        shot = entry.path();
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
    // Just inside the button's left end, 50 pixels above the bottom: the button's police blue (#1f4e9c
    // in the UI art), not the green ground it would leave there if it were placed from the centre.
    const unsigned char* p = pixels + (static_cast<std::size_t>(height - 50) * width + (width - 160)) * 3;
    EXPECT_TRUE(p[2] > 110 && p[2] > p[0] + 60 && p[2] > p[1] + 30)
        << "rgb " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    stbi_image_free(pixels);

    // F11 switches to fullscreen and back, and the choice is kept for the next start.
    display.key(w, "F11");
    EXPECT_TRUE(waitFor([&] { return logged("window: fullscreen on"); })) << readFile(log);
    EXPECT_NE(readFile(dir / "player" / "window.json").find("true"), std::string::npos);
    // Fullscreen fills the screen (no window manager here to keep the window's old size).
    EXPECT_TRUE(waitFor([&] { return logged("window: now 1600x1000 pixels"); })) << readFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    display.key(w, "F11");
    EXPECT_TRUE(waitFor([&] { return logged("window: fullscreen off"); })) << readFile(log);
    EXPECT_EQ(readFile(dir / "player" / "window.json").find("true"), std::string::npos);

    // The close button ends the run cleanly.
    display.askToClose(w);
    int status = -1;
    const bool ended = waitFor([&] { return ::waitpid(game, &status, WNOHANG) == game; });
    if (!ended) {
        ::kill(game, SIGKILL);
        ::waitpid(game, &status, 0);
    }
    ASSERT_TRUE(ended) << "the game did not end after its window was closed\n" << readFile(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(log);
    EXPECT_TRUE(logged("(quit requested)")) << readFile(log);
}

} // namespace
