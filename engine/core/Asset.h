#pragma once
// Assets are shared, immutable resources referenced by name from scene data (meshes, materials,
// sprites, clips, fonts, text resources). Each asset type names its kind:
//   struct TextAsset : Asset { static constexpr std::string_view kind = "text"; ... };
// Fields hold them as AssetRef<T>.

#include <memory>
#include <string>

namespace engine {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

template <class T>
using AssetRef = std::shared_ptr<const T>;

} // namespace engine
