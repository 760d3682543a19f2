#pragma once
// A scene object: name, tag, layer, activation, a Transform and components. Its scene owns it and
// it owns its components.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;
class Transform;
class TypeInfo;
struct Quaternion;
struct Vector3;

class GameObject final : public Object {
public:
    static constexpr int LayerCount = 32;

    // A new active object at the root of the active scene.
    static GameObject& create(std::string name = "New Object");
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // 0..31; anything else is refused with an error.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs awake/onEnable or onDisable synchronously for what becomes active or inactive.
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    // Objects of a persistent hierarchy survive scene loads. Only root objects can be marked.
    void markPersistent();
    bool persistent() const;
    // Path of names from the scene root, "Root/Child/Leaf".
    std::string path() const;

    // Components --------------------------------------------------------------------------------
    // On an active object the new component's awake and onEnable run inside the call.
    template <class T>
    T& addComponent();
    Component& addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    std::vector<Component*> components() const;
    int componentCount() const { return static_cast<int>(components_.size()); }
    // By index in attach order (0 is the Transform); for loops that must not allocate.
    Component& componentAt(int index) const { return *components_[static_cast<std::size_t>(index)]; }

    // Calls by name -----------------------------------------------------------------------------
    // Calls the operation on every component of this object (disabled ones included), in component
    // order; nothing is delivered to an inactive object.
    void sendMessage(std::string_view operation, const Value& arg = {},
                     SendOption option = SendOption::RequireReceiver) const;
    void sendMessage(std::string_view operation, SendOption option) const {
        sendMessage(operation, {}, option);
    }
    // The same on this object and then each ancestor.
    void sendMessageUpwards(std::string_view operation, const Value& arg = {},
                            SendOption option = SendOption::RequireReceiver) const;
    // The same on this object and every active descendant.
    void broadcastMessage(std::string_view operation, const Value& arg = {},
                          SendOption option = SendOption::RequireReceiver) const;

    // Search (only objects active in hierarchy) ------------------------------------------------
    // A name, or a path "A/B/C" from a root.
    static GameObject* find(std::string_view nameOrPath);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    GameObject(Scene& scene, std::string name);
    Component& attach(std::unique_ptr<Component> component, const TypeInfo& type);
    // Recomputes active-in-hierarchy below this object and runs the callbacks of what changed.
    void refreshActivation();
    void activate();
    void deactivate();
    int deliver(std::string_view operation, const Value& arg) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Templates ------------------------------------------------------------------------------------

namespace detail {
const TypeInfo& typeOf(const std::type_info& type);
} // namespace detail

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

template <class T>
T& GameObject::addComponent() {
    return static_cast<T&>(addComponent(detail::typeOf(typeid(T))));
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

} // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* own = getComponent<T>()) {
        return own;
    }
    for (Transform* child : transform_->children()) {
        if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) {
        return out;
    }
    for (T* own : getComponents<T>()) {
        out.push_back(own);
    }
    for (Transform* child : transform_->children()) {
        for (T* found : child->gameObject().getComponentsInChildren<T>(includeInactive)) {
            out.push_back(found);
        }
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (T* found = t->gameObject().getComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
