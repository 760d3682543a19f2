/*
 * Names a value's type by its variant index; the table must keep Storage's order.
 */
#include "engine/anim/TweenArgs.h"

namespace engine {

std::string_view TweenValue::typeName() const {
    static constexpr std::string_view names[] = {"number", "bool", "string", "Vector3", "Color"};
    return names[v_.index()];
}

} // namespace engine
