#pragma once
// A sprite drawn as a flat quad in its object's local xy plane, centred on the object, facing -z (the
// way a camera looking along +z sees it), unlit and blended. Its size in metres is the sprite's pixel
// size / pixelsPerUnit; without a sprite it is a 1 x 1 m square of `color`.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer final : public Component {
public:
    const AssetRef<Sprite>& sprite() const { return sprite_; }
    void setSprite(AssetRef<Sprite> s) { sprite_ = std::move(s); }
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Pixels per metre; values below 0.001 are treated as 0.001.
    float pixelsPerUnit() const { return pixelsPerUnit_ < 0.001f ? 0.001f : pixelsPerUnit_; }
    void setPixelsPerUnit(float p) { pixelsPerUnit_ = p; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }

    template <class D>
    static void describe(D& d) {
        d.field("sprite", &SpriteRenderer::sprite_);
        d.field("color", &SpriteRenderer::color_);
        d.field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit_);
        d.field("flipX", &SpriteRenderer::flipX_);
        d.field("flipY", &SpriteRenderer::flipY_);
    }

private:
    AssetRef<Sprite> sprite_;
    Color color_ = Color::white();
    float pixelsPerUnit_ = 100;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
