// The sound manager: effect sources by index, the follow-up crash sound in game time, and silence
// without an instance.

#include "tests/game/core/SpineScene.h"

#include "game/core/soundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

using game::soundManager;

// Holds the sound manager of the loaded level as a raw pointer, which is valid only while its
// object lives. The test that destroys the object uses just the static operations afterwards.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.load(1);
        sm = soundManager::instance.get();
        ASSERT_NE(sm, nullptr);
        // The follow-up uses the looping nitro source here, so "playing" stays observable.
        sm->etcSounds[3] = sm->etcSounds[5];
    }
    // Indices 3 and 5 share one source after SetUp, so both report the same state. Nitro must stay
    // unplayed in a test that uses index 3 to detect the follow-up.
    bool playing(int index) { return sm->etcSounds[static_cast<std::size_t>(index)]->isPlaying(); }
    spine_test::SpineScene scene;
    soundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, CrashPlaysNowAndItsFollowUpHalfAGameSecondLater) {
    soundManager::playCrashSound();
    EXPECT_TRUE(playing(4));
    EXPECT_TRUE(playing(6));
    EXPECT_FALSE(playing(3));
    // 27 frames of 1/60 s make 0.45 s, just short of the half second; five more make 32 frames, or
    // 0.53 s.
    scene.frames(27);
    EXPECT_FALSE(playing(3)) << "0.45 s";
    scene.frames(5);
    EXPECT_TRUE(playing(3)) << "0.53 s";
    EXPECT_FALSE(sm->boolNextSound);
}

TEST_F(SoundManagerTest, TheFollowUpWaitsInGameTime) {
    engine::Time::setTimeScale(0.001f);
    scene.frames(1);
    soundManager::playCrashSound();
    // 0.5 game seconds at 0.001 is 500 real seconds: frames of 2 real seconds add 0.002 each.
    scene.frames(245, 2.0);
    // 245 frames add 0.49 game seconds, and the ten that follow bring the wait to 0.51.
    EXPECT_FALSE(playing(3)) << "490 real seconds";
    scene.frames(10, 2.0);
    EXPECT_TRUE(playing(3)) << "510 real seconds";
}

TEST_F(SoundManagerTest, APlayingEffectIsNotRestartedAndNitroStops) {
    soundManager::playNitroSound();
    scene.frames(3);
    // A restart would put the position back to 0, so a position no lower than this one proves that
    // the second call left the sound running.
    const float at = sm->etcSounds[5]->time();
    EXPECT_GT(at, 0.0f);
    soundManager::playNitroSound();
    EXPECT_GE(sm->etcSounds[5]->time(), at) << "not restarted";
    soundManager::stopNitroSound();
    EXPECT_FALSE(playing(5));
}

TEST_F(SoundManagerTest, StaticOperationsAreSilentWithoutAnInstance) {
    engine::destroy(sm->gameObject());
    // The destruction is complete after this frame, and the instance then tests as false.
    scene.frames(1);
    ASSERT_FALSE(soundManager::instance);
    // Clearing the log here leaves only the lines that the static calls themselves might write.
    scene.log.clear();
    soundManager::playErrorSound();
    soundManager::playFuelSound();
    soundManager::playGruntSound();
    soundManager::playGeneSound(2);
    soundManager::playGeneSound(0, engine::Vector3(1, 2, 3));
    soundManager::playCrashSound();
    soundManager::playMissileFireSound();
    soundManager::playNitroSound();
    soundManager::stopNitroSound();
    EXPECT_TRUE(scene.log.records().empty()) << scene.log.text();
}

TEST_F(SoundManagerTest, AnIndexWithoutASourceIsAWarningNotACrash) {
    // One index lies past the end and one below zero, and each goes through a different overload,
    // which makes two warnings.
    sm->playSoundsETC(42);
    sm->playSoundsETC(-1, engine::Vector3());
    EXPECT_EQ(scene.log.count(engine::LogLevel::Warning, "soundManager"), 2);
}

} // namespace
