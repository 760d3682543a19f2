/*
 * Converts JSON values to engine field values, with helpers for writing them back and for
 * describing bad input. Colours and ranges are built from the shared float readers, so the checks
 * on count and size sit in one place. The code relies on ctx.fail not returning: what follows a
 * failed check assumes a valid value. The codecs here assign their output only after their checks
 * have passed. References are merely parsed into a path or prefab name, to be resolved later.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace engine {

namespace detail {

std::string jsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "the integer " + j.dump();
    case Json::value_t::number_float:
        return "the number " + j.dump();
    case Json::value_t::string:
        return "the string " + j.dump();
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

std::string indexName(std::size_t i) {
    return fmt::format("[{}]", i);
}

Json floatJson(float v) {
    // JSON has no form for infinity or NaN, so these become null.
    if (!std::isfinite(v)) {
        return nullptr;
    }
    // Widening 0.1f directly would give 0.10000000149011612. Printing the shortest text that
    // identifies the float, "0.1", and parsing that as a double makes the dump show 0.1.
    const std::string shortest = fmt::format("{}", v);
    return std::strtod(shortest.c_str(), nullptr);
}

float readFloat(const Json& j, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.fail("expected a number, got " + jsonKind(j));
    }
    const double d = j.get<double>();
    // Checked as a double before narrowing, since converting a value outside the float range is
    // undefined. 1e39 is rejected here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx.fail("the number " + j.dump() + " does not fit a 32-bit float");
    }
    return static_cast<float>(d);
}

std::array<float, 4> readFloats(const Json& j, ReadContext& ctx, std::size_t minCount, std::size_t maxCount,
                                const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.fail(std::string("expected ") + what + ", got " + jsonKind(j) +
                 (j.is_array() ? " of " + std::to_string(j.size()) + " values" : ""));
    }
    // Slots without input keep these defaults, so a colour of three values gets alpha 1. There are
    // four slots, so maxCount must not exceed 4.
    std::array<float, 4> out{0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::FieldScope scope(ctx, detail::indexName(i));
        out[i] = readFloat(j[i], ctx);
    }
    return out;
}

// Does not check that the path or prefab exists. Null fails too, so a caller that allows it must
// test for it first, as the Ref codec does.
ReferenceTarget readReference(const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const auto path = j.get<std::string>();
        if (path.empty()) {
            ctx.fail("an empty reference; use null for none");
        }
        return {ReferenceTarget::Kind::Path, path};
    }
    if (j.is_object() && j.size() == 1 && j.contains("prefab") && j["prefab"].is_string()) {
        return {ReferenceTarget::Kind::Prefab, j["prefab"].get<std::string>()};
    }
    ctx.fail(
        "expected a reference (an object path like \"World/Dog\", {\"prefab\": \"Name\"} or null), got " +
        jsonKind(j));
}

std::string typeName(const std::type_info& type) {
    if (Engine* engine = Engine::currentOrNull()) {
        if (const TypeInfo* info = engine->types().find(std::type_index(type))) {
            return info->name();
        }
    }
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // A prefix test: rfind may only match at position 0. The prefix has 8 characters, so
    // "engine::Object" becomes "Object".
    if (name.rfind("engine::", 0) == 0) {
        name = name.substr(8);
    }
    return name;
}

Object* referencePart(GameObject& target, const std::type_info& type, bool component,
                      Object* (*pick)(GameObject&), ReadContext& ctx) {
    Object* part = pick(target);
    if (!part && component) {
        ctx.fail("\"" + target.path() + "\" has no " + typeName(type) + " component");
    }
    return part;
}

const GameObject* owningObject(const Object* o) {
    if (!o) {
        return nullptr;
    }
    if (const auto* go = dynamic_cast<const GameObject*>(o)) {
        return go;
    }
    if (const auto* c = dynamic_cast<const Component*>(o)) {
        return &c->gameObject();
    }
    // An object that is neither a GameObject nor a component has no owner to name.
    return nullptr;
}

} // namespace detail

void FieldCodec<int>::read(int& v, const Json& j, ReadContext& ctx) {
    // A whole number in float form, such as 3.0, is accepted; 3.5 is not.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d != std::floor(d)) {
            ctx.fail("expected a whole number, got " + detail::jsonKind(j));
        }
    } else if (!j.is_number_integer()) {
        ctx.fail("expected a whole number, got " + detail::jsonKind(j));
    }
    // A double holds both int limits exactly, so 2147483648 is caught. Testing first also keeps
    // huge values away from the casts below, which could not represent them.
    const double d = j.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        ctx.fail("the number " + j.dump() + " does not fit a 32-bit integer");
    }
    v = j.is_number_float() ? static_cast<int>(d) : static_cast<int>(j.get<long long>());
}

void FieldCodec<Color>::read(Color& v, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = {0, 0, 0, 1};
            bool ok = true;
            // Takes two hex digits per step: nine characters give i = 0, 2, 4, 6 for channels 0 to
            // 3, while seven stop after i = 4 and leave alpha at 1. "#FF8000" becomes 1, 128/255
            // (about 0.502), 0, 1.
            for (std::size_t i = 0; i + 1 < text.size() && ok; i += 2) {
                unsigned value = 0;
                const char* first = text.data() + 1 + i;
                auto [end, ec] = std::from_chars(first, first + 2, value, 16);
                // Both digits must be consumed: "1G" stops after one and is refused.
                ok = ec == std::errc() && end == first + 2;
                channels[i / 2] = static_cast<float>(value) / 255.0f;
            }
            if (ok) {
                v = Color(channels[0], channels[1], channels[2], channels[3]);
                return;
            }
        }
        ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + detail::jsonKind(j));
    }
    auto f = detail::readFloats(j, ctx, 3, 4, "a colour [r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\"");
    v = Color(f[0], f[1], f[2], f[3]);
}

void FieldCodec<RandomRange>::read(RandomRange& v, const Json& j, ReadContext& ctx) {
    if (j.is_number()) {
        v = RandomRange(detail::readFloat(j, ctx));
        return;
    }
    const auto f = detail::readFloats(j, ctx, 2, 2, "a number or [low, high]");
    // Equal ends are allowed; [5, 2] fails.
    if (f[0] > f[1]) {
        ctx.fail(fmt::format("the low end {} is above the high end {}", f[0], f[1]));
    }
    v = RandomRange(f[0], f[1]);
}

void FieldCodec<ColorRange>::read(ColorRange& v, const Json& j, ReadContext& ctx) {
    // A pair of colours is an array whose elements are themselves colours (arrays or "#..." texts).
    if (j.is_array() && !j.empty() && (j[0].is_array() || j[0].is_string())) {
        // The first element decides: [1, 0.5, 0] starts with a number and is one colour,
        // ["#FF0000", "#00FF00"] is a pair. An empty array goes to the Color codec below, which
        // rejects its size.
        if (j.size() != 2) {
            ctx.fail(
                fmt::format("expected a colour or a pair of colours [low, high], got {} colours", j.size()));
        }
        Color low;
        Color high;
        {
            // The block ends this scope before the second colour is read, so an error there is
            // reported under [1] alone.
            ReadContext::FieldScope scope(ctx, detail::indexName(0));
            FieldCodec<Color>::read(low, j[0], ctx);
        }
        {
            ReadContext::FieldScope scope(ctx, detail::indexName(1));
            FieldCodec<Color>::read(high, j[1], ctx);
        }
        v = ColorRange(low, high);
        return;
    }
    Color c;
    FieldCodec<Color>::read(c, j, ctx);
    v = ColorRange(c);
}

} // namespace engine
