#pragma once
// The one way to install the engine's modules into an Engine: the program, the tests and the
// benchmarks all come through here, so they run the same systems in the same order (the ranks of
// engine/core/SystemRank.h) with the same glue between modules (UI and input, device and input,
// particles and physics, the vehicles' minimaps and the renderer).
//
//   ModuleOptions options;                         // every module but the window
//   options.modules = ModuleSet::all().with(Module::Window);
//   Modules m = installModules(engine, options);   // throws LoadError or WindowError
//
// Modules are installed in dependency order (settings first, the window last, so a window that cannot
// open leaves everything else in place). Installing again adds only what is missing: a module already
// there is returned as it is, with its systems added once.

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GameWindow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class AnimSystem;
class ConfigServers;
class DeviceServices;
class Engine;
class HttpClient;
class NavigationSystem;
class PhysicsWorld;
class PreferenceStore;
class RenderSystem;
class SceneLoader;
class SdkRuntime;
class Settings;
class UiSystem;

enum class Module : std::uint32_t {
    Settings = 1u << 0,      // data/settings.json, read by the modules that have a section in it
    Device = 1u << 1,        // device services (URLs, rumble, application info)
    Preferences = 1u << 2,   // the player's preference store
    Http = 1u << 3,          // the HTTP client
    ConfigServers = 1u << 4, // where each configuration domain is fetched from
    Sdk = 1u << 5,           // ads, analytics and their desktop stand-ins
    Physics = 1u << 6,
    Navigation = 1u << 7,
    Animation = 1u << 8,
    Audio = 1u << 9,
    Input = 1u << 10,
    Ui = 1u << 11,
    Scenes = 1u << 12, // the scene loader and the data and render asset kinds
    Window = 1u << 13, // a window with the renderer
};

class ModuleSet {
public:
    constexpr ModuleSet() = default;
    constexpr ModuleSet(std::initializer_list<Module> modules) {
        for (const Module m : modules) {
            bits_ |= static_cast<std::uint32_t>(m);
        }
    }
    // Everything the program installs, but the window.
    static constexpr ModuleSet all() {
        ModuleSet s;
        s.bits_ = (static_cast<std::uint32_t>(Module::Window) << 1) - 1;
        return s.without(Module::Window);
    }
    constexpr ModuleSet with(Module m) const {
        ModuleSet s = *this;
        s.bits_ |= static_cast<std::uint32_t>(m);
        return s;
    }
    constexpr ModuleSet without(Module m) const {
        ModuleSet s = *this;
        s.bits_ &= ~static_cast<std::uint32_t>(m);
        return s;
    }
    constexpr bool has(Module m) const { return (bits_ & static_cast<std::uint32_t>(m)) != 0; }

private:
    std::uint32_t bits_ = 0;
};

struct ModuleOptions {
    ModuleSet modules = ModuleSet::all();
    // Every configuration domain answers from this server (--config-server).
    std::optional<std::string> configServer;
    // Unset: the device's output (OpenAL's null driver when the engine is headless).
    std::optional<AudioSystem::Config> audio;
    InputSystem::Options input;
    GameWindow::Options window;
};

// What is installed now (null: not installed).
struct Modules {
    Settings* settings = nullptr;
    DeviceServices* device = nullptr;
    PreferenceStore* preferences = nullptr;
    HttpClient* http = nullptr;
    ConfigServers* configServers = nullptr;
    SdkRuntime* sdk = nullptr;
    PhysicsWorld* physics = nullptr;
    NavigationSystem* navigation = nullptr;
    AnimSystem* animation = nullptr;
    AudioSystem* audio = nullptr;
    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
    SceneLoader* scenes = nullptr;
    RenderSystem* render = nullptr;
};

// Throws LoadError for a bad settings file or option, WindowError when the window cannot open.
Modules installModules(Engine& engine, const ModuleOptions& options = {});

} // namespace engine
