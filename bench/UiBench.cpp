// Layout of a 500-element HUD, once per frame as the render phase does it.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 500 elements: 10 panels of a header, a grid of 23 buttons with labels, and a filled bar.
void BM_UiLayout(benchmark::State& state) {
    engine::Engine engine;
    engine::registerUiTypes(engine.types());
    engine::UiSystem& ui = engine::UiSystem::install(engine);
    auto& root = engine::GameObject::create("Canvas");
    root.addComponent<engine::RectTransform>();
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.setScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas.setReferenceResolution({1280, 720});
    int elements = 0;
    // Parents the new object without keeping its world placement, gives it a RectTransform and
    // counts it. The canvas root is made outside this helper and so is not in the count.
    auto make = [&elements](const std::string& name, engine::GameObject& parent) -> engine::GameObject& {
        auto& go = engine::GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        go.addComponent<engine::RectTransform>();
        ++elements;
        return go;
    };
    // One panel adds itself, a header, a grid, 23 buttons, 23 labels and a bar, which is 50
    // elements; ten panels make the 500.
    for (int p = 0; p < 10; ++p) {
        auto& panel = make("Panel" + std::to_string(p), root);
        // The panels stand side by side as full-height columns, each a tenth of the canvas wide:
        // panel 3 spans 0.3 to 0.4 across.
        panel.getComponent<engine::RectTransform>()->setAnchors({0.1f * p, 0}, {0.1f * p + 0.1f, 1});
        panel.addComponent<engine::Image>();
        make("Header", panel).addComponent<engine::Text>().setText("Panel");
        auto& grid = make("Grid", panel);
        grid.addComponent<engine::GridLayoutGroup>().setConstraint(engine::GridConstraint::FixedColumnCount);
        for (int b = 0; b < 23; ++b) {
            auto& cell = make("Button", grid);
            cell.addComponent<engine::Image>();
            make("Label", cell).addComponent<engine::Text>().setText("Go");
        }
        make("Bar", panel).addComponent<engine::Image>().setFillAmount(0.5f);
    }
    // One whole frame runs before the timing, which keeps first-frame work out of the measured
    // loop.
    engine.step(1.0 / 60);
    for (auto _ : state) {
        // Layout is called directly instead of through a step, so the rest of the frame is not
        // timed. Handing the draw list to DoNotOptimize keeps its result in use.
        ui.layout();
        benchmark::DoNotOptimize(ui.drawList().data());
    }
    state.counters["elements"] = elements;
    state.counters["drawn"] = static_cast<double>(ui.drawList().size());
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

} // namespace
