// Pins the order of one frame, as documented in engine/core/Engine.h.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> events;

// Lives through the scene switch and records every per-frame phase it sees.
class Phases : public engine::Component {
public:
    template <class D>
    static void describe(D& d) {
        d.method("delayed", &Phases::delayed);
    }
    void delayed() { events.push_back("delayed call"); }
    void arm() {
        startSequence(waitFor(engine::nextFrame(), "next-frame wait"));
        startSequence(waitFor(engine::wait(0), "scaled wait"));
        startSequence(waitFor(engine::nextFixedStep(), "fixed-step wait"));
        startSequence(waitFor(engine::endOfFrame(), "end-of-frame wait"));
        invoke("delayed", 0);
    }

protected:
    void fixedUpdate() override { events.push_back("fixedUpdate"); }
    void update() override { events.push_back("update"); }
    void lateUpdate() override { events.push_back("lateUpdate"); }

private:
    engine::Sequence waitFor(engine::detail::WaitAwaiter awaiter, std::string name) {
        co_await awaiter;
        events.push_back(std::move(name));
    }
};

// Marks the outgoing scene's destruction and the incoming scene's start.
class Marker : public engine::Component {
protected:
    void start() override { events.push_back(gameObject().name() + " start"); }
    void onDestroy() override { events.push_back(gameObject().name() + " onDestroy"); }
};

class OneScene final : public engine::SceneSource {
public:
    bool hasScene(int) const override { return true; }
    void buildScene(int, engine::Scene& into) override { into.createObject("fresh").addComponent<Marker>(); }
    engine::GameObject* prefab(const std::string&) override { return nullptr; }
};

TEST(FrameOrder, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    engine::Engine engine;
    engine.types().add<Phases>("Phases");
    engine.types().add<Marker>("Marker");
    engine.setSceneSource(std::make_unique<OneScene>());
    for (auto [phase, name] : {std::pair{engine::SystemPhase::FrameStart, "frame start system"},
                               {engine::SystemPhase::Physics, "physics system"},
                               {engine::SystemPhase::Contacts, "contacts system"},
                               {engine::SystemPhase::Update, "update system"},
                               {engine::SystemPhase::Animate, "animate system"},
                               {engine::SystemPhase::Render, "render system"}}) {
        engine.addSystem(phase, name, [label = std::string(name)] { events.push_back(label); });
    }
    engine::GameObject& keeper = engine::GameObject::create("keeper");
    auto& phases = keeper.addComponent<Phases>();
    keeper.markPersistent();
    engine::GameObject::create("old").addComponent<Marker>();
    engine.step(0); // the first frame lasts 1/30 s

    events.clear();
    phases.arm();
    engine.requestSceneLoad(5);
    engine.step(0.02); // exactly one fixed step falls in this frame
    ASSERT_EQ(engine.clock().fixedStepsThisFrame(), 1);

    const std::vector<std::string> expected = {
        "old onDestroy", // the switch requested earlier
        "frame start system", "fresh start",     "fixedUpdate",   "physics system",
        "contacts system",    "fixed-step wait", "update system", "update",
        "next-frame wait", // resume phase: sequences first ...
        "scaled wait",
        "delayed call", // ... then delayed calls
        "animate system",     "lateUpdate",      "render system", "end-of-frame wait",
    };
    EXPECT_EQ(events, expected) << ::testing::PrintToString(events);
    events.clear();
}

} // namespace
