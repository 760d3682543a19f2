/*
 * Runs the life of a scene object: its activation, its components, calls by name and lookups. A
 * change of activation compares the wanted state with the cached activeInHierarchy_, then wakes or
 * stops the object's own components before descending to its children. User callbacks run
 * synchronously inside these walks and may add components or flip the activation again, so the
 * loops recheck the state after each call. Calls by name share one delivery routine that counts
 * receivers, and the public variants differ only in which objects they visit.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

namespace engine {

namespace detail {
const TypeInfo& typeOf(const std::type_info& type) {
    return Engine::current().types().require(type);
}
} // namespace detail

GameObject& GameObject::create(std::string name) {
    return Engine::current().activeScene().createObject(std::move(name));
}

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
    // The Transform is attached first, which gives it index 0. activeInHierarchy_ is still false
    // here, so attach runs no callbacks; Awoken is set by hand because activate starts its loop at
    // index 1.
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    attach(std::move(transform), detail::typeOf(typeid(Transform)));
    transform_->set(Component::Awoken, true);
}

GameObject::~GameObject() {
    // Components go in reverse order, the Transform last.
    while (!components_.empty()) {
        // Popped one by one because the standard does not fix the order in which a vector destroys
        // its elements.
        components_.pop_back();
    }
}

void GameObject::setLayer(int layer) {
    // A refused value such as -1 or 32 leaves the old layer in place. The error text spells out
    // the range, so it has to change together with LayerCount.
    if (layer < 0 || layer >= LayerCount) {
        Log::error("layer {} refused for \"{}\": layers are 0..31", layer, path());
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    refreshActivation();
}

void GameObject::refreshActivation() {
    const Transform* parent = transform_->parent();
    // A root follows its scene and a child follows its parent's cached flag, so a parent must be
    // updated before its children. An object with activeSelf_ true under an inactive parent gets
    // false here and runs no callbacks.
    const bool should =
        activeSelf_ && !destroyed_ && (parent ? parent->gameObject().activeInHierarchy_ : scene_->live());
    if (should == activeInHierarchy_) {
        return;
    }
    if (should) {
        activate();
    } else {
        deactivate();
    }
}

void GameObject::activate() {
    // Set before any callback runs: attach reads it to decide whether a component added from a
    // callback wakes at once, and children read it in refreshActivation.
    activeInHierarchy_ = true;
    transform_->set(Component::Live, true);
    Engine& engine = Engine::current();
    // Index loop: callbacks may add components (they are handled inside addComponent).
    for (std::size_t i = 1; i < components_.size(); ++i) {
        if (!activeInHierarchy_) {
            return; // a callback deactivated this object, which handled the rest
        }
        // The reference stays valid if a callback grows components_, since only the owning
        // pointers move and not the components.
        Component& c = *components_[i];
        if (c.has(Component::Destroyed)) {
            continue;
        }
        if (!c.has(Component::Awoken)) {
            engine.awaken(c);
        }
        // awaken may have disabled or destroyed the component or deactivated the object, so all
        // three are checked afresh.
        if (c.enabled_ && activeInHierarchy_ && !c.has(Component::Destroyed)) {
            engine.becomeLive(c);
        }
    }
    // A copy, because callbacks run below may change the child list during the loop.
    const std::vector<Transform*> children = transform_->children();
    for (Transform* child : children) {
        if (!activeInHierarchy_) {
            return;
        }
        // Each child weighs its own activeSelf_, so one that was switched off stays inactive along
        // with everything under it.
        child->gameObject().refreshActivation();
    }
}

void GameObject::deactivate() {
    activeInHierarchy_ = false;
    transform_->set(Component::Live, false);
    Engine& engine = Engine::current();
    // Sequences of an object that goes inactive are stopped for good.
    for (const auto& c : components_) {
        // This pass finishes for all components before the first becomeDead call below.
        engine.scheduler().stopAll(*c);
    }
    for (std::size_t i = 1; i < components_.size(); ++i) {
        if (activeInHierarchy_) {
            return; // a callback re-activated this object
        }
        engine.becomeDead(*components_[i]);
    }
    const std::vector<Transform*> children = transform_->children();
    for (Transform* child : children) {
        if (activeInHierarchy_) {
            return;
        }
        child->gameObject().refreshActivation();
    }
}

void GameObject::markPersistent() {
    if (transform_->parent()) {
        Log::warning("\"{}\" is not a root object; only root objects can be kept through scene loads",
                     path());
        return;
    }
    // Nothing moves if the scene is not live or the object is already in a persistent scene, so
    // repeated calls are harmless.
    if (!scene_->live() || scene_->kind() == Scene::Kind::Persistent) {
        return;
    }
    scene_->moveHierarchy(*this, Engine::current().persistentScene());
}

bool GameObject::persistent() const {
    return scene_->kind() == Scene::Kind::Persistent;
}

std::string GameObject::path() const {
    std::string out = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) {
        // Walks upwards and prepends: "Leaf", then "Child/Leaf", then "Root/Child/Leaf".
        out = t->gameObject().name_ + "/" + out;
    }
    return out;
}

Component& GameObject::addComponent(const TypeInfo& type) {
    if (!type.instantiable()) {
        fatal("component type \"" + type.name() + "\" cannot be added (abstract or the object type itself)");
    }
    if (type.cppType() == std::type_index(typeid(Transform))) {
        fatal("\"" + path() + "\" already has its Transform");
    }
    return attach(type.create(), type);
}

Component& GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    // The back pointers must be in place before awaken, whose callbacks may already ask for the
    // object or the type.
    component->gameObject_ = this;
    component->type_ = &type;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    if (activeInHierarchy_) {
        Engine& engine = Engine::current();
        engine.awaken(c);
        if (c.enabled_ && activeInHierarchy_ && !c.has(Component::Destroyed)) {
            engine.becomeLive(c);
        }
    }
    return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        // Compares TypeInfo addresses, so only the exact type matches; the template version uses
        // dynamic_cast and also finds derived types.
        if (c->type_ == &type) {
            return c.get();
        }
    }
    return nullptr;
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_) {
        out.push_back(c.get());
    }
    return out;
}

// Calls by name --------------------------------------------------------------------------------

int GameObject::deliver(std::string_view operation, const Value& arg) const {
    if (!activeInHierarchy_) {
        return 0;
    }
    int receivers = 0;
    // The count is fixed up front, so components added by a called operation do not get this
    // message. The second bound in the loop covers a list that shrinks meanwhile.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component& c = *components_[i];
        const MethodInfo* m = c.type().method(operation);
        if (!m) {
            continue;
        }
        // Counted before the argument check, so a wrong argument type logs its own error without a
        // second one about a missing receiver.
        ++receivers;
        if (!m->accepts(arg)) {
            Log::error("\"{}\" on \"{}\": {}.{} takes {}, not {}", operation, path(), c.type().name(),
                       m->name, toString(m->param), arg.describe());
            continue;
        }
        m->call(c, arg);
    }
    return receivers;
}

void GameObject::sendMessage(std::string_view operation, const Value& arg, SendOption option) const {
    // An inactive object delivers to nobody, so it also ends here unless the option waives the
    // receiver.
    if (deliver(operation, arg) == 0 && option == SendOption::RequireReceiver) {
        Log::error("sendMessage \"{}\" on \"{}\" has no receiver", operation, path());
    }
}

void GameObject::sendMessageUpwards(std::string_view operation, const Value& arg, SendOption option) const {
    int receivers = 0;
    for (const Transform* t = transform_; t; t = t->parent()) {
        // Inactive objects add 0 but do not stop the climb, and the error below appears only if
        // the whole chain had no receiver.
        receivers += t->gameObject().deliver(operation, arg);
    }
    if (receivers == 0 && option == SendOption::RequireReceiver) {
        Log::error("sendMessageUpwards \"{}\" from \"{}\" has no receiver", operation, path());
    }
}

void GameObject::broadcastMessage(std::string_view operation, const Value& arg, SendOption option) const {
    int receivers = 0;
    // The lambda takes itself as a parameter because it cannot name itself in order to recurse.
    auto visit = [&](auto& self, const GameObject& go) -> void {
        receivers += go.deliver(operation, arg);
        // Copied after delivery, so children added by this object's receivers are still visited,
        // while later changes do not disturb the loop.
        const std::vector<Transform*> children = go.transform_->children();
        for (const Transform* child : children) {
            self(self, child->gameObject());
        }
    };
    visit(visit, *this);
    if (receivers == 0 && option == SendOption::RequireReceiver) {
        Log::error("broadcastMessage \"{}\" from \"{}\" has no receiver", operation, path());
    }
}

// Search ---------------------------------------------------------------------------------------

GameObject* GameObject::find(std::string_view nameOrPath) {
    Engine& engine = Engine::current();
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (GameObject* go : engine.liveObjects()) {
            // For a bare name, the first active match in the engine's order wins.
            if (go->activeInHierarchy_ && go->name_ == nameOrPath) {
                return go;
            }
        }
        return nullptr;
    }
    std::string_view path = nameOrPath;
    if (path.front() == '/') {
        path.remove_prefix(1);
    }
    // "A/B/C" splits into root "A" and rest "B/C"; "/A" loses its slash and leaves the rest empty,
    // which selects the root itself.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (GameObject* root : scene->rootObjects()) {
            if (root->name_ != rootName) {
                continue;
            }
            Transform* t = rest.empty() ? root->transform_ : root->transform_->find(rest);
            // An inactive match does not end the search, as another root of the same name may
            // still lead to an active object.
            if (t && t->gameObject().activeInHierarchy_) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    for (GameObject* go : Engine::current().liveObjects()) {
        if (go->activeInHierarchy_ && go->tag_ == tag) {
            return go;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::current().liveObjects()) {
        if (go->activeInHierarchy_ && go->tag_ == tag) {
            out.push_back(go);
        }
    }
    return out;
}

} // namespace engine
