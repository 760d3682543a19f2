#pragma once
// A directional light (the sun): light travels along the object's forward (+z). The first enabled
// light of the live scenes lights the view; with `shadows` on it also casts shadows from a shadow map
// centred on what the main camera looks at. shadowStrength 0..1 (0: shadows invisible).

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Light final : public Component {
public:
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // 0..8.
    float intensity() const;
    void setIntensity(float i) { intensity_ = i; }
    bool shadows() const { return shadows_; }
    void setShadows(bool on) { shadows_ = on; }
    // 0..1.
    float shadowStrength() const;
    void setShadowStrength(float s) { shadowStrength_ = s; }

    template <class D>
    static void describe(D& d) {
        d.field("color", &Light::color_);
        d.field("intensity", &Light::intensity_);
        d.field("shadows", &Light::shadows_);
        d.field("shadowStrength", &Light::shadowStrength_);
    }

private:
    Color color_{1, 0.96f, 0.9f, 1};
    float intensity_ = 1;
    bool shadows_ = true;
    float shadowStrength_ = 0.75f;
};

} // namespace engine
