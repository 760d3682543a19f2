/*
 * Owns game objects in one flat list and tells new ones whether they are active, according to
 * whether the scene is live. A destroyed object is only flagged at first: it stays in the list,
 * hidden from the queries, until removeDestroyed() frees it.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

Scene::Scene(Kind kind, int buildIndex, std::string name)
    : kind_(kind), buildIndex_(buildIndex), name_(std::move(name)),
      live_(kind == Kind::Loaded || kind == Kind::Persistent) {}

Scene::~Scene() {
    // Children reference their parents' transforms; drop the newest objects first.
    while (!objects_.empty()) {
        // Popped one by one because a vector does not promise the order in which it destroys its
        // elements.
        objects_.pop_back();
    }
}

GameObject& Scene::createObject(std::string name) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& go = *objects_.back();
    go.activeInHierarchy_ = live_;
    go.transform_->set(Component::Live, live_);
    return go;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (!go->transform().parent() && !go->destroyed_) {
            out.push_back(go.get());
        }
    }
    return out;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) {
        if (!go->destroyed_) {
            out.push_back(go.get());
        }
    }
    return out;
}

// Changes only the owner and the scene pointer; the active state of the moved objects is left as
// it was. `to` must be another scene, since appending to the list being walked would invalidate
// the iterators.
void Scene::moveHierarchy(GameObject& root, Scene& to) {
    std::unordered_set<const GameObject*> members;
    // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
    auto collect = [&](auto& self, const GameObject& go) -> void {
        members.insert(&go);
        for (const Transform* c : go.transform().children()) {
            self(self, c->gameObject());
        }
    };
    collect(collect, root);
    // Stable partition keeps creation order on both sides.
    auto it = std::stable_partition(objects_.begin(), objects_.end(),
                                    [&](const auto& go) { return !members.contains(go.get()); });
    // With A, B, C, D in the list and B the parent of D, the partition gives A, C, B, D; B and D
    // are then appended to the target.
    for (auto moved = it; moved != objects_.end(); ++moved) {
        (*moved)->scene_ = &to;
        to.objects_.push_back(std::move(*moved));
    }
    // The tail now holds only null pointers, which the other methods would dereference.
    objects_.erase(it, objects_.end());
}

void Scene::removeDestroyed() {
    std::erase_if(objects_, [](const auto& go) { return go->destroyed_; });
}

} // namespace engine
