/*
 * Turns physics callbacks into strings that a test can count afterwards. The hooks of all
 * instances append to one static vector, which count and countPrefix search. Nothing here empties
 * it, so entries carry over between tests in a process until a caller clears log().
 */
#pragma once
// A component for the physics tests: writes "object:Hook(other)" to one shared log for every trigger,
// collision and mover-hit callback it receives, enabled or not.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace k9test {

class ContactLog final : public engine::Component {
public:
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    static int count(const std::string& entry) {
        return static_cast<int>(std::count(log().begin(), log().end(), entry));
    }
    static int countPrefix(const std::string& prefix) {
        // rfind from position 0 matches only at the start, so "Box:Trigger" counts enter, stay and
        // exit entries of Box alike.
        return static_cast<int>(std::count_if(log().begin(), log().end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    // Called after the entry of each trigger enter.
    std::function<void(engine::Collider&)> onEnter;
    // Overwritten by each collision enter; stay and exit leave it alone.
    engine::Collision lastCollision;

protected:
    void onTriggerEnter(engine::Collider& other) override {
        note("TriggerEnter", other);
        // Calling an empty std::function would throw.
        if (onEnter) {
            onEnter(other);
        }
    }
    void onTriggerStay(engine::Collider& other) override { note("TriggerStay", other); }
    void onTriggerExit(engine::Collider& other) override { note("TriggerExit", other); }
    void onCollisionEnter(const engine::Collision& c) override {
        lastCollision = c;
        note("CollisionEnter", *c.collider);
    }
    void onCollisionStay(const engine::Collision& c) override { note("CollisionStay", *c.collider); }
    void onCollisionExit(const engine::Collision& c) override { note("CollisionExit", *c.collider); }
    void onControllerColliderHit(const engine::ControllerColliderHit& hit) override {
        note("ControllerHit", *hit.collider);
    }

private:
    // The object carrying this component comes first, as in "Box:TriggerEnter(Ball)".
    void note(const char* hook, engine::Collider& other) {
        log().push_back(gameObject().name() + ":" + hook + "(" + other.gameObject().name() + ")");
    }
};

} // namespace k9test
