/*
 * Names the nine places content can sit in a rectangle and turns each into a horizontal and a
 * vertical fraction, which the grid layout multiplies by its leftover space.
 */
#pragma once
// Where content sits inside a rectangle: text alignment and grid child alignment.

#include "engine/core/FieldCodec.h"

namespace engine {

// The order carries meaning: values run row by row, three to a row, and both factor functions rely
// on it. MiddleRight is 5, so 5 % 3 = 2 gives 1 across and 5 / 3 = 1 gives 0.5 down.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, std::string_view> values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    };
};

// 0 left, 0.5 centre, 1 right.
constexpr float horizontalFactor(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 upper, 0.5 middle, 1 lower.
constexpr float verticalFactor(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

} // namespace engine
