// The small effects: blinking, pulsing, rotators, the light bar, the two effect slots, the central
// update loop and the far-clip reduction by memory size.
#include "tests/game/economy/EconomyWorld.h"

#include "game/util/blinkEffect.h"
#include "game/util/effects_cont.h"
#include "game/util/emergency_light_cont.h"
#include "game/util/optimize_accDevice.h"
#include "game/missions/healthScript.h"
#include "game/util/optimize_update.h"
#include "game/util/rotateAllChilds.h"
#include "game/util/rotate_script.h"
#include "game/util/scaleEffect.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

namespace economy_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// The object is created at the root first and then attached; callers chain addComponent or
// setLocalPosition on the reference that comes back.
GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

using Effects = EconomyWorld;

// The runs add up to 2.95 s, which puts the toggles at 1.0, 1.5, 2.0 and 2.5 s well inside and
// leaves the next one, due at 3.0 s, outside.
TEST_F(Effects, BlinkTogglesEveryHalfSecondAfterItsDelay) {
    GameObject& go = GameObject::create("Blink");
    auto& img = go.addComponent<engine::Image>();
    auto& blink = go.addComponent<game::blinkEffect>();
    blink.delay = 1;
    blink.time = 0.5f;
    int toggles = 0;
    bool last = img.enabled();
    // Advances s seconds in steps of 0.01 s and compares the image after each step, so two toggles
    // in one run cannot cancel out unseen. Adding 0.5 before the cast rounds to the nearest step:
    // 0.95 gives 95 steps even if the product lands just below 95.
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 100 + 0.5); ++i) {
            frames(1, 0.01);
            if (img.enabled() != last) {
                ++toggles;
                last = img.enabled();
            }
        }
    };
    run(0.95);
    EXPECT_EQ(toggles, 0);
    run(2.0); // toggles at 1.0, 1.5, 2.0, 2.5
    EXPECT_EQ(toggles, 4);
}

TEST_F(Effects, PulseGrowsByAnEleventhAndPausesInPlace) {
    GameObject& go = GameObject::create("Pulse");
    go.transform().setLocalScale({2, 2, 2});
    auto& pulse = go.addComponent<game::scaleEffect>();
    frames(1);
    // The target scale is the starting scale plus one eleventh of it: 2 + 2/11 is about 2.18. It
    // is expected after a single frame, so the starting scale has to be set before that.
    EXPECT_EQ(pulse.sclV, (Vector3{2 + 2.0f / 11, 2 + 2.0f / 11, 2 + 2.0f / 11}));
    seconds(0.37);
    EXPECT_NEAR(go.transform().localScale().x, 2 + 2.0f / 11, 0.02);
    pulse.pause();
    // Read after pause() and compared exactly below, because even one more small step of the pulse
    // would change the float.
    const float held = go.transform().localScale().x;
    seconds(0.2);
    EXPECT_EQ(go.transform().localScale().x, held);
    pulse.resume();
    seconds(0.3);
    // After resume() the pulse carries on from the held size and is on its way down, so a smaller
    // value proves that it moves again.
    EXPECT_LT(go.transform().localScale().x, held);
    pulse.pauseStop();
    // Unlike pause(), pauseStop() puts the starting scale back.
    EXPECT_EQ(go.transform().localScale(), (Vector3{2, 2, 2}));
}

TEST_F(Effects, RotatorsTurnAndReverse) {
    GameObject& spinner = GameObject::create("Spinner");
    auto& r = spinner.addComponent<game::rotate_script>();
    r.speed = 1;
    r.rotationChange = 0.5f;
    // The reversal interval counts from this first frame. Four more frames of 0.1 s reach 0.4 s
    // and leave the speed at 1; the fifth reaches 0.5 s and flips its sign.
    frames(1, 0.1); // started
    frames(4, 0.1);
    EXPECT_FLOAT_EQ(r.speed, 1);
    frames(1, 0.1); // 0.5 s after its start: reversed
    EXPECT_FLOAT_EQ(r.speed, -1);

    GameObject& parent = GameObject::create("Parent");
    GameObject& a = child(parent, "A");
    auto& all = parent.addComponent<game::rotateAllChilds>();
    all.speed = 10;
    frames(1);
    EXPECT_NEAR(a.transform().localEulerAngles().y, 0, 1e-3); // odd frame
    frames(1);
    // The children turn on every second frame by the full speed, in degrees per turn: 0 after one
    // frame, 10 after two, 20 after four.
    EXPECT_NEAR(a.transform().localEulerAngles().y, 10, 1e-3);
    frames(2);
    EXPECT_NEAR(a.transform().localEulerAngles().y, 20, 1e-3);
}

TEST_F(Effects, LightBarShowsOneLightAtATimeInOrder) {
    GameObject& bar = GameObject::create("LightBar");
    for (int i = 0; i < 3; ++i) {
        child(bar, "Light" + std::to_string(i));
    }
    bar.addComponent<game::emergency_light_cont>().value = 0.5f;
    // Returns the index of the active child, or -1 if none is active. The inner check fails as
    // soon as a second active child turns up, so each call also proves that the lights are
    // exclusive.
    auto lit = [&bar] {
        int which = -1;
        for (int i = 0; i < 3; ++i) {
            if (bar.transform().child(i)->gameObject().activeSelf()) {
                EXPECT_EQ(which, -1);
                which = i;
            }
        }
        return which;
    };
    frames(2);
    EXPECT_EQ(lit(), 0);
    seconds(0.5);
    EXPECT_EQ(lit(), 1);
    seconds(0.5);
    EXPECT_EQ(lit(), 2);
    seconds(0.5);
    // With three children the step after index 2 wraps round to 0.
    EXPECT_EQ(lit(), 0);
}

