/*
 * Applies one chosen batch operation to a hierarchy. The default trigger conversion runs in awake,
 * the others run in start, and buttonG repeats the chosen one. Adding and removing colliders goes
 * through mesh renderers, so colliders on objects without a renderer are left alone, while the
 * trigger conversion walks the transforms themselves.
 */
#include "game/util/traverseALL.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void traverseALL::awake() {
    if (whatDoYouWantToDo == types_::def) {
        makeTriggers();
    }
}

void traverseALL::start() {
    switch (whatDoYouWantToDo) {
    case types_::setColliders:
        setColliders();
        break;
    case types_::testTraverser:
        testTraverser();
        break;
    case types_::deleteColliders:
        deleteColliders();
        break;
    case types_::deleteColliders_meshCols:
        deleteMeshColliders();
        break;
    case types_::def:
        break;
    }
}

void traverseALL::buttonG() {
    // start does nothing for def, so that case is called directly.
    if (whatDoYouWantToDo == types_::def) {
        makeTriggers();
    } else {
        start();
    }
}

// Handles the object before its children, so the root is converted too.
void traverseALL::funcTraverse(engine::Transform& tr) {
    for (engine::Collider* c : tr.gameObject().getComponents<engine::Collider>()) {
        c->setIsTrigger(true);
    }
    for (engine::Rigidbody* body : tr.gameObject().getComponents<engine::Rigidbody>()) {
        engine::destroy(*body);
    }
    for (engine::Transform* child : tr.children()) {
        funcTraverse(*child);
    }
}

void traverseALL::makeTriggers() {
    funcTraverse(transform());
}

// Found by name, so repeated runs share one holding child.
engine::Transform& traverseALL::hold() {
    if (engine::Transform* found = transform().find(HoldName)) {
        return *found;
    }
    engine::GameObject& go = engine::GameObject::create(HoldName);
    go.transform().setParent(&transform(), false);
    return go.transform();
}

void traverseALL::setColliders() {
    int without = 0;
    for (engine::MeshRenderer* r : gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::GameObject& go = r->gameObject();
        // Any kind of collider is enough to skip the object, so a second run passes over those
        // added here.
        if (go.getComponent<engine::Collider>()) {
            continue;
        }
        // Counted before the mesh checks, so the total includes renderers that end up without a
        // collider.
        ++without;
        const auto& mesh = r->mesh();
        if (!mesh) {
            engine::Log::info("traverseALL: {} has no mesh", go.path());
            continue;
        }
        std::vector<engine::Vector3> vertices;
        vertices.reserve(mesh->vertices().size());
        for (const auto& v : mesh->vertices()) {
            vertices.push_back(v.position);
        }
        std::vector<int> indices(mesh->indices().begin(), mesh->indices().end());
        auto& collider = go.addComponent<engine::MeshCollider>();
        collider.setMesh(std::move(vertices), std::move(indices));
        // The problem can be asked for once the mesh is set; an empty string means the collider is
        // kept.
        if (const std::string problem = collider.problem(); !problem.empty()) {
            engine::Log::warning("traverseALL: no collider for {} ({}); moved under \"{}\"", go.path(), problem,
                                 HoldName);
            engine::destroy(collider);
            // The object stays inside this hierarchy, so a later run finds it and tries again.
            go.transform().setParent(&hold(), true);
        }
    }
    engine::Log::info("traverseALL: {} renderers had no collider", without);
}

void traverseALL::testTraverser() {
    const auto renderers = gameObject().getComponentsInChildren<engine::MeshRenderer>(true);
    int transforms = 0;
    // The root is on the stack from the start and is counted: a root with two childless children
    // gives 3 transforms.
    std::vector<engine::Transform*> stack{&transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        ++transforms;
        for (engine::Transform* c : t->children()) {
            stack.push_back(c);
        }
    }
    engine::Log::info("{}", transform().childCount());
    engine::Log::info("{}", renderers.size());
    engine::Log::info("{}", transforms);
    int heaviest = 0;
    for (engine::MeshRenderer* r : renderers) {
        const int count = r->mesh() ? r->mesh()->vertexCount() : 0;
        // Reports and renames at each new maximum: meshes of 100, 50 and 300 vertices rename the
        // first and third, to heavy100 and heavy300. Ties and empty meshes are skipped.
        if (count > heaviest) {
            heaviest = count;
            engine::Log::info("  xx: {}   {}", r->gameObject().path(), count);
            r->gameObject().setName("heavy" + std::to_string(count));
        }
    }
}

// Works on GO_EFCT instead of this object and does nothing when it is unset.
void traverseALL::deleteColliders() {
    if (!GO_EFCT) {
        return;
    }
    int removed = 0;
    for (engine::MeshRenderer* r : GO_EFCT->getComponentsInChildren<engine::MeshRenderer>(true)) {
        for (engine::Collider* c : r->gameObject().getComponents<engine::Collider>()) {
            engine::Engine::current().destroyImmediate(*c);
            ++removed;
        }
    }
    engine::Log::info("{}", removed);
}

// Other kinds of collider on the same objects stay.
void traverseALL::deleteMeshColliders() {
    int removed = 0;
    for (engine::MeshRenderer* r : gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
        for (engine::MeshCollider* c : r->gameObject().getComponents<engine::MeshCollider>()) {
            engine::destroy(*c);
            ++removed;
        }
    }
    engine::Log::info("{}", removed);
}

} // namespace game
