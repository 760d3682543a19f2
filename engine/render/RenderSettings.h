#pragma once
// Scene-wide look: hemisphere ambient light, the sky gradient cameras clear to, linear fog and a rim
// light on silhouettes. The first enabled RenderSettings of the live scenes applies; without one the
// defaults below do.
// Ambient: a surface facing up gets ambientLight, one facing down groundAmbient, blended between.
// Fog: factor = clamp((end - distance) / (end - start), 0, 1) blends the surface toward fogColor.
// Rim: (1 - facing)^3 x rimStrength of the horizon colour is added where a lit surface turns away from
// the camera sideways (0 turns it off; 0..1).

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

// The values of the look; a default one is the look of a scene without RenderSettings.
struct RenderLook {
    Color ambientLight{0.38f, 0.40f, 0.46f, 1};
    Color groundAmbient{0.25f, 0.27f, 0.32f, 1};
    // The sky straight up and at the horizon.
    Color skyColor{0.30f, 0.52f, 0.86f, 1};
    Color horizonColor{0.72f, 0.82f, 0.94f, 1};
    bool fog = false;
    Color fogColor{0.72f, 0.82f, 0.94f, 1};
    float fogStartDistance = 30;
    float fogEndDistance = 150;
    float rimStrength = 0;
};

class RenderSettings final : public Component, public RenderLook {
public:
    template <class D>
    static void describe(D& d) {
        d.field("ambientLight", &RenderSettings::ambientLight);
        d.field("groundAmbient", &RenderSettings::groundAmbient);
        d.field("skyColor", &RenderSettings::skyColor);
        d.field("horizonColor", &RenderSettings::horizonColor);
        d.field("fog", &RenderSettings::fog);
        d.field("fogColor", &RenderSettings::fogColor);
        d.field("fogStartDistance", &RenderSettings::fogStartDistance, atLeast(0).in("m"));
        d.field("fogEndDistance", &RenderSettings::fogEndDistance, atLeast(0).in("m"));
        d.field("rimStrength", &RenderSettings::rimStrength, between(0, 1));
    }
};

} // namespace engine
