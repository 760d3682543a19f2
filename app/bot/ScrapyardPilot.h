#pragma once
// The bot in the scrapyard (scene 20): it drives the patrol car straight at the nearest marked object
// of a kind the level still needs (the level designer's targets against the counts so far), fast enough
// to smash it, and backs off and tries again when a hit was too soft or the car got stuck.

#include "app/bot/Pilot.h"
#include "app/bot/VehicleSteering.h"

namespace app::bot {

class ScrapyardPilot final : public Pilot {
public:
    std::string name() const override { return "scrapyard"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override {
        steering_.reset();
        slowSince_ = runUpUntil_ = -1;
    }

private:
    VehicleSteering steering_;
    double slowSince_ = -1;
    double runUpUntil_ = -1;
    double tracedAt_ = -1;
};

} // namespace app::bot
