#pragma once
// The engine: owns the scenes, the clock, the scheduler, the type and asset registries, and runs
// the frame. There is one Engine per process (tests make one per test); game code reaches it through
// the static views (Time, SceneManager, GameObject::find, ...).
//
// One frame, Engine::step(realSeconds):
//   1. the clock advances (deltaTime, time, frame count)
//   2. scene switches requested earlier are applied: the new scene is built (one that fails to build
//      leaves the running scene in place and logs the error), the outgoing objects are destroyed with
//      their callbacks, the level-load time is set, then the new scene's awake/onEnable pass runs;
//      loads requested during that pass wait for the next frame
//   3. "frame start" systems (HTTP responses, input sampling, the UI's pointer)
//   4. pending start calls
//   5. fixed steps while due; each step: pending starts, fixedUpdate, "physics" systems (simulate,
//      then physics-paced animators), "contacts" systems (trigger then collision callbacks),
//      sequences waiting for a fixed step
//   6. pending destroys flushed
//   7. pending start calls, "update" systems (SDK callbacks, UI pointer events: clicks), then update
//   8. resume phase: sequences (next frame, scaled and real seconds, conditions, in that queue's
//      order), then delayed calls by name, then delayed destroys come due; pending destroys flushed
//   9. "animate" systems (navigation agents, animators)
//  10. pending start calls, then lateUpdate; pending destroys flushed
//  11. "render" systems (audio, UI layout, drawing)
//  12. sequences waiting for the end of the frame; pending destroys flushed
//  13. pause notifications detected during the frame are delivered
// Within a phase, components are called in creation order, and systems by their rank
// (engine/core/SystemRank.h), whatever order the modules were installed in; the frame-order test
// pins both. Components created during a phase are called from the next phase on (after their start).

#include "engine/core/AssetRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/HookList.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SystemRank.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
class Transform;

// Builds scenes and prefabs from data. The data module provides the real one.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool hasScene(int index) const = 0;
    // Fills `into` (a non-live scene) with the scene's objects; throws LoadError naming the problem.
    virtual void buildScene(int index, Scene& into) = 0;
    // The named object template, built once into the engine's template scene; throws LoadError.
    virtual GameObject* prefab(const std::string& name) = 0;
};

struct EngineConfig {
    // The game's content: scenes/, prefabs/, resources/.
    std::filesystem::path contentDir = "data";
    // The player's own files (preferences, logs); created when first needed.
    std::filesystem::path userDataDir = "k9patrol-data";
    std::uint32_t seed = 0;
    bool headless = true;
};

