/*
 * Turns layer numbers into mask bits, from code through of() and from scene JSON through read().
 * The two differ on a number outside 0..31: of() drops it silently, while read() reports it
 * through ctx.fail(). read() takes either the finished mask as an integer or an array of layers,
 * and reports any other kind of value as a failure.
 */
#include "engine/physics/LayerMask.h"

#include <fmt/format.h>

namespace engine {

LayerMask LayerMask::of(std::initializer_list<int> layers) {
    std::uint32_t bits = 0;
    for (const int layer : layers) {
        if (layer >= 0 && layer < 32) {
            bits |= 1u << static_cast<unsigned>(layer);
        }
    }
    return LayerMask(bits);
}

void FieldCodec<LayerMask>::read(LayerMask& v, const Json& j, ReadContext& ctx) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
        const auto n = j.get<long long>();
        if (n < 0 || n > static_cast<long long>(LayerMask::Everything)) {
            ctx.fail(fmt::format("a layer mask is 0..{}, got {}", LayerMask::Everything, n));
        }
        v.value = static_cast<std::uint32_t>(n);
        return;
    }
    if (j.is_array()) {
        // [0, 8, 9] gives 1 + 256 + 512 = 769; a repeated layer changes nothing, and an empty
        // array gives Nothing.
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::FieldScope scope(ctx, detail::indexName(i));
            if (!j[i].is_number_integer()) {
                ctx.fail("expected a layer number 0..31, got " + detail::jsonKind(j[i]));
            }
            const auto layer = j[i].get<long long>();
            if (layer < 0 || layer > 31) {
                ctx.fail(fmt::format("a layer is 0..31, got {}", layer));
            }
            bits |= 1u << static_cast<unsigned>(layer);
        }
        v.value = bits;
        return;
    }
    ctx.fail("expected a layer mask (an integer or an array of layer numbers), got " + detail::jsonKind(j));
}

} // namespace engine
