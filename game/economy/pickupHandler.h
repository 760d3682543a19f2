#pragma once
// Collects pickups for the player object it sits on: a trigger tagged "coin" is picked on contact, and
// modes call itemPicked for pickups they detect themselves. A coin pays 1 through the HUD counter
// (except in mode 1, where it only counts toward the level's target) and flies to the counter; a
// diamond counts; a magnet switches the magnet power on.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

class particlesController;

class pickupHandler : public engine::Component {
public:
    inline static const std::string CoinTag = "coin";

    // The coin burst at the HUD counter.
    engine::Ref<particlesController> particlePlacer;
    // Optional counters: "3/10" in mode 1, the plain count otherwise.
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> diamondsText;

    template <class D>
    static void describe(D& d) {
        using C = pickupHandler;
        d.field("particlePlacer", &C::particlePlacer);
        d.field("coinsText", &C::coinsText);
        d.field("diamondsText", &C::diamondsText);
    }

    void itemPicked(engine::Transform& other);

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
