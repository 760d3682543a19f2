#pragma once
// The tank mode's HUD: health and time bars by variant, the missile count, the distance, and the fire
// button whose fill shows the reload after each missile. Reads "Fire1" (and key U) to fire and holds
// of "Fire2" for the turbo.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class tankt_main_cont;

class tankt_ui_cont final : public engine::Component {
public:
    // Reload progress per 60th of a second of game time.
    static constexpr float ReloadStep = 0.005f;

    engine::Ref<engine::GameObject> healthBar;
    engine::Ref<engine::GameObject> timeBar;
    engine::Ref<engine::GameObject> nitroButton;
    engine::Ref<engine::Image> fireButton;
    engine::Ref<engine::Text> fireNumber;
    engine::Ref<engine::Text> distanceText;
    engine::Ref<tankt_main_cont> mainCont;
    bool cannotFire = false;
    float fillerLerp = 0;
    bool shouldRecover = false;
    bool cannotNitros = true;

    template <class D>
    static void describe(D& d) {
        using C = tankt_ui_cont;
        d.field("healthBar", &C::healthBar);
        d.field("timeBar", &C::timeBar);
        d.field("nitroButton", &C::nitroButton);
        d.field("fireButton", &C::fireButton);
        d.field("fireNumber", &C::fireNumber);
        d.field("distanceText", &C::distanceText);
        d.field("mainCont", &C::mainCont);
        d.method("updateBullets", &C::updateBullets);
    }

    void init(int mode);
    void updateBullets();
    void checkTurbo();
    void recoverNitroButton() {}
    void fireB();

protected:
    void update() override;

private:
    void fireButtonStep();
};

} // namespace game
