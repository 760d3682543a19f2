#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, resizable, high-DPI aware, with
// vsync and desktop fullscreen. The choices the player makes in the window (fullscreen) are kept in
// window.json in the player's data folder and restored at the next start.
//
// Works on a display (x11, wayland) and without one under SDL's offscreen driver.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

typedef struct SDL_Window SDL_Window;
typedef void* SDL_GLContext;

namespace engine {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GameWindow {
public:
    struct Options {
        std::string title = "k9patrol";
        // Window size in screen points, 64..16384.
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
        // Not shown on screen (tests, benchmarks).
        bool hidden = false;
        // Where the window's remembered state lives; empty: nothing is remembered.
        std::filesystem::path stateFile = {};
    };

    // Throws WindowError naming what failed (no video driver, no GL 3.3 core context).
    explicit GameWindow(Options options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_GLContext glContext() const { return context_; }
    unsigned windowId() const;
    // The GL drawable in pixels (larger than the window size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // Screen points (what mouse events report).
    int width() const;
    int height() const;

    bool fullscreen() const { return fullscreen_; }
    // Desktop fullscreen; remembered in the state file.
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // Whether vsync is in effect (asked for and accepted by the driver).
    bool vsync() const { return vsync_; }
    void setVsync(bool on);
    // The refresh rate of the display the window is on, in Hz; 60 when the driver does not say.
    int refreshRate() const;
    void swap();
    const std::string& videoDriver() const { return driver_; }
    const std::string& glRenderer() const { return glRenderer_; }

private:
    void setIcon();
    void loadState();
    void saveState() const;

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool startedVideo_ = false;
    std::string driver_;
    std::string glRenderer_;
};

} // namespace engine
