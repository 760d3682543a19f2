// The older clip player: play by name, wrap modes, cross-fades, scaled time.

#include "AnimTestSupport.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

class LegacyAnimation : public AnimTest {
public:
    LegacyAnimation() {
        // Slide moves Part along x from 0 to 1 in one second, so x equals the elapsed seconds.
        // Lift moves it along y from 0 to 2. Each clip also keys the other axis at 0.
        clip("Slide", R"({"length": 1, "tracks": {"Part": {"position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}}})");
        clip("Lift", R"({"length": 1, "tracks": {"Part": {"position": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}}})");
        engine::GameObject& root = engine::GameObject::create("Root");
        part = &engine::GameObject::create("Part").transform();
        part->setParent(&root.transform(), false);
        anim = &root.addComponent<engine::Animation>();
        // Keeps the first frame from starting a clip, so the tests can begin with isPlaying()
        // being false.
        anim->playAutomatically = false;
        anim->clips = {engine().assets().get<engine::AnimationClip>("Slide"),
                       engine().assets().get<engine::AnimationClip>("Lift")};
        frame(); // start
    }
    // Advances in steps of 0.1 s. Adding 0.5 rounds to the nearest count before the cast
    // truncates: 0.7 gives 7.5 and so 7 steps, even if 0.7f * 10 falls slightly short of 7.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) {
            engine().step(0.1);
        }
    }
    engine::Transform* part = nullptr;
    engine::Animation* anim = nullptr;
};

TEST_F(LegacyAnimation, PlaysAClipByNameAndStopsAtItsEndByDefault) {
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->play("Slide"));
    seconds(0.5f);
    EXPECT_TRUE(anim->isPlaying("Slide"));
    EXPECT_NEAR(part->localPosition().x, 0.5f, 0.05f);
    // The total is now 1.2 s, past the one-second clip, so playback has ended and Part rests on
    // the last key.
    seconds(0.7f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(part->localPosition().x, 1.0f, 1e-3f);

    // An unknown name makes play return false and logs one warning that contains the name.
    EXPECT_FALSE(anim->play("Missing"));
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "Missing"), 1) << log.text();
}

TEST_F(LegacyAnimation, WrapModesLoopPingPongAndHold) {
    struct Case {
        engine::WrapMode mode;
        float after;
        float x;
        bool playing;
    };
    // At 1.3 s Loop has wrapped to 0.3, while PingPong is 0.3 into its way back, at 0.7.
    // ClampForever and Once both hold x at 1, and differ in whether the clip still counts as
    // playing.
    const Case cases[] = {
        {engine::WrapMode::Loop, 1.3f, 0.3f, true},
        {engine::WrapMode::PingPong, 1.3f, 0.7f, true},
        {engine::WrapMode::ClampForever, 2.0f, 1.0f, true},
        {engine::WrapMode::Once, 2.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        anim->wrapMode = c.mode;
        anim->play("Slide");
        seconds(c.after);
        EXPECT_NEAR(part->localPosition().x, c.x, 0.05f);
        EXPECT_EQ(anim->isPlaying(), c.playing);
        // Each mode starts from a stopped player, so the clip from the previous case cannot carry
        // over.
        anim->stop();
    }
}

TEST_F(LegacyAnimation, CrossFadeBlendsIntoTheNextClipAndTimeIsScaled) {
    anim->wrapMode = engine::WrapMode::ClampForever;
    anim->play("Slide");
    seconds(1.0f);
    anim->crossFade("Lift", 0.5f);
    // This is 0.2 s into a 0.5 s fade, so both clips still contribute and both axes are off zero.
    seconds(0.2f);
    // Part-way: still partly at the end of Slide, partly lifting.
    EXPECT_GT(part->localPosition().x, 0.05f);
    EXPECT_GT(part->localPosition().y, 0.01f);
    // Now 1.2 s into Lift, the fade is over and the clip is clamped at y = 2. Lift's own x key of
    // 0 has replaced Slide's x of 1.
    seconds(1.0f);
    EXPECT_TRUE(anim->isPlaying("Lift"));
    EXPECT_NEAR(part->localPosition().x, 0.0f, 0.05f);
    EXPECT_NEAR(part->localPosition().y, 2.0f, 0.05f);

    anim->play("Slide");
    // A full second of steps at scale 0 must leave Slide at its first key, x = 0.
    engine().clock().setTimeScale(0);
    seconds(1.0f);
    EXPECT_NEAR(part->localPosition().x, 0.0f, 1e-3f) << "frozen at time scale 0";
    engine().clock().setTimeScale(1);
}

} // namespace
} // namespace enginetest
