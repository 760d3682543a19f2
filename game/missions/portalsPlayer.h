#pragma once
// On the player: entering a portal's collider puts the player in front of its partner; for `delay`
// seconds after a teleport no other portal sends it on, so arriving inside the partner does not send
// it straight back. Entering water fails the level for drowning 0.12 s later.

#include "engine/core/Component.h"

namespace game {

class portalsPlayer : public engine::Component {
public:
    static constexpr float DrownDelay = 0.12f;

    bool once = false;
    float delay = 1;
    float frontDist = 2;

    template <class D>
    static void describe(D& d) {
        d.field("delay", &portalsPlayer::delay);
        d.field("frontDist", &portalsPlayer::frontDist);
        d.method("onceFalse", &portalsPlayer::onceFalse);
        d.method("drownedFail", &portalsPlayer::drownedFail);
    }

    void onceFalse() { once = false; }
    void drownedFail();

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
