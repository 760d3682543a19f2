#pragma once
// The bot in the fire levels (scene 40). It drives the fire engine along the streets to the level's
// arrival zone (the burning building's beacon), then fights the fire as a player does on the screen:
// holds both spray buttons ("Fire1", "Fire2") while their tanks last, and holds the refill key of an
// empty one (U / I) until it is full again.

#include "app/bot/CarDriving.h"
#include "app/bot/Pilot.h"

namespace app::bot {

class FireBrigadePilot final : public Pilot {
public:
    std::string name() const override { return "fire brigade"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override { lastTrace_ = -1e9; }

private:
    void fight(PilotContext& context);

    CarDriving driving_;
    TownRoads roads_;
    double lastTrace_ = -1e9;
};

} // namespace app::bot
