#pragma once
// Field and operation reflection. Each component type declares its fields and its by-name operations
// once, in a static `describe` function:
//
//   template <class D> static void describe(D& d) {
//       d.field("speed", &Dog::speed, atLeast(0).in("m/s"));   // limits and unit: FieldLimits.h
//       d.field("target", &Dog::target);
//       d.method("Jump", &Dog::Jump);        // no argument
//       d.method("damage", &Dog::damage);    // one int, float, bool, string or object argument
//   }
//
// That one declaration serves the scene loader, instantiation (field copy with references remapped
// to the copy), the JSON dump, sendMessage, invoke and event lists. Plain value records (structs used
// as field types) declare their fields the same way. A derived type calls Base::describe(d) first.

#include "engine/core/FieldCodec.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Serialization.h"
#include "engine/core/Value.h"

#include <fmt/format.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;

// One reflected field of an owner type (a component or a value record).
template <class Owner>
class FieldAccess {
public:
    explicit FieldAccess(std::string name) : name_(std::move(name)) {}
    virtual ~FieldAccess() = default;
    const std::string& name() const { return name_; }
    virtual std::string typeName() const = 0;
    virtual void read(Owner& owner, const Json& value, ReadContext& ctx) const = 0;
    virtual Json write(const Owner& owner, const WriteContext& ctx) const = 0;
    virtual void copy(Owner& to, const Owner& from, const CopyContext& ctx) const = 0;
    // The accepted range and the unit; none unless `describe` gave them.
    const FieldLimits& limits() const { return limits_; }

protected:
    FieldLimits limits_;

private:
    std::string name_;
};

namespace detail {

// Types a range applies to: numbers, Vector2 and Vector3 component by component, and both ends of a
// RandomRange.
template <class T>
concept Ranged = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, Vector2> ||
                 std::is_same_v<T, Vector3> || std::is_same_v<T, RandomRange>;

inline std::optional<double> firstOutside(std::initializer_list<float> values, const FieldLimits& limits) {
    for (const float c : values) {
        if (!limits.accepts(c)) {
            return c;
        }
    }
    return std::nullopt;
}

// The first number of `v` outside the limits, if any.
template <Ranged T>
std::optional<double> outside(const T& v, const FieldLimits& limits) {
    if constexpr (std::is_same_v<T, Vector3>) {
        return firstOutside({v.x, v.y, v.z}, limits);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return firstOutside({v.x, v.y}, limits);
    } else if constexpr (std::is_same_v<T, RandomRange>) {
        return firstOutside({v.min, v.max}, limits);
    } else {
        const auto d = static_cast<double>(v);
        return limits.accepts(d) ? std::nullopt : std::optional<double>(d);
    }
}

} // namespace detail

template <class Owner, class C, class T>
class MemberField final : public FieldAccess<Owner> {
public:
    MemberField(std::string name, T C::*member, const FieldLimits& limits = {})
        : FieldAccess<Owner>(std::move(name)), member_(member) {
        if constexpr (!detail::Ranged<T>) {
            if (limits.hasRange()) {
                throw std::logic_error("field \"" + this->name() + "\": a range needs a number or a vector");
            }
        }
        this->limits_ = limits;
    }
    std::string typeName() const override { return FieldCodec<T>::typeName(); }
    void read(Owner& owner, const Json& value, ReadContext& ctx) const override {
        T& field = self(owner).*member_;
        FieldCodec<T>::read(field, value, ctx);
        if constexpr (detail::Ranged<T>) {
            if (const auto bad = detail::outside(field, this->limits_)) {
                ctx.fail(fmt::format("{} is out of range ({})", *bad, this->limits_.text()));
            }
        }
    }
    Json write(const Owner& owner, const WriteContext& ctx) const override {
        return FieldCodec<T>::write(self(owner).*member_, ctx);
    }
    void copy(Owner& to, const Owner& from, const CopyContext& ctx) const override {
        FieldCodec<T>::copy(self(to).*member_, self(from).*member_, ctx);
    }

private:
    static C& self(Owner& o) { return static_cast<C&>(o); }
    static const C& self(const Owner& o) { return static_cast<const C&>(o); }
    T C::*member_;
};

// An operation callable by name with at most one argument.
struct MethodInfo {
    std::string name;
    ParamKind param = ParamKind::None;
    std::string paramType;
    // For object parameters: whether a given object fits the parameter type (null always fits).
    std::function<bool(Object*)> acceptsObject;
    // `self` is the component (or object) that declares the operation; `arg` has been checked.
    std::function<void(Object& self, const Value& arg)> call;

    // A receiver without a parameter accepts any argument (it is dropped); otherwise the kinds must
    // match exactly.
    bool accepts(const Value& arg) const;
};

namespace detail {

template <class P>
struct ParamTraits;
template <>
struct ParamTraits<int> {
    static constexpr ParamKind kind = ParamKind::Int;
    static int get(const Value& v) { return v.asInt(); }
};
template <>
struct ParamTraits<float> {
    static constexpr ParamKind kind = ParamKind::Float;
    static float get(const Value& v) { return v.asFloat(); }
};
template <>
struct ParamTraits<bool> {
    static constexpr ParamKind kind = ParamKind::Bool;
    static bool get(const Value& v) { return v.asBool(); }
};
template <>
struct ParamTraits<std::string> {
    static constexpr ParamKind kind = ParamKind::String;
    static const std::string& get(const Value& v) { return v.asString(); }
};
template <>
struct ParamTraits<std::string_view> : ParamTraits<std::string> {};
template <class T>
requires std::is_base_of_v<Object, T>
struct ParamTraits<T*> {
    static constexpr ParamKind kind = ParamKind::Object;
    static T* get(const Value& v) { return dynamic_cast<T*>(v.asObject()); }
    static bool accepts(Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; }
};
template <class T>
struct ParamTraits<Ref<T>> : ParamTraits<T*> {
    static Ref<T> get(const Value& v) { return Ref<T>(ParamTraits<T*>::get(v)); }
};

template <class P>
using Param = ParamTraits<std::remove_cvref_t<P>>;

} // namespace detail

