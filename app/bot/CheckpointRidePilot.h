#pragma once
// The bot in the checkpoint rides (scene 22). It rides the police bike down the causeway's centre
// line, checkpoint after checkpoint (a point a few metres ahead on the line between the last one and
// the next), slows for the bends, and after a fall takes the continue from the last checkpoint once;
// a second fall it declines.
//
// K9_AUTOPLAY_RIDE_OFF=N (tests): once, after passing N checkpoints, the bot rides off the causeway on
// purpose, so the continue is exercised.

#include "app/bot/Pilot.h"
#include "app/bot/VehicleSteering.h"

#include "engine/math/Vector3.h"

#include <optional>

namespace app::bot {

class CheckpointRidePilot final : public Pilot {
public:
    static constexpr float Lookahead = 6;
    static constexpr float StraightSpeed = 15;
    static constexpr float CornerSpeed = 5;

    std::string name() const override { return "checkpoint ride"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override;

private:
    VehicleSteering steering_;
    double tracedAt_ = -1;
    std::optional<engine::Vector3> start_;
    bool waitingForVideo_ = false;
    // Kept across the reload a continue makes.
    bool continueUsed_ = false;
    bool rodeOff_ = false;
};

} // namespace app::bot
