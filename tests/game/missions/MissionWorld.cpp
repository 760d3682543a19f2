/*
 * Builds a headless engine for one test and fills it on request with a floor, a level table, a
 * camera, a dog and triggers. The constructor installs the services and registers the app's types
 * before a test can create objects; the destructor takes the engine down before it clears static
 * state and the scratch directory. The object helpers return references to what they made, so a
 * test can go on changing it. The input helpers hand state to the input service, and frames() then
 * steps the engine for scripts to act on it.
 */
#include "tests/game/missions/MissionWorld.h"

#include "app/AppTypes.h"
#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/missions/dogMouthAttack.h"

#include "engine/anim/AnimSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace mission_test {

namespace fs = std::filesystem;

MissionWorld::MissionWorld() {
    // Static state outlives an engine, so what an earlier test in this process left behind is
    // cleared before the new engine exists.
    engine::StaticState::resetAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "mission";
    // Parameterised tests have '/' in their names, which would turn the directory name into a
    // nested path: "Suite/0-Case" becomes "Suite-0-Case".
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id separates test binaries that run in parallel, and the test name separates
    // tests within one process. Two worlds alive at once in the same test would share this
    // directory.
    dir_ = fs::temp_directory_path() / ("k9-mission-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    engine_.emplace(engine::EngineConfig{K9_CONTENT_DIR, dir_, 1, true});
    engine::DeviceServices::install(*engine_);
    engine::PreferenceStore::install(*engine_);
    engine::AudioSystem::Config audio;
    audio.output = engine::AudioSystem::Output::Silent;
    engine::AudioSystem::install(*engine_, audio);
    engine::InputSystem& input = engine::InputSystem::install(*engine_);
    input.declareButton("pickUp");
    engine::UiSystem::install(*engine_);
    engine::PhysicsWorld::install(*engine_);
    engine::AnimSystem::install(*engine_, K9_CONTENT_DIR);
    app::registerAppTypes(engine_->types());
    // Both numbers count from 1: slot 1 is the table that levelController() fills as LD[0].
    game::playerPrefz::setCurrentLevel(1, 1);
}

MissionWorld::~MissionWorld() {
    // As a member, the engine would otherwise outlive this body. It has to go first, while the
    // static state and the directory it was given still exist.
    engine_.reset();
    engine::StaticState::resetAll();
    std::error_code ec;
    // The error_code overload does not throw; an exception leaving a destructor would end the
    // whole test run.
    fs::remove_all(dir_, ec);
}

void MissionWorld::frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        engine_->step(seconds);
    }
}

engine::GameObject& MissionWorld::ground() {
    engine::GameObject& g = engine::GameObject::create("Ground");
    // The box is 1 high and centred at -0.5, so it spans -1 to 0 and its top face is the floor at
    // y = 0.
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<engine::BoxCollider>().setSize({200, 1, 200});
    return g;
}

engine::GameObject& MissionWorld::levelController(int levels) {
    engine::GameObject& go = engine::GameObject::create("Game");
    // The object stays inactive until the table is filled, so the controller first becomes active
    // with all its levels in place.
    go.setActive(false);
    auto& gc = go.addComponent<game::gameController>();
    gc.LD.resize(1);
    for (int i = 1; i <= levels; ++i) {
        gc.LD[0].lData.push_back({60, "Level " + std::to_string(i)});
    }
    go.setActive(true);
    return go;
}

engine::GameObject& MissionWorld::camera(const engine::Vector3& position, const engine::Vector3& lookAt) {
    engine::GameObject& cam = engine::GameObject::create("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition(position);
    cam.transform().lookAt(lookAt);
    return cam;
}

engine::GameObject& MissionWorld::dog(const engine::Vector3& feet, bool jump) {
    engine::GameObject& d = engine::GameObject::create("Dog");
    d.setActive(false);
    d.setTag("Player");
    // The pivot sits 0.1 above `feet`; with the capsule's 5 cm overhang below the pivot, its lower
    // end starts 5 cm above the floor.
    d.transform().setPosition(feet + engine::Vector3(0, 0.1f, 0));
    auto& mover = d.addComponent<engine::CharacterController>();
    mover.setHeight(1.0f);
    mover.setRadius(0.35f);
    // The capsule reaches 5 cm below the pivot, so the ground probe starts clear of the ground.
    mover.setCenter({0, 0.45f, 0});
    auto& walk = d.addComponent<game::Character_Controller>();
    walk.flashSpeed = false;
    walk.smoothMove = 400;
    if (jump) {
        engine::GameObject& mouth = engine::GameObject::create("Mouth");
        mouth.transform().setParent(&d.transform(), false);
        mouth.transform().setLocalPosition({0, 0.6f, 0.7f});
        mouth.addComponent<engine::SphereCollider>().setRadius(0.4f);
        mouth.getComponent<engine::SphereCollider>()->setIsTrigger(true);
        mouth.addComponent<game::dogMouthAttack>();
        // The mouth trigger starts switched off, so it touches nothing until it is activated
        // through the reference that dogScript gets below.
        mouth.setActive(false);
        auto& js = d.addComponent<game::dogScript>();
        js.jumpVector = {0, 6, 0};
        js.mouthSphere = engine::Ref<engine::GameObject>(&mouth);
    }
    d.setActive(true);
    return d;
}

engine::GameObject& MissionWorld::trigger(const std::string& name, const engine::Vector3& position,
                                          const engine::Vector3& size) {
    engine::GameObject& t = engine::GameObject::create(name);
    t.transform().setPosition(position);
    auto& box = t.addComponent<engine::BoxCollider>();
    box.setSize(size);
    box.setIsTrigger(true);
    return t;
}

engine::GameObject& MissionWorld::point(const std::string& name, const engine::Vector3& position) {
    engine::GameObject& p = engine::GameObject::create(name);
    p.transform().setPosition(position);
    return p;
}

void MissionWorld::axis(const std::string& name, float value) {
    engine::Input::system().setVirtualAxis(name, value);
}

void MissionWorld::key(engine::KeyCode k, bool down) {
    engine::Input::system().keyEvent(k, down);
}

void MissionWorld::button(const std::string& name, bool down) {
    engine::Input::system().setVirtualButton(name, down);
}

} // namespace mission_test
