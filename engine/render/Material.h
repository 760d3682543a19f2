#pragma once
// How a surface looks: a colour, an optional main texture with its offset and scale (uv' = uv * scale
// + offset), and whether light falls on it. A colour with alpha below 1 is drawn blended after the
// opaque surfaces.
//
// A material file, data/materials/NAME.json (every key optional):
//   { "copyFrom": "Other", "color": "#ff8000", "texture": "Grid", "textureOffset": [0, 0],
//     "textureScale": [4, 4], "unlit": false }
// "copyFrom" starts from another material's properties; the other keys then override them.
// Textures are named as in data/textures/ or the built-in "Grid" and "White".

#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material final : public Asset {
public:
    static constexpr std::string_view kind = "material";

    explicit Material(std::string name) : Asset(std::move(name)) {}

    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Null draws the colour alone.
    const AssetRef<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(AssetRef<Texture> t) { mainTexture_ = std::move(t); }
    Vector2 mainTextureOffset() const { return offset_; }
    void setMainTextureOffset(const Vector2& o) { offset_ = o; }
    Vector2 mainTextureScale() const { return scale_; }
    void setMainTextureScale(const Vector2& s) { scale_ = s; }
    bool unlit() const { return unlit_; }
    void setUnlit(bool on) { unlit_ = on; }
    bool transparent() const { return color_.a < 0.999f; }

    // Takes every property of `other` (colour, texture, offset, scale, lighting), keeping this name.
    void copyPropertiesFrom(const Material& other);

    using FindTexture = std::function<AssetRef<Texture>(const std::string& name)>;
    using FindMaterial = std::function<AssetRef<Material>(const std::string& name)>;
    // Throws LoadError naming `file` and the key.
    static std::shared_ptr<const Material> fromJson(const Json& document, const std::string& name,
                                                    const std::string& file, const FindTexture& textures,
                                                    const FindMaterial& materials);
    // Null when dir/NAME.json does not exist.
    static std::shared_ptr<const Material> load(const std::filesystem::path& dir, const std::string& name,
                                                const FindTexture& textures, const FindMaterial& materials);
    // The built-in "Default" material: white, lit, untextured.
    static std::shared_ptr<const Material> defaultMaterial();

private:
    Color color_ = Color::white();
    AssetRef<Texture> mainTexture_;
    Vector2 offset_{0, 0};
    Vector2 scale_{1, 1};
    bool unlit_ = false;
};

} // namespace engine
