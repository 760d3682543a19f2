/*
 * Ties the window, the GL renderer and the developer overlay into one engine service and runs each
 * frame in a fixed order: sizes, scene, requested screenshot, copy to the window, overlay, swap.
 * Events enter through handleEvent, which answers the window and developer keys and passes on to
 * the overlay what it does not use itself. The drawable size is the shared measure: syncScreenSize
 * hands it to the UI and input, and inPixels converts events to it. The frame counter and the
 * pending screenshot path link the event side to the frame side.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

namespace engine {

RenderSystem& RenderSystem::install(Engine& engine, GameWindow::Options options) {
    // A second call returns the service that is already there; its options are ignored and no
    // second window or draw system is made.
    if (RenderSystem* existing = engine.service<RenderSystem>()) {
        return *existing;
    }
    RenderSystem& rs = engine.setService(std::make_unique<RenderSystem>(engine, std::move(options)));
    engine.addSystem(SystemPhase::Render, SystemRank::Draw, "render.draw", [&rs] { rs.renderFrame(); });
    return rs;
}

RenderSystem* RenderSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<RenderSystem>() : nullptr;
}

RenderSystem::RenderSystem(Engine& engine, GameWindow::Options options) : engine_(engine) {
    // The order matters: the window brings the GL context that the renderer's programs and
    // textures need, and the overlay is built from both window and context.
    window_ = std::make_unique<GameWindow>(std::move(options));
    renderer_ = std::make_unique<Renderer>(engine);
    overlay_ = std::make_unique<DevOverlay>(window_->sdlWindow(), window_->glContext());
    syncScreenSize();
}

RenderSystem::~RenderSystem() {
    // GL objects go while their context is still current.
    overlay_.reset();
    renderer_.reset();
    window_.reset();
}

void RenderSystem::syncScreenSize() {
    const int w = window_->drawableWidth();
    const int h = window_->drawableHeight();
    // The UI and input may not be installed yet when the constructor calls this; renderFrame calls
    // it again each frame, so they get the size then. The comparison keeps the UI from being laid
    // out again for an unchanged size.
    if (UiSystem* ui = engine_.service<UiSystem>()) {
        if (ui->screenWidth() != w || ui->screenHeight() != h) {
            // The first size is the window's own (logged when it opens); later ones are the player's.
            if (ui->screenWidth() > 0 && frames_ > 0) {
                Log::info("window: now {}x{} pixels; the UI is laid out again", w, h);
            }
            ui->setScreenSize(w, h);
        }
    }
    if (InputSystem* input = engine_.service<InputSystem>()) {
        if (input->screenWidth() != w || input->screenHeight() != h) {
            input->setScreenSize(w, h);
        }
    }
}

// Mouse positions arrive in window units, which can be coarser than pixels. With a window 1280
// wide and a drawable 2560 wide, sx is 2 and x = 100 becomes 200. The cast back drops fractions,
// so at a scale of 1.5 a motion of 1 stays 1.
SDL_Event RenderSystem::inPixels(const SDL_Event& event) const {
    SDL_Event e = event;
    const float sx = static_cast<float>(window_->drawableWidth()) / static_cast<float>(window_->width());
    const float sy = static_cast<float>(window_->drawableHeight()) / static_cast<float>(window_->height());
    const auto scale = [](Sint32 v, float s) { return static_cast<Sint32>(static_cast<float>(v) * s); };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        e.motion.x = scale(e.motion.x, sx);
        e.motion.y = scale(e.motion.y, sy);
        e.motion.xrel = scale(e.motion.xrel, sx);
        e.motion.yrel = scale(e.motion.yrel, sy);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button.x = scale(e.button.x, sx);
        e.button.y = scale(e.button.y, sy);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            e.window.data1 = window_->drawableWidth();
            e.window.data2 = window_->drawableHeight();
        }
        break;
    default:
        break;
    }
    return e;
}

bool RenderSystem::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        engine_.requestQuit();
        return true;
    }
    // Events of this window end in this block and do not reach the overlay below.
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_->windowId()) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            engine_.requestQuit();
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            syncScreenSize();
        }
        // Focus changes are the game's business (it has its own pause); nothing stops here.
        return false;
    }
    // Repeats are left out, so holding F11 toggles once.
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            window_->toggleFullscreen();
            syncScreenSize();
            return true;
        }
        if (key == SDLK_F12) {
            const auto dir = Screenshot::picturesDir(engine_.config().userDataDir / "screenshots");
            requestScreenshot(Screenshot::freshName(dir));
            return true;
        }
        if (key == SDLK_F3) {
            overlay_->setVisible(!overlay_->visible());
            return true;
        }
    }
    return overlay_->processEvent(e);
}

void RenderSystem::requestScreenshot(std::filesystem::path file) {
    pendingScreenshot_ = std::move(file);
}

std::string RenderSystem::saveScreenshotNow(const std::filesystem::path& file) {
    // The counter rises only after a render, so zero means there is no picture to read back.
    if (frames_ == 0) {
        lastScreenshotError_ = "no frame has been drawn yet";
    } else {
        int pw = 0, ph = 0;
        const auto pixels = renderer_->readPixels(pw, ph);
        lastScreenshotError_ = Screenshot::writePng(file, pw, ph, pixels);
    }
    if (lastScreenshotError_.empty()) {
        lastScreenshot_ = file;
        Log::info("screenshot saved to {}", file.string());
    } else {
        lastScreenshot_.reset();
        Log::error("screenshot: {}", lastScreenshotError_);
    }
    return lastScreenshotError_;
}

void RenderSystem::renderFrame() {
    const int w = window_->drawableWidth();
    const int h = window_->drawableHeight();
    syncScreenSize();
    std::vector<MinimapView> minimaps;
    if (minimaps_) {
        minimaps = minimaps_();
    }
    renderer_->render(w, h, minimaps);
    ++frames_;
    if (pendingScreenshot_) {
        // The exchange clears the request before the save, so a failed save is not tried again
        // every frame. The overlay is drawn later and stays out of the picture.
        saveScreenshotNow(*std::exchange(pendingScreenshot_, std::nullopt));
    }
    renderer_->present(w, h);
    const double now = engine_.realtimeSinceStartup();
    // Starts at -1, so the first frame records no duration: there is no earlier time to subtract.
    if (lastFrameAt_ >= 0) {
        overlay_->recordFrame(static_cast<float>(now - lastFrameAt_), engine_.clock().fixedStepsThisFrame());
    }
    lastFrameAt_ = now;
    // present leaves the window's own frame buffer bound, so the overlay lands on top of the
    // copied frame, and the swap must come last.
    overlay_->draw(engine_, renderer_->stats());
    window_->swap();
}

} // namespace engine
