#pragma once
// Editing aid: copies a component onto another object, field by field (references kept as they are).

#include "engine/core/Component.h"

namespace game {

class genericsV final : public engine::Component {
public:
    // Adds a component of the same type to `destination`, copies every scene field into it, returns it.
    static engine::Component& CopyComponent(const engine::Component& component, engine::GameObject& destination);

    template <class D>
    static void describe(D&) {}
};

} // namespace game
