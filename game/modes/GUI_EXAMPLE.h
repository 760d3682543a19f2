#pragma once
// Shows one of two objects (or neither) from a button index: 0 neither, 1 the first, 2 the second.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class GUI_EXAMPLE final : public engine::Component {
public:
    engine::Ref<engine::GameObject> DRAG_O;
    engine::Ref<engine::GameObject> DRAG_O2;

    void OnGui1(int i);

    template <class D>
    static void describe(D& d) {
        d.field("DRAG_O", &GUI_EXAMPLE::DRAG_O);
        d.field("DRAG_O2", &GUI_EXAMPLE::DRAG_O2);
    }
};

} // namespace game
