/*
 * Picks the material a renderer is drawn with, and makes the private copy only when material() is
 * first called.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

Material& MeshRenderer::material() {
    if (!instance_) {
        instance_ = std::make_shared<Material>((material_ ? material_->name() : std::string("Default")) +
                                               " (Instance)");
        // With no shared material, the copy keeps the values a new Material starts with.
        if (material_) {
            instance_->copyPropertiesFrom(*material_);
        }
    }
    return *instance_;
}

const Material& MeshRenderer::drawMaterial() const {
    if (instance_) {
        return *instance_;
    }
    if (material_) {
        return *material_;
    }
    static const std::shared_ptr<const Material> fallback = Material::defaultMaterial();
    return *fallback;
}

} // namespace engine