enum class SystemPhase { FrameStart, Physics, Contacts, Update, Animate, Render, Quit };

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; aborts when there is none (a programming error).
    static Engine& current();
    static Engine* currentOrNull();

    const EngineConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    TypeRegistry& types() { return types_; }
    AssetRegistry& assets() { return assets_; }
    // Wall-clock seconds since the engine started; on a simulated clock (unpaced headless runs) the
    // real seconds the frames lasted, so a replayed run reads the same values.
    double realtimeSinceStartup() const;
    void setSimulatedRealtime(bool on) { simulatedRealtime_ = on; }

    // Runs one frame that lasted `realSeconds` of real time.
    void step(double realSeconds);

    // Systems are engine modules that run at fixed points of the frame (see the order above), by rank
    // within their phase (equal ranks in the order added). A module's install adds its systems once: a
    // second install of a module returns the service already there and adds nothing.
    void addSystem(SystemPhase phase, int rank, std::string name, std::function<void()> run);
    // Unranked: after the ranked systems of the phase.
    void addSystem(SystemPhase phase, std::string name, std::function<void()> run);
    struct SystemInfo {
        SystemPhase phase;
        int rank;
        std::string name;
        bool operator==(const SystemInfo&) const = default;
    };
    // Every system in the order the frame runs them (phase by phase).
    std::vector<SystemInfo> systems() const;

    // Services are the engine modules' process-wide parts (preference store, input, audio, ...), owned
    // here so that the engine stays the only global. Each module's static view finds its own:
    //   engine.setService(std::make_unique<PreferenceStore>(...));
    //   Engine::current().service<PreferenceStore>()
    // Services are destroyed after the objects, newest first.
    template <class T>
    T& setService(std::unique_ptr<T> service) {
        T& ref = *service;
        services_.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(std::move(service))});
        return ref;
    }
    // Null when the module is not installed.
    template <class T>
    T* service() const {
        for (auto it = services_.rbegin(); it != services_.rend(); ++it) {
            if (it->type == std::type_index(typeid(T))) {
                return static_cast<T*>(it->object.get());
            }
        }
        return nullptr;
    }

    // Scenes ------------------------------------------------------------------------------------
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    Scene& templateScene() { return templates_; }
    void setSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
    SceneSource* sceneSource() { return source_.get(); }
    // Switches at the start of the next frame. A scene that fails to load leaves the running one in
    // place and logs the error.
    void requestSceneLoad(int index);
    // Loads now, outside the frame (used for the first scene). Returns the error text on failure.
    std::optional<std::string> loadSceneNow(int index);
    int activeSceneIndex() const { return active_->buildIndex(); }

    // Objects -----------------------------------------------------------------------------------
    struct Placement {
        Transform* parent = nullptr;
        // With a parent: keep the original's world pose (true) or its local values (false).
        bool worldPositionStays = false;
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
    };
    // Deep copy of a hierarchy, named "<name>(Clone)"; awake/onEnable of the active copy run inside
    // the call, after it has been placed. Without a parent the copy keeps the original's world pose.
    GameObject& instantiate(const GameObject& original, const Placement& placement);
    // Copies a hierarchy into a (usually non-live) scene with no callbacks: objects, components and
    // field values, references inside the hierarchy remapped to the copy. Used by instantiate and by
    // the scene loader for prefab instances.
    GameObject& cloneHierarchy(const GameObject& original, Scene& into, CopyContext& ctx);
    // Deferred to the end of the current loop (see the frame order).
    void destroy(Object& target);
    void destroy(Object& target, float delaySeconds);
    void destroyImmediate(Object& target);
    std::size_t objectCount() const;
    // Every object of the live scenes (active scene, then persistent objects), in creation order.
    std::vector<GameObject*> liveObjects() const;

    // Application -------------------------------------------------------------------------------
    void setApplicationPaused(bool paused);
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Quit notifications, the "quit" systems, then onDisable/onDestroy of everything. Idempotent.
    void shutdown();

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;

    struct Service {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    struct System {
        SystemPhase phase;
        int rank;
        std::string name;
        std::function<void()> run;
    };

    // Lifecycle bookkeeping used by GameObject and Component.
    void awaken(Component& c);
    void becomeLive(Component& c);
    void becomeDead(Component& c);
    void refreshHooks(Component& c);
    void runPendingStarts();
    void flushDestroys();
    void removeDestroyedObjects();
    void retire(Component& c);
    void destroyNow(GameObject& go);
    void destroyNow(Component& c);
    void runSystems(SystemPhase phase);

    EngineConfig config_;
    Clock clock_;
    Scheduler scheduler_;
    TypeRegistry types_;
    AssetRegistry assets_;
    std::chrono::steady_clock::time_point startedAt_;
    bool simulatedRealtime_ = false;

    Scene persistent_;
    Scene templates_;
    Scene staging_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<SceneSource> source_;
    std::vector<int> pendingLoads_;

    // Awoken components by per-frame hook, in creation order.
    HookList fixedUpdates_{0, Component::UsesFixedUpdate};
    HookList updates_{1, Component::UsesUpdate};
    HookList lateUpdates_{2, Component::UsesLateUpdate};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    // A deque: a system may be added while another runs (a module installed on first use) without
    // moving the one running.
    std::deque<System> systems_;
    // Indices into systems_ in run order, rebuilt before a phase runs after systems were added.
    std::vector<std::size_t> systemOrder_;
    bool systemOrderStale_ = false;
    void sortSystems();
    std::vector<Service> services_;
    std::optional<bool> pendingPause_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

// Free functions in the game's vocabulary, on the current engine.
GameObject& instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject& instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T& instantiate(const T& original, Transform* parent = nullptr) {
    GameObject& copy = instantiate(original.gameObject(), parent, false);
    return *copy.getComponent<T>();
}
void destroy(Object& target, float delaySeconds = 0);
void destroy(const Ref<Object>& target, float delaySeconds = 0);
// Keeps a root object (and its hierarchy) through scene loads.
void dontDestroyOnLoad(GameObject& root);
void dontDestroyOnLoad(Component& component);

template <class T>
T* findObjectOfType() {
    for (GameObject* go : Engine::current().liveObjects()) {
        if (go->activeInHierarchy()) {
            if (T* c = go->getComponent<T>()) {
                return c;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> findObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* go : Engine::current().liveObjects()) {
        if (go->activeInHierarchy()) {
            for (T* c : go->getComponents<T>()) {
                out.push_back(c);
            }
        }
    }
    return out;
}

} // namespace engine