template <class C>
class Describe {
public:
    using Owner = std::conditional_t<std::is_base_of_v<Component, C>, Component, C>;

    Describe(std::vector<std::unique_ptr<FieldAccess<Owner>>>& fields, std::vector<MethodInfo>* methods)
        : fields_(fields), methods_(methods) {}

    template <class T, class B>
    requires std::is_base_of_v<B, C> Describe& field(std::string name, T B::*member) {
        fields_.push_back(
            std::make_unique<MemberField<Owner, C, T>>(std::move(name), static_cast<T C::*>(member)));
        return *this;
    }
    // With the values the field accepts and its unit: a value outside is a load error.
    template <class T, class B>
    requires std::is_base_of_v<B, C> Describe& field(std::string name, T B::*member,
                                                     const FieldLimits& limits) {
        fields_.push_back(
            std::make_unique<MemberField<Owner, C, T>>(std::move(name), static_cast<T C::*>(member), limits));
        return *this;
    }

    template <class R, class B>
    requires std::is_base_of_v<B, C> Describe& method(std::string name, R (B::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.call = [fn](Object& self, const Value&) { (static_cast<C&>(self).*fn)(); };
        return add(std::move(m));
    }

    template <class R, class B, class P>
    requires std::is_base_of_v<B, C> Describe& method(std::string name, R (B::*fn)(P)) {
        using Traits = detail::Param<P>;
        MethodInfo m;
        m.name = std::move(name);
        m.param = Traits::kind;
        m.paramType = std::string(toString(Traits::kind));
        if constexpr (Traits::kind == ParamKind::Object) {
            m.acceptsObject = [](Object* o) { return Traits::accepts(o); };
        }
        m.call = [fn](Object& self, const Value& arg) { (static_cast<C&>(self).*fn)(Traits::get(arg)); };
        return add(std::move(m));
    }

    template <class R, class B>
    requires std::is_base_of_v<B, C> Describe& method(std::string name, R (B::*fn)() const) {
        MethodInfo m;
        m.name = std::move(name);
        m.call = [fn](Object& self, const Value&) { (static_cast<const C&>(self).*fn)(); };
        return add(std::move(m));
    }

private:
    Describe& add(MethodInfo m) {
        if (methods_) {
            methods_->push_back(std::move(m));
        }
        return *this;
    }
    std::vector<std::unique_ptr<FieldAccess<Owner>>>& fields_;
    std::vector<MethodInfo>* methods_;
};

template <class T>
concept Describable = requires(Describe<T>& d) {
    T::describe(d);
};

// The reflected shape of a component type (or of GameObject itself, for calls by name in event lists).
class TypeInfo {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    TypeInfo(std::string name, std::type_index cppType, Factory factory)
        : name_(std::move(name)), cppType_(cppType), factory_(std::move(factory)) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& name() const { return name_; }
    std::type_index cppType() const { return cppType_; }
    bool instantiable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> create() const { return factory_(); }

    const std::vector<std::unique_ptr<FieldAccess<Component>>>& fields() const { return fields_; }
    const FieldAccess<Component>* field(std::string_view name) const;
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const MethodInfo* method(std::string_view name) const;

private:
    friend class TypeRegistry;
    std::string name_;
    std::type_index cppType_;
    Factory factory_;
    std::vector<std::unique_ptr<FieldAccess<Component>>> fields_;
    std::vector<MethodInfo> methods_;
};

// Value records used as field types: their fields, described once per type.
template <class R>
const std::vector<std::unique_ptr<FieldAccess<R>>>& recordFields() {
    static const auto fields = [] {
        std::vector<std::unique_ptr<FieldAccess<R>>> list;
        Describe<R> d(list, nullptr);
        R::describe(d);
        return list;
    }();
    return fields;
}

// Records are read from JSON objects (unknown keys are errors, missing keys keep their defaults).
template <class R>
requires Describable<R> &&(!std::is_base_of_v<Component, R>)struct FieldCodec<R> {
    static std::string typeName() { return "record"; }
    static void read(R& v, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.fail("expected an object (a record), got " + detail::jsonKind(j));
        }
        const auto& fields = recordFields<R>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldAccess<R>* f = nullptr;
            for (const auto& candidate : fields) {
                if (candidate->name() == it.key()) {
                    f = candidate.get();
                }
            }
            ReadContext::FieldScope scope(ctx, "." + it.key());
            if (!f) {
                ctx.fail("unknown field");
            }
            f->read(v, it.value(), ctx);
        }
    }
    static Json write(const R& v, const WriteContext& ctx) {
        Json out = Json::object();
        for (const auto& f : recordFields<R>()) {
            out[f->name()] = f->write(v, ctx);
        }
        return out;
    }
    static void copy(R& to, const R& from, const CopyContext& ctx) {
        for (const auto& f : recordFields<R>()) {
            f->copy(to, from, ctx);
        }
    }
};

} // namespace engine
