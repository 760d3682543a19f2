#pragma once
// The bot on the open world's deliveries (scene 30). It drives the car the level hands it (the patrol
// car, then the van at the depot) along the town's street grid to the marker that is up, and waits in
// the marker for the switch. The on-foot bike level is not played.

#include "app/bot/CarDriving.h"
#include "app/bot/Pilot.h"

#include <vector>

namespace app::bot {

// Harbourside's streets: centre lines at the same values in x and z, a grid of 3 x 3 blocks.
struct GridRoads {
    std::vector<float> lines{-75, -25, 25, 75};
    float halfWidth = 5;
    // Corners from `from` to `to` along the streets (both near a street), ending at `to`.
    std::vector<engine::Vector3> route(const engine::Vector3& from, const engine::Vector3& to) const;
};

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
