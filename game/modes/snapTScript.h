#pragma once
// Editing aid: puts a collider's or a renderer's object down on the ground below it (opt 1 / 2), or
// every mesh under a root at once.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

#include <cstdint>

namespace game {

class snapTScript final : public engine::Component {
public:
    int32_t opt = 1;
    engine::Ref<engine::Collider> col1;
    engine::Ref<engine::MeshRenderer> rend1;
    engine::Ref<engine::Transform> toSnapRootParent;

    // Editor button i: snaps col1 (opt 1) or rend1 (opt 2).
    void buttonG(int i);
    // Snaps every mesh renderer under toSnapRootParent; returns their number.
    int editorSnap();

    template <class D>
    static void describe(D& d) {
        d.field("opt", &snapTScript::opt);
        d.field("col1", &snapTScript::col1);
        d.field("rend1", &snapTScript::rend1);
        d.field("toSnapRootParent", &snapTScript::toSnapRootParent);
    }
};

} // namespace game
