#pragma once
// The bot in the front end and at a level's panels: from the loading scene through the main menu's
// Play, the mode panel's button for the plan's mode and the level grid to the level it means to play
// (a locked level is opened with the grid's unlock-by-video button, as a player would), then in the
// level the objective panel's OK, and after a pass the win panel's next-level button. It claims a
// gameplay scene only while one of those panels waits for an answer; the mode's pilot plays the rest.
// Every press is a mouse click on the button where it is drawn.

#include "app/bot/Pilot.h"

namespace app::bot {

class FrontEndPilot final : public Pilot {
public:
    // Seconds between two presses, and after a scene appears before the first: screens animate in,
    // and a player does not press faster either.
    static constexpr double PressInterval = 0.4;
    static constexpr double SceneSettle = 0.5;
    // Seconds between presses of the unlock button while its video plays.
    static constexpr double UnlockInterval = 2.0;

    std::string name() const override { return "front end"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    bool playsLevels() const override { return false; }
    void sceneChanged() override;

private:
    bool press(PilotContext& context, const char* method);
    void mainMenu(PilotContext& context);
    void levelSelection(PilotContext& context);
    void levelPanels(PilotContext& context);

    double lastPress_ = -1e9;
    int unlockPresses_ = 0;
};

} // namespace app::bot
