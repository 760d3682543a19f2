#pragma once
// The bot in the bike chase (scene 21). It rides the police bike along the streets the fleeing rider
// took, corner after corner of the rider's route (never across a block), closes in on the straight
// they share, keeps a few metres behind, and holds the fire button while the rider is in range (the
// gun aims by itself).

#include "app/bot/Pilot.h"
#include "app/bot/VehicleSteering.h"

namespace app::bot {

class BikeChasePilot final : public Pilot {
public:
    // Metres at which a corner of the route counts as reached.
    static constexpr float CornerReached = 9;
    static constexpr float FireRange = 24;

    std::string name() const override { return "bike chase"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override;

private:
    VehicleSteering steering_;
    double tracedAt_ = -1;
    // The corner of the rider's route the bot reached last, per rider path (-1: none yet).
    int reached_ = -1;
    const void* route_ = nullptr;
};

} // namespace app::bot
