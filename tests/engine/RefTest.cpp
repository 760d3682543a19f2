/*
 * Checks that a Ref turns null at a defined point after engine::destroy rather than at the call
 * itself. The tests destroy objects or components, step the engine with frame() or run(), and then
 * read the handles again. Where the moment inside a frame matters, Recorder::when callbacks and
 * sequences push notes into a vector, whose order shows when the destroy took effect.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Ref;

// Both parameters are references, so the caller's Ref and vector must outlive the suspended
// sequence. The Ref is read only after the wait, so the note shows its state at that moment.
engine::Sequence noteAtEndOfFrame(const Ref<GameObject>& target, std::vector<std::string>& seen) {
    co_await engine::endOfFrame();
    seen.push_back(target ? "end-of-frame: alive" : "end-of-frame: null");
}

engine::Sequence noteInResumePhase(const Ref<GameObject>& target, std::vector<std::string>& seen) {
    co_await engine::nextFrame();
    seen.push_back(target ? "resume: alive" : "resume: null");
}

using RefTest = EngineTest;

// A's update destroys B in frame 2. The handle still reads alive there and in the resume phase but
// null in lateUpdate, so the flush lies between those two.
TEST_F(RefTest, DestroyedObjectReadsNullOnlyAfterTheFlushThatEndsItsLoop) {
    Recorder& a = recorder("A");
    Ref<GameObject> b(recorder("B").gameObject());
    std::vector<std::string> seen;
    frame();
    a.startSequence(noteInResumePhase(b, seen));
    Recorder::when("A:update@2", [&](Recorder&) {
        engine::destroy(*b);
        seen.push_back(b ? "update: alive" : "update: null");
    });
    Recorder::when("A:lateUpdate@2", [&](Recorder&) { seen.push_back(b ? "late: alive" : "late: null"); });
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"update: alive", "resume: alive", "late: null"}));
    EXPECT_TRUE(b == nullptr);
}

TEST_F(RefTest, DestroyInLateUpdateIsDoneBeforeTheEndOfTheFrame) {
    recorder("A");
    Ref<GameObject> b(recorder("B").gameObject());
    std::vector<std::string> seen;
    frame();
    Recorder::when("A:lateUpdate@2", [&](Recorder& self) {
        engine::destroy(*b);
        // Started after the destroy in the same callback, so the wait ends in this very frame and
        // must already find the handle null.
        self.startSequence(noteAtEndOfFrame(b, seen));
    });
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{"end-of-frame: null"});
}

TEST_F(RefTest, DestroyBetweenFramesTakesEffectInTheNextFrame) {
    Ref<GameObject> b(GameObject::create("B"));
    engine::destroy(*b);
    // Outside a frame, destroy only queues the object: the handle and the lookup by name both work
    // until the next frame.
    EXPECT_TRUE(b);
    EXPECT_NE(GameObject::find("B"), nullptr);
    frame();
    EXPECT_FALSE(b);
    EXPECT_EQ(GameObject::find("B"), nullptr);
}

TEST_F(RefTest, ComponentAndChildrenReadNullWithTheirOwner) {
    Recorder& parent = recorder("P");
    Recorder& child = recorder("C");
    child.transform().setParent(&parent.transform());
    Recorder& extra = addRecorder(parent.gameObject());
    Ref<Recorder> extraRef(extra);
    Ref<GameObject> parentRef(parent.gameObject());
    Ref<GameObject> childRef(child.gameObject());
    Ref<engine::Transform> childTransform(child.transform());

    engine::destroy(extra);
    frame();
    EXPECT_FALSE(extraRef);
    EXPECT_TRUE(parentRef);
    // The transform and the first recorder remain; only the extra component went.
    EXPECT_EQ(parentRef->componentCount(), 2);

    // Only the parent is destroyed; the child object and its transform must go with it.
    engine::destroy(parentRef);
    frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
}

TEST_F(RefTest, DeadHandlesCompareEqualToNullAndToEachOther) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    Ref<GameObject> ra(a);
    Ref<GameObject> rb(b);
    Ref<engine::Object> asObject(ra);
    Ref<GameObject> copy = ra;
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(ra == copy);
    EXPECT_TRUE(asObject == ra);
    EXPECT_TRUE(ra == &a);
    // Equal handles must also hash alike: three go in, two stay.
    EXPECT_EQ(std::unordered_set<Ref<GameObject>>({ra, copy, rb}).size(), 2u);

    engine::destroy(a);
    engine::destroy(b);
    frame();
    EXPECT_TRUE(ra == nullptr);
    // These differed while their targets lived. Both now equal null, and therefore each other.
    EXPECT_TRUE(ra == rb);
    EXPECT_TRUE(asObject == Ref<GameObject>());
    EXPECT_EQ(ra.get(), nullptr);
}

TEST_F(RefTest, HandleOutlivesItsTargetAndSurvivesCopiesAndMoves) {
    Ref<GameObject> original(GameObject::create("A"));
    Ref<GameObject> copied;
    {
        Ref<GameObject> temporary = original;
        copied = temporary;
        Ref<GameObject> moved = std::move(temporary);
        // Moving from a Ref leaves it null, not a second handle to the object.
        EXPECT_FALSE(temporary);
        EXPECT_TRUE(moved == original);
    }
    engine::destroy(original);
    frame();
    EXPECT_FALSE(copied);
    Ref<GameObject> fromDead = copied;
    EXPECT_FALSE(fromDead);
    copied.reset();
    EXPECT_FALSE(copied);
}

TEST_F(RefTest, CheckedCastReadsNullForTheWrongType) {
    Recorder& r = recorder("R");
    Ref<engine::Component> asComponent(r);
    EXPECT_EQ(engine::refCast<Recorder>(asComponent).get(), &r);
    EXPECT_FALSE(engine::refCast<engine::Transform>(asComponent));
}

TEST_F(RefTest, DelayedDestroyCountsScaledSecondsAndIgnoresDeactivation) {
    Ref<GameObject> slow(GameObject::create("Slow"));
    Ref<GameObject> paused(GameObject::create("Paused"));
    frame();
    engine::destroy(slow, 0.5f);
    slow->setActive(false);
    // Three frames of 0.125 s make 0.375 s, short of the 0.5 s delay; the fourth reaches it.
    run(3, 0.125);
    EXPECT_TRUE(slow);
    run(1, 0.125);
    EXPECT_FALSE(slow);

    clock().setTimeScale(0);
    engine::destroy(paused, 0.1f);
    // These frames add up to 60 s unscaled, but at time scale 0 the 0.1 s delay never runs out.
    run(200, 0.3);
    EXPECT_TRUE(paused);
}

} // namespace
} // namespace enginetest
