#pragma once
// The bot on the open world's deliveries (scene 30). It drives the car the level hands it (the patrol
// car, then the van at the depot) along the town's street grid to the marker that is up, and waits in
// the marker for the switch. The on-foot bike level is not played.

#include "app/bot/CarDriving.h"
#include "app/bot/GridRoads.h"
#include "app/bot/Pilot.h"

namespace app::bot {

class OpenWorldPilot final : public Pilot {
public:
    std::string name() const override { return "open world"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override { lastTrace_ = -1e9; }

private:
    // The van is long and turns wide: into the corners early and not fast.
    CarDriving driving_ = [] {
        CarDriving d;
        d.cruise = 10;
        d.cornerReached = 3;
        return d;
    }();
    GridRoads roads_;
    double lastTrace_ = -1e9;
};

} // namespace app::bot
