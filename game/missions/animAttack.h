/*
 * Holds the scene-set references and tuning numbers beside the state that attacks and the frame
 * update share. The request methods can be called from outside by name through describe(), while
 * effect() stays private because it relies on buttonAttack() having taken the lock.
 */
#pragma once
// The alternative attack controller: attack variants with timed effects (swarm, projectile, flames,
// a short attack sphere), a keyboard attack counter on key U, sprint on Left Shift and its own jump.
// No walking while an attack occupies animator layer 1.

#include "game/missions/Character_Controller.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <vector>

namespace game {

class animAttack : public engine::Component {
public:
    // The values index asArray directly, so the order of its sources must match; sprint sound
    // needs at least four entries, and no name refers to slot 0.
    enum Sound { FlamesSound = 1, ProjectileSound = 2, SprintSound = 3 };

    engine::Ref<engine::Animator> anim;
    engine::Ref<Character_Controller> cc_;
    // The variant animFunc() plays next; it is advanced after playing.
    int index = 0;
    // The variant buttonAttackKP() played last; starting at 5 makes the first press a 6.
    int x = 5;
    // Set by buttonAttack() and cleared by effect(). While it is true, further attack requests are
    // dropped, not queued.
    bool cannotAttack_sabar = false;
    // Radius and reach of the ground probe that decides Grounded.
    float radius = 0.1f;
    float dist = 0.1f;
    // The latest ground hit; it is current only while Grounded is true.
    engine::RaycastHit rh;
    engine::LayerMask ground;
    float jumpSpeed = 6;
    float downAccel = 0.75f;
    // Velocity in units per second, multiplied by the frame time when applied. This class changes
    // only y.
    engine::Vector3 moveDirection;
    bool Grounded = false;
    engine::Ref<engine::GameObject> particlesFlashSpeed;
    engine::Ref<engine::Transform> spawnPoint;
    // The projectile, a single object repositioned for each shot, so a new shot takes it from
    // wherever the last one left it.
    engine::Ref<engine::GameObject> gola;
    // Template copied for each swarm attack, unlike the reused projectile.
    engine::Ref<engine::GameObject> swarm;
    engine::Ref<engine::Transform> swarmPoint;
    engine::Ref<engine::GameObject> swarmSphere;
    engine::Ref<engine::GameObject> flames;
    std::vector<engine::Ref<engine::ParticleSystem>> parts_flames;
    engine::Ref<engine::GameObject> attackSphere;
    // By effect: 1 flames, 2 projectile, 3 sprint.
    std::vector<engine::Ref<engine::AudioSource>> asArray;

    // Runtime state such as index, the lock, the ground hit and the velocity is left out, as is
    // cc_, which start() looks up.
    template <class D>
    static void describe(D& d) {
        using C = animAttack;
        d.field("anim", &C::anim);
        d.field("x", &C::x);
        d.field("radius", &C::radius);
        d.field("dist", &C::dist);
        d.field("ground", &C::ground);
        d.field("jumpSpeed", &C::jumpSpeed);
        d.field("downAccel", &C::downAccel);
        d.field("particlesFlashSpeed", &C::particlesFlashSpeed);
        d.field("spawnPoint", &C::spawnPoint);
        d.field("gola", &C::gola);
        d.field("swarm", &C::swarm);
        d.field("swarmPoint", &C::swarmPoint);
        d.field("swarmSphere", &C::swarmSphere);
        d.field("flames", &C::flames);
        d.field("parts_flames", &C::parts_flames);
        d.field("attackSphere", &C::attackSphere);
        d.field("asArray", &C::asArray);
        d.method("buttonAttack", &C::buttonAttack);
        d.method("buttonAttackKP", &C::buttonAttackKP);
        d.method("animFunc", &C::animFunc);
        d.method("sprintStart", &C::sprintStart);
        d.method("sprintEnd", &C::sprintEnd);
        d.method("ccEnable", &C::ccEnable);
    }

    void buttonAttack(int i);
    // Alternates 6 and 5.
    void buttonAttackKP();
    // Variants 0, 1, 2, 3, 4, 1, 2, 3, 4, ...; no lock and no effects.
    void animFunc();
    void sprintStart();
    void sprintEnd();
    // The setting lasts until the next update(), which writes the same flag from the attack layer.
    void ccEnable(bool val);
    void FX_Play(int i, bool active);
    // Layer 1 of the animator shows no attack.
    bool attackLayerIdle() const;

protected:
    void start() override;
    void update() override;

private:
    // Runs under the name "effect", which lets buttonAttack() stop it before starting another.
    engine::Sequence effect(int i);
    static void setActive(const engine::Ref<engine::GameObject>& go, bool on);
};

} // namespace game
