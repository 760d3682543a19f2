/*
 * Opens an SDL window with an OpenGL 3.3 core context, reports its sizes, and switches fullscreen
 * and vsync. The constructor reads the remembered state first, because the window flags depend on
 * it, then starts SDL video, opens the window, creates the context and only then applies vsync,
 * which needs a current context. A step that fails undoes the earlier ones and throws WindowError.
 * Later fullscreen changes go back to the state file through setFullscreen.
 */
#include "engine/render/GameWindow.h"

#include "engine/core/Log.h"
#include "engine/render/WindowIcon.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <fstream>

namespace engine {

GameWindow::GameWindow(Options options) : options_(std::move(options)) {
    fullscreen_ = options_.fullscreen;
    vsync_ = options_.vsync;
    // A stored fullscreen choice replaces the one from the options, so this has to run before the
    // window flags are put together.
    loadState();
    // Keeps SDL from turning SIGINT and SIGTERM into quit events. SDL reads this hint while it
    // starts, so it must be set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game pauses itself; losing focus must not minimise a fullscreen window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw WindowError(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    startedVideo_ = true;
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (fullscreen_ && !options_.hidden) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Out-of-range sizes are pulled to the nearest limit instead of refused: a width of 20 opens
    // as 64.
    const int w = std::clamp(options_.width, 64, 16384);
    const int h = std::clamp(options_.height, 64, 16384);
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        // The error text is copied before any cleanup, since further SDL calls may replace it. The
        // cleanup is done by hand because a constructor that throws never gets its destructor run.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("cannot open the window (video driver \"" + driver_ + "\"): " + why);
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    setIcon();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("no OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glRenderer_ = renderer ? renderer : "unknown";
    // The attributes above are a request; the version the context really reports decides. 3.2 is
    // refused, 3.3 and 4.0 pass.
    if (major < 3 || (major == 3 && minor < 3)) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
                          " found; 3.3 core is needed");
    }
    setVsync(vsync_);
    Log::info("window: {}x{} points, {}x{} pixels, driver {}, GL {}.{} on {}{}", width(), height(),
              drawableWidth(), drawableHeight(), driver_, major, minor, glRenderer_,
              fullscreen_ ? ", fullscreen" : "");
}

// Tears down in the reverse order of creation: the context belongs to the window, and the window
// to the video subsystem.
GameWindow::~GameWindow() {
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (startedVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // SDL_Quit would also stop subsystems started elsewhere, such as audio, so it runs only
        // when none is left.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
}

unsigned GameWindow::windowId() const {
    return SDL_GetWindowID(window_);
}

int GameWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Never returns 0, so an aspect ratio can be computed from the result.
    return std::max(w, 1);
}

int GameWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(h, 1);
}

int GameWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(w, 1);
}

int GameWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(h, 1);
}

void GameWindow::setFullscreen(bool on) {
    // The flag and the state file change only after SDL has agreed, so a refused switch is neither
    // reported by fullscreen() nor remembered.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning("window: cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    Log::info("window: fullscreen {}", on ? "on" : "off");
    saveState();
}

void GameWindow::setVsync(bool on) {
    const bool accepted = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    // Holds what is in effect, not what was asked for: a driver that refuses the swap interval
    // leaves this false.
    vsync_ = on && accepted;
    if (on && !accepted) {
        Log::info("window: vsync is not available here ({}); the frame loop paces itself", SDL_GetError());
    }
}

int GameWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Each query can fail, and SDL reports a rate of 0 when it does not know it; both cases fall
    // through to 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

void GameWindow::setIcon() {
    constexpr int size = 64;
    std::vector<std::uint8_t> rgba = WindowIcon::pixels(size);
    // The surface borrows the pixels in rgba without copying them, so the vector must live until
    // SDL_FreeSurface. A row is 64 * 4 = 256 bytes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), size, size, 32, size * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::info("window: no icon ({})", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void GameWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void GameWindow::loadState() {
    if (options_.stateFile.empty()) {
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options_.stateFile, ec)) {
        return;
    }
    std::ifstream in(options_.stateFile);
    // With exceptions switched off, broken JSON comes back as a discarded value, so a damaged
    // state file costs a warning and not the start of the game.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::warning("window: {} is not a JSON object; using the defaults", options_.stateFile.string());
        return;
    }
    if (auto it = doc.find("fullscreen"); it != doc.end()) {
        if (it->is_boolean()) {
            fullscreen_ = it->get<bool>();
        } else {
            Log::warning("window: {}: \"fullscreen\" must be true or false; ignored",
                         options_.stateFile.string());
        }
    }
}

void GameWindow::saveState() const {
    if (options_.stateFile.empty()) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.stateFile.parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the real one, so a stop in
    // the middle of writing leaves the previous state in place.
    const auto temp = options_.stateFile.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename, so buffered text reaches the
        // temporary file first.
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json{{"fullscreen", fullscreen_}}.dump(2) << "\n";
        if (!out) {
            Log::warning("window: cannot write {}", temp);
            return;
        }
    }
    std::filesystem::rename(temp, options_.stateFile, ec);
    if (ec) {
        Log::warning("window: cannot write {}: {}", options_.stateFile.string(), ec.message());
    }
}

} // namespace engine
