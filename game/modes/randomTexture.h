#pragma once
// Gives a renderer one of a set of textures at random when the scene starts (varied props).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <vector>

namespace game {

class randomTexture final : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> mat;
    std::vector<engine::AssetRef<engine::Texture>> texs;

    template <class D>
    static void describe(D& d) {
        d.field("mat", &randomTexture::mat);
        d.field("texs", &randomTexture::texs);
    }

protected:
    void start() override;
};

} // namespace game
