#pragma once
// A scene drawn on SDL's offscreen driver (software GL) with the modules the program installs for it,
// and frames compared pixel by pixel: for the renderer's tests that check a way of sending the scene
// against the plain one.

#include "app/AppTypes.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace k9test {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Pixels that differ in any channel.
inline int differing(const Frame& a, const Frame& b) {
    if (a.rgba.size() != b.rgba.size()) {
        return -1;
    }
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    }
    return n;
}

// A scene drawn on the offscreen driver with the modules the program installs for it.
class Drawn {
public:
    Drawn(const std::filesystem::path& content, int scene, int width = 640, int height = 360) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{content, scratchDir("user"), 3, false});
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Physics, engine::Module::Animation, engine::Module::Input,
                           engine::Module::Ui,      engine::Module::Scenes,    engine::Module::Window};
        if (std::filesystem::exists(content / "settings.json")) {
            modules.modules = modules.modules.with(engine::Module::Settings);
        }
        modules.window = {.width = width, .height = height, .hidden = true};
        const engine::Modules installed = engine::installModules(*engine_, modules);
        render_ = installed.render;
        input_ = installed.input;
        app::registerAppTypes(engine_->types());
        if (auto error = engine_->loadSceneNow(scene)) {
            ADD_FAILURE() << *error;
        }
    }
    ~Drawn() { engine_->shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step(1.0 / 30);
        }
    }
    // The scene as it stands, drawn again with culling on or off (and the vertices kept on the GPU
    // between frames, or all sent).
    Frame draw(bool culling, bool resident = true) {
        render_->renderer().setCulling(culling);
        render_->renderer().setResidentGeometry(resident);
        render_->renderFrame();
        render_->renderer().setCulling(true);
        render_->renderer().setResidentGeometry(true);
        Frame f;
        f.rgba = render_->renderer().readPixels(f.width, f.height);
        return f;
    }
    const engine::Renderer::Stats& stats() const { return render_->renderer().stats(); }
    engine::Renderer& renderer() { return render_->renderer(); }
    engine::Engine& engine() { return *engine_; }
    engine::InputSystem& input() { return *input_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* render_ = nullptr;
    engine::InputSystem* input_ = nullptr;
};

} // namespace k9test
