#pragma once
// The argument of a call by name: nothing, or one int, float, bool, string or object reference.

#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class ParamKind { None, Int, Float, Bool, String, Object };

std::string_view toString(ParamKind kind);

class Value {
public:
    Value() = default;
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(Object* v) : v_(Ref<Object>(v)) {}
    template <class T>
    Value(const Ref<T>& v) : v_(Ref<Object>(v.get())) {}

    ParamKind kind() const { return static_cast<ParamKind>(v_.index()); }
    bool empty() const { return v_.index() == 0; }

    int asInt() const { return std::get<int>(v_); }
    float asFloat() const { return std::get<float>(v_); }
    bool asBool() const { return std::get<bool>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    Object* asObject() const { return std::get<Ref<Object>>(v_).get(); }

    // Human-readable form for diagnostics and dumps.
    std::string describe() const;

private:
    // Index order matches ParamKind.
    std::variant<std::monostate, int, float, bool, std::string, Ref<Object>> v_;
};

} // namespace engine
