#pragma once
// A sprite drawn in its element's rectangle, tinted by the colour. "Filled" images draw only the part
// given by fillAmount (health bars, timers); fillAmount is kept for the other types but changes nothing.

#include "engine/core/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, std::string_view> values[] = {{ImageType::Simple, "Simple"},
                                                                        {ImageType::Sliced, "Sliced"},
                                                                        {ImageType::Tiled, "Tiled"},
                                                                        {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, std::string_view> values[] = {
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial360, "Radial360"}};
};

class Image final : public Graphic {
public:
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    static int fillOriginCount(FillMethod method) { return method == FillMethod::Radial360 ? 4 : 2; }

    const AssetRef<Sprite>& sprite() const { return sprite_; }
    void setSprite(AssetRef<Sprite> s) { sprite_ = std::move(s); }
    // Shown instead of the sprite while set (run time only, not saved).
    const AssetRef<Sprite>& overrideSprite() const { return overrideSprite_; }
    void setOverrideSprite(AssetRef<Sprite> s) { overrideSprite_ = std::move(s); }
    // What is drawn: the override when set, else the sprite; may be null (a plain coloured rectangle).
    const AssetRef<Sprite>& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    ImageType imageType() const { return type_; }
    void setImageType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    // 0..fillOriginCount-1; anything else is refused with an error.
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin);
    // Radial fills only.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    // 0..1; every assignment is clamped into that range (NaN is refused with an error).
    float fillAmount() const;
    void setFillAmount(float amount);

    template <class D>
    static void describe(D& d) {
        Graphic::describe(d);
        d.field("sprite", &Image::sprite_);
        d.field("imageType", &Image::type_);
        d.field("fillMethod", &Image::fillMethod_);
        d.field("fillOrigin", &Image::fillOrigin_);
        d.field("fillClockwise", &Image::fillClockwise_);
        d.field("fillAmount", &Image::fillAmount_);
    }

protected:
    void awake() override;

private:
    AssetRef<Sprite> sprite_;
    AssetRef<Sprite> overrideSprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
};

} // namespace engine
