#pragma once
// Contacts of the walking player: the trigger of a parked bike (layer 9, named "Collider", two levels
// below the bike root) starts the bike lock check, leaving any trigger closes the lock's buttons, a
// dialogue trigger ("assignC") opens the mission dialogue, and water ("water") drowns the player
// 0.12 seconds after they step in. After each animation update it applies the character's
// GenericIks targets (head look-at, hands and feet).

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/modes/GenericIks.h"

namespace game {

class playerTriggers : public engine::Component {
public:
    static constexpr int BikeLayer = 9;
    static constexpr float DrownDelay = 0.12f;

    engine::Ref<engine::Animator> anim;
    bool once = false;
    float delay = 3;
    engine::Ref<engine::GameObject> pickButton;
    engine::Ref<engine::GameObject> vacuumOBJ;
    engine::Ref<GenericIks> GIK;
    int extraLayer = 7;
    bool tran = false;
    float time = 0;

    template <class D>
    static void describe(D& d) {
        using C = playerTriggers;
        d.field("anim", &C::anim);
        d.field("once", &C::once);
        d.field("delay", &C::delay);
        d.field("pickButton", &C::pickButton);
        d.field("vacuumOBJ", &C::vacuumOBJ);
        d.field("GIK", &C::GIK);
        d.field("extraLayer", &C::extraLayer);
        d.field("tran", &C::tran);
        d.field("time", &C::time);
        d.method("onceFalse", &C::onceFalse);
        d.method("drowned", &C::drowned);
    }

    void onceFalse() { once = false; }
    void drowned();
    // The IK pass (after the animator has posed the character).
    void OnAnimatorIK(int layerIndex);

protected:
    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

} // namespace game
