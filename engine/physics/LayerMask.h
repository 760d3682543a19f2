#pragma once
// A set of the 32 object layers: bit (1 << layer) is set for each layer in the set.

#include "engine/core/FieldCodec.h"

#include <cstdint>

namespace engine {

struct LayerMask {
    static constexpr std::uint32_t Everything = 0xFFFFFFFFu;
    static constexpr std::uint32_t Nothing = 0;
    // The layer that rays skip by default.
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr std::uint32_t DefaultRaycastLayers = Everything & ~(1u << IgnoreRaycastLayer);

    std::uint32_t value = Everything;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}
    constexpr operator std::uint32_t() const { return value; }
    // Layers outside 0..31 are never contained.
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1u << static_cast<unsigned>(layer))) != 0;
    }
    // The mask of the given layers (each 0..31; others are ignored).
    static LayerMask of(std::initializer_list<int> layers);
};

// In scene data a mask is either its bits as a non-negative integer (4294967295 = every layer) or an
// array of layer numbers 0..31, [0, 8, 9]. It is written back as the integer.
template <>
struct FieldCodec<LayerMask> {
    static std::string typeName() { return "layer mask"; }
    static void read(LayerMask& v, const Json& j, ReadContext& ctx);
    static Json write(const LayerMask& v, const WriteContext&) { return v.value; }
    static void copy(LayerMask& to, const LayerMask& from, const CopyContext&) { to = from; }
};

} // namespace engine
