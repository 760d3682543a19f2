/*
 * Checks what happens to objects, clocks and sequences when the engine changes scene. Scenes are
 * registered as builder functions under an index; a test loads one at once with load(), or
 * requests one and lets a later frame() carry out the switch. Recorder components log the hooks
 * they receive, and the tests compare those logs to prove the order of teardown, building and the
 * first frame. Keeper stands for a singleton that survives loads through a static pointer.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Sequence.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::SceneManager;
using engine::Time;

// The first instance keeps itself through scene loads; later copies destroy their own object in awake.
class Keeper : public engine::Component {
public:
    static inline Keeper* instance = nullptr;
    // Ties the static pointer to StaticState::resetAll, which the fixture calls, so that no test
    // starts with a pointer left by an earlier one.
    static inline const engine::StaticState::Registration resetInstance{"Keeper", [] { instance = nullptr; }};

protected:
    void awake() override {
        if (instance && instance != this) {
            engine::destroy(gameObject());
            // Destruction is deferred, so the copy lives on for a while. Returning here keeps it
            // from replacing the first instance or becoming persistent.
            return;
        }
        instance = this;
        gameObject().markPersistent();
    }
    void onDestroy() override {
        // A rejected copy gets this call too; without the check its end would clear the pointer to
        // the surviving instance.
        if (instance == this) {
            instance = nullptr;
        }
    }
};

// Never finishes by itself, and writes through a reference, so the counter must live as long as
// the sequence can still be resumed.
engine::Sequence countFrames(int& frames) {
    while (true) {
        co_await engine::nextFrame();
        ++frames;
    }
}

// Started after frame 1, it resumes in frames 2 and 3 and counts at the end of frame 3.
engine::Sequence endOfFrameTwoFramesOn(int& count) {
    co_await engine::nextFrame();
    co_await engine::nextFrame();
    co_await engine::endOfFrame();
    ++count;
}

// Fixture with two small scenes, 0 holding A and 1 holding B. The builders run again at every
// load, so a reload gives new objects.
class SceneSwitch : public EngineTest {
public:
    SceneSwitch() {
        engine::StaticState::resetAll();
        engine().types().add<Keeper>("Keeper");
        setScene(0, [](Scene& s) { EngineTest::recorder(s, "A"); });
        setScene(1, [](Scene& s) { EngineTest::recorder(s, "B"); });
    }

    void load(int index) {
        auto error = engine().loadSceneNow(index);
        // ASSERT leaves only this helper, not the calling test, which goes on after a failed load.
        ASSERT_FALSE(error) << *error;
    }
    // The hooks one recorder got, without its fixed updates.
    static std::vector<std::string> entriesOf(const std::string& label) {
        std::vector<std::string> out;
        for (const std::string& e : without(Recorder::log(), "fixedUpdate")) {
            // The colon belongs to the match: "Keep" must not pick up "KeepChild:update". For its
            // own label that entry becomes "update".
            if (e.starts_with(label + ":")) {
                out.push_back(e.substr(label.size() + 1));
            }
        }
        return out;
    }
};

TEST_F(SceneSwitch, RestOfTheFrameRunsInTheOldSceneIncludingEndOfFrameWaits) {
    load(0);
    frame();
    Recorder& a = *GameObject::find("A")->getComponent<Recorder>();
    // Late gets its lateUpdate after A has requested the load, so it can tell whether A is still
    // there in that same frame. The number after @ is the frame, not a call count: Late misses
    // frame 1 yet is expected to fire at @3.
    recorder("Late");
    std::vector<std::string> seen;
    Recorder::when("A:update@3", [&](Recorder&) {
        SceneManager::loadScene(1);
        seen.push_back("requested in scene " + std::to_string(SceneManager::activeSceneIndex()));
    });
    Recorder::when("Late:lateUpdate@3", [&](Recorder&) {
        seen.push_back(std::string("A is ") + (GameObject::find("A") ? "here" : "gone"));
    });
    int waited = 0;
    a.startSequence(endOfFrameTwoFramesOn(waited));
    frame();
    frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    // The end-of-frame wait of frame 3 still completes although the load was requested during that
    // frame's update.
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"requested in scene 0", "A is here"}));
    frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(GameObject::find("A"), nullptr);
    EXPECT_NE(GameObject::find("B"), nullptr);
}

TEST_F(SceneSwitch, NewSceneStartsItsLevelClockButGameTimeGoesOn) {
    load(0);
    run(5, 0.1);
    clock().setTimeScale(0.5f);
    // -1 marks a hook that never ran, since 0 is the expected reading.
    float sinceLoadInStart = -1;
    float sinceLoadInUpdate = -1;
    Recorder::when("B:start", [&](Recorder&) { sinceLoadInStart = Time::timeSinceLevelLoad(); });
    Recorder::when("B:update", [&](Recorder&) { sinceLoadInUpdate = Time::timeSinceLevelLoad(); });
    engine().requestSceneLoad(1);
    const float timeBefore = Time::time();
    const std::int64_t framesBefore = Time::frameCount();
    frame(0.1);
    EXPECT_EQ(sinceLoadInStart, 0.0f);
    // The level clock still reads 0 throughout the new scene's first frame, while game time has
    // already advanced by 0.1 * 0.5 = 0.05. The level clock shows that step only after the
    // following frame.
    EXPECT_EQ(sinceLoadInUpdate, 0.0f);
    EXPECT_FLOAT_EQ(Time::time(), timeBefore + 0.05f);
    EXPECT_EQ(Time::frameCount(), framesBefore + 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    frame(0.1);
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.05f);
}

TEST_F(SceneSwitch, PersistentObjectKeepsRunningWithoutNewCallbacks) {
    load(0);
    frame();
    Recorder& keep = recorder("Keep");
    Recorder& child = recorder("KeepChild");
    child.transform().setParent(&keep.transform());
    keep.gameObject().markPersistent();
    int frames = 0;
    keep.startSequence(countFrames(frames));
    keep.invokeRepeating("ping", 0.125f, 0.125f);
    run(2, 0.125);
    // Drops the hooks of the first scene, awake and start among them, so that a repeated one after
    // a load would show up below.
    Recorder::log().clear();

    engine().requestSceneLoad(1);
    run(2, 0.125);
    engine().requestSceneLoad(0);
    run(2, 0.125);

    EXPECT_TRUE(keep.gameObject().persistent());
    EXPECT_TRUE(child.gameObject().persistent());
    EXPECT_EQ(GameObject::find("Keep/KeepChild"), &child.gameObject());
    // Three runs of two frames give 6 resumes, and with a 0.125 s interval also 6 pings: neither
    // the sequence nor the timer restarts or skips at a load.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(keep.pings, 6);
    for (const char* label : {"Keep", "KeepChild"}) {
        for (const std::string& hook : entriesOf(label)) {
            EXPECT_TRUE(hook == "update" || hook == "lateUpdate" || hook == "ping")
                << label << " got " << hook;
        }
    }
}

// Persistence can be set only on a root. The refused child stays an ordinary object and is
// destroyed with its scene.
TEST_F(SceneSwitch, MarkingAChildPersistentWarnsAndDoesNothing) {
    load(0);
    Recorder& root = recorder("Root");
    Recorder& child = recorder("Child");
    child.transform().setParent(&root.transform());
    child.gameObject().markPersistent();
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "not a root object"), 1) << log.text();
    EXPECT_FALSE(child.gameObject().persistent());
    engine().requestSceneLoad(1);
    frame();
    EXPECT_EQ(GameObject::find("Child"), nullptr);
    EXPECT_EQ(entriesOf("Child").back(), "onDestroy");
}

TEST_F(SceneSwitch, FirstSingletonWinsAcrossTwoLoads) {
    int built = 0;
    for (int index : {0, 1}) {
        setScene(index, [&built](Scene& s) {
            GameObject& go = s.createObject("Manager");
            go.addComponent<Keeper>();
            // The counter numbers the builds across both scenes: M0 from the first load, M1 from
            // scene 1, M2 from the return to scene 0. It is captured by reference and must outlive
            // the loads.
            EngineTest::addRecorder(go, "M" + std::to_string(built++));
        });
    }
    load(0);
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);
    frame();
    engine().requestSceneLoad(1);
    frame();
    engine().requestSceneLoad(0);
    frame();
    frame();

    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(engine().objectCount(), 1u);
    EXPECT_EQ(GameObject::find("Manager"), &first->gameObject());
    // One start and four update pairs for four frames: the survivor gets no new awake or start
    // from the two loads.
    EXPECT_EQ(entriesOf("M0"), words("awake onEnable start update lateUpdate update lateUpdate "
                                     "update lateUpdate update lateUpdate"));
    for (const char* copy : {"M1", "M2"}) {
        // The copies are awakened and enabled, but are gone before start, so they never run an
        // update.
        EXPECT_EQ(entriesOf(copy), words("awake onEnable onDisable onDestroy")) << copy;
    }
    shutdown();
    EXPECT_EQ(Keeper::instance, nullptr);
}

TEST_F(SceneSwitch, ReloadingTheCurrentSceneMakesFreshInstances) {
    load(0);
    frame();
    engine::Ref<GameObject> before(GameObject::find("A"));
    engine().requestSceneLoad(0);
    frame();
    // The name finds an A again, but the old handle stays null: it follows the instance, not the
    // name.
    EXPECT_FALSE(before);
    EXPECT_NE(GameObject::find("A"), nullptr);
    EXPECT_EQ(without(Recorder::log(), "fixedUpdate"),
              words("A:awake A:onEnable #1 A:start A:update A:lateUpdate "
                    "#2 A:onDisable A:onDestroy A:awake A:onEnable A:start A:update A:lateUpdate"));
}

TEST_F(SceneSwitch, SeveralRequestsInOneFrameAreHonouredInOrder) {
    setScene(2, [](Scene& s) { EngineTest::recorder(s, "C"); });
    load(0);
    frame();
    engine().requestSceneLoad(1);
    engine().requestSceneLoad(2);
    frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
    // Scene 1 is really built and then torn down by the second request, so B awakes but never
    // starts.
    EXPECT_EQ(entriesOf("B"), words("awake onEnable onDisable onDestroy"));
    EXPECT_EQ(entriesOf("C"), words("awake onEnable start update lateUpdate"));
}

TEST_F(SceneSwitch, LoadRequestedWhileSwitchingWaitsForTheNextFrame) {
    setScene(2, [](Scene& s) { EngineTest::recorder(s, "C"); });
    load(0);
    frame();
    // This request arrives in the middle of the switch to scene 1. It is held back, so B still
    // gets one whole frame before scene 2 replaces it.
    Recorder::when("B:awake", [](Recorder&) { SceneManager::loadScene(2); });
    engine().requestSceneLoad(1);
    frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
    EXPECT_EQ(entriesOf("B"), words("awake onEnable start update lateUpdate onDisable onDestroy"));
}

TEST_F(SceneSwitch, MissingSceneIsAnErrorAndTheRunningSceneStays) {
    load(0);
    frame();
    // No builder is registered for 7. The failure must come before the teardown, or A would be
    // lost.
    engine().requestSceneLoad(7);
    frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    EXPECT_NE(GameObject::find("A"), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "cannot load scene 7"), 1) << log.text();
}

} // namespace
} // namespace enginetest
