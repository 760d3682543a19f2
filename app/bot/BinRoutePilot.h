#pragma once
// The bot on the checkpoint route (scene 42). It drives the refuse truck along the streets to the
// marker that is up (the pick-up beside the bin, or the depot's drop-off), stops inside it and waits
// while the crew works.

#include "app/bot/CarDriving.h"
#include "app/bot/Pilot.h"

namespace app::bot {

class BinRoutePilot final : public Pilot {
public:
    std::string name() const override { return "bin route"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override { lastTrace_ = -1e9; }

private:
    CarDriving driving_;
    TownRoads roads_;
    double lastTrace_ = -1e9;
};

} // namespace app::bot
