#pragma once
// Objects the physics and navigation tests build their worlds from, on the current engine.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"

#include <string>

namespace k9test {

// A new root object at `at`, or a child of `parent` at local position `at`.
inline engine::GameObject& objectAt(const std::string& name, const engine::Vector3& at,
                                    engine::GameObject* parent = nullptr) {
    engine::GameObject& go = engine::GameObject::create(name);
    if (parent) {
        go.transform().setParent(&parent->transform(), false);
        go.transform().setLocalPosition(at);
    } else {
        go.transform().setPosition(at);
    }
    return go;
}

inline engine::BoxCollider& addBox(engine::GameObject& go, const engine::Vector3& size = {1, 1, 1},
                                   bool trigger = false) {
    auto& c = go.addComponent<engine::BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    return c;
}

// A walkable floor or an obstacle box for the navigation mesh.
inline engine::NavMeshSource& navSource(const std::string& name, engine::NavSourceKind kind,
                                        const engine::Vector3& at, const engine::Vector3& size) {
    auto& s = objectAt(name, at).addComponent<engine::NavMeshSource>();
    s.setKind(kind);
    s.setSize(size);
    return s;
}

} // namespace k9test
