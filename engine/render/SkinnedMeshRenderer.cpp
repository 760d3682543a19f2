/*
 * Turns a skin's bones into the matrices that deform a mesh. setSkin stores the model, index and
 * bones unchecked; usable does the checking, and jointMatrices calls it before it indexes the
 * skin.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void SkinnedMeshRenderer::setSkin(AssetRef<Model> model, int skin, std::vector<Ref<Transform>> bones) {
    model_ = std::move(model);
    skin_ = skin;
    bones_ = std::move(bones);
}

bool SkinnedMeshRenderer::usable() const {
    if (!mesh_ || !mesh_->skinned() || !model_ || skin_ < 0 ||
        skin_ >= static_cast<int>(model_->skins().size())) {
        return false;
    }
    const ModelSkin& s = model_->skins()[static_cast<std::size_t>(skin_)];
    // A mesh using 20 joints fits a skin of 24, but there must be exactly 24 bones, because
    // jointMatrices pairs bones_[i] with joint i.
    return mesh_->jointsUsed() <= static_cast<int>(s.joints.size()) && bones_.size() == s.joints.size();
}

void SkinnedMeshRenderer::jointMatrices(std::vector<Matrix4x4>& out) const {
    out.clear();
    if (!usable()) {
        return;
    }
    const ModelSkin& s = model_->skins()[static_cast<std::size_t>(skin_)];
    out.reserve(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Transform* bone = bones_[i].get();
        if (!bone) {
            // Keeps the joint where the bind pose had it, relative to the renderer's object.
            const Transform& t = transform();
            // No inverse bind matrix here: at the bind pose it cancels the joint's own matrix,
            // leaving just the object's placement.
            out.push_back(Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale()));
            continue;
        }
        out.push_back(Matrix4x4::trs(bone->position(), bone->rotation(), bone->lossyScale()) *
                      s.inverseBindMatrices[i]);
    }
}

} // namespace engine
