#pragma once
// How each field type is read from scene data, written to a JSON dump and copied to a clone.
// Supported: bool, int (32-bit), float, std::string, Vector2, Vector3, Quaternion (Euler degrees),
// Color, RandomRange and ColorRange (a constant or a pair [low, high]), enumerations with EnumNames,
// std::vector of any of these, value records (types with a `describe`), Ref<T> to objects, transforms and
// components, AssetRef<T>, and EventList.

#include "engine/core/Asset.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/RandomRange.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Names of an enumeration's values, for scene data and dumps:
//   template <> struct EnumNames<failiures> {
//       static constexpr std::pair<failiures, std::string_view> values[] = {{nothingJustFail,
//       "nothingJustFail"}, ...};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

template <class T>
struct FieldCodec;

namespace detail {

std::string jsonKind(const Json& j);
// "[i]", the part of a field path that names an array element.
std::string indexName(std::size_t i);
// Floats are written in their shortest exact form (0.1f dumps as 0.1).
Json floatJson(float v);
float readFloat(const Json& j, ReadContext& ctx);
std::array<float, 4> readFloats(const Json& j, ReadContext& ctx, std::size_t minCount, std::size_t maxCount,
                                const char* what);
ReferenceTarget readReference(const Json& j, ReadContext& ctx);
// The registered name of a component type, or its C++ name.
std::string typeName(const std::type_info& type);
// The part of `target` a Ref<T> points at: the object itself or its first component of the type.
Object* referencePart(GameObject& target, const std::type_info& type, bool component,
                      Object* (*pick)(GameObject&), ReadContext& ctx);
const GameObject* owningObject(const Object* o);

} // namespace detail

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static void read(bool& v, const Json& j, ReadContext& ctx) {
        if (!j.is_boolean()) {
            ctx.fail("expected true or false, got " + detail::jsonKind(j));
        }
        v = j.get<bool>();
    }
    static Json write(bool v, const WriteContext&) { return v; }
    static void copy(bool& to, bool from, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<int> {
    static std::string typeName() { return "int"; }
    static void read(int& v, const Json& j, ReadContext& ctx);
    static Json write(int v, const WriteContext&) { return v; }
    static void copy(int& to, int from, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<float> {
    static std::string typeName() { return "float"; }
    static void read(float& v, const Json& j, ReadContext& ctx) { v = detail::readFloat(j, ctx); }
    static Json write(float v, const WriteContext&) { return detail::floatJson(v); }
    static void copy(float& to, float from, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static void read(std::string& v, const Json& j, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.fail("expected a string, got " + detail::jsonKind(j));
        }
        v = j.get<std::string>();
    }
    static Json write(const std::string& v, const WriteContext&) { return v; }
    static void copy(std::string& to, const std::string& from, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<Vector2> {
    static std::string typeName() { return "Vector2"; }
    static void read(Vector2& v, const Json& j, ReadContext& ctx) {
        auto f = detail::readFloats(j, ctx, 2, 2, "[x, y]");
        v = Vector2(f[0], f[1]);
    }
    static Json write(const Vector2& v, const WriteContext&) {
        return Json::array({detail::floatJson(v.x), detail::floatJson(v.y)});
    }
    static void copy(Vector2& to, const Vector2& from, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<Vector3> {
    static std::string typeName() { return "Vector3"; }
    static void read(Vector3& v, const Json& j, ReadContext& ctx) {
        auto f = detail::readFloats(j, ctx, 3, 3, "[x, y, z]");
        v = Vector3(f[0], f[1], f[2]);
    }
    static Json write(const Vector3& v, const WriteContext&) {
        return Json::array({detail::floatJson(v.x), detail::floatJson(v.y), detail::floatJson(v.z)});
    }
    static void copy(Vector3& to, const Vector3& from, const CopyContext&) { to = from; }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static std::string typeName() { return "rotation"; }
    static void read(Quaternion& v, const Json& j, ReadContext& ctx) {
        auto f = detail::readFloats(j, ctx, 3, 3, "Euler angles [x, y, z] in degrees");
        v = Quaternion::euler(f[0], f[1], f[2]);
    }
    static Json write(const Quaternion& v, const WriteContext& ctx) {
        return FieldCodec<Vector3>::write(v.eulerAngles(), ctx);
    }
    static void copy(Quaternion& to, const Quaternion& from, const CopyContext&) { to = from; }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static std::string typeName() { return "Color"; }
    static void read(Color& v, const Json& j, ReadContext& ctx);
    static Json write(const Color& v, const WriteContext&) {
        return Json::array(
            {detail::floatJson(v.r), detail::floatJson(v.g), detail::floatJson(v.b), detail::floatJson(v.a)});
    }
    static void copy(Color& to, const Color& from, const CopyContext&) { to = from; }
};

// A number, or [low, high] with low <= high.
template <>
struct FieldCodec<RandomRange> {
    static std::string typeName() { return "number or [low, high]"; }
    static void read(RandomRange& v, const Json& j, ReadContext& ctx);
    static Json write(const RandomRange& v, const WriteContext&) {
        if (v.isConstant()) {
            return detail::floatJson(v.min);
        }
        return Json::array({detail::floatJson(v.min), detail::floatJson(v.max)});
    }
    static void copy(RandomRange& to, const RandomRange& from, const CopyContext&) { to = from; }
};

// A colour, or a pair of colours [low, high].
template <>
struct FieldCodec<ColorRange> {
    static std::string typeName() { return "Color or [low, high]"; }
    static void read(ColorRange& v, const Json& j, ReadContext& ctx);
    static Json write(const ColorRange& v, const WriteContext& ctx) {
        if (v.isConstant()) {
            return FieldCodec<Color>::write(v.min, ctx);
        }
        return Json::array({FieldCodec<Color>::write(v.min, ctx), FieldCodec<Color>::write(v.max, ctx)});
    }
    static void copy(ColorRange& to, const ColorRange& from, const CopyContext&) { to = from; }
};

// Enumerations are read by name or by number and written by name.
template <NamedEnum E>
struct FieldCodec<E> {
    static std::string typeName() { return "enumeration"; }
    static void read(E& v, const Json& j, ReadContext& ctx) {
        if (j.is_string()) {
            const auto name = j.get<std::string>();
            for (const auto& [value, valueName] : EnumNames<E>::values) {
                if (valueName == name) {
                    v = value;
                    return;
                }
            }
            ctx.fail("unknown value \"" + name + "\"; expected one of " + choices());
        }
        if (j.is_number_integer()) {
            const auto n = j.get<long long>();
            for (const auto& [value, valueName] : EnumNames<E>::values) {
                if (static_cast<long long>(value) == n) {
                    v = value;
                    return;
                }
            }
            ctx.fail("no value numbered " + std::to_string(n) + "; expected one of " + choices());
        }
        ctx.fail("expected a name or a number, got " + detail::jsonKind(j));
    }
    static Json write(E v, const WriteContext&) {
        for (const auto& [value, valueName] : EnumNames<E>::values) {
            if (value == v) {
                return std::string(valueName);
            }
        }
        return static_cast<long long>(v);
    }
    static void copy(E& to, E from, const CopyContext&) { to = from; }

private:
    static std::string choices() {
        std::string out;
        for (const auto& [value, valueName] : EnumNames<E>::values) {
            out += out.empty() ? "" : ", ";
            out += valueName;
            out += " (" + std::to_string(static_cast<long long>(value)) + ")";
        }
        return out;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "array of " + FieldCodec<T>::typeName(); }
    static void read(std::vector<T>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.fail("expected an array, got " + detail::jsonKind(j));
        }
        // Sized first: deferred references point into the elements, which must not move.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::FieldScope scope(ctx, detail::indexName(i));
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldCodec<bool>::read(b, j[i], ctx);
                v[i] = b;
            } else {
                FieldCodec<T>::read(v[i], j[i], ctx);
            }
        }
    }
    static Json write(const std::vector<T>& v, const WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) {
            out.push_back(FieldCodec<T>::write(e, ctx));
        }
        return out;
    }
    static void copy(std::vector<T>& to, const std::vector<T>& from, const CopyContext& ctx) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                to[i] = from[i];
            } else {
                FieldCodec<T>::copy(to[i], from[i], ctx);
            }
        }
    }
};

