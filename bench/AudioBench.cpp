// Audio: synthesising the game's clips at load, and the per-frame cost of the audio update with many
// playing sources (our bookkeeping plus the OpenAL calls, on the loopback device so no sound card is
// needed and OpenAL's own mixing is left out).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path audioDir = std::filesystem::path(K9_CONTENT_DIR) / "audio";

// The JSON is read and parsed once, before the loop, so an iteration covers synthesis alone and no
// file access.
void BM_SynthesizeClip(benchmark::State& state, const std::string& name) {
    const engine::Json doc = engine::SceneLoader::readJsonFile(audioDir / (name + ".json"));
    double seconds = 0;
    for (auto _ : state) {
        auto clip = engine::ClipSynthesizer::synthesize(name, doc, name);
        seconds = clip->lengthSeconds();
        // Marks the sample data as used, so the compiler cannot drop the synthesis as dead work.
        benchmark::DoNotOptimize(clip->data().data());
    }
    state.counters["clipSeconds"] = seconds;
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, LevelPassed, std::string("LevelPassed"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, Bark, std::string("Bark"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, EngineLoop, std::string("EngineLoop"))->Unit(benchmark::kMicrosecond);

// The output is a parameter so that the same scene can run on both backends. Both are registered
// with 64 and 256 sources, which makes those rows directly comparable.
void BM_AudioUpdate(benchmark::State& state, engine::AudioSystem::Output output) {
    // Declared before the engine, so it is destroyed after it and is still in place while the
    // engine shuts down.
    engine::CaptureSink quiet;
    engine::Engine engine;
    engine::registerAudioTypes(engine.types());
    engine::AudioSystem::Config config;
    config.output = output;
    engine::AudioSystem& audio = engine::AudioSystem::install(engine, config);
    // Loaded once and shared by all the sources, so their number does not multiply the loading
    // work.
    const auto clip = engine::AudioClip::load(audioDir, "EngineLoop");
    const auto sources = static_cast<int>(state.range(0));
    for (int i = 0; i < sources; ++i) {
        auto& s = engine::GameObject::create("Car").addComponent<engine::AudioSource>();
        // Lays the sources out in rows of 16, 3 units apart: source 17 stands at (3, 0, 3), and
        // 256 sources fill a square from 0 to 45 on both axes.
        s.transform().setPosition({static_cast<float>(i % 16) * 3, 0, static_cast<float>(i / 16) * 3});
        s.setSpatialBlend(1);
        // Looping keeps the sources playing however many iterations the library chooses; otherwise
        // they would run out and later updates would have less to do.
        s.setLoop(true);
        s.setClip(clip);
        s.play();
    }
    // The first update after the play calls runs untimed, with no time passing, so the loop
    // measures only the updates that follow it.
    audio.update(0);
    for (auto _ : state) {
        audio.update(1.0 / 60);
    }
    state.counters["audible"] = audio.audibleVoiceCount();
}
BENCHMARK_CAPTURE(BM_AudioUpdate, Loopback, engine::AudioSystem::Output::Loopback)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AudioUpdate, Silent, engine::AudioSystem::Output::Silent)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond);

} // namespace
