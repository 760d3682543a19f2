/*
 * Checks tweens on a scene object and the easing curves they run on. A tween test starts tweens
 * from a list of named arguments, advances the engine in frames of 0.02 s through the AnimTest
 * helpers, then compares the transform, the callbacks and the number of tweens left. The expected
 * positions are frame count times frame length, so a change to either shifts the numbers. Errors
 * are read from the captured log. The easing test needs no scene and calls the curves directly.
 */
#include "AnimTestSupport.h"

#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cmath>

using namespace engine;

namespace enginetest {
namespace {

class TweenTest : public AnimTest {
public:
    // One frame runs before the test body, so the new object is already part of the scene when a
    // tween starts on it.
    TweenTest() : go(GameObject::create("Box")) { frame(); }
    Vector3 position() const { return go.transform().position(); }
    GameObject& go;
};

// Compares the length of the difference, not the separate axes, and a distance of exactly eps does
// not count as near.
bool near(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    return (a - b).magnitude() < eps;
}

TEST_F(TweenTest, EachOperationEndsOnItsTargetAndThenCompletes) {
    int completed = 0;
    auto done = [&] { ++completed; };
    float value = -1;
    Color color = Color::white();
    // The move below names x alone, so y and z must keep the 1 they have here.
    go.transform().setPosition({1, 1, 1});
    Tween::moveTo(go, {{"x", 3}, {"time", 0.5}}, done);
    Tween::rotateTo(go, {{"rotation", Vector3(0, 90, 0)}, {"time", 0.5}, {"easetype", "linear"}}, done);
    Tween::scaleTo(go, {{"scale", Vector3(2, 2, 2)}, {"time", 0.5}, {"easetype", "easeInOutBack"}}, done);
    // A value tween changes nothing on the object and hands its number to the callback. The -1 set
    // above lies outside 10 to 20, so it would show a callback that was not run.
    Tween::valueTo(
        go, {{"from", 10}, {"to", 20}, {"time", 0.5}}, [&](float v) { value = v; }, done);
    // A fade reads the colour through the first callback and writes it through the second. Alpha
    // is the part it changes, so red stays at 1.
    Tween::fadeTo(
        go, {{"alpha", 0.25}, {"time", 0.5}}, [&] { return color; }, [&](const Color& c) { color = c; },
        done);
    EXPECT_EQ(Tween::count(go), 5);
    // 0.6 s for tweens of 0.5 s, which leaves room for the first frame that does not count towards
    // their time.
    run(30, 0.02);
    EXPECT_TRUE(near(position(), {3, 1, 1})) << position().x;
    EXPECT_LT(Quaternion::angle(go.transform().rotation(), Quaternion::euler(0, 90, 0)), 0.01f);
    EXPECT_TRUE(near(go.transform().localScale(), {2, 2, 2}));
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_FLOAT_EQ(color.a, 0.25f);
    EXPECT_FLOAT_EQ(color.r, 1);
    EXPECT_EQ(completed, 5);
    EXPECT_EQ(Tween::count(go), 0);
}

TEST_F(TweenTest, LocalMovesUseTheParentsSpace) {
    GameObject& parent = GameObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    go.transform().setParent(&parent.transform(), false);
    // The target is relative to the parent: (10,0,0) + (0,2,0). Taken as a world position it would
    // end at (0,2,0).
    Tween::moveTo(go, {{"position", Vector3(0, 2, 0)}, {"isLocal", true}, {"time", 0.2}});
    run(20, 0.02);
    EXPECT_TRUE(near(position(), {10, 2, 0}));
}

TEST_F(TweenTest, ADelayHoldsTheStartAndStartValuesAreTakenWhenItEnds) {
    Tween::moveTo(go, {{"x", 1}, {"time", 0.2}, {"delay", 0.3}, {"easetype", "linear"}});
    run(10, 0.02); // 0.18 s of the delay (the first frame of a tween does not count)
    EXPECT_FLOAT_EQ(position().x, 0);
    go.transform().setPosition({0, 5, 0}); // moved during the delay: y stays, x goes to 1
    // 0.4 s more, past the 0.3 s of delay and 0.2 s of movement. A start taken at the call would
    // have pulled y back to 0.
    run(20, 0.02);
    EXPECT_TRUE(near(position(), {1, 5, 0}));
}

TEST_F(TweenTest, PingPongGoesThereAndBackForever) {
    Tween::moveTo(go, {{"x", 1}, {"time", 1}, {"easetype", "linear"}, {"looptype", "pingPong"}});
    frame(0.02); // the tween starts moving from here on
    run(75, 0.02);
    EXPECT_NEAR(position().x, 0.5f, 0.03f); // 1.5 s: half-way back
    // 100 frames are 2 s, one full trip there and back. The 50 after that bring it to the far end
    // again. The tolerance of 0.03 is one and a half frames of movement.
    run(25, 0.02);
    EXPECT_NEAR(position().x, 0, 0.03f);
    run(50, 0.02);
    EXPECT_NEAR(position().x, 1, 0.03f);
    // A looping tween does not complete, so it is still counted.
    EXPECT_EQ(Tween::count(go), 1);
}

TEST_F(TweenTest, LoopRestartsFromTheStart) {
    Tween::moveTo(go, {{"x", 1}, {"time", 1}, {"easetype", "linear"}, {"looptype", "loop"}});
    frame(0.02);
    // 2.5 s: two full passes, then half of the third.
    run(125, 0.02);
    EXPECT_NEAR(position().x, 0.5f, 0.03f);
}

TEST_F(TweenTest, StopLeavesTheObjectWhereItIs) {
    Tween::moveTo(go, {{"x", 10}, {"time", 1}, {"easetype", "linear"}});
    Tween::scaleTo(go, Vector3(3, 3, 3), 1);
    frame(0.02);
    run(25, 0.02);
    // Returns how many tweens were stopped, here the move and the scale.
    EXPECT_EQ(Tween::stop(go), 2);
    const Vector3 at = position();
    run(25, 0.02);
    EXPECT_EQ(position(), at);
    // Half a second of a one-second move to 10. A frame moves it by 0.2, so 0.3 allows for being
    // one frame off.
    EXPECT_NEAR(at.x, 5, 0.3f);
    EXPECT_EQ(Tween::count(go), 0);
}

// "speed" gives the duration as distance / speed, measured from where the object is when the delay ends.
TEST_F(TweenTest, SpeedSetsTheDurationFromTheDistanceWhenTheDelayEnds) {
    Tween::moveTo(go, {{"x", 4}, {"speed", 2}, {"delay", 0.2}, {"easetype", "linear"}});
    Tween::rotateTo(go, {{"y", 90}, {"speed", 90}, {"easetype", "linear"}});
    frame(0.02);
    go.transform().setPosition({2, 0, 0}); // during the delay: 2 m left to go, 1 s at 2 m/s
    run(10, 0.02);                          // the delay is over
    run(25, 0.02);                          // half a second of movement
    // From x = 2, half a second at 2 m/s adds 1. A duration worked out from the old start at 0
    // would have been 2 s.
    EXPECT_NEAR(position().x, 3, 0.06f);
    EXPECT_NEAR(go.transform().eulerAngles().y, 64.8f, 0.5f); // 36 frames, 0.72 s at 90 degrees/s
    // The move has now had 55 frames since its delay, 1.1 s, and the turn 66 frames, 1.32 s. Both
    // need 1 s.
    run(30, 0.02);
    EXPECT_NEAR(position().x, 4, 1e-3f);
    EXPECT_NEAR(go.transform().eulerAngles().y, 90, 0.01f);
    EXPECT_EQ(Tween::count(go), 0);
}

TEST_F(TweenTest, StopByNameStopsOnlyThatNamesTweens) {
    Tween::moveTo(go, {{"x", 10}, {"time", 1}, {"name", "slide"}});
    Tween::moveTo(go, {{"z", 10}, {"time", 1}, {"name", "slide"}});
    Tween::scaleTo(go, {{"scale", Vector3(2, 2, 2)}, {"time", 1}, {"name", "grow"}});
    EXPECT_EQ(Tween::stop(go, "nothing"), 0);
    EXPECT_EQ(Tween::stop(go, "slide"), 2);
    EXPECT_EQ(Tween::count(go), 1);
    run(60, 0.02);
    // The slides were stopped before a frame ran, so the position is compared exactly. The scale
    // tween under the other name runs to its end.
    EXPECT_EQ(position(), Vector3::zero());
    EXPECT_TRUE(near(go.transform().localScale(), {2, 2, 2}));
}

TEST_F(TweenTest, ASpeedOfZeroIsRefused) {
    // This sink hides the fixture's member of the same name, so the check below reads from this
    // one.
    engine::CaptureSink log;
    Tween::moveTo(go, {{"x", 1}, {"speed", 0}, {"time", 0.1}});
    EXPECT_EQ(log.count(engine::LogLevel::Error, "argument \"speed\": must be above 0"), 1) << log.text();
    run(10, 0.02);
    EXPECT_TRUE(near(position(), {1, 0, 0})); // the time argument still applies
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndQuietly) {
    bool completed = false;
    Tween::moveTo(go, {{"x", 1}, {"time", 0.5}}, [&] { completed = true; });
    frame(0.02);
    // The tween is half a second long and has run for one frame, so its target goes away in
    // mid-movement.
    engine::destroy(go);
    run(30, 0.02);
    EXPECT_FALSE(completed);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
    // The count is taken over the whole system, because the object can no longer be asked about.
    EXPECT_EQ(engine().service<AnimSystem>()->tweens().count(), 0);
}

TEST_F(TweenTest, BadArgumentsAreReportedAndSkipped) {
    // Of these arguments x is the one that can be used. The others are refused one by one, with an
    // error that names the argument or the bad value, and the tween still starts.
    Tween::moveTo(go, {{"x", 1},
                       {"time", "slow"},
                       {"colour", 1},
                       {"easetype", "easeSideways"},
                       {"looptype", true},
                       {"position", 3},
                       {"delay", -1}});
    EXPECT_EQ(log.count(LogLevel::Error, "argument \"time\": expected a number"), 1) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error, "argument \"colour\": unknown argument"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "\"easeSideways\" is not an ease type"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "argument \"looptype\": expected a string"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "argument \"position\": expected a Vector3"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "argument \"delay\": -1 is below 0"), 1);
    run(60, 0.02); // defaults: one second, no delay
    EXPECT_TRUE(near(position(), {1, 0, 0}));
    // With nothing to fade, no tween starts and the returned id is 0.
    EXPECT_EQ(Tween::fadeTo(go, {{"alpha", 0}}), 0u);
    EXPECT_EQ(log.count(LogLevel::Error, "nothing with a colour to fade"), 1);
}

