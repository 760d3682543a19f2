#pragma once
// The masks an enemy may wear: this object's children are the templates; getAMask copies one at random.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class mask_placement : public engine::Component {
public:
    inline static engine::Ref<engine::GameObject> listMasks;
    inline static int count = 0;

    template <class D>
    static void describe(D&) {}

    // A new copy of a random template; null without templates.
    static engine::GameObject* getAMask();

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
