#pragma once
// A pilot plays one part of the game for the bot: the front end's menus and panels, or one gameplay
// mode. Every frame the Autopilot asks its pilots, in registration order (PilotList.cpp), which one
// claims the running scene, and lets that one drive for the frame. A pilot only reads the game (the
// scene's objects, transforms, the navigation mesh, waypoint paths, the level controller's state) and
// writes input through BotInput; it never moves objects and never calls the result interface, so a
// level the bot passes is one a person can pass. See app/bot/README.md for adding a mode's pilot.

#include "app/bot/BotInput.h"

#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app::bot {

// What the bot was asked to play.
struct AutoplayPlan {
    // gameModes number picked in the mode panel.
    int mode = 1;
    // The first level played; none: level 1.
    std::optional<int> level;
    // The last one: after a pass the bot goes on to the next level until this one. None: with `level`
    // just that level, without it every level of the mode.
    std::optional<int> lastLevel;
    // Answer the menus and panels, but never move in a level.
    bool idle = false;
};

// What a pilot sees and may use in the frame it drives.
class PilotContext {
public:
    virtual ~PilotContext() = default;

    virtual engine::Engine& engine() const = 0;
    virtual BotInput& input() const = 0;
    virtual const AutoplayPlan& plan() const = 0;
    // The level the bot means to play next (the one it picks in the level grid).
    virtual int levelToPlay() const = 0;
    // Whether the last level played passed and another is wanted (the win panel's next-level button).
    virtual bool wantsNextLevel() const = 0;
    // Seconds of real time the run has lasted (simulated when unpaced), and since the scene loaded.
    virtual double seconds() const = 0;
    virtual double sceneSeconds() const = 0;
    // Pilots log what they plan and do (twice a second at most) when K9_AUTOPLAY_TRACE is set.
    virtual bool tracing() const = 0;
    // Ends the run as failed: the pilot cannot go on (say what it looked for and where).
    virtual void giveUp(const std::string& why) = 0;
};

class Pilot {
public:
    virtual ~Pilot() = default;
    // Short name for the log ("front end", "police dog").
    virtual std::string name() const = 0;
    // Whether this pilot plays the running scene in its present state.
    virtual bool claims(const PilotContext& context) const = 0;
    // Writes this frame's input. Called before the frame, once per frame while this pilot claims it.
    virtual void drive(PilotContext& context) = 0;
    // Gameplay pilots are not asked while the plan is idle.
    virtual bool playsLevels() const { return true; }
    // Why the level just failed, when the level controller did not say (it fails a level through the
    // continue offer without a reason); empty when this pilot cannot tell.
    virtual std::string explainFailure() const { return {}; }
    // Called when the active scene changed, so a pilot forgets plans made for the old one.
    virtual void sceneChanged() {}
};

} // namespace app::bot
