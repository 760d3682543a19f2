#pragma once
// Named tween arguments, as the game passes them:
//   Tween::moveTo(go, TweenArgs{{"position", Vector3(0, 2, 0)}, {"time", 1.5}, {"easetype",
//   "easeInOutQuad"}});
// Names are matched without regard to letter case ("isLocal" = "islocal").

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class TweenValue {
public:
    using Storage = std::variant<float, bool, std::string, Vector3, Color>;

    TweenValue(int v) : v_(static_cast<float>(v)) {}
    TweenValue(float v) : v_(v) {}
    TweenValue(double v) : v_(static_cast<float>(v)) {}
    TweenValue(bool v) : v_(v) {}
    TweenValue(const char* v) : v_(std::string(v)) {}
    TweenValue(std::string v) : v_(std::move(v)) {}
    TweenValue(const Vector3& v) : v_(v) {}
    TweenValue(const Color& v) : v_(v) {}

    const Storage& storage() const { return v_; }
    // "number", "bool", "string", "Vector3" or "Color".
    std::string_view typeName() const;

private:
    Storage v_;
};

using TweenArgs = std::map<std::string, TweenValue, std::less<>>;

} // namespace engine
