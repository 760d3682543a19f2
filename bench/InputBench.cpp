// Input per frame: sampling with the shipped bindings and live sources, reads by name, and the cost
// of recording and reading back one frame line.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Reads and parses the settings file on every call, so the benchmarks call it only during setup,
// outside their timed loops.
engine::InputSettings shippedBindings() {
    const engine::Settings s =
        engine::Settings::load(std::filesystem::path(K9_CONTENT_DIR) / "settings.json");
    return engine::InputSettings::fromJson(s.section("input"), s.file());
}

// A busy frame: a held key axis, a pad stick, an on-screen button and one touch.
void feedBusyFrame(engine::InputSystem& input, int frame) {
    // The periods here are 40, 20, 10 and 30 frames, so the whole pattern repeats every 120. W is
    // down for frames 0 to 29 and up for 30 to 39; the stick climbs from 0 to 0.95 in steps of
    // 0.05 and then drops back.
    input.keyEvent(engine::KeyCode::W, frame % 40 < 30);
    input.padAxisEvent(1, engine::PadAxis::LeftX, static_cast<float>(frame % 20) / 20.0f);
    input.setVirtualButton("Fire1", frame % 10 < 5);
    // One touch lasts 30 frames: down at frame 0, moving from x 101 to 128 over frames 1 to 28, up
    // at frame 29. Callers that loop start at frame 0, so the touch begins with its press.
    if (frame % 30 == 0) {
        input.touchDown(1, {100, 100});
    } else if (frame % 30 == 29) {
        input.touchUp(1, {100, 100});
    } else {
        input.touchMoved(1, {100.0f + static_cast<float>(frame % 30), 100});
    }
}

// Feeding the events is timed together with the sampling, since both happen in every frame.
void BM_InputSampleBusyFrame(benchmark::State& state) {
    const engine::CaptureSink quiet;
    engine::InputSystem input(shippedBindings());
    int frame = 0;
    for (auto _ : state) {
        feedBusyFrame(input, frame++);
        input.sample(1.0 / 60);
        benchmark::DoNotOptimize(input.frame());
    }
}
BENCHMARK(BM_InputSampleBusyFrame);

// What a frame of game code pays for its reads: two axes and three button edges.
void BM_InputReadsByName(benchmark::State& state) {
    const engine::CaptureSink quiet;
    engine::InputSystem input(shippedBindings());
    feedBusyFrame(input, 3);
    // Sampled once, so every iteration reads the same state: W held, the stick at 0.15 and Fire1
    // down.
    input.sample(1.0 / 60);
    for (auto _ : state) {
        float sum = input.getAxis("Horizontal") + input.getAxis("Vertical");
        sum += input.getButtonDown("Jump") ? 1.0f : 0.0f;
        sum += input.getButton("Fire1") ? 1.0f : 0.0f;
        sum += input.getButtonUp("fly") ? 1.0f : 0.0f;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_InputReadsByName);

// Returns the frame by value, because the input system it comes from ends with this function.
engine::InputFrame busyFrame() {
    const engine::CaptureSink quiet;
    engine::InputSystem input(shippedBindings());
    feedBusyFrame(input, 3);
    input.sample(1.0 / 60);
    return input.frame();
}

void BM_InputRecordFrame(benchmark::State& state) {
    const engine::InputFrame frame = busyFrame();
    auto stream = std::make_unique<std::ostringstream>();
    // Taken before the stream moves into the recorder, which owns it from then on. The pointer may
    // only be used while the recorder lives.
    std::ostringstream* out = stream.get();
    engine::InputRecorder recorder(std::move(stream), "bench", {});
    for (auto _ : state) {
        recorder.write(frame);
        // Empties the text once it passes 1 MiB, so memory does not grow with the number of
        // iterations. Nothing reads the text here, so it can be dropped.
        if (out->tellp() > (1 << 20)) {
            out->str({});
        }
    }
}
BENCHMARK(BM_InputRecordFrame);

// Reading a recording back, per frame line.
void BM_InputReplayReadPerFrame(benchmark::State& state) {
    const engine::InputFrame frame = busyFrame();
    auto stream = std::make_unique<std::ostringstream>();
    std::ostringstream* out = stream.get();
    {
        engine::InputRecorder recorder(std::move(stream), "bench", {});
        for (int i = 0; i < 1000; ++i) {
            recorder.write(frame);
        }
        stream.reset();
        // Copied while the recorder, and with it the stream, is still alive. The loop then works
        // from this copy.
        const std::string text = out->str();
        for (auto _ : state) {
            // Reading uses up a stream, so each iteration needs a new one over the same text;
            // setting it up is part of the measured time.
            std::istringstream in(text);
            benchmark::DoNotOptimize(engine::InputReplay::read(in, "bench"));
        }
    }
    // One iteration reads all 1000 frame lines, so the item rate is in lines, while the reported
    // time is for the whole recording.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InputReplayReadPerFrame);

} // namespace
