#pragma once
// Shared by the animation tests: an engine with the animation module installed (content from the
// repository's data/ folder) and helpers to make clips and controllers from JSON text.

#include "tests/support/EngineTest.h"

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

#include <string>

namespace enginetest {

class AnimTest : public EngineTest {
public:
    AnimTest() {
        engine::registerAnimTypes(engine().types());
        engine::AnimSystem::install(engine(), K9_CONTENT_DIR);
    }

    std::shared_ptr<const engine::AnimationClip> clip(const std::string& name, const std::string& json) {
        auto c = engine::AnimationClip::parse(engine::Json::parse(json), name, name + ".json");
        engine().assets().add(std::string(engine::AnimationClip::kind), c);
        return c;
    }

    std::shared_ptr<const engine::AnimatorController> controller(const std::string& json) {
        return engine::AnimatorController::parse(
            engine::Json::parse(json), "Test", "Test.json",
            [this](const std::string& name) { return engine().assets().get<engine::AnimationClip>(name); });
    }
};

} // namespace enginetest