TEST_F(TweenTest, AComponentWithAColourIsFadedByTheObjectAlone) {
    // Implementing TweenColorTarget is what lets fadeTo find the colour by itself, with no read
    // and write callbacks passed in.
    struct Tint : Component, TweenColorTarget {
        Color c = Color::red();
        Color tweenColor() const override { return c; }
        void setTweenColor(const Color& color) override { c = color; }
    };
    engine().types().add<Tint>("Tint");
    auto& tint = go.addComponent<Tint>();
    Tween::fadeTo(go, {{"alpha", 0}, {"time", 0.2}});
    run(20, 0.02);
    EXPECT_EQ(tint.c, Color(1, 0, 0, 0));
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    // mid is the curve's value at half time. An ease-in and its ease-out mirror each other, so
    // their values add up to 1: quad gives 0.5 squared = 0.25 and 0.75. By the same symmetry the
    // in-out curves pass through 0.5.
    struct Case {
        EaseType type;
        float mid;
    };
    // The height of a unit circle at x = 0.5, the square root of 1 - 0.25, which the circular
    // curves pass at half time.
    const float s = std::sqrt(0.75f);
    const Case cases[] = {
        {EaseType::Linear, 0.5f},
        {EaseType::EaseInQuad, 0.25f},
        {EaseType::EaseOutQuad, 0.75f},
        {EaseType::EaseInOutQuad, 0.5f},
        {EaseType::EaseInCubic, 0.125f},
        {EaseType::EaseOutCubic, 0.875f},
        {EaseType::EaseInOutCubic, 0.5f},
        {EaseType::EaseInQuart, 0.0625f},
        {EaseType::EaseOutQuart, 0.9375f},
        {EaseType::EaseInOutQuart, 0.5f},
        {EaseType::EaseInQuint, 0.03125f},
        {EaseType::EaseOutQuint, 0.96875f},
        {EaseType::EaseInOutQuint, 0.5f},
        {EaseType::EaseInSine, 1 - std::sqrt(0.5f)},
        {EaseType::EaseOutSine, std::sqrt(0.5f)},
        {EaseType::EaseInOutSine, 0.5f},
        {EaseType::EaseInExpo, 0.03125f},
        {EaseType::EaseOutExpo, 0.96875f},
        {EaseType::EaseInOutExpo, 0.5f},
        {EaseType::EaseInCirc, 1 - s},
        {EaseType::EaseOutCirc, s},
        {EaseType::EaseInOutCirc, 0.5f},
        {EaseType::EaseInBack, -0.0876975f},
        {EaseType::EaseOutBack, 1.0876975f},
        {EaseType::EaseInOutBack, 0.5f},
        {EaseType::EaseInElastic, -0.015625f},
        {EaseType::EaseOutElastic, 1.015625f},
        {EaseType::EaseInOutElastic, 0.5f},
        {EaseType::EaseInBounce, 0.234375f},
        {EaseType::EaseOutBounce, 0.765625f},
        {EaseType::EaseInOutBounce, 0.5f},
        {EaseType::Spring, 0.0f},
    };
    for (const Case& c : cases) {
        const std::string name(toString(c.type));
        // Compared exactly, since a tween must begin and end right on its values. A plain
        // exponential curve would give 2^-10 at 0.
        EXPECT_EQ(ease(c.type, 0), 0) << name;
        EXPECT_EQ(ease(c.type, 1), 1) << name;
        // The spring's mid in the table is a filler and is not read; bounds are checked for it
        // instead.
        if (c.type == EaseType::Spring) {
            EXPECT_GT(ease(c.type, 0.5f), 0.5f) << name; // springs ahead, then settles
            EXPECT_GT(ease(c.type, 0.9f), 1.0f) << name;
        } else {
            EXPECT_NEAR(ease(c.type, 0.5f), c.mid, 1e-4f) << name;
        }
        EXPECT_EQ(easeTypeFromName(name), c.type) << name;
    }
    EXPECT_EQ(easeTypeFromName("EASEINOUTQUAD"), EaseType::EaseInOutQuad);
    // The name begins with a valid ease type, but a partial match is not enough.
    EXPECT_FALSE(easeTypeFromName("easeInOutQuadratic"));
}

} // namespace
} // namespace enginetest