TEST_F(Effects, EffectSlotsShowAboveThePointForHalfASecond) {
    GameObject& go = GameObject::create("Effects");
    auto& fx = go.addComponent<game::effects_cont>();
    GameObject& p1 = GameObject::create("Spark");
    p1.setActive(false);
    fx.p1 = &p1;
    // The call goes through the static instance, which is already set once the component has been
    // added; no frame has run yet.
    game::effects_cont::instance->playPart1({3, 0, 4});
    EXPECT_TRUE(p1.activeSelf());
    // The effect is moved one unit above the given point: y goes from 0 to 1, while x and z stay
    // as passed.
    EXPECT_EQ(p1.transform().position(), (Vector3{3, 1, 4}));
    seconds(0.45);
    EXPECT_TRUE(p1.activeSelf());
    seconds(0.1);
    EXPECT_FALSE(p1.activeSelf());
    fx.playPart2({0, 0, 0}); // no second effect: nothing happens
}

// Gathering and running are checked in turn: buttonG() fills the array, and after secToStart the
// loop starts the gathered scripts and then updates them frame by frame.
TEST_F(Effects, CentralLoopStartsThenUpdatesEveryScriptItCollected) {
    GameObject& parent = GameObject::create("Enemies");
    auto& a = child(parent, "A").addComponent<game::healthScript>();
    GameObject& hidden = child(parent, "Hidden");
    auto& b = hidden.addComponent<game::healthScript>();
    hidden.setActive(false);
    GameObject& go = GameObject::create("Loop");
    auto& loop = go.addComponent<game::optimize_update>();
    loop.parentt1 = &parent;
    loop.buttonG();
    // The inactive child is left out until find_hided is set. The second gathering then ends with
    // 2 entries and not 3, so the script found the first time is not listed twice.
    EXPECT_EQ(loop.array.size(), 1u);
    loop.find_hided = true;
    loop.buttonG();
    ASSERT_EQ(loop.array.size(), 2u);
    loop.secToStart = 1;
    seconds(0.9);
    EXPECT_FLOAT_EQ(a.currentHealth, 0) << "not started yet";
    seconds(0.2);
    EXPECT_FLOAT_EQ(a.currentHealth, 100);
    // This script sits on an inactive object and still reaches full health, so its start comes
    // from the loop and does not depend on the object being active.
    EXPECT_FLOAT_EQ(b.currentHealth, 100);
    EXPECT_TRUE(log->contains("thisthisthis___"));
    // Each frame's update advances the hit window.
    a.timeRecDamage = 100;
    // A window of 100 s cannot run out during the five frames, so timex is the plain sum of their
    // delta times.
    a.cantDamage = true;
    frames(5);
    EXPECT_NEAR(a.timex, 5 * engine::Time::deltaTime(), 1e-4f);
}

TEST_F(Effects, TheCentralLoopGathersTheScriptsUnderItsParentWhenItStartsWithNone) {
    GameObject& parent = GameObject::create("Enemies");
    auto& a = child(parent, "A").addComponent<game::healthScript>();
    GameObject& go = GameObject::create("Loop");
    // Kept inactive while the fields are filled in, so that the loop already has its parent and a
    // zero delay when it wakes.
    go.setActive(false);
    auto& loop = go.addComponent<game::optimize_update>();
    loop.parentt1 = &parent;
    loop.secToStart = 0;
    go.setActive(true);
    frames(2);
    ASSERT_EQ(loop.array.size(), 1u);
    EXPECT_FLOAT_EQ(a.currentHealth, 100);
}

TEST_F(Effects, FarClipFollowsTheMemorySize) {
    struct Case {
        int memoryMB;
        float far;
    };
    // The first entry of arrayI (300) applies at 2000 MB and the second (150) at 1000 and 1199 MB.
    // At 2200 and 3000 MB the camera keeps the 1000 it was given.
    for (const Case c : {Case{1000, 150}, Case{2000, 300}, Case{3000, 1000}, Case{2200, 1000}, Case{1199, 150}}) {
        SCOPED_TRACE(c.memoryMB);
        // The hook is static and outlives each pass, so the next pass replaces it and the end of
        // the test clears it. The size is captured by value because c changes with every pass.
        game::optimize_accDevice::memorySize = [m = c.memoryMB] { return m; };
        GameObject& camGo = GameObject::create("Cam");
        auto& cam = camGo.addComponent<engine::Camera>();
        cam.setFarClipPlane(1000);
        GameObject& go = GameObject::create("Optimize");
        auto& opt = go.addComponent<game::optimize_accDevice>();
        opt.arrayI = {300, 150};
        opt.cams_ = {engine::Ref<engine::Camera>(&cam)};
        frames(1);
        EXPECT_FLOAT_EQ(cam.farClipPlane(), c.far);
    }
    // The device's own size drives it when no test replaces it.
    game::optimize_accDevice::memorySize = nullptr;
    EXPECT_GT(engine::Application::systemMemorySize(), 0);
}

} // namespace
} // namespace economy_test
