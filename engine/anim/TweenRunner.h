#pragma once
// The running tweens. Tween (the game's interface) fills in jobs; the animation module advances
// them once a frame in scaled game time. A tween created during a frame starts moving from the next
// frame on; one whose object is destroyed ends quietly.

#include "engine/anim/Easing.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LoopType { None, Loop, PingPong };

enum class TweenKind { Move, Rotate, Scale, Value, Fade };

struct TweenJob {
    TweenKind kind = TweenKind::Move;
    Ref<GameObject> target;
    float duration = 1; // seconds, >= 0
    // Units per second (metres, degrees, scale or value units, alpha): when set, the duration is the
    // distance to cover divided by it, measured when the delay ends and the start values are taken.
    std::optional<float> speed;
    // Stop(object, name) stops the object's tweens of this name.
    std::string name;
    float delay = 0;    // seconds before the start values are taken
    EaseType ease = EaseType::EaseOutExpo;
    LoopType loop = LoopType::None;
    bool isLocal = false;
    // Requested end: a whole vector, or single axes that replace those of the start value.
    std::optional<Vector3> vector;
    std::optional<float> axis[3];
    float from = 0; // valueTo
    float to = 0;
    std::function<Color()> getColor; // fadeTo
    std::function<void(const Color&)> setColor;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
};

class TweenRunner {
public:
    // Returns the tween's id (> 0).
    std::uint32_t start(TweenJob job, std::int64_t frame);
    void advance(float seconds, std::int64_t frame);
    // Stops every tween of the object, leaving it where it is.
    int stop(const GameObject& target);
    // Stops the object's tweens started with this "name".
    int stop(const GameObject& target, std::string_view name);
    bool stop(std::uint32_t id);
    int count(const GameObject& target) const;
    int count() const;

private:
    struct Running {
        std::uint32_t id;
        TweenJob job;
        std::int64_t createdFrame;
        bool started = false;
        bool forward = true;
        bool dead = false;
        float elapsed = 0;
        Vector3 fromV, toV;
        Quaternion fromQ, toQ;
        Color fromC, toC;
    };
    void begin(Running& r);
    void apply(Running& r, float progress);
    std::vector<Running> jobs_;
    std::vector<Running> incoming_;
    bool advancing_ = false;
    std::uint32_t nextId_ = 1;
};

} // namespace engine
