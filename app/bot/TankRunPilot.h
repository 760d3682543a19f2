#pragma once
// The bot in the tank mode (scene 41). It looks down the road as a player does: for each lane, how
// far ahead the nearest traffic car is, and changes lanes ("left" / "right") toward the clearest one,
// staying put while its own lane is clear enough. A marked vehicle (bus, oil tanker) ahead in its lane
// is shot with a missile ("Fire1") when the fire button is ready; it never uses the turbo.

#include "app/bot/Pilot.h"

namespace app::bot {

class TankRunPilot final : public Pilot {
public:
    // Metres ahead within which a car in the tank's lane makes it move over.
    static constexpr float Danger = 45;
    // Shoot a marked vehicle this close ahead in the lane.
    static constexpr float ShootWithin = 70;

    std::string name() const override { return "tank run"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;

private:
    double lastTrace_ = -1e9;
    float targetLane_ = 0;
};

} // namespace app::bot
