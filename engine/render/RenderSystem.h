#pragma once
// The render module's engine service: the game window, the renderer and the developer overlay. Only
// windowed runs install it; headless runs create no window and no GL context.
//
// The app passes every SDL event through handleEvent before input sees it (one event pump for all):
// the close button quits, F11 and Alt+Enter toggle fullscreen, F12 saves a screenshot to the
// pictures folder, F3 shows the developer overlay. The frame is drawn in the "render" phase after the
// UI's layout, and presented at once.

#include "engine/render/DevOverlay.h"
#include "engine/render/GameWindow.h"
#include "engine/render/MinimapView.h"
#include "engine/render/Renderer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {

class Engine;

class RenderSystem {
public:
    // Opens the window and installs the service and its render system; throws WindowError.
    static RenderSystem& install(Engine& engine, GameWindow::Options options);
    // Null when the module is not installed (headless).
    static RenderSystem* current();

    RenderSystem(Engine& engine, GameWindow::Options options);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    GameWindow& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    DevOverlay& overlay() { return *overlay_; }

    // Handles the window's and the developer keys' events. Returns true when the event is used up
    // here (the game must not see it).
    bool handleEvent(const SDL_Event& event);
    // The event with mouse positions and window sizes in drawable pixels (what the UI and input use).
    SDL_Event inPixels(const SDL_Event& event) const;

    // Draws, saves a requested screenshot, presents.
    void renderFrame();
    // Saved from the next frame drawn; the outcome is logged and kept in lastScreenshot*.
    void requestScreenshot(std::filesystem::path file);
    // Saves the last frame drawn now; returns the error text, empty on success.
    std::string saveScreenshotNow(const std::filesystem::path& file);
    const std::optional<std::filesystem::path>& lastScreenshot() const { return lastScreenshot_; }
    const std::string& lastScreenshotError() const { return lastScreenshotError_; }

    void setMinimapProvider(MinimapProvider provider) { minimaps_ = std::move(provider); }
    // Frames drawn so far.
    std::int64_t framesDrawn() const { return frames_; }

private:
    void syncScreenSize();

    Engine& engine_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DevOverlay> overlay_;
    MinimapProvider minimaps_;
    std::optional<std::filesystem::path> pendingScreenshot_;
    std::optional<std::filesystem::path> lastScreenshot_;
    std::string lastScreenshotError_;
    std::int64_t frames_ = 0;
    double lastFrameAt_ = -1;
};

} // namespace engine
