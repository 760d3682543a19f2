// Pins the order of one frame, as documented in engine/core/Engine.h.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Shared by the components, the systems and the test, so that one list shows their order relative
// to each other. It outlives each engine and has to be cleared before a frame is measured.
std::vector<std::string> events;

// Lives through the scene switch and records every per-frame phase it sees.
class Phases : public engine::Component {
public:
    template <class D>
    static void describe(D& d) {
        d.method("delayed", &Phases::delayed);
    }
    void delayed() { events.push_back("delayed call"); }
    // Called between frames, so all five are due in the next one. The order of starting is not the
    // order of resuming: the fixed-step wait is third here but resumes first, because its phase
    // comes earlier in the frame.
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
    // Both parameters are taken by value because they are moved into the coroutine's own frame;
    // references to the caller's temporaries would dangle by the time the sequence resumes and
    // records its name.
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
    // Any index is accepted and builds the same scene, so the number the test requests has no
    // meaning.
    bool hasScene(int) const override { return true; }
    void buildScene(int, engine::Scene& into) override { into.createObject("fresh").addComponent<Marker>(); }
    engine::GameObject* prefab(const std::string&) override { return nullptr; }
};

TEST(FrameOrder, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    engine::Engine engine;
    engine.types().add<Phases>("Phases");
    engine.types().add<Marker>("Marker");
    engine.setSceneSource(std::make_unique<OneScene>());
    // Spelling out std::pair once fixes the element type for the other entries.
    for (auto [phase, name] : {std::pair{engine::SystemPhase::FrameStart, "frame start system"},
                               {engine::SystemPhase::Physics, "physics system"},
                               {engine::SystemPhase::Contacts, "contacts system"},
                               {engine::SystemPhase::Update, "update system"},
                               {engine::SystemPhase::Animate, "animate system"},
                               {engine::SystemPhase::Render, "render system"}}) {
        // The label is copied into the closure, which outlives the loop.
        engine.addSystem(phase, name, [label = std::string(name)] { events.push_back(label); });
    }
    engine::GameObject& keeper = engine::GameObject::create("keeper");
    auto& phases = keeper.addComponent<Phases>();
    // Without this the scene switch would destroy the keeper along with "old", and its phases
    // would be missing from the list.
    keeper.markPersistent();
    engine::GameObject::create("old").addComponent<Marker>();
    engine.step(0); // the first frame lasts 1/30 s

    // Drops what the first frame recorded, such as the start of "old".
    events.clear();
    phases.arm();
    // Only a request: the old scene is torn down at the beginning of the next step, before the
    // frame start systems, and "fresh" starts in that same frame.
    engine.requestSceneLoad(5);
    engine.step(0.02); // exactly one fixed step falls in this frame
    // With another number of fixed steps the fixed-step entries would be repeated or absent, so
    // the comparison below would mean nothing.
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

// Every module the installer knows, in the order each frame phase runs its systems. Game code's
// unranked systems come after these.
using P = engine::SystemPhase;
// Grouped by phase and, inside a phase, listed in rank order. "input" occurs twice, once at the
// start of a frame and once at quit. A new entry before the animate group shifts the position at
// which a test below inserts its game system.
const std::vector<engine::Engine::SystemInfo> installedOrder = {
    {P::FrameStart, engine::SystemRank::Http, "http"},
    {P::FrameStart, engine::SystemRank::Input, "input"},
    {P::FrameStart, engine::SystemRank::UiPointer, "ui.pointer"},
    {P::Physics, engine::SystemRank::Physics, "physics"},
    {P::Physics, engine::SystemRank::PhysicsPacedAnimators, "animation: physics-paced animators"},
    {P::Contacts, engine::SystemRank::Contacts, "contacts"},
    {P::Update, engine::SystemRank::Sdk, "sdk"},
    {P::Update, engine::SystemRank::UiClicks, "ui.clicks"},
    {P::Animate, engine::SystemRank::Navigation, "navigation"},
    {P::Animate, engine::SystemRank::Animation, "animation"},
    {P::Render, engine::SystemRank::Audio, "audio"},
    {P::Render, engine::SystemRank::UiLayout, "ui.layout"},
    {P::Quit, engine::SystemRank::Preferences, "preferences"},
    {P::Quit, engine::SystemRank::InputRecording, "input"},
};

// One line per system, as phase/rank and name, for failure messages.
std::string names(const std::vector<engine::Engine::SystemInfo>& systems) {
    std::string out;
    for (const auto& s : systems) {
        out += std::to_string(static_cast<int>(s.phase)) + "/" + std::to_string(s.rank) + " " + s.name + "\n";
    }
    return out;
}

class InstalledOrder : public ::testing::Test {
protected:
    // Removed before and after, so no test sees files that another one left in the user directory.
    void SetUp() override { std::filesystem::remove_all(userDir_); }
    void TearDown() override { std::filesystem::remove_all(userDir_); }
    engine::EngineConfig config() const { return {K9_CONTENT_DIR, userDir_, 1, true}; }

private:
    std::filesystem::path userDir_ =
        std::filesystem::temp_directory_path() / ("k9-frame-order-" + std::to_string(::getpid()));
};

TEST_F(InstalledOrder, TheInstallerPinsEverySystemsPlaceInItsPhase) {
    engine::Engine engine(config());
    engine.addSystem(P::Update, "game", [] {});
    const engine::Modules first = engine::installModules(engine);
    std::vector<engine::Engine::SystemInfo> expected = installedOrder;
    // Eight entries come before this position, "http" to "ui.clicks", so the game system lands
    // last in the update phase although it was added before the installer ran.
    expected.insert(expected.begin() + 8, {P::Update, engine::SystemRank::Unranked, "game"});
    EXPECT_EQ(engine.systems(), expected) << names(engine.systems());

    // A second install of everything, or of one module, adds nothing and hands back the same services.
    const engine::Modules again = engine::installModules(engine);
    EXPECT_EQ(again.physics, first.physics);
    EXPECT_EQ(again.ui, first.ui);
    EXPECT_EQ(again.scenes, first.scenes);
    EXPECT_EQ(&engine::PhysicsWorld::install(engine), first.physics);
    EXPECT_EQ(&engine::UiSystem::install(engine), first.ui);
    EXPECT_EQ(engine.systems(), expected) << names(engine.systems());
    engine.shutdown();
}

TEST_F(InstalledOrder, RanksNotInstallOrderDecide) {
    // The UI first, then physics, then input: the frame still samples input before the UI's pointer.
    engine::Engine engine(config());
    for (const engine::Module m : {engine::Module::Ui, engine::Module::Physics, engine::Module::Input}) {
        engine::ModuleOptions one;
        one.modules = {m};
        engine::installModules(engine, one);
    }
    std::vector<engine::Engine::SystemInfo> expected;
    for (const auto& s : installedOrder) {
        // Filtering keeps the pinned order and picks seven entries, with "input" matching in both
        // its phases. The equality below also shows that these three modules bring in no other
        // system.
        if (s.name == "input" || s.name.starts_with("ui.") || s.name == "physics" || s.name == "contacts") {
            expected.push_back(s);
        }
    }
    EXPECT_EQ(engine.systems(), expected) << names(engine.systems());
    engine.shutdown();
}

} // namespace
