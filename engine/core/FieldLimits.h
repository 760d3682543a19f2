#pragma once
// What a reflected field accepts and what it measures in, declared with the field in `describe`:
//
//   d.field("mass", &Rigidbody::mass_, above(0).in("kg"));
//   d.field("slopeLimit", &CharacterController::slopeLimit_, between(0, 90).in("degrees"));
//   d.field("center", &Collider::center_, unit("local units"));
//
// The scene loader refuses a value outside the range with its usual error (file, object, component,
// field); the developer overlay's inspector and the text dump show the unit and the range. Ranges
// apply to numbers and to each component of a Vector2 or Vector3.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct FieldLimits {
    std::optional<double> min;
    std::optional<double> max;
    // "> min" rather than ">= min"; "< max" rather than "<= max".
    bool minOpen = false;
    bool maxOpen = false;
    std::string_view unit;

    constexpr FieldLimits in(std::string_view u) const {
        FieldLimits l = *this;
        l.unit = u;
        return l;
    }
    constexpr bool hasRange() const { return min.has_value() || max.has_value(); }
    constexpr bool accepts(double v) const {
        if (v != v) {
            return !hasRange(); // NaN is in no range
        }
        if (min && (minOpen ? v <= *min : v < *min)) {
            return false;
        }
        return !(max && (maxOpen ? v >= *max : v > *max));
    }
    // "> 0", "0..90", ">= 0 and < 1"; empty without a range.
    std::string rangeText() const;
    // The range and the unit, as the inspector shows them: "> 0 kg", "degrees".
    std::string text() const;
};

constexpr FieldLimits atLeast(double v) {
    FieldLimits l;
    l.min = v;
    return l;
}
constexpr FieldLimits above(double v) {
    FieldLimits l = atLeast(v);
    l.minOpen = true;
    return l;
}
constexpr FieldLimits atMost(double v) {
    FieldLimits l;
    l.max = v;
    return l;
}
constexpr FieldLimits below(double v) {
    FieldLimits l = atMost(v);
    l.maxOpen = true;
    return l;
}
constexpr FieldLimits between(double lo, double hi) {
    FieldLimits l = atLeast(lo);
    l.max = hi;
    return l;
}
constexpr FieldLimits unit(std::string_view u) {
    FieldLimits l;
    l.unit = u;
    return l;
}

} // namespace engine
