#pragma once
// A marked object of the destruction levels (a wreck, a bus, a tanker...): the player's car hitting
// it at `minImpactSpeed` or more smashes it once. A smashed object counts one of its kind `id` with
// the level designer (1 cars, 2 buses, 3 trucks, 4 robots, 5 enemy vehicles), plays the crash, loses
// its marker and turns burnt-dark; it stays in the yard as a pushable hulk.
//
// Scene data: "id" (kind 1..5), "minImpactSpeed" (m/s, default 3), "marker" (object hidden when
// smashed), "playerTag" (tag of the car whose hits count, default "Player").

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace game {

class smashTarget final : public engine::Component {
public:
    int id = 1;
    float minImpactSpeed = 3;
    engine::Ref<engine::GameObject> marker;
    std::string playerTag = "Player";

    bool smashed() const { return smashed_; }
    // Smashes the object now (once).
    void smash();

    template <class D>
    static void describe(D& d) {
        using C = smashTarget;
        d.field("id", &C::id);
        d.field("minImpactSpeed", &C::minImpactSpeed);
        d.field("marker", &C::marker);
        d.field("playerTag", &C::playerTag);
        d.method("smash", &C::smash);
    }

protected:
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    bool smashed_ = false;
};

} // namespace game
