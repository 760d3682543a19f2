#pragma once
// The bot in front of an ad, in a window (headless, ads end on their own): an interstitial is closed
// with its close control, an alert with its OK, and a rewarded video is watched to the end of its
// countdown (skipping it would forfeit the reward). It claims every frame such an overlay is up,
// before any other pilot, as the overlay takes the screen's clicks.

#include "app/bot/Pilot.h"

namespace app::bot {

class AdOverlayPilot final : public Pilot {
public:
    // A player takes a moment to find the close control.
    static constexpr double CloseAfter = 1.0;

    std::string name() const override { return "ad overlay"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    bool playsLevels() const override { return false; }

private:
    double upSince_ = -1;
};

} // namespace app::bot
