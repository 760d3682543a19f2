#pragma once
// Paints the listed renderers after the selected main item (or a fixed test index): its colour, its
// texture (or a random one) and/or a copy of its material. Each renderer's own material is changed,
// so the shared material asset other objects use stays as it was.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace game {

class paintChange final : public engine::Component {
public:
    bool useColor = false;
    bool useTexture = false;
    bool useMaterialC = false;
    bool useRandom = false;
    std::vector<engine::Color> colors;
    std::vector<engine::AssetRef<engine::Texture>> textures;
    std::vector<engine::AssetRef<engine::Material>> materialsC;
    std::vector<engine::Ref<engine::MeshRenderer>> mats;
    bool zTestingOpt = false;
    int32_t zTestingOpt_i = 0;

    // Applies the paint for the current index now (also done whenever the component is enabled).
    void apply();

    template <class D>
    static void describe(D& d) {
        d.field("useColor", &paintChange::useColor);
        d.field("useTexture", &paintChange::useTexture);
        d.field("useMaterialC", &paintChange::useMaterialC);
        d.field("useRandom", &paintChange::useRandom);
        d.field("colors", &paintChange::colors);
        d.field("textures", &paintChange::textures);
        d.field("materialsC", &paintChange::materialsC);
        d.field("mats", &paintChange::mats);
        d.field("zTestingOpt", &paintChange::zTestingOpt);
        d.field("zTestingOpt_i", &paintChange::zTestingOpt_i);
    }

protected:
    void onEnable() override { apply(); }
};

} // namespace game
