/*
 * Checks how the clock turns the real frame lengths passed to the engine into scaled time, fixed
 * steps and delays. A StepCounter component counts fixed steps and samples the clock from inside
 * the callbacks, while the tests step frames of chosen lengths and compare the counts and
 * readings. Most tests step one frame before measuring, because the first frame takes its length
 * from the target frame rate and ignores the one passed. A scale set between frames applies to the
 * next frame stepped.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Time;

// Counts fixed steps and keeps what the clock reads inside them.
class StepCounter : public engine::Component {
public:
    int steps = 0;
    float stepDeltaTime = 0;
    float stepTime = 0;
    double fixedTime = 0;
    // Starts at -1, which no frame produces, so a missing update would be noticed.
    float frameDeltaTime = -1;

protected:
    void fixedUpdate() override {
        ++steps;
        stepDeltaTime = Time::deltaTime();
        stepTime = Time::time();
        fixedTime = engine::Engine::current().clock().fixedTime();
    }
    void update() override { frameDeltaTime = Time::deltaTime(); }
};

class TimeTest : public EngineTest {
public:
    TimeTest() {
        engine().types().add<StepCounter>("StepCounter");
        counter = &GameObject::create("Counter").addComponent<StepCounter>();
    }

    // Fixed steps run by `count` frames of `seconds` each.
    int stepsOver(int count, double seconds) {
        // Works on the difference, so steps from warm-up frames don't count.
        const int before = counter->steps;
        run(count, seconds);
        return counter->steps - before;
    }

    StepCounter* counter;
};

TEST_F(TimeTest, StartsWithTheDefaultClockSettings) {
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// The 5 s passed here are ignored: the default target rate gives 1/30 s.
TEST_F(TimeTest, FirstFrameLastsOneTargetFrameWhateverIsPassed) {
    frame(5.0);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 30);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 30);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(TimeTest, FirstFrameFollowsTheTargetFrameRate) {
    Time::setTargetFrameRate(60);
    frame(0.5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
}

// At scale 10 a 0.1 s frame would give 1 s, so the cap of 1/3 s applies. At scale 0.5 it gives
// 0.05 s, below the cap, and the running totals grow by the same amounts as the deltas.
TEST_F(TimeTest, DeltaTimeIsScaledAndCappedButUnscaledDeltaTimeIsNot) {
    frame();
    clock().setTimeScale(10);
    frame(0.1);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());

    clock().setTimeScale(0.5f);
    const float before = Time::time();
    const float unscaledBefore = Time::unscaledTime();
    frame(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::time() - before, 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledTime() - unscaledBefore, 0.1f);
}

struct StepRate {
    const char* name;
    float scale;
    double frameSeconds;
    int frames;
    int expectedSteps;
};

void PrintTo(const StepRate& r, std::ostream* os) {
    *os << r.name;
}

class FixedStepRate : public TimeTest, public ::testing::WithParamInterface<StepRate> {};

TEST_P(FixedStepRate, FollowsScaledTimeWithAnUnscaledStep) {
    const StepRate r = GetParam();
    frame(r.frameSeconds); // the first frame has its own length
    clock().setTimeScale(r.scale);
    const int steps = stepsOver(r.frames, r.frameSeconds);
    // One step of tolerance, since the warm-up frame may leave part of a step behind.
    EXPECT_NEAR(steps, r.expectedSteps, 1) << "scale " << r.scale;
}

// Steps per real second = timeScale / fixedDeltaTime.
INSTANTIATE_TEST_SUITE_P(Time, FixedStepRate,
                         ::testing::Values(StepRate{"Scale1At60Fps", 1.0f, 1.0 / 60, 60, 50},
                                           StepRate{"HalfScaleAt60Fps", 0.5f, 1.0 / 60, 60, 25},
                                           StepRate{"HalfScaleAt10Fps", 0.5f, 0.1, 100, 250},
                                           StepRate{"ThousandthAt60Fps", 0.001f, 1.0 / 60, 3600, 3},
                                           StepRate{"ThousandthInLongFrames", 0.001f, 0.3, 4000, 60},
                                           StepRate{"ZeroAt60Fps", 0.0f, 1.0 / 60, 600, 0},
                                           StepRate{"ZeroInLongFrames", 0.0f, 0.3, 100, 0}),
                         [](const ::testing::TestParamInfo<StepRate>& info) { return info.param.name; });

// A frame of 1/60 s is five sixths of a 0.02 s step, so six frames hold five steps. Sixty frames
// give 50 steps and 10 empty frames, six apart; where the first empty one falls is left open.
TEST_F(TimeTest, SixtyFramesPerSecondGiveTheStepPatternZeroThenFiveOnes) {
    frame(1.0 / 60);
    std::vector<int> zeros;
    int total = 0;
    for (int i = 0; i < 60; ++i) {
        const int steps = stepsOver(1, 1.0 / 60);
        ASSERT_TRUE(steps == 0 || steps == 1) << "frame " << i << " ran " << steps << " steps";
        total += steps;
        if (steps == 0) {
            zeros.push_back(i);
        }
    }
    EXPECT_EQ(total, 50);
    ASSERT_EQ(zeros.size(), 10u);
    for (std::size_t i = 1; i < zeros.size(); ++i) {
        EXPECT_EQ(zeros[i] - zeros[i - 1], 6);
    }
}

// One 0.02 s step at scale 0.001 takes 20 real seconds, or 1200 frames. Two steps therefore fit
// within about 2400 frames, and the limit of 3000 ends the loop if they never come.
TEST_F(TimeTest, AtAThousandthOfRealTimeAStepComesEveryTwentySeconds) {
    frame(1.0 / 60);
    clock().setTimeScale(0.001f);
    std::vector<int> stepFrames;
    for (int i = 0; i < 3000 && stepFrames.size() < 2; ++i) {
        if (stepsOver(1, 1.0 / 60) > 0) {
            stepFrames.push_back(i);
        }
    }
    ASSERT_EQ(stepFrames.size(), 2u);
    EXPECT_NEAR(stepFrames[1] - stepFrames[0], 1200, 1);
}

// The stall is capped to 1/3 s, which holds 16.67 steps, so the remainder left by the frame before
// decides between 16 and 17.
TEST_F(TimeTest, LongStallRunsAtMostSeventeenStepsAndDropsTheRest) {
    frame();
    const int stall = stepsOver(1, 5.0);
    EXPECT_LE(stall, 17);
    EXPECT_GE(stall, 16);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    // Nothing is carried over into the frames after the stall.
    EXPECT_LE(stepsOver(1, 1.0 / 60), 1);
    EXPECT_LE(stepsOver(1, 1.0 / 60), 1);
}

TEST_F(TimeTest, FixedTimeTrailsTimeByLessThanOneStepAfterEveryFrame) {
    // Mixes frames shorter than a step, longer than the delta cap and of zero length; repeating
    // the list lets rounding errors build up.
    const double lengths[] = {0.001, 0.5, 0.0333, 0.02, 0.019, 0.25, 1.0 / 60, 0.07, 3.0, 0.0};
    for (int round = 0; round < 20; ++round) {
        for (double seconds : lengths) {
            frame(seconds);
            const double time = clock().frameTime();
            const double fixed = clock().fixedTime();
            ASSERT_LE(fixed, time + 1e-6) << "after a frame of " << seconds;
            ASSERT_GT(fixed, time - Time::fixedDeltaTime()) << "after a frame of " << seconds;
        }
    }
}

// Within one 0.1 s frame, fixedUpdate reads a delta of 0.02 and update reads 0.1. The last check
// shows that the frame's value is back in place after the fixed steps.
TEST_F(TimeTest, InsideAFixedStepTheClockReadsTheFixedValues) {
    frame();
    frame(0.1);
    EXPECT_FLOAT_EQ(counter->stepDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(counter->stepTime, static_cast<float>(counter->fixedTime));
    EXPECT_FLOAT_EQ(counter->frameDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
}

TEST_F(TimeTest, ScaleZeroFreezesGameTimeButFramesGoOn) {
    recorder("R");
    frame();
    clock().setTimeScale(0);
    // The zero scale applies from this frame on, so the frozen time is read after it.
    frame();
    const float frozen = Time::time();
    const int stepsBefore = counter->steps;
    Recorder::log().clear();
    for (int i = 0; i < 50; ++i) {
        engine().step(0.1);
        EXPECT_EQ(Time::deltaTime(), 0.0f);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    }
    // Compared exactly, because a frozen clock must not gain even a rounding error.
    EXPECT_EQ(Time::time(), frozen);
    EXPECT_EQ(counter->steps, stepsBefore);
    // Each frame logs one update and one lateUpdate, so leaving out either kind keeps 50 entries.
    EXPECT_EQ(without(Recorder::log(), "lateUpdate").size(), 50u);
    EXPECT_EQ(without(Recorder::log(), "update").size(), 50u);
}

TEST_F(TimeTest, NewScaleTakesEffectFromTheNextFrame) {
    frame();
    recorder("R");
    float deltaAfterChange = -1;
    // The callback runs inside frame 3, the 0.1 s one, whose delta stays 0.1 after the change.
    // Frame 4 is the first to use 0.25, giving 0.025.
    Recorder::when("R:update@3", [&](Recorder&) {
        clock().setTimeScale(0.25f);
        deltaAfterChange = Time::deltaTime();
    });
    frame();
    frame(0.1);
    EXPECT_FLOAT_EQ(deltaAfterChange, 0.1f);
    frame(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.025f);
}

// Both waits take the same delay, first in scaled and then in real time. The second starts when
// the first ends, so the frames noted are one apart for a one-frame delay.
engine::Sequence noteAfter(float seconds, std::vector<std::int64_t>& frames) {
    co_await engine::wait(seconds);
    frames.push_back(Time::frameCount());
    co_await engine::waitRealtime(seconds);
    frames.push_back(Time::frameCount());
}

// 0.1f is slightly more than 0.1; a delay written as 0.1 still ends after one frame of 0.1 s.
TEST_F(TimeTest, DecimalDelaysEndOnTheFrameTheyName) {
    Recorder& r = recorder("R");
    engine::Ref<GameObject> doomed(GameObject::create("Doomed"));
    frame();
    std::vector<std::int64_t> resumed;
    r.startSequence(noteAfter(0.1f, resumed));
    r.invokeRepeating("ping", 0.1f, 0.1f);
    engine::destroy(doomed, 0.3f);
    run(2, 0.1);
    EXPECT_EQ(resumed, (std::vector<std::int64_t>{2, 3}));
    EXPECT_TRUE(doomed);
    run(1, 0.1);
    EXPECT_FALSE(doomed);
    run(47, 0.1);
    EXPECT_EQ(r.pings, 50);
}

struct RefusedScale {
    const char* name;
    float scale;
};

void PrintTo(const RefusedScale& r, std::ostream* os) {
    *os << r.name;
}

class RefusedTimeScale : public TimeTest, public ::testing::WithParamInterface<RefusedScale> {};

TEST_P(RefusedTimeScale, IsLoggedAndKeepsTheOldValue) {
    // Differs from the default of 1, so a refused value that reset the scale would be noticed.
    clock().setTimeScale(2);
    Time::setTimeScale(GetParam().scale);
    EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "time scale"), 1) << log.text();
}

// NaN needs a row of its own because it compares false against both bounds.
INSTANTIATE_TEST_SUITE_P(Time, RefusedTimeScale,
                         ::testing::Values(RefusedScale{"Negative", -0.5f},
                                           RefusedScale{"NaN", std::numeric_limits<float>::quiet_NaN()},
                                           RefusedScale{"AboveHundred", 100.5f},
                                           RefusedScale{"Infinite", std::numeric_limits<float>::infinity()}),
                         [](const ::testing::TestParamInfo<RefusedScale>& info) { return info.param.name; });

TEST_F(TimeTest, ScaleBoundsZeroAndHundredAreAccepted) {
    Time::setTimeScale(100);
    EXPECT_FLOAT_EQ(Time::timeScale(), 100.0f);
    Time::setTimeScale(0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

// The limit holds from both sides: a maximum of 0.01 reads back as the 0.02 step, and raising the
// step to 0.5 lifts the maximum with it. A step of zero is refused with an error and leaves 0.5 in
// place.
TEST_F(TimeTest, MaximumDeltaTimeNeverDropsBelowTheFixedStep) {
    clock().setMaximumDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.02f);
    Time::setFixedDeltaTime(0.5f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.5f);
    Time::setFixedDeltaTime(0);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.5f);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "fixed time step"), 1) << log.text();
}

} // namespace
} // namespace enginetest
