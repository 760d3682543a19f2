#pragma once
// The component of a loading scene: seeds the progress store on a first launch, switches the ad
// placements for the loading screen, waits |delay_to_load| + 0.01 game seconds and loads the next
// scene in scene order (from the loading scene 0, the main menu).

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace game {

class nextSceneLoad : public engine::Component {
public:
    // The 0.01 s margin keeps the wait non-zero, so the banner calls and the loader's first frame always
    // happen before the switch.
    static constexpr float Margin = 0.01f;

    // Seconds to wait; the sign is ignored.
    float delay_to_load = 0;

    template <class D>
    static void describe(D& d) {
        d.field("delay_to_load", &nextSceneLoad::delay_to_load);
        d.method("BannerShow", &nextSceneLoad::BannerShow);
        d.method("BannerHide", &nextSceneLoad::BannerHide);
        d.method("NativeBannerShow", &nextSceneLoad::NativeBannerShow);
        d.method("NativeBannerHide", &nextSceneLoad::NativeBannerHide);
    }

    void BannerShow();
    void BannerHide();
    void NativeBannerShow();
    void NativeBannerHide();

    // The wait before the switch for a delay value: |delay| + Margin (a value that is not a number
    // counts as 0).
    static float waitFor(float delay);

protected:
    void awake() override;
    void start() override;

private:
    engine::Sequence loadNext();
};

} // namespace game
