// Cost of loading a 5,000-object scene from its JSON text: parse, build, resolve references, and the
// switch itself (the previous copy destroyed, the new one awoken and enabled).

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Vector3.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace bench {

// BM_SceneLoad checks the live object count against these two values, and sceneText wraps its
// group links at GroupCount, so changing either one resizes the text and the check together.
constexpr int GroupCount = 1'000;
constexpr int ItemsPerGroup = 4; // 1,000 groups of 1 + 4 objects: 5,000 objects

class Mover final : public engine::Component {
public:
    float speed = 1;
    engine::Vector3 offset;
    std::string label;

    // The names given here are the keys that sceneText writes next to "type", so a field renamed
    // in one place must be renamed in the other. A group's own Mover leaves offset out of the
    // text.
    template <class D>
    static void describe(D& d) {
        d.field("speed", &Mover::speed);
        d.field("offset", &Mover::offset);
        d.field("label", &Mover::label);
    }
};

class Link final : public engine::Component {
public:
    // In the text both references are plain strings: target is a path such as "Group 1/Item 1",
    // partner just an object name such as "Group 1".
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::GameObject> partner;
    float weight = 0;

    template <class D>
    static void describe(D& d) {
        d.field("target", &Link::target);
        d.field("partner", &Link::partner);
        d.field("weight", &Link::weight);
    }
};

// Groups with a mover and four items; each group's first item links to the next group, forward
// references included.
std::string sceneText() {
    engine::Json objects = engine::Json::array();
    for (int g = 0; g < GroupCount; ++g) {
        // The modulo closes the ring. Group 0 points ahead to Group 1, which is not built yet when
        // read in order, while Group 999 points back to Group 0, so no link is left without a
        // target.
        const std::string next = "Group " + std::to_string((g + 1) % GroupCount);
        engine::Json items = engine::Json::array();
        for (int i = 0; i < ItemsPerGroup; ++i) {
            // Item 0 carries the Link and items 1 to 3 carry Movers. Item 2, for example, gets
            // speed 2 and offset (2, 0, -2), so the values differ from item to item.
            engine::Json component =
                i == 0 ? engine::Json{{"type", "Link"},
                                      {"target", next + "/Item 1"},
                                      {"partner", next},
                                      {"weight", 0.5}}
                       : engine::Json{
                             {"type", "Mover"}, {"speed", i}, {"offset", {i, 0, -i}}, {"label", "item"}};
            items.push_back({{"name", "Item " + std::to_string(i)},
                             {"position", {i, 0, 0}},
                             {"rotation", {0, 90 * i, 0}},
                             {"components", engine::Json::array({component})}});
        }
        objects.push_back(
            {{"name", "Group " + std::to_string(g)},
             {"tag", g % 10 == 0 ? "Respawn" : "Untagged"},
             {"position", {g, 0, g % 7}},
             {"components", engine::Json::array({{{"type", "Mover"}, {"speed", 2.5}, {"label", "group"}}})},
             {"children", items}});
    }
    // The indent of 2 puts line breaks and spaces in the text, so the parse time and the "bytes"
    // counter include that whitespace.
    return engine::Json{{"name", "bench"}, {"objects", objects}}.dump(2);
}

// Scene 0 is the generated text, parsed on every load as a file would be.
class TextSceneSource final : public engine::SceneSource {
public:
    TextSceneSource(engine::Engine& engine, std::string text) : loader_(engine, {}), text_(std::move(text)) {}
    bool hasScene(int index) const override { return index == 0; }
    void buildScene(int, engine::Scene& into) override {
        loader_.buildDocument(engine::Json::parse(text_), "00-bench.json", into);
    }
    engine::GameObject* prefab(const std::string& name) override { return loader_.prefab(name); }

private:
    engine::SceneLoader loader_;
    std::string text_;
};

// The registered names must equal the "type" strings in the text. Both benchmarks call this before
// they build anything.
void registerTypes(engine::Engine& engine) {
    engine.types().add<Mover>("Mover");
    engine.types().add<Link>("Link");
}

void BM_SceneLoad(benchmark::State& state) {
    engine::Engine engine;
    registerTypes(engine);
    const std::string text = sceneText();
    // The source gets its own copy of the text, which leaves the local one available for the
    // "bytes" counter after the loop.
    engine.setSceneSource(std::make_unique<TextSceneSource>(engine, text));
    for (auto _ : state) {
        if (auto error = engine.loadSceneNow(0)) {
            state.SkipWithError(error->c_str());
            break;
        }
    }
    // 1,000 groups of 1 + 4 give 5,000. Because loads replace one another, this also catches a
    // previous copy that was left alive: two copies together would count 10,000.
    if (engine.objectCount() != GroupCount * (1 + ItemsPerGroup)) {
        state.SkipWithError("the scene does not have the expected objects");
    }
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// The same without the switch: parse and build into a staging scene that is never made live.
void BM_SceneParseAndBuild(benchmark::State& state) {
    engine::Engine engine;
    registerTypes(engine);
    const std::string text = sceneText();
    engine::SceneLoader loader(engine, {});
    for (auto _ : state) {
        // A new staging scene per iteration keeps objects from one build out of the next.
        auto scene = std::make_unique<engine::Scene>(engine::Scene::Kind::Staging, 0, "bench");
        loader.buildDocument(engine::Json::parse(text), "00-bench.json", *scene);
        // Destroying the 5,000 objects is kept off the clock, so the figure covers creating the
        // scene, parsing and building.
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneParseAndBuild)->Unit(benchmark::kMillisecond);

} // namespace bench
