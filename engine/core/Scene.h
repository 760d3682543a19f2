#pragma once
// A scene owns its objects (flat, in creation order; the hierarchy is in the transforms). Only the
// objects of a live scene can be active in hierarchy: the engine keeps non-live scenes for object
// templates (prefabs) and for scenes being built.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    enum class Kind { Loaded, Persistent, Templates, Staging };

    Scene(Kind kind, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Kind kind() const { return kind_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool live() const { return live_; }

    // A new root object. In a live scene it is active at once (it has no components yet).
    GameObject& createObject(std::string name);
    std::vector<GameObject*> rootObjects() const;
    std::vector<GameObject*> objects() const;
    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class SceneLoader;

    // Moves an object and its whole hierarchy into `to`, keeping creation order.
    void moveHierarchy(GameObject& root, Scene& to);
    // Drops objects whose destruction has completed.
    void removeDestroyed();

    Kind kind_;
    int buildIndex_;
    std::string name_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

} // namespace engine
