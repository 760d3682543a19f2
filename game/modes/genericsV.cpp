/*
 * Clones a component through its type description: a new one is added first, then each field
 * listed by the type is copied into it.
 */
#include "game/modes/genericsV.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeInfo.h"

namespace game {

engine::Component& genericsV::CopyComponent(const engine::Component& component, engine::GameObject& destination) {
    engine::Component& copy = destination.addComponent(component.type());
    const engine::CopyContext ctx;
    for (const auto& field : component.type().fields()) {
        field->copy(copy, component, ctx);
    }
    return copy;
}

} // namespace game
