/*
 * Brings an Engine up to the requested set of modules and wires together those that talk to each
 * other. It first looks up what the engine already holds, then installs the wanted ones that are
 * absent, recording each in the Modules result as it goes. Later steps read those pointers to
 * decide whether a partner exists, so the order of the blocks decides which side makes a
 * connection. Where either partner may arrive first, the same wiring appears in both blocks.
 */
#include "engine/modules/ModuleInstaller.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/modules/PhysicsParticleWorld.h"
#include "engine/modules/RenderMinimaps.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/ConfigServers.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/ui/UiSystem.h"

#include <memory>

namespace engine {

namespace {

// Glue between modules, made once: a module installed earlier already has it.
void connectInputAndUi(InputSystem& input, UiSystem& ui) {
    // Traffic runs both ways: on-screen controls feed virtual axes and buttons into input, and
    // input passes pointer events to the UI. The callbacks hold references to both modules, so
    // each must stay alive while the other can still call it.
    ui.setVirtualInput([&input](const std::string& name, float value) { input.setVirtualAxis(name, value); },
                       [&input](const std::string& name, bool down) { input.setVirtualButton(name, down); });
    input.setPointerSink({[&ui](int id, float x, float y) { ui.pointerDown(id, x, y); },
                          [&ui](int id, float x, float y) { ui.pointerMove(id, x, y); },
                          [&ui](int id, float x, float y) { ui.pointerUp(id, x, y); }});
}

} // namespace

Modules installModules(Engine& engine, const ModuleOptions& options) {
    const ModuleSet want = options.modules;
    const std::filesystem::path& content = engine.config().contentDir;
    Modules m;
    // These lookups are made whatever options.modules says, so a module from an earlier call can
    // be wired to a new one, and is returned, even when this call does not ask for it.
    m.settings = engine.service<Settings>();
    m.device = engine.service<DeviceServices>();
    m.preferences = engine.service<PreferenceStore>();
    m.http = engine.service<HttpClient>();
    m.configServers = engine.service<ConfigServers>();
    m.sdk = engine.service<SdkRuntime>();
    m.physics = engine.service<PhysicsWorld>();
    m.navigation = engine.service<NavigationSystem>();
    m.animation = engine.service<AnimSystem>();
    m.audio = engine.service<AudioSystem>();
    m.input = engine.service<InputSystem>();
    m.ui = engine.service<UiSystem>();
    // The loader is found through the engine's scene source; a source of another type gives null
    // and counts as no loader.
    m.scenes = dynamic_cast<SceneLoader*>(engine.sceneSource());
    m.render = engine.service<RenderSystem>();

    // Each install below is skipped for a module already there, so its glue is made only once too.
    if (want.has(Module::Settings) && !m.settings) {
        m.settings = &Settings::install(engine, content);
    }
    if (want.has(Module::Device) && !m.device) {
        m.device = &DeviceServices::install(engine);
        // Input is installed further down, so it can be present here only from an earlier call.
        // When both are new, the input block sets the handler.
        if (m.input) {
            // Copies the pointer rather than capturing m, which is a local and is gone once this
            // function returns.
            m.device->setRumbleHandler([input = m.input](float seconds) { input->rumble(seconds); });
        }
    }
    if (want.has(Module::Preferences) && !m.preferences) {
        m.preferences = &PreferenceStore::install(engine);
    }
    if (want.has(Module::Http) && !m.http) {
        m.http = &HttpClient::install(engine);
    }
    if (want.has(Module::ConfigServers) && !m.configServers) {
        m.configServers = &ConfigServers::install(engine, options.configServer);
    }
    if (want.has(Module::Sdk) && !m.sdk) {
        m.sdk = &SdkRuntime::install(engine);
    }
    if (want.has(Module::Physics) && !m.physics) {
        m.physics = &PhysicsWorld::install(engine);
        // True only for an animation system from an earlier call; when both are new, the animation
        // block connects them.
        if (m.animation) {
            m.animation->setCollisionWorld(std::make_shared<PhysicsParticleWorld>());
        }
    }
    if (want.has(Module::Navigation) && !m.navigation) {
        m.navigation = &NavigationSystem::install(engine);
    }
    if (want.has(Module::Animation) && !m.animation) {
        m.animation = &AnimSystem::install(engine, content);
        if (m.physics) {
            m.animation->setCollisionWorld(std::make_shared<PhysicsParticleWorld>());
        }
    }
    if (want.has(Module::Audio) && !m.audio) {
        // Without an explicit configuration the overload that takes just the engine chooses the
        // output.
        m.audio =
            options.audio ? &AudioSystem::install(engine, *options.audio) : &AudioSystem::install(engine);
    }
    if (want.has(Module::Input) && !m.input) {
        m.input = &InputSystem::install(engine, options.input);
        if (m.device) {
            m.device->setRumbleHandler([input = m.input](float seconds) { input->rumble(seconds); });
        }
        // The UI block comes next, so this covers a UI that was there before input. Exactly one of
        // the two blocks connects a given pair.
        if (m.ui) {
            connectInputAndUi(*m.input, *m.ui);
        }
    }
    if (want.has(Module::Ui) && !m.ui) {
        m.ui = &UiSystem::install(engine);
        if (m.input) {
            connectInputAndUi(*m.input, *m.ui);
        }
    }
    if (want.has(Module::Scenes) && !m.scenes) {
        // Sharing the loader's condition keeps the asset kinds from being registered again when a
        // loader is already in place.
        registerRenderAssets(engine.assets(), content);
        m.scenes = &SceneLoader::install(engine, content);
    }
    if (want.has(Module::Window) && !m.render) {
        // If this throws, the caller gets no Modules value, but a later call finds the modules
        // installed above through the lookups at the top.
        m.render = &RenderSystem::install(engine, options.window);
        m.render->setMinimapProvider(&collectMinimaps);
    }
    // Holds both old and new modules; pointers stay null for those neither found nor requested.
    return m;
}

} // namespace engine
