// Arbitrary bytes as a scene file, loaded by the scene loader into a fresh engine that knows every
// component type of the program. The content folder is a scratch one holding only this scene, with
// the game's own prefabs and assets beside it, so references to them resolve as in the game.
// A file that cannot be used must be a LoadError; any other exception or a crash is a finding.
#include "fuzz/FuzzSupport.h"

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#ifndef K9_FUZZ_CONTENT_DIR
#error "K9_FUZZ_CONTENT_DIR names the game's data folder"
#endif

namespace {

const std::filesystem::path& contentDir() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path game = K9_FUZZ_CONTENT_DIR;
        const std::filesystem::path content = fuzzsupport::scratchDir() / "content";
        std::filesystem::create_directories(content / "scenes");
        for (const auto& entry : std::filesystem::directory_iterator(game)) {
            if (entry.is_directory() && entry.path().filename() != "scenes") {
                std::filesystem::create_directory_symlink(entry.path(), content / entry.path().filename());
            }
        }
        return content;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    const std::filesystem::path& content = contentDir();
    fuzzsupport::writeFile(content / "scenes" / "05-fuzz.json", fuzzsupport::text(data, size));
    engine::StaticState::resetAll();
    {
        engine::EngineConfig config;
        config.contentDir = content;
        config.userDataDir = fuzzsupport::scratchDir() / "user";
        config.headless = true;
        engine::Engine engine(config);
        app::registerAppTypes(engine.types());
        engine::AnimSystem::install(engine, content);
        engine::UiSystem::install(engine);
        engine::registerAudioAssets(engine.assets(), content / "audio");
        engine::registerRenderAssets(engine.assets(), content);
        engine::SceneLoader& loader = engine::SceneLoader::install(engine, content);
        engine::Scene staging(engine::Scene::Kind::Staging, 5, "fuzz");
        try {
            loader.buildScene(5, staging);
        } catch (const engine::LoadError&) {
        }
    }
    engine::StaticState::resetAll();
    return 0;
}
