/*
 * Pins down the order in which the engine calls component hooks. Most of the scenarios sit in a
 * table: each one drives a fresh engine through frames, scene loads or shutdown while Recorder
 * components append to a shared log, and one parameterised test compares that log with an expected
 * string. Actions that must happen in the middle of a frame are attached with Recorder::when, and
 * Recorder::note marks the point where a call returned, which shows what ran inside it. A few
 * plain tests at the end cover the active flags and object lookup.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Scene;

// A scenario run on a fresh engine, and the hooks it must produce. Frames last 0.02 s, so each one has
// exactly one fixed step; fixedUpdate entries are left out of the comparison unless asked for.
struct LifecycleCase {
    // Doubles as the generated test's name, so it must be unique in the table and made of
    // characters that GoogleTest accepts in a name.
    const char* name;
    std::function<void(EngineTest&)> run;
    // The whole log as words separated by spaces, where "#2" marks the beginning of frame 2. Words
    // before "#1" were logged during setup or scene load.
    const char* expected;
    // Needed by the scenarios whose point is the place of the fixed step within the frame.
    bool withFixedUpdate = false;
};

// Objects in the template scene get no hooks of their own, so no scenario that uses this expects a
// bare "P:awake", just entries for "P(Clone)".
GameObject& prefab(EngineTest& t, const char* name) {
    GameObject& p = t.engine().templateScene().createObject(name);
    EngineTest::addRecorder(p);
    return p;
}

// The object is deactivated before the recorder is added; on an active object, adding the
// component would run awake inside the call.
GameObject& inactiveObject(const char* name) {
    GameObject& go = GameObject::create(name);
    go.setActive(false);
    EngineTest::addRecorder(go);
    return go;
}

// Awoken, but disabled before it could be enabled.
GameObject& disabledComponent(const char* name) {
    // Disabling has to come before setActive(true). Activation then logs awake without onEnable,
    // as with D in the quit and pause scenarios.
    GameObject& go = inactiveObject(name);
    go.getComponent<Recorder>()->setEnabled(false);
    go.setActive(true);
    return go;
}

// Both lookups are dereferenced unchecked, so the object must exist, be active in its hierarchy
// and carry a Recorder. A disabled recorder on an active object is still found.
Recorder& found(const char* name) {
    return *GameObject::find(name)->getComponent<Recorder>();
}

// Hooks given to Recorder::when capture locals of the run lambda by reference. That works because
// they fire inside t.frame() calls made before the lambda returns; a hook that fired later would
// use a dead variable.
const LifecycleCase lifecycleCases[] = {
    {"SceneLoadAwakesAndEnablesEverythingBeforeTheFirstStart",
     [](EngineTest& t) {
         t.setScene(0, [](Scene& s) {
             GameObject& a = s.createObject("A");
             EngineTest::addRecorder(a, "A1");
             EngineTest::addRecorder(a, "A2");
             GameObject& b = EngineTest::recorder(s, "B").gameObject();
             // C becomes a child of B, yet the expected order is simply A, B, C, and both
             // recorders on A run before B in each phase.
             EngineTest::recorder(s, "C").transform().setParent(&b.transform());
         });
         // loadSceneNow returns an error on failure, so false means that the scene loaded.
         // ASSERT_FALSE leaves just this lambda; HooksRunInOrder still goes on to compare the log.
         ASSERT_FALSE(t.engine().loadSceneNow(0));
         t.frame();
     },
     "A1:awake A1:onEnable A2:awake A2:onEnable B:awake B:onEnable C:awake C:onEnable "
     "#1 A1:start A2:start B:start C:start A1:update A2:update B:update C:update "
     "A1:lateUpdate A2:lateUpdate B:lateUpdate C:lateUpdate"},

    {"ObjectClonedInUpdateStartsBeforeLateUpdateOfThatFrame",
     [](EngineTest& t) {
         GameObject& p = prefab(t, "P");
         t.recorder("S");
         // The hook fires during S's update in frame 2. The clone's awake and onEnable appear
         // before "cloned", so they run inside instantiate, while start waits until the update
         // pass is over. The clone misses update in that frame but still gets lateUpdate.
         Recorder::when("S:update@2", [&p](Recorder&) {
             engine::instantiate(p);
             Recorder::note("cloned");
         });
         t.frame();
         t.frame();
         t.frame();
     },
     "S:awake S:onEnable #1 S:start S:update S:lateUpdate "
     "#2 S:update P(Clone):awake P(Clone):onEnable cloned P(Clone):start S:lateUpdate P(Clone):lateUpdate "
     "#3 S:update P(Clone):update S:lateUpdate P(Clone):lateUpdate"},

    {"ObjectClonedInFixedUpdateStartsBeforeTheNextFixedStep",
     [](EngineTest& t) {
         GameObject& p = prefab(t, "P");
         t.recorder("S");
         // Fires in the first of the two fixed steps of frame 2. The clone starts between the
         // steps, so it gets one fixedUpdate in this frame where S gets two.
         Recorder::when("S:fixedUpdate@2", [&p](Recorder&) {
             engine::instantiate(p);
             Recorder::note("cloned");
         });
         t.frame();
         t.frame(0.04); // two fixed steps
     },
     "S:awake S:onEnable #1 S:start S:fixedUpdate S:update S:lateUpdate "
     "#2 S:fixedUpdate P(Clone):awake P(Clone):onEnable cloned P(Clone):start "
     "S:fixedUpdate P(Clone):fixedUpdate S:update P(Clone):update S:lateUpdate P(Clone):lateUpdate",
     true},

    {"ActivationBetweenFramesAwakesInsideTheCallAndStartsNextFrame",
     [](EngineTest& t) {
         GameObject& p = inactiveObject("P");
         // Nothing is logged for P in this frame except the frame mark, since it has not been
         // activated yet.
         t.frame();
         p.setActive(true);
         Recorder::note("activated");
         t.frame();
     },
     "#1 P:awake P:onEnable activated #2 P:start P:update P:lateUpdate"},

    {"ActivationDuringUpdateStartsBeforeLateUpdate",
     [](EngineTest& t) {
         t.recorder("S");
         GameObject& p = inactiveObject("P");
         // Activating an existing object follows the same schedule as cloning one: awake and
         // onEnable inside the call, start after the update pass.
         Recorder::when("S:update@2", [&p](Recorder&) {
             p.setActive(true);
             Recorder::note("activated");
         });
         t.frame();
         t.frame();
     },
     "S:awake S:onEnable #1 S:start S:update S:lateUpdate "
     "#2 S:update P:awake P:onEnable activated P:start S:lateUpdate P:lateUpdate"},

    {"ComponentAddedToALiveObjectAwakesInsideTheCall",
     [](EngineTest& t) {
         t.recorder("S");
         // Q is already live but has no components, so it adds nothing to the log until the
         // recorder arrives.
         GameObject& q = GameObject::create("Q");
         Recorder::when("S:update@2", [&q](Recorder&) {
             EngineTest::addRecorder(q);
             Recorder::note("added");
         });
         t.frame();
         t.frame();
     },
     "S:awake S:onEnable #1 S:start S:update S:lateUpdate "
     "#2 S:update Q:awake Q:onEnable added Q:start S:lateUpdate Q:lateUpdate"},

    {"ComponentDisabledAtLoadAwakesButStartsOnlyOnceEnabled",
     [](EngineTest& t) {
         // The component is disabled while the scene is still being built. Loading then runs awake
         // alone, and start is held back through two whole frames.
         t.setScene(0, [](Scene& s) { EngineTest::recorder(s, "D").setEnabled(false); });
         ASSERT_FALSE(t.engine().loadSceneNow(0));
         t.frame();
         t.frame();
         Recorder& d = found("D");
         d.setEnabled(true);
         Recorder::note("enabled");
         t.frame();
         // Switching off and on again repeats onDisable and onEnable, but start runs once in a
         // component's life, so frame 4 goes straight to update.
         d.setEnabled(false);
         d.setEnabled(true);
         Recorder::note("toggled");
         t.frame();
     },
     "D:awake #1 #2 D:onEnable enabled #3 D:start D:update D:lateUpdate "
     "D:onDisable D:onEnable toggled #4 D:update D:lateUpdate"},

    {"ComponentEnabledDuringUpdateStartsBeforeLateUpdate",
     [](EngineTest& t) {
         t.setScene(0, [](Scene& s) {
             EngineTest::recorder(s, "S");
             EngineTest::recorder(s, "D").setEnabled(false);
         });
         ASSERT_FALSE(t.engine().loadSceneNow(0));
         // D was awoken at load, so enabling it adds onEnable inside the call and start after the
         // update pass, with no second awake.
         Recorder::when("S:update@2", [](Recorder&) {
             found("D").setEnabled(true);
             Recorder::note("enabled");
         });
         t.frame();
         t.frame();
     },
     "S:awake S:onEnable D:awake #1 S:start S:update S:lateUpdate "
     "#2 S:update D:onEnable enabled D:start S:lateUpdate D:lateUpdate"},

    {"DeactivatedParentDisablesOnlyItsLiveChildren",
     [](EngineTest& t) {
         t.setScene(0, [](Scene& s) {
             Recorder& p = EngineTest::recorder(s, "P");
             EngineTest::recorder(s, "C1").transform().setParent(&p.transform());
             Recorder& c2 = EngineTest::recorder(s, "C2");
             c2.transform().setParent(&p.transform());
             // C2 is inactive in its own right before the scene goes live. It never awakes, and
             // toggling P passes it by because its own flag stays off.
             c2.gameObject().setActive(false);
         });
         ASSERT_FALSE(t.engine().loadSceneNow(0));
         t.frame();
         GameObject& p = *GameObject::find("P");
         // One call on the parent disables P and then C1 before it returns, as the "off" note
         // shows; reactivation enables them in the same order.
         p.setActive(false);
         Recorder::note("off");
         p.setActive(true);
         Recorder::note("on");
         t.frame();
     },
     "P:awake P:onEnable C1:awake C1:onEnable "
     "#1 P:start C1:start P:update C1:update P:lateUpdate C1:lateUpdate "
     "P:onDisable C1:onDisable off P:onEnable C1:onEnable on "
     "#2 P:update C1:update P:lateUpdate C1:lateUpdate"},

    {"ObjectDestroyedInUpdateStillGetsThisUpdateThenGoes",
     [](EngineTest& t) {
         t.recorder("A");
         t.recorder("B");
         Recorder::when("A:update@2", [](Recorder&) {
             // destroy only marks the object. B can still be found and still gets update in this
             // frame; its onDisable and onDestroy come after the update pass and before
             // lateUpdate.
             engine::destroy(*GameObject::find("B"));
             if (GameObject::find("B")) {
                 Recorder::note("B-still-found");
             }
         });
         t.frame();
         t.frame();
         t.frame();
     },
     "A:awake A:onEnable B:awake B:onEnable #1 A:start B:start A:update B:update A:lateUpdate B:lateUpdate "
     "#2 A:update B-still-found B:update B:onDisable B:onDestroy A:lateUpdate #3 A:update A:lateUpdate"},

    {"ObjectDestroyedInFixedUpdateIsGoneBeforeUpdate",
     [](EngineTest& t) {
         t.recorder("A");
         t.recorder("B");
         // Pending destruction is also carried out after the fixed step: B finishes fixedUpdate,
         // then goes before update begins.
         Recorder::when("A:fixedUpdate@2", [](Recorder&) { engine::destroy(*GameObject::find("B")); });
         t.frame();
         t.frame();
     },
     "A:awake A:onEnable B:awake B:onEnable "
     "#1 A:start B:start A:fixedUpdate B:fixedUpdate A:update B:update A:lateUpdate B:lateUpdate "
     "#2 A:fixedUpdate B:fixedUpdate B:onDisable B:onDestroy A:update A:lateUpdate",
     true},

    {"ChildrenAreDestroyedAfterTheirParent",
     [](EngineTest& t) {
         Recorder& p = t.recorder("P");
         t.recorder("C").transform().setParent(&p.transform());
         t.frame();
         // Requested between frames, so nothing happens until frame 2, where the teardown comes
         // before any update. P's two hooks run before C's, not interleaved with them.
         engine::destroy(p.gameObject());
         Recorder::note("requested");
         t.frame();
     },
     "P:awake P:onEnable C:awake C:onEnable #1 P:start C:start P:update C:update P:lateUpdate C:lateUpdate "
     "requested #2 P:onDisable P:onDestroy C:onDisable C:onDestroy"},

    {"ObjectDestroyedBeforeItsStartNeverStarts",
     [](EngineTest& t) {
         GameObject& p = prefab(t, "P");
         t.recorder("S");
         // The clone has awoken and been enabled by the time destroy marks it, so it must receive
         // onDisable and onDestroy even though start never ran.
         Recorder::when("S:update@2", [&p](Recorder&) { engine::destroy(engine::instantiate(p)); });
         t.frame();
         t.frame();
         t.frame();
     },
     "S:awake S:onEnable #1 S:start S:update S:lateUpdate "
     "#2 S:update P(Clone):awake P(Clone):onEnable P(Clone):onDisable P(Clone):onDestroy S:lateUpdate "
     "#3 S:update S:lateUpdate"},

    {"ObjectThatNeverWasActiveGetsNoCallbacksAtAll",
     [](EngineTest& t) {
         GameObject& p = inactiveObject("P");
         GameObject& child = inactiveObject("C");
         // The parent has to be set before the child is activated. At the root, setActive(true)
         // would awake C at once and the log would no longer be empty.
         child.transform().setParent(&p.transform());
         child.setActive(true);
         t.frame();
         // An object that was never awoken gets no onDestroy either. Q checks the same for
         // shutdown.
         engine::destroy(p);
         t.frame();
         inactiveObject("Q");
         t.shutdown();
     },
     "#1 #2"},

    {"ObjectActivatedLaterIsCalledInCreationOrder",
     [](EngineTest& t) {
         // Early is created first but awoken last. The awake entries follow activation, whereas
         // start and the update passes follow creation, so Early goes first in frame 1.
         GameObject& early = inactiveObject("Early");
         t.recorder("Late");
         early.setActive(true);
         t.frame();
     },
     "Late:awake Late:onEnable Early:awake Early:onEnable "
     "#1 Early:start Late:start Early:update Late:update Early:lateUpdate Late:lateUpdate"},

    {"QuitNotifiesEveryActiveObjectBeforeTearingDown",
     [](EngineTest& t) {
         t.recorder("A");
         // D is active with a disabled component: it hears the quit and gets onDestroy, but no
         // onDisable because it was never enabled. N is inactive and gets neither.
         disabledComponent("D");
         t.recorder("B");
         inactiveObject("N");
         t.frame();
         // The quit notice reaches A, D and B before the first of them is torn down, so a quit
         // handler can still use the other objects.
         t.shutdown();
     },
     "A:awake A:onEnable D:awake B:awake B:onEnable "
     "#1 A:start B:start A:update B:update A:lateUpdate B:lateUpdate "
     "A:onApplicationQuit D:onApplicationQuit B:onApplicationQuit "
     "A:onDisable A:onDestroy D:onDestroy B:onDisable B:onDestroy"},

    {"PauseIsDeliveredToEveryActiveObjectAtTheEndOfTheFrame",
     [](EngineTest& t) {
         t.recorder("A");
         disabledComponent("D");
         inactiveObject("N");
         Recorder::when("A:update@2", [](Recorder&) {
             // The request is made during update, but delivery waits until lateUpdate is done.
             // Disabled components on active objects receive it too.
             engine::Engine::current().setApplicationPaused(true);
             Recorder::note("paused");
         });
         t.frame();
         t.frame();
         // Resuming between frames is deferred in the same way, so A's resume comes after its
         // lateUpdate in frame 3.
         t.engine().setApplicationPaused(false);
         t.frame();
     },
     "A:awake A:onEnable D:awake #1 A:start A:update A:lateUpdate "
     "#2 A:update paused A:lateUpdate A:pause D:pause "
     "#3 A:update A:lateUpdate A:resume D:resume"},

    {"SceneSwitchFinishesTheFrameThenReplacesTheSceneBeforeFixedSteps",
     [](EngineTest& t) {
         t.setScene(0, [](Scene& s) { EngineTest::recorder(s, "A"); });
         t.setScene(1, [](Scene& s) { EngineTest::recorder(s, "B"); });
         ASSERT_FALSE(t.engine().loadSceneNow(0));
         Recorder::when("A:update@2", [](Recorder&) {
             // The request leaves the running frame intact. At the beginning of frame 3 the old
             // scene is torn down and the new one loaded and started, early enough for B to get
             // that frame's fixed step.
             engine::Engine::current().requestSceneLoad(1);
             Recorder::note("requested");
         });
         t.frame();
         t.frame();
         t.frame();
     },
     "A:awake A:onEnable #1 A:start A:fixedUpdate A:update A:lateUpdate "
     "#2 A:fixedUpdate A:update requested A:lateUpdate "
     "#3 A:onDisable A:onDestroy B:awake B:onEnable B:start B:fixedUpdate B:update B:lateUpdate",
     true},
};

// GoogleTest finds this by argument-dependent lookup and prints the scenario's name in messages in
// place of the struct's raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleOrder : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
    const LifecycleCase& c = GetParam();
    c.run(*this);
    // Dropping fixedUpdate keeps the expected strings short where the fixed step does not matter.
    const std::vector<std::string> actual =
        c.withFixedUpdate ? Recorder::log() : without(Recorder::log(), "fixedUpdate");
    // The complete sequences are compared, so an extra hook fails the test just as a missing or
    // misplaced one does.
    EXPECT_EQ(actual, words(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, LifecycleOrder, ::testing::ValuesIn(lifecycleCases),
                         [](const ::testing::TestParamInfo<LifecycleCase>& info) { return info.param.name; });

using Lifecycle = EngineTest;

// The active state has two levels: an object's own flag, and whether it and all of its ancestors
// are active. Switching the parent changes just the second for its children, so On comes back with
// it and Off does not.
TEST_F(Lifecycle, DeactivatingAParentKeepsEachChildsOwnActiveFlag) {
    GameObject& parent = GameObject::create("P");
    GameObject& on = GameObject::create("On");
    GameObject& off = GameObject::create("Off");
    on.transform().setParent(&parent.transform());
    off.transform().setParent(&parent.transform());
    off.setActive(false);

    parent.setActive(false);
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(on.activeInHierarchy());
    EXPECT_FALSE(off.activeSelf());

    parent.setActive(true);
    EXPECT_TRUE(on.activeInHierarchy());
    EXPECT_FALSE(off.activeInHierarchy());
}

TEST_F(Lifecycle, ChildActivatedUnderAnInactiveParentWaitsForTheParent) {
    GameObject& parent = GameObject::create("P");
    parent.setActive(false);
    GameObject& child = inactiveObject("C");
    child.transform().setParent(&parent.transform());

    child.setActive(true);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is on, but its parent is inactive, so a whole frame leaves nothing but
    // the frame mark.
    frame();
    EXPECT_EQ(Recorder::log(), words("#1"));

    // Activating the parent completes the chain, and the child's awake and onEnable run inside
    // that call.
    parent.setActive(true);
    EXPECT_EQ(Recorder::log(), words("#1 C:awake C:onEnable"));
}

TEST_F(Lifecycle, FindSeesOnlyObjectsActiveInHierarchy) {
    GameObject& parent = GameObject::create("P");
    GameObject& child = GameObject::create("C");
    child.setTag("Dog");
    child.transform().setParent(&parent.transform());
    // Lookup works by bare name, by a path from the root and by tag. All three stop seeing the
    // child once its parent is inactive, although the child's own flag is still on.
    EXPECT_EQ(GameObject::find("C"), &child);
    EXPECT_EQ(GameObject::find("P/C"), &child);
    EXPECT_EQ(GameObject::findWithTag("Dog"), &child);

    parent.setActive(false);
    EXPECT_EQ(GameObject::find("C"), nullptr);
    EXPECT_EQ(GameObject::find("P/C"), nullptr);
    EXPECT_EQ(GameObject::findWithTag("Dog"), nullptr);
    EXPECT_TRUE(GameObject::findGameObjectsWithTag("Dog").empty());
}

} // namespace
} // namespace enginetest
