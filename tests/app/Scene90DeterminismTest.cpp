// Scene 90 played twice in one process with the same seed and the same scripted input: a hash of every
// live transform every 60 frames is the same in both runs. Catches state that leaks between engines
// in a process (statics, caches) and anything in the frame that depends on more than its inputs.

#include "app/AppTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// FNV-1a over the bytes of every live object's world position and rotation, in creation order.
std::uint64_t transformHash(engine::Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
        }
    };
    for (engine::GameObject* go : engine.liveObjects()) {
        const engine::Transform& t = go->transform();
        const engine::Vector3 p = t.position();
        const engine::Quaternion q = t.rotation();
        for (const float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
            mix(v);
        }
    }
    return h;
}

std::vector<std::uint64_t> play(const std::filesystem::path& user) {
    engine::StaticState::resetAll();
    engine::Engine engine(engine::EngineConfig{K9_CONTENT_DIR, user, 42, true});
    engine::ModuleOptions options;
    // The modules the sandbox uses, with no outside world (HTTP, SDK) whose timing could differ.
    options.modules = {engine::Module::Settings, engine::Module::Physics, engine::Module::Navigation,
                       engine::Module::Animation, engine::Module::Audio, engine::Module::Input,
                       engine::Module::Ui, engine::Module::Scenes};
    options.audio = engine::AudioSystem::Config{.output = engine::AudioSystem::Output::Silent};
    engine::InputSystem& input = *engine::installModules(engine, options).input;
    app::registerAppTypes(engine.types());
    if (auto error = engine.loadSceneNow(90)) {
        ADD_FAILURE() << *error;
        return {};
    }
    // Walk forward, turn while walking, jump, walk back: the character meets walls, ramps and the
    // trigger, and the boxes are pushed.
    using Held = engine::InputScript::Held;
    engine::InputScript script(1.0 / 60);
    script.frames(90, Held{.axes = {{"Vertical", 1}}})
        .frames(60, Held{.axes = {{"Vertical", 1}, {"Horizontal", 1}}})
        .frames(10, Held{.buttons = {"Jump"}})
        .frames(80, Held{.axes = {{"Vertical", -1}, {"Horizontal", -0.5f}}})
        .frames(120);
    const int frames = static_cast<int>(script.size());
    input.play(script.build());
    std::vector<std::uint64_t> hashes;
    for (int i = 1; i <= frames; ++i) {
        engine.step(input.frameDuration(1.0 / 60));
        if (i % 60 == 0) {
            hashes.push_back(transformHash(engine));
        }
    }
    engine.shutdown();
    return hashes;
}

TEST(Scene90Determinism, TwoRunsInOneProcessMoveEveryTransformAlike) {
    const std::filesystem::path user = k9test::scratchDir("scene90-determinism");
    const std::vector<std::uint64_t> first = play(user);
    const std::vector<std::uint64_t> second = play(user);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, second);
    // The scene moves: the hashes are not all alike.
    EXPECT_NE(first.front(), first.back());
    std::filesystem::remove_all(user);
}

} // namespace
