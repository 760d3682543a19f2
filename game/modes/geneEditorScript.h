#pragma once
// Editing aid: one button that presses "buttonG" with 2 on every active child (the snap tools below).

#include "engine/core/Component.h"

namespace game {

class geneEditorScript final : public engine::Component {
public:
    void button(int i);

    template <class D>
    static void describe(D& d) {
        d.method("button", &geneEditorScript::button);
    }
};

} // namespace game
