/*
 * Builds the readable text for a field's range and unit.
 */
#include "engine/core/FieldLimits.h"

#include <fmt/format.h>

namespace engine {

std::string FieldLimits::rangeText() const {
    // Only two closed ends get the short form: 0 to 90 gives "0..90", but an open lower end gives
    // "> 0 and <= 90".
    if (min && max && !minOpen && !maxOpen) {
        return fmt::format("{}..{}", *min, *max);
    }
    std::string out;
    if (min) {
        out = fmt::format("{} {}", minOpen ? ">" : ">=", *min);
    }
    if (max) {
        out += fmt::format("{}{} {}", out.empty() ? "" : " and ", maxOpen ? "<" : "<=", *max);
    }
    return out;
}

std::string FieldLimits::text() const {
    const std::string range = rangeText();
    if (range.empty() || unit.empty()) {
        return range.empty() ? std::string(unit) : range;
    }
    return range + " " + std::string(unit);
}

} // namespace engine
