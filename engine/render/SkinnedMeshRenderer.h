#pragma once
// Draws a skinned mesh (a model node with a skin) deformed by its bones: each vertex follows up to
// four joints, world = sum(weight x bone world matrix x inverse bind matrix) x vertex. The skinning
// runs on the GPU; the object's own transform does not move the mesh (its bones do), as glTF says.
//
// `bones[i]` is the transform of the skin's joint i; the inverse bind matrices come from the model
// (`model`, `skin`). Models set all of this when they are placed; a bone that is missing or
// destroyed keeps its joint at the bind pose.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

#include <vector>

namespace engine {

class SkinnedMeshRenderer final : public Component {
public:
    const AssetRef<Mesh>& mesh() const { return mesh_; }
    void setMesh(AssetRef<Mesh> m) { mesh_ = std::move(m); }
    const AssetRef<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(AssetRef<Material> m) { material_ = std::move(m); }
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }

    const AssetRef<Model>& model() const { return model_; }
    int skin() const { return skin_; }
    void setSkin(AssetRef<Model> model, int skin, std::vector<Ref<Transform>> bones);
    const std::vector<Ref<Transform>>& bones() const { return bones_; }

    // One matrix per joint of the skin: bone world matrix x inverse bind matrix. Empty when the
    // renderer has no usable skin (then it draws nothing).
    void jointMatrices(std::vector<Matrix4x4>& out) const;
    // True when the mesh, the model's skin and the bones fit together.
    bool usable() const;

    template <class D>
    static void describe(D& d) {
        d.field("mesh", &SkinnedMeshRenderer::mesh_);
        d.field("material", &SkinnedMeshRenderer::material_);
        d.field("color", &SkinnedMeshRenderer::color_);
        d.field("castShadows", &SkinnedMeshRenderer::castShadows_);
        d.field("model", &SkinnedMeshRenderer::model_);
        d.field("skin", &SkinnedMeshRenderer::skin_);
        d.field("bones", &SkinnedMeshRenderer::bones_);
    }

private:
    AssetRef<Mesh> mesh_;
    AssetRef<Material> material_;
    Color color_ = Color::white();
    bool castShadows_ = true;
    AssetRef<Model> model_;
    int skin_ = -1;
    std::vector<Ref<Transform>> bones_;
};

} // namespace engine
