#pragma once
// The tween library in the game's vocabulary. Each call animates one object over "time" seconds of
// scaled game time and returns the tween's id (0 when nothing was started):
//   Tween::moveTo(go, {{"y", 2}, {"time", 0.5}, {"delay", 0.2}, {"easetype", "easeOutBounce"}});
// Arguments (names ignore letter case; unknown names or wrong types log an error and are skipped):
//   time      number, seconds >= 0 (default 1)        delay     number, seconds >= 0 (default 0)
//   speed     number > 0, units per second: replaces time with distance / speed (metres for moveTo,
//             degrees for rotateTo, scale units, value units, alpha), measured when the delay ends
//   name      string: Tween::stop(go, name) stops the object's tweens of that name
//   easetype  string, an EaseType name (default "easeOutExpo")
//   looptype  string "none" | "loop" | "pingPong" (default "none")
//   moveTo:   position (Vector3) or x / y / z; isLocal (bool, default false: world position)
//   rotateTo: rotation (Vector3, Euler degrees) or x / y / z; isLocal (default false)
//   scaleTo:  scale (Vector3) or x / y / z (local scale)
//   valueTo:  from, to (numbers); the callback gets the eased value every frame
//   fadeTo:   alpha (number 0..1, default 0) of the object's TweenColorTarget or of given accessors
// Start values are taken when the delay ends; single axes keep the other axes of the start value.

#include "engine/anim/TweenArgs.h"
#include "engine/anim/TweenColorTarget.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class GameObject;

class Tween {
public:
    using Args = TweenArgs;
    using Callback = std::function<void()>;

    static std::uint32_t moveTo(GameObject& go, const Args& args, Callback onComplete = {});
    static std::uint32_t moveTo(GameObject& go, const Vector3& position, float time);
    static std::uint32_t rotateTo(GameObject& go, const Args& args, Callback onComplete = {});
    static std::uint32_t scaleTo(GameObject& go, const Args& args, Callback onComplete = {});
    static std::uint32_t scaleTo(GameObject& go, const Vector3& scale, float time);
    static std::uint32_t valueTo(GameObject& go, const Args& args, std::function<void(float)> onUpdate,
                                 Callback onComplete = {});
    // Fades the first component of the object that is a TweenColorTarget.
    static std::uint32_t fadeTo(GameObject& go, const Args& args, Callback onComplete = {});
    // Fades through the given accessors (for colours that are not a component's).
    static std::uint32_t fadeTo(GameObject& go, const Args& args, std::function<Color()> get,
                                std::function<void(const Color&)> set, Callback onComplete = {});

    // Stops every tween of the object where it is; returns how many were stopped.
    static int stop(GameObject& go);
    // Stops the object's tweens started with {"name", name}; returns how many.
    static int stop(GameObject& go, std::string_view name);
    static bool stop(std::uint32_t id);
    static int count(const GameObject& go);
};

} // namespace engine
