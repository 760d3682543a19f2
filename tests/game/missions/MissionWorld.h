#pragma once
// A small police-dog world built in code on a headless engine: flat ground, a level controller with a
// three-level table, the main camera, and helpers that add the dog, triggers and the mission modules.
// Input comes through the input service's virtual axes and keys, as the on-screen controls send it.

#include "game/missions/Character_Controller.h"
#include "game/missions/dogScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mission_test {

class MissionWorld {
public:
    static constexpr double Frame = 1.0 / 30.0;

    MissionWorld();
    ~MissionWorld();
    MissionWorld(const MissionWorld&) = delete;
    MissionWorld& operator=(const MissionWorld&) = delete;

    engine::Engine& engine() { return *engine_; }
    void frames(int count, double seconds = Frame);
    // Runs frames of `seconds` until `condition` holds or `limit` seconds of game time went by; returns
    // the game seconds it took (or a negative number when it never held).
    template <class F>
    double until(F condition, double limit, double seconds = Frame) {
        double t = 0;
        while (t < limit) {
            if (condition()) {
                return t;
            }
            frames(1, seconds);
            t += seconds;
        }
        return condition() ? t : -1;
    }

    // A 200 x 200 floor at y = 0.
    engine::GameObject& ground();
    // The level controller, with `levels` levels in slot 1 (objective texts "Level N").
    engine::GameObject& levelController(int levels = 3);
    // The main camera at `position`, looking at `lookAt`.
    engine::GameObject& camera(const engine::Vector3& position, const engine::Vector3& lookAt);
    // The dog: a character mover with its feet at `feet`, the walking controller (sprint off, 4 m/s) and,
    // when `jump`, the jump component with a mouth sphere child named "Mouth".
    engine::GameObject& dog(const engine::Vector3& feet, bool jump = true);
    // A box trigger of `size` at `position`.
    engine::GameObject& trigger(const std::string& name, const engine::Vector3& position,
                                const engine::Vector3& size);
    // A plain object at `position`.
    engine::GameObject& point(const std::string& name, const engine::Vector3& position);

    void axis(const std::string& name, float value);
    void key(engine::KeyCode key, bool down);
    void button(const std::string& name, bool down);

    engine::CaptureSink log;

private:
    std::filesystem::path dir_;
    std::optional<engine::Engine> engine_;
};

} // namespace mission_test
