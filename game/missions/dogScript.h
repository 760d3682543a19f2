#pragma once
// The dog's jump with its bite window: a jump from the ground opens the mouth sphere for 0.3 s. The
// "Fire1" button bites where the dog stands (the same window, without the jump).
//
// The fall speed lost per frame (downAccel) was tuned at 30 frames per second and is applied per 1/30 s
// of frame time, so the jump has the same height at every frame rate.

#include "game/missions/Character_Controller.h"

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace game {

class dogScript : public engine::Component {
public:
    static constexpr float MaxFallSpeed = 30;

    engine::Ref<engine::Animator> anim;
    engine::Ref<Character_Controller> cc_;
    float radius = 0.2f;
    float dist = 0.3f;
    engine::RaycastHit rh;
    engine::LayerMask ground;
    engine::Vector3 jumpVector{0, 14, 0};
    float forwardOffset = 0.1f;
    float downAccel = 0.75f;
    engine::Vector3 moveDirection;
    bool Grounded = false;
    engine::Ref<engine::GameObject> mouthSphere;

    template <class D>
    static void describe(D& d) {
        using C = dogScript;
        d.field("anim", &C::anim);
        d.field("radius", &C::radius);
        d.field("dist", &C::dist);
        d.field("ground", &C::ground);
        d.field("jumpVector", &C::jumpVector);
        d.field("forwardOffset", &C::forwardOffset);
        d.field("downAccel", &C::downAccel);
        d.field("mouthSphere", &C::mouthSphere);
    }

protected:
    void start() override;
    void update() override;
};

} // namespace game
