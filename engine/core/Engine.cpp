/*
 * Runs the frame and the life of every object in it: waking, starting, enabling, cloning and
 * destroying components, and switching scenes. Callbacks may create or destroy things at any
 * moment, so starts, destroys, scene loads and pause changes are queued and drained at fixed
 * points of step(). Flags on components and objects make repeated requests harmless and are set
 * before the matching callback runs. New hierarchies are assembled in a scene that isn't live and
 * are activated once complete. Static callers reach all this through one process-wide pointer, set
 * in the constructor and cleared at the end of the destructor.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
Engine* currentEngine = nullptr;
} // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), scheduler_(clock_), startedAt_(std::chrono::steady_clock::now()),
      persistent_(Scene::Kind::Persistent, -1, "persistent"),
      templates_(Scene::Kind::Templates, -1, "templates"), staging_(Scene::Kind::Staging, -1, "staging"),
      active_(std::make_unique<Scene>(Scene::Kind::Loaded, -1, "empty")) {
    if (currentEngine) {
        fatal("a second Engine was created while one is running");
    }
    // Set before the remaining setup, so code called from here on can already use
    // Engine::current().
    currentEngine = this;
    registerEngineTypes(types_);
    Random::initState(config_.seed);
}

Engine::~Engine() {
    shutdown();
    // Objects go before the engine stops being current: their destructors may still look it up.
    active_.reset();
    // Cleared by hand because the members' own destructors run after this body, when currentEngine
    // is already null.
    persistent_.objects_.clear();
    templates_.objects_.clear();
    staging_.objects_.clear();
    // Popped one by one to fix the order: a service goes before those installed earlier, which it
    // may depend on.
    while (!services_.empty()) {
        services_.pop_back();
    }
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) {
        fatal("no Engine is running");
    }
    return *currentEngine;
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

double Engine::realtimeSinceStartup() const {
    if (simulatedRealtime_) {
        return clock_.unscaledTime();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
}

void Engine::addSystem(SystemPhase phase, int rank, std::string name, std::function<void()> run) {
    systems_.push_back({phase, rank, std::move(name), std::move(run)});
    systemOrderStale_ = true;
}

void Engine::addSystem(SystemPhase phase, std::string name, std::function<void()> run) {
    addSystem(phase, SystemRank::Unranked, std::move(name), std::move(run));
}

namespace {

// Sorts indices rather than the systems, so a system that is running is not moved. Equal ranks
// keep the order they were added: ranks 20, 10, 10 within one phase give 1, 2, 0.
template <class Systems>
std::vector<std::size_t> runOrder(const Systems& systems) {
    std::vector<std::size_t> order(systems.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = systems[a];
        const auto& y = systems[b];
        return x.phase != y.phase ? x.phase < y.phase : x.rank < y.rank;
    });
    return order;
}

} // namespace

void Engine::sortSystems() {
    if (systemOrderStale_) {
        systemOrderStale_ = false;
        systemOrder_ = runOrder(systems_);
    }
}

std::vector<Engine::SystemInfo> Engine::systems() const {
    std::vector<SystemInfo> out;
    for (const std::size_t i : runOrder(systems_)) {
        out.push_back({systems_[i].phase, systems_[i].rank, systems_[i].name});
    }
    return out;
}

void Engine::runSystems(SystemPhase phase) {
    sortSystems();
    // A system added meanwhile runs from the next time its phase comes round.
    const std::size_t count = systemOrder_.size();
    for (std::size_t k = 0; k < count; ++k) {
        // The reference survives an addSystem() call made by run(), since appending to a deque
        // doesn't move its elements.
        System& s = systems_[systemOrder_[k]];
        if (s.phase == phase) {
            s.run();
        }
    }
}

void Engine::refreshHooks(Component& c) {
    fixedUpdates_.refresh(c);
    updates_.refresh(c);
    lateUpdates_.refresh(c);
}

// Advances everything by one frame. The order of the calls is a contract with game code: starts
// come before the hooks that follow them, and destroys are flushed between phases so that later
// ones don't see dead objects.
void Engine::step(double realSeconds) {
    clock_.beginFrame(realSeconds);
    // Loads requested while these run (from the new scene's awake) wait for the next frame.
    const std::vector<int> loads = std::exchange(pendingLoads_, {});
    for (const int index : loads) {
        if (auto error = loadSceneNow(index)) {
            Log::error("{}", *error);
        }
    }
    runSystems(SystemPhase::FrameStart);
    runPendingStarts();

    while (clock_.beginFixedStep()) {
        // Repeated in each step, so a component created in one fixed step is started before the
        // next step's fixedUpdate.
        runPendingStarts();
        fixedUpdates_.forEachCallable([](Component& c) { c.fixedUpdate(); });
        runSystems(SystemPhase::Physics);
        runSystems(SystemPhase::Contacts);
        scheduler_.resumeFixedStep();
        clock_.endFixedStep();
    }
    flushDestroys();

    runPendingStarts();
    runSystems(SystemPhase::Update);
    updates_.forEachCallable([](Component& c) { c.update(); });

    scheduler_.resumeFrame();
    // These refs may have gone null since the delay was set. The rest join the ordinary queue and
    // are destroyed by the flush below.
    for (Ref<Object>& due : scheduler_.takeDueDestroys()) {
        if (Object* o = due.get()) {
            destroy(*o);
        }
    }
    flushDestroys();

    runSystems(SystemPhase::Animate);
    runPendingStarts();
    lateUpdates_.forEachCallable([](Component& c) { c.lateUpdate(); });
    flushDestroys();

    runSystems(SystemPhase::Render);
    scheduler_.resumeEndOfFrame();
    flushDestroys();

    if (pendingPause_) {
        const bool paused = *pendingPause_;
        // Reset before the callbacks, so that a pause change requested by one of them is kept for
        // the next frame.
        pendingPause_.reset();
        // Every component of an active object is told, disabled ones included.
        for (GameObject* go : liveObjects()) {
            for (Component* c : go->components()) {
                // Activity is checked again for each component, as an earlier callback may have
                // deactivated the object.
                if (go->activeInHierarchy() && c->has(Component::Awoken)) {
                    c->onApplicationPause(paused);
                }
            }
        }
    }
}

// Lifecycle ------------------------------------------------------------------------------------

void Engine::awaken(Component& c) {
    // Marked and listed before awake() runs, so a setEnabled() call inside it takes effect, and
    // components it wakes are added after this one.
    c.set(Component::Awoken, true);
    fixedUpdates_.add(c);
    updates_.add(c);
    lateUpdates_.add(c);
    c.awake();
}

// Live is set before onEnable, so a nested call returns at the top. A component switched off and
// on before its start is queued twice; runPendingStarts skips the second entry because Started is
// set by then.
void Engine::becomeLive(Component& c) {
    if (c.has(Component::Live)) {
        return;
    }
    c.set(Component::Live, true);
    refreshHooks(c);
    if (!c.has(Component::Started)) {
        pendingStarts_.emplace_back(c);
    }
    c.onEnable();
}

// Leaves Started alone, so enabling the component again brings another onEnable but no second
// start.
void Engine::becomeDead(Component& c) {
    if (!c.has(Component::Live)) {
        return;
    }
    c.set(Component::Live, false);
    refreshHooks(c);
    c.onDisable();
}

// Repeats until the queue is empty, since a start() may create components that need starting too.
// The batch is moved out first because those additions would otherwise change the vector being
// walked. An entry skipped for not being live is dropped; becomeLive queues it again later.
void Engine::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        // Creation order, like every other phase (dead entries last; they are skipped).
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            return a && (!b || a->instanceId() < b->instanceId());
        });
        for (Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c || c->has(Component::Started) || !c->has(Component::Live) ||
                c->has(Component::DestroyPending)) {
                continue;
            }
            bool doomed = false;
            // destroy() marks only the object it was given, so a doomed ancestor has to be found
            // by walking up the parents.
            for (const Transform* t = &c->transform(); t && !doomed; t = t->parent()) {
                doomed = t->gameObject().destroyPending_;
            }
            if (doomed) {
                continue;
            }
            c->set(Component::Started, true);
            refreshHooks(*c);
            c->start();
        }
    }
}

// Only marks and queues: the target stays active and keeps its callbacks until flushDestroys. The
// pending flag keeps a second request out of the queue. Anything that isn't a GameObject is taken
// to be a Component.
void Engine::destroy(Object& target) {
    if (auto* go = dynamic_cast<GameObject*>(&target)) {
        if (go->destroyPending_) {
            return;
        }
        go->destroyPending_ = true;
    } else {
        auto& c = static_cast<Component&>(target);
        if (dynamic_cast<Transform*>(&c)) {
            Log::error("cannot destroy the Transform of \"{}\"; destroy the object instead",
                       c.gameObject().path());
            return;
        }
        if (c.has(Component::DestroyPending)) {
            return;
        }
        c.set(Component::DestroyPending, true);
    }
    pendingDestroys_.emplace_back(target);
}

void Engine::destroy(Object& target, float delaySeconds) {
    // A delayed target is not marked as pending until its time comes, so it can still be destroyed
    // sooner.
    if (delaySeconds <= 0) {
        destroy(target);
    } else {
        scheduler_.destroyLater(target, delaySeconds);
    }
}

// Skips the queue, so onDisable and onDestroy run inside this call. A destroyed component is gone
// on return, and the caller must not use its reference again. A Transform is ignored without a
// message.
void Engine::destroyImmediate(Object& target) {
    if (auto* go = dynamic_cast<GameObject*>(&target)) {
        destroyNow(*go);
    } else if (!dynamic_cast<Transform*>(&target)) {
        destroyNow(static_cast<Component&>(target));
    }
    removeDestroyedObjects();
}

void Engine::removeDestroyedObjects() {
    persistent_.removeDestroyed();
    active_->removeDestroyed();
    templates_.removeDestroyed();
    staging_.removeDestroyed();
}

// After its last callback: no more sequences, delayed calls or per-frame calls.
void Engine::retire(Component& c) {
    c.set(Component::Destroyed, true);
    scheduler_.stopAll(c);
    scheduler_.forget(c);
    fixedUpdates_.remove(c);
    updates_.remove(c);
    lateUpdates_.remove(c);
}

// Destroys in rounds, because onDisable and onDestroy may queue more targets; each round takes the
// queue as it stands. Objects are removed from their scenes after the whole round, and a target
// already destroyed along with its parent is turned away by the flags in destroyNow.
void Engine::flushDestroys() {
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> batch = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (Ref<Object>& ref : batch) {
            Object* o = ref.get();
            if (!o) {
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                destroyNow(*go);
            } else {
                destroyNow(static_cast<Component&>(*o));
            }
        }
        removeDestroyedObjects();
    }
    // True on frames 64, 128 and so on, for each flush within such a frame.
    const bool periodic = (clock_.frameCount() % 64) == 0;
    fixedUpdates_.compact(periodic);
    updates_.compact(periodic);
    lateUpdates_.compact(periodic);
}

void Engine::destroyNow(Component& c) {
    if (c.has(Component::Destroyed)) {
        return;
    }
    // onDisable comes before onDestroy. A component that was never awoken gets neither, as it was
    // never live.
    becomeDead(c);
    if (c.has(Component::Awoken)) {
        c.onDestroy();
    }
    retire(c);
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // The list owns the component, so this ends its life; c must not be touched afterwards.
        list.erase(it);
    }
}

// Takes down a whole hierarchy in two passes: all callbacks first, then retirement, so a callback
// can still reach its relatives. The objects are only marked here and stay in memory until
// removeDestroyed runs on their scene.
void Engine::destroyNow(GameObject& root) {
    if (root.destroyed_) {
        return;
    }
    // Callbacks first, parents before children, then the memory goes.
    std::vector<GameObject*> hierarchy;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        hierarchy.push_back(go);
        const auto& children = go->transform().children();
        // Pushed in reverse so the first child is popped first. A root with children A and B,
        // where A has child A1, gives root, A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* go : hierarchy) {
        go->destroyPending_ = true;
        // Cleared before the callbacks, so setEnabled(true) from onDisable can't bring a component
        // back and no new sequence can start on this object.
        go->activeInHierarchy_ = false;
        // Goes by index and reads the size each time, because a callback may add components and
        // move the vector's storage. Slot 0 holds the Transform, which gets no onDestroy.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            becomeDead(c);
            if (c.has(Component::Awoken) && !c.has(Component::Destroyed) && i > 0) {
                c.onDestroy();
            }
        }
    }
    for (GameObject* go : hierarchy) {
        for (const auto& c : go->components_) {
            retire(*c);
        }
        go->destroyed_ = true;
    }
    // Only the root's link needs cutting, since its parent lives on. Links inside the hierarchy go
    // together with it.
    if (Transform* parent = root.transform().parent()) {
        std::erase(parent->children_, &root.transform());
        root.transform().parent_ = nullptr;
    }
}

// Objects -------------------------------------------------------------------------------------

std::size_t Engine::objectCount() const {
    // Templates and objects still in staging are not counted.
    return active_->objectCount() + persistent_.objectCount();
}

std::vector<GameObject*> Engine::liveObjects() const {
    std::vector<GameObject*> out = active_->objects();
    for (GameObject* go : persistent_.objects()) {
        out.push_back(go);
    }
    return out;
}

// Works in two passes: the first creates every object and component and records original-to-copy
// pairs in ctx.map, the second copies the fields. A field that refers to a part created later
// could not be remapped in a single pass.
GameObject& Engine::cloneHierarchy(const GameObject& original, Scene& into, CopyContext& ctx) {
    struct Pair {
        const Component* from;
        Component* to;
    };
    std::vector<Pair> pairs;
    auto cloneOne = [&](auto& self, const GameObject& src, Transform* parent) -> GameObject& {
        GameObject& copy = into.createObject(src.name_);
        copy.tag_ = src.tag_;
        copy.layer_ = src.layer_;
        copy.activeSelf_ = src.activeSelf_;
        Transform& t = *copy.transform_;
        const Transform& from = *src.transform_;
        t.localPosition_ = from.localPosition_;
        t.localRotation_ = from.localRotation_;
        t.localScale_ = from.localScale_;
        if (parent) {
            t.parent_ = parent;
            // Links are written directly, keeping the local values just copied and the order of
            // the children.
            parent->children_.push_back(&t);
        }
        ctx.map[&src] = &copy;
        ctx.map[&from] = &t;
        // Starts at 1 because the Transform in slot 0 came with createObject and was copied above.
        for (std::size_t i = 1; i < src.components_.size(); ++i) {
            const Component& c = *src.components_[i];
            if (c.has(Component::Destroyed)) {
                continue;
            }
            std::unique_ptr<Component> made = c.type().create();
            // Written to the field rather than through setEnabled, so no lifecycle code runs for a
            // half-built copy.
            made->enabled_ = c.enabled_;
            Component& attached = copy.attach(std::move(made), c.type());
            ctx.map[&c] = &attached;
            pairs.push_back({&c, &attached});
        }
        for (const Transform* child : from.children_) {
            self(self, child->gameObject(), &t);
        }
        return copy;
    };
    GameObject& root = cloneOne(cloneOne, original, nullptr);
    // Fields last, so references to any part of the copy can be remapped.
    for (const Pair& p : pairs) {
        for (const auto& field : p.from->type().fields()) {
            field->copy(*p.to, *p.from, ctx);
        }
    }
    return root;
}

// Builds the copy in staging, places it and activates it last, so awake and onEnable see the final
// parent and pose.
GameObject& Engine::instantiate(const GameObject& original, const Placement& placement) {
    CopyContext ctx;
    GameObject& copy = cloneHierarchy(original, staging_, ctx);
    copy.name_ += "(Clone)";
    Transform& t = copy.transform();
    const Transform& from = original.transform();
    Transform* parent = placement.parent;
    // The clone has the original's local values, which are wrong once the parent is missing. With
    // a local x of 2 under an unrotated, unscaled parent at x 10, the copy gets 12. Scale keeps
    // its local value.
    if (!parent) {
        t.localPosition_ = from.position();
        t.localRotation_ = from.rotation();
    }
    staging_.moveHierarchy(copy, parent ? parent->gameObject().scene() : *active_);
    if (parent) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
        // Must follow the linking above, as the local values that give this world pose depend on
        // the parent.
        if (placement.worldPositionStays) {
            t.setPosition(from.position());
            t.setRotation(from.rotation());
        }
    }
    // An explicit position or rotation is applied last and so overrides the pose chosen above.
    if (placement.position) {
        t.setPosition(*placement.position);
    }
    if (placement.rotation) {
        t.setRotation(*placement.rotation);
    }
    copy.refreshActivation();
    return copy;
}

// Scenes --------------------------------------------------------------------------------------

void Engine::requestSceneLoad(int index) {
    pendingLoads_.push_back(index);
}

std::optional<std::string> Engine::loadSceneNow(int index) {
    if (!source_) {
        return "cannot load scene " + std::to_string(index) + ": no scene data is available";
    }
    auto next = std::make_unique<Scene>(Scene::Kind::Staging, index, "scene " + std::to_string(index));
    // The new scene is built before the running one is touched. On a LoadError it is dropped and
    // active_ stays as it was.
    try {
        source_->buildScene(index, *next);
    } catch (const LoadError& e) {
        return "cannot load scene " + std::to_string(index) + ": " + e.what();
    }

    // The outgoing scene goes first, with its callbacks. The new scene is already the active one (not
    // yet live), so objects those callbacks create belong to it and wake with it.
    std::unique_ptr<Scene> outgoing = std::exchange(active_, std::move(next));
    // Roots are fetched again after each round, because callbacks can change what is a root in the
    // outgoing scene.
    for (auto roots = outgoing->rootObjects(); !roots.empty(); roots = outgoing->rootObjects()) {
        for (GameObject* root : roots) {
            destroy(*root);
        }
        flushDestroys();
        outgoing->removeDestroyed();
    }
    // Anything still there was parented under an object while it was being destroyed.
    for (GameObject* go : outgoing->objects()) {
        destroyNow(*go);
    }
    outgoing.reset();
    // The scene must be marked loaded and live, and the load time set, before activation, so that
    // awake callbacks find them in place.
    active_->kind_ = Scene::Kind::Loaded;
    active_->live_ = true;
    clock_.levelLoaded();
    for (GameObject* root : active_->rootObjects()) {
        root->refreshActivation();
    }
    // Carries out destroys requested while the new scene was waking, before the caller goes on.
    flushDestroys();
    return std::nullopt;
}

// Application ---------------------------------------------------------------------------------

void Engine::setApplicationPaused(bool paused) {
    // Keeps only the latest value: pausing and resuming before delivery reports just the resume.
    pendingPause_ = paused;
}

void Engine::shutdown() {
    if (shutDown_) {
        return;
    }
    // Set first, so a quit callback that calls shutdown() again, or the destructor later, returns
    // at once.
    shutDown_ = true;
    // Every component of an active object is told, disabled ones included.
    for (GameObject* go : liveObjects()) {
        for (Component* c : go->components()) {
            if (go->activeInHierarchy() && c->has(Component::Awoken)) {
                c->onApplicationQuit();
            }
        }
    }
    runSystems(SystemPhase::Quit);
    for (Scene* scene : {active_.get(), &persistent_}) {
        for (GameObject* root : scene->rootObjects()) {
            // Destroys directly instead of queueing, as no later frame will flush. Templates and
            // staging are left out and so get no callbacks here.
            destroyNow(*root);
        }
        scene->removeDestroyed();
    }
    // Whatever the last callbacks queued is dropped; there is no further frame to start or destroy
    // it.
    pendingDestroys_.clear();
    pendingStarts_.clear();
}

// Free functions ------------------------------------------------------------------------------

GameObject& instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return Engine::current().instantiate(original, {parent, worldPositionStays, std::nullopt, std::nullopt});
}

GameObject& instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    // The false has no effect on the pose, since both position and rotation are given and override
    // it.
    return Engine::current().instantiate(original, {parent, false, position, rotation});
}

void destroy(Object& target, float delaySeconds) {
    Engine::current().destroy(target, delaySeconds);
}

void destroy(const Ref<Object>& target, float delaySeconds) {
    // A target that is already gone is ignored, unlike in the overload above, which needs a living
    // object.
    if (Object* o = target.get()) {
        Engine::current().destroy(*o, delaySeconds);
    }
}

void dontDestroyOnLoad(GameObject& root) {
    root.markPersistent();
}

void dontDestroyOnLoad(Component& component) {
    component.gameObject().markPersistent();
}

} // namespace engine
