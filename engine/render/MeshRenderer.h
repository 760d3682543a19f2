#pragma once
// Draws a mesh with a material at its object's transform while enabled and active. `color`
// multiplies the material's colour, so one material can serve differently coloured objects (and
// scene data can recolour a part with { "color": ... }).
//
// sharedMaterial is the asset, shared by every renderer that names it; material() gives this renderer
// its own copy on first use, so changing it changes this renderer only.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshRenderer final : public Component {
public:
    const AssetRef<Mesh>& mesh() const { return mesh_; }
    void setMesh(AssetRef<Mesh> m) { mesh_ = std::move(m); }
    const AssetRef<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(AssetRef<Material> m) {
        material_ = std::move(m);
        instance_.reset();
    }
    // This renderer's own material (a copy of the shared one, made on first use).
    Material& material();
    // What is drawn: the own copy when there is one, else the shared material, else the default.
    const Material& drawMaterial() const;
    // False when the renderer names no material: a mesh with submeshes then draws each with its own.
    bool hasMaterial() const { return instance_ || material_; }

    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }

    template <class D>
    static void describe(D& d) {
        d.field("mesh", &MeshRenderer::mesh_);
        d.field("material", &MeshRenderer::material_);
        d.field("color", &MeshRenderer::color_);
        d.field("castShadows", &MeshRenderer::castShadows_);
    }

private:
    AssetRef<Mesh> mesh_;
    AssetRef<Material> material_;
    Color color_ = Color::white();
    bool castShadows_ = true;
    std::shared_ptr<Material> instance_;
};

} // namespace engine