// References are written as the target object's path within its scene ("World/Dog") or as
// {"prefab": "Name"}; a reference to a component is the path of the object that holds it (its first
// component of that type). References to objects inside a copied hierarchy are remapped to the copy.
template <class T>
requires std::is_base_of_v<Object, T>
struct FieldCodec<Ref<T>> {
    static std::string typeName() { return "reference to " + detail::typeName(typeid(T)); }
    static void read(Ref<T>& v, const Json& j, ReadContext& ctx) {
        v.reset();
        if (j.is_null()) {
            return;
        }
        ctx.defer(detail::readReference(j, ctx), [&v](GameObject& target, ReadContext& c) {
            Object* part =
                detail::referencePart(target, typeid(T), std::is_base_of_v<Component, T>, &pick, c);
            v = Ref<T>(static_cast<T*>(part));
        });
    }
    static Json write(const Ref<T>& v, const WriteContext& ctx) {
        return ctx.referenceTo(detail::owningObject(v.get()));
    }
    static void copy(Ref<T>& to, const Ref<T>& from, const CopyContext& ctx) {
        to = Ref<T>(static_cast<T*>(ctx.remap(from.get())));
    }

private:
    static Object* pick(GameObject& target);
};

// Assets are written by name.
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldCodec<AssetRef<T>> {
    static std::string typeName() { return std::string(T::kind) + " asset"; }
    static void read(AssetRef<T>& v, const Json& j, ReadContext& ctx) {
        v.reset();
        if (j.is_null()) {
            return;
        }
        if (!j.is_string()) {
            ctx.fail("expected the name of a " + std::string(T::kind) + " asset, got " + detail::jsonKind(j));
        }
        const auto name = j.get<std::string>();
        if (!ctx.assets) {
            ctx.fail("no assets are available here");
        }
        auto found = ctx.assets->find(T::kind, name);
        v = std::dynamic_pointer_cast<const T>(found);
        if (!v) {
            ctx.fail("no " + std::string(T::kind) + " asset named \"" + name + "\"");
        }
    }
    static Json write(const AssetRef<T>& v, const WriteContext&) {
        return v ? Json(v->name()) : Json(nullptr);
    }
    static void copy(AssetRef<T>& to, const AssetRef<T>& from, const CopyContext&) { to = from; }
};

} // namespace engine

#include "engine/core/GameObject.h"

template <class T>
requires std::is_base_of_v<engine::Object, T> engine::Object*
engine::FieldCodec<engine::Ref<T>>::pick(GameObject& target) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return target.getComponent<T>();
    } else if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
        return &target;
    } else {
        static_assert(std::is_base_of_v<Component, T>, "references point at objects or components");
        return nullptr;
    }
}
