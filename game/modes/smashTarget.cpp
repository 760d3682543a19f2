/*
 * A hit passes three tests, not yet smashed, right tag and enough speed, before it reaches
 * smash(). That method can also be called directly, so it repeats the first test itself.
 */
#include "game/modes/smashTarget.h"

#include "game/core/soundManager.h"
#include "game/modes/levelDesignerGeneric.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

bool fromTagged(const engine::Collision& c, const std::string& tag) {
    // The collider hit may be a child part of the car, so the tag is looked for on it and then on
    // each parent up to the root.
    for (engine::Transform* t = c.transform; t; t = t->parent()) {
        if (t->gameObject().compareTag(tag)) {
            return true;
        }
    }
    return false;
}

} // namespace

void smashTarget::onCollisionEnter(const engine::Collision& collision) {
    if (smashed_ || !fromTagged(collision, playerTag)) {
        return;
    }
    // A slower hit changes nothing, so a later, harder one can still smash the object.
    if (collision.relativeVelocity.magnitude() < minImpactSpeed) {
        return;
    }
    smash();
}

void smashTarget::smash() {
    if (smashed_) {
        return;
    }
    // Set before the calls below, so a call back into smash() cannot count the object twice.
    smashed_ = true;
    if (marker) {
        marker->setActive(false);
    }
    // Burnt-out: every part keeps its shape and goes dark, so the player sees what is done.
    for (auto* r : gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Color c = r->color();
        // Red keeps slightly more than blue, which gives a warm dark tone: 0.5 grey becomes 0.14,
        // 0.13, 0.125. Alpha is unchanged.
        r->setColor({c.r * 0.28f, c.g * 0.26f, c.b * 0.25f, c.a});
    }
    soundManager::playCrashSound();
    engine::Log::info("smashed {} (kind {})", gameObject().path(), id);
    if (levelDesignerGeneric::instance) {
        levelDesignerGeneric::instance->functionCurrentGame(id);
    }
}

} // namespace game
