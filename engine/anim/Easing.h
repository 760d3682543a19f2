#pragma once
// The tween easing curves. ease(type, t) maps progress t in [0, 1] to eased progress: 0 at 0 and
// 1 at 1 for every curve; back, elastic and spring overshoot in between.

#include <optional>
#include <string_view>

namespace engine {

enum class EaseType {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    Spring,
};

// t outside [0, 1] is clamped.
float ease(EaseType type, float t);
// "linear", "easeInOutQuad", ... (letter case ignored); nothing for an unknown name.
std::optional<EaseType> easeTypeFromName(std::string_view name);
std::string_view toString(EaseType type);

} // namespace engine
