/*
 * Checks when a suspended sequence resumes and what ends it. The first half is table-driven: each
 * row starts one coroutine from a recorder callback in frame 2, steps the engine in 0.3 s frames,
 * and compares the frame and phase the coroutine wrote into a shared Outcome with what the row
 * expects. The second half starts coroutines on Ticker components, then stops them or disables,
 * deactivates or destroys their owners, and reads tick counts, notes and the scheduler's sequence
 * count. Sequences resume while a frame is stepped, so those assertions sit between frames.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Sequence;
using engine::SequenceHandle;
using engine::Time;

// When waits resume ---------------------------------------------------------------------------------

enum class WaitKind { Scaled, Realtime, Until, While, NextFrame, EndOfFrame, FixedStep, OtherSequence };

// Written by the coroutine after its wait and read by the test body, so it has to outlive the last
// resume. A frame still at -1 means the wait has not ended.
struct Outcome {
    int resumes = 0;
    std::int64_t frame = -1;
    std::string phase;
    bool flag = false; // what the condition waits look at
};

Sequence scaledWait(float seconds) {
    co_await engine::wait(seconds);
}

// Performs one wait of the chosen kind, then records where it ended. The statements after the
// switch run in the resumed coroutine, so the frame count and phase are those of the resume, not
// of the start. The out reference is held across the suspension.
Sequence waitOnce(engine::Component& owner, WaitKind kind, float seconds, Outcome& out) {
    switch (kind) {
    case WaitKind::Scaled:
        co_await engine::wait(seconds);
        break;
    case WaitKind::Realtime:
        co_await engine::waitRealtime(seconds);
        break;
    case WaitKind::Until:
        co_await engine::waitUntil([&out] { return out.flag; });
        break;
    case WaitKind::While:
        // The negated flag makes this wait end on the same change as the Until case, so one
        // callback serves both.
        co_await engine::waitWhile([&out] { return !out.flag; });
        break;
    case WaitKind::NextFrame:
        co_await engine::nextFrame();
        break;
    case WaitKind::EndOfFrame:
        co_await engine::endOfFrame();
        break;
    case WaitKind::FixedStep:
        co_await engine::nextFixedStep();
        break;
    case WaitKind::OtherSequence:
        // The inner sequence runs on the same owner and the outer one waits on its handle. The
        // rows expect the outer one to go on in the frame where a direct scaled wait would end,
        // with no extra frame for the handover.
        co_await owner.startSequence(scaledWait(seconds));
        break;
    }
    ++out.resumes;
    out.frame = Time::frameCount();
    out.phase = Recorder::phase();
}

// Both markers are negative so that they can't collide with a real offset, which may be 0 for an
// end-of-frame wait.
constexpr int Never = -1;
constexpr int FirstFrameWithAFixedStep = -2;
constexpr const char* ResumePhase = "after update"; // after every update, before any lateUpdate
constexpr const char* EndOfFramePhase = "after lateUpdate";
constexpr const char* FixedStepPhase = "after fixedUpdate";

// Waits end on whole frames, so offsets round up. At scale 1, three frames give only 0.9 s and the
// fourth passes 1 s; at scale 0.001 a frame adds 0.0003 s, so 3333 frames give 0.9999 s and one
// more is needed.
struct WaitCase {
    const char* name;
    WaitKind kind;
    float seconds;
    float scale;
    int framesLater; // after the frame the wait was issued in (from update, unless issuedInLateUpdate)
    const char* phase;
    // Rows that set this also issue from lateUpdate. Frame 2's resume phase is over by then, so
    // the first chance to resume is frame 3, an offset of 1.
    bool conditionHoldsAlready = false;
    bool issuedInLateUpdate = false;
};

// Frames last 0.3 real seconds: one scaled second is 4 frames at scale 1 and 3334 at scale 0.001.
const WaitCase waitCases[] = {
    {"ScaledAtFullSpeed", WaitKind::Scaled, 1, 1, 4, ResumePhase},
    {"ScaledAtAThousandth", WaitKind::Scaled, 1, 0.001f, 3334, ResumePhase},
    {"ScaledNeverAtZero", WaitKind::Scaled, 1, 0, Never, nullptr},
    {"ZeroScaledSecondsWaitForTheNextFrame", WaitKind::Scaled, 0, 1, 1, ResumePhase},
    {"ZeroScaledSecondsAtAThousandth", WaitKind::Scaled, 0, 0.001f, 1, ResumePhase},
    {"NegativeScaledSecondsWaitForTheNextFrame", WaitKind::Scaled, -1, 1, 1, ResumePhase},
    {"RealtimeAtFullSpeed", WaitKind::Realtime, 1, 1, 4, ResumePhase},
    {"RealtimeAtAThousandth", WaitKind::Realtime, 1, 0.001f, 4, ResumePhase},
    {"RealtimeAtZero", WaitKind::Realtime, 1, 0, 4, ResumePhase},
    {"UntilAtFullSpeed", WaitKind::Until, 0, 1, 2, ResumePhase},
    {"UntilAtAThousandth", WaitKind::Until, 0, 0.001f, 2, ResumePhase},
    {"UntilAtZero", WaitKind::Until, 0, 0, 2, ResumePhase},
    {"WhileAtZero", WaitKind::While, 0, 0, 2, ResumePhase},
    {"UntilAlreadyTrueResumesAtTheNextResumePhase", WaitKind::Until, 0, 1, 1, ResumePhase, true, true},
    {"UntilAlreadyTrueAtZero", WaitKind::Until, 0, 0, 1, ResumePhase, true, true},
    {"NextFrameAtFullSpeed", WaitKind::NextFrame, 0, 1, 1, ResumePhase},
    {"NextFrameAtAThousandth", WaitKind::NextFrame, 0, 0.001f, 1, ResumePhase},
    {"NextFrameAtZero", WaitKind::NextFrame, 0, 0, 1, ResumePhase},
    {"EndOfFrameAtFullSpeed", WaitKind::EndOfFrame, 0, 1, 0, EndOfFramePhase},
    {"EndOfFrameAtAThousandth", WaitKind::EndOfFrame, 0, 0.001f, 0, EndOfFramePhase},
    {"EndOfFrameAtZero", WaitKind::EndOfFrame, 0, 0, 0, EndOfFramePhase},
    {"FixedStepAtFullSpeed", WaitKind::FixedStep, 0, 1, 1, FixedStepPhase},
    {"FixedStepAtAThousandth", WaitKind::FixedStep, 0, 0.001f, FirstFrameWithAFixedStep, FixedStepPhase},
    {"FixedStepNeverAtZero", WaitKind::FixedStep, 0, 0, Never, nullptr},
    {"OtherSequenceAtFullSpeed", WaitKind::OtherSequence, 1, 1, 4, ResumePhase},
    {"OtherSequenceAtAThousandth", WaitKind::OtherSequence, 1, 0.001f, 3334, ResumePhase},
    {"OtherSequenceNeverAtZero", WaitKind::OtherSequence, 1, 0, Never, nullptr},
};

// GoogleTest finds this overload through argument-dependent lookup and prints the row's name on
// failure instead of the struct's bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitResume : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitResume, ResumesOnceAtTheRightFrameAndPhase) {
    const WaitCase& c = GetParam();
    // Has to agree with the @2 in both issue keys below, since the expected frame is counted from
    // it.
    constexpr std::int64_t issuedIn = 2;
    Outcome out;
    out.flag = c.conditionHoldsAlready;
    recorder("W");
    clock().setTimeScale(c.scale);
    const std::string issueKey = c.issuedInLateUpdate ? "W:lateUpdate@2" : "W:update@2";
    Recorder::when(issueKey, [&](Recorder& r) { r.startSequence(waitOnce(r, c.kind, c.seconds, out)); });
    // Gives the Until and While rows their offset of 2: the flag turns true in frame 4's update
    // and the resume phase of that same frame sees it.
    Recorder::when("W:update@4", [&](Recorder&) { out.flag = true; });

    std::int64_t firstFixedStep = -1;
    // Five spare frames let a slightly late resume show up as a wrong frame number; an offset of 4
    // gives 2 + 4 + 5 = 11 frames. The negative markers get 4000 frames, which at scale 0.001 add
    // up to 1.2 scaled seconds, well past one 0.02 s fixed step.
    const int frames = static_cast<int>(issuedIn) + (c.framesLater >= 0 ? c.framesLater + 5 : 4000);
    for (int i = 0; i < frames; ++i) {
        engine().step(0.3);
        // Frame 2 is excluded because its fixed steps are over when update issues the wait.
        if (firstFixedStep < 0 && Time::frameCount() > issuedIn && clock().fixedStepsThisFrame() > 0) {
            firstFixedStep = Time::frameCount();
        }
    }

    // Returning here also keeps the null phase of these rows away from the string comparison
    // below.
    if (c.framesLater == Never) {
        EXPECT_EQ(out.resumes, 0) << "resumed in frame " << out.frame;
        return;
    }
    const std::int64_t expected =
        c.framesLater == FirstFrameWithAFixedStep ? firstFixedStep : issuedIn + c.framesLater;
    EXPECT_EQ(out.resumes, 1);
    EXPECT_EQ(out.frame, expected);
    EXPECT_EQ(out.phase, c.phase);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sequence, WaitResume, ::testing::ValuesIn(waitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// Lifetime ----------------------------------------------------------------------------------------

// Counts the frames its sequences have seen.
class Ticker : public engine::Component {
public:
    int ticks = 0;
    std::vector<std::string> steps;
    SequenceHandle self;

    // Counts after the wait, so starting it adds nothing and each resume adds one. The loop has no
    // exit, so a count that stands still means the sequence was ended from outside. Two of these
    // on one Ticker add two per frame.
    Sequence tick() {
        while (true) {
            co_await engine::nextFrame();
            ++ticks;
        }
    }
    Sequence firstWaitThenNote() {
        steps.push_back("body");
        co_await engine::nextFrame();
        steps.push_back("resumed");
    }
    // The first wait is needed: the body runs up to it inside startSequence, before the caller has
    // stored the returned handle in self.
    Sequence stopsItself() {
        co_await engine::nextFrame();
        stopSequence(self);
        steps.push_back("after-stop");
        co_await engine::nextFrame();
        steps.push_back("resumed-after-stop");
    }
    // Waits first so that the exception is raised while a frame is stepped and not inside the
    // start call.
    Sequence throwsLater() {
        co_await engine::nextFrame();
        throw std::runtime_error("bone not found");
    }
    // Takes the handle by value, so the coroutine keeps its own copy while suspended.
    Sequence waitFor(SequenceHandle other) {
        co_await other;
        steps.push_back("other-finished");
    }
};

class SequenceLifetime : public EngineTest {
public:
    SequenceLifetime() { engine().types().add<Ticker>("Ticker"); }

    Ticker& ticker(const std::string& name) { return GameObject::create(name).addComponent<Ticker>(); }
    // Counts over the whole engine, not per component.
    std::size_t running() { return engine().scheduler().sequenceCount(); }
};

TEST_F(SequenceLifetime, BodyRunsUpToItsFirstWaitInsideTheStartCall) {
    Ticker& t = ticker("T");
    t.startSequence(t.firstWaitThenNote());
    t.steps.push_back("returned");
    EXPECT_EQ(t.steps, words("body returned"));
    frame();
    EXPECT_EQ(t.steps, words("body returned resumed"));
    EXPECT_EQ(running(), 0u);
}

TEST_F(SequenceLifetime, DisablingTheOwnerKeepsItRunning) {
    Ticker& t = ticker("T");
    t.startSequence(t.tick());
    frame();
    t.setEnabled(false);
    run(3, 0.02);
    EXPECT_EQ(t.ticks, 4);
}

// The count drops to zero inside setActive, before another frame runs. Both tick counts stay at 1
// after reactivation, so sequences are not picked up again.
TEST_F(SequenceLifetime, DeactivatingTheObjectOrAnAncestorStopsItForGood) {
    Ticker& parent = ticker("P");
    Ticker& child = ticker("C");
    child.transform().setParent(&parent.transform());
    parent.startSequence(parent.tick());
    child.startSequence(child.tick());
    frame();

    parent.gameObject().setActive(false);
    EXPECT_EQ(running(), 0u);
    run(2, 0.02);
    parent.gameObject().setActive(true);
    run(2, 0.02);
    EXPECT_EQ(parent.ticks, 1);
    EXPECT_EQ(child.ticks, 1);
}

// Destruction is checked after a further frame, through a Ref, because t may no longer be used by
// then. Both rounds share one engine, so a sequence left over from the first would show in the
// second.
TEST_F(SequenceLifetime, DestroyingTheOwnerOrItsObjectStopsIt) {
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        Ticker& t = ticker("T");
        t.startSequence(t.tick());
        frame();
        engine::Ref<Ticker> ref(t);
        if (wholeObject) {
            engine::destroy(t.gameObject());
        } else {
            engine::destroy(t);
        }
        frame();
        EXPECT_FALSE(ref);
        EXPECT_EQ(running(), 0u);
    }
}

// The coroutine object is created before startSequence refuses it, yet "body" is never noted, so
// creating one runs none of its code. The refused start is not queued for a later activation
// either.
TEST_F(SequenceLifetime, StartingOnAnInactiveObjectLogsAndRunsNothing) {
    GameObject& go = GameObject::create("Sleeper");
    go.setActive(false);
    Ticker& t = go.addComponent<Ticker>();
    const SequenceHandle h = t.startSequence(t.firstWaitThenNote());
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(t.steps.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Error, "cannot start sequence: object is inactive"), 1)
        << log.text();
    go.setActive(true);
    frame();
    EXPECT_TRUE(t.steps.empty());
    EXPECT_EQ(running(), 0u);
}

TEST_F(SequenceLifetime, StartingOnADisabledComponentOfAnActiveObjectRuns) {
    Ticker& t = ticker("T");
    t.setEnabled(false);
    t.startSequence(t.firstWaitThenNote());
    frame();
    EXPECT_EQ(t.steps, words("body resumed"));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

// Both of a's sequences feed one counter: 2 after the first frame, 3 once one is stopped, and
// still 3 after the other is. b gains one in each of the three frames.
TEST_F(SequenceLifetime, StopByHandleStopsThatOneAndStopAllStopsTheRest) {
    Ticker& a = ticker("A");
    Ticker& b = ticker("B");
    const SequenceHandle first = a.startSequence(a.tick());
    const SequenceHandle second = a.startSequence(a.tick());
    b.startSequence(b.tick());
    frame();
    EXPECT_EQ(a.ticks, 2);

    a.stopSequence(first);
    EXPECT_FALSE(engine().scheduler().running(first));
    EXPECT_TRUE(engine().scheduler().running(second));
    frame();
    EXPECT_EQ(a.ticks, 3);

    a.stopAllSequences();
    frame();
    EXPECT_EQ(a.ticks, 3);
    EXPECT_EQ(b.ticks, 3);
    EXPECT_EQ(running(), 1u);
}

// After the stop, "walk" on a and "blink" on b remain, one tick each. An unknown name changes
// nothing, so two are still running.
TEST_F(SequenceLifetime, StopByNameStopsEveryRunningOneOfThatNameOnThatComponent) {
    Ticker& a = ticker("A");
    Ticker& b = ticker("B");
    a.startSequence("blink", a.tick());
    a.startSequence("blink", a.tick());
    const SequenceHandle other = a.startSequence("walk", a.tick());
    b.startSequence("blink", b.tick());
    a.stopSequence("blink");
    frame();
    EXPECT_EQ(a.ticks, 1);
    EXPECT_TRUE(engine().scheduler().running(other));
    EXPECT_EQ(b.ticks, 1);
    a.stopSequence("nothing by that name");
    EXPECT_EQ(running(), 2u);
}

TEST_F(SequenceLifetime, SequenceThatStopsItselfEndsAtItsNextWait) {
    Ticker& t = ticker("T");
    t.self = t.startSequence(t.stopsItself());
    run(4, 0.02);
    EXPECT_EQ(t.steps, words("after-stop"));
    EXPECT_EQ(running(), 0u);
}

// The coroutine's this is code, so its ticks rise there, but its lifetime follows owner:
// deactivating code's object leaves it running, deactivating owner's ends it.
TEST_F(SequenceLifetime, IsOwnedByTheComponentItWasStartedOn) {
    Ticker& code = ticker("Code");
    Ticker& owner = ticker("Owner");
    owner.startSequence(code.tick());
    frame();
    code.gameObject().setActive(false);
    frame();
    EXPECT_EQ(code.ticks, 2);
    owner.gameObject().setActive(false);
    frame();
    EXPECT_EQ(code.ticks, 2);
}

// Being stopped does not count as finishing, so the waiter stays suspended until it is stopped
// itself.
TEST_F(SequenceLifetime, WaitingOnAStoppedSequenceNeverResumes) {
    Ticker& t = ticker("T");
    const SequenceHandle ticking = t.startSequence(t.tick());
    t.startSequence(t.waitFor(ticking));
    frame();
    t.stopSequence(ticking);
    run(3, 0.02);
    EXPECT_TRUE(t.steps.empty());
    t.stopAllSequences();
    EXPECT_EQ(running(), 0u);
}

// No frame is stepped after the second start: the wait on a finished handle doesn't suspend, so
// the note is made inside the start call.
TEST_F(SequenceLifetime, WaitingOnAFinishedSequenceGoesStraightOn) {
    Ticker& t = ticker("T");
    const SequenceHandle done = t.startSequence(t.firstWaitThenNote());
    frame();
    ASSERT_FALSE(engine().scheduler().running(done));
    t.startSequence(t.waitFor(done));
    EXPECT_EQ(t.steps, words("body resumed other-finished"));
}

// The ticking sequence gets all three frames although its neighbour on the same component throws
// in the first.
TEST_F(SequenceLifetime, ExceptionEndsOnlyThatSequenceAndIsLogged) {
    Ticker& t = ticker("T");
    t.startSequence(t.throwsLater());
    t.startSequence(t.tick());
    run(3, 0.02);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "bone not found"), 1) << log.text();
    EXPECT_EQ(t.ticks, 3);
    EXPECT_EQ(running(), 1u);
}

} // namespace
} // namespace enginetest
