#pragma once
// Assets are shared, immutable resources referenced by name from scene data (meshes, materials,
// sprites, clips, fonts, text resources). Each asset type names its kind:
//   struct TextAsset : Asset { static constexpr std::string_view kind = "text"; ... };
// Fields hold them as AssetRef<T>.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Scene;

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    // A container asset (a model) holds parts of other kinds, found as "container/part"; null: none.
    virtual std::shared_ptr<const Asset> part(std::string_view /*kind*/, std::string_view /*name*/) const {
        return nullptr;
    }

private:
    std::string name_;
};

// An asset that is placed in scenes as objects, like a prefab (a model and its node tree). `build`
// makes its objects in `into` (a non-live scene) with no callbacks and returns the root.
class PlaceableAsset : public Asset {
public:
    using Asset::Asset;
    virtual GameObject& build(Scene& into) const = 0;
};

template <class T>
using AssetRef = std::shared_ptr<const T>;

} // namespace engine
