#include "game/missions/destructionAreaSphere.h"

#include "game/missions/healthScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace game {

void destructionAreaSphere::fixedUpdate() {
    // What lies inside the trigger is asked of the physics world at the start of the step, so a sphere
    // switched on this frame deals its damage before anything it touches reacts to the contact.
    const auto* sphere = gameObject().getComponent<engine::SphereCollider>();
    if (!sphere || !sphere->enabled()) {
        return;
    }
    const engine::Vector3 scale = transform().lossyScale();
    const float radius = sphere->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const engine::Vector3 centre = transform().transformPoint(sphere->center());
    const auto inside = engine::Physics::overlapSphere(centre, radius, engine::LayerMask::of({healthScript::DamageableLayer}),
                                                       engine::QueryTriggerInteraction::Collide);
    for (engine::Collider* c : inside) {
        if (c == sphere) {
            continue;
        }
        healthScript* h = c->gameObject().getComponent<healthScript>();
        if (simpleAtt) {
            if (h) {
                h->damage(simpleDamage);
            }
            gameObject().setActive(false);
            return;
        }
        if (h) {
            h->damage(AreaDamage);
        }
    }
}

} // namespace game
