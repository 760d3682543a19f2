#pragma once
// The bomb's defusal trigger: while the dog stays inside, the defusal bar fills; leaving resets it.
// With the default limit the bar starts at 0.1 on entry and the pass is requested after 4.4 s of
// uninterrupted presence (fill past 0.98). A bomb without a bar never passes.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class BombDiffuse : public engine::Component {
public:
    static constexpr float PassFill = 0.98f;
    static constexpr float StartFill = 0.1f;
    static constexpr float PassDelay = 1;

    bool insideTheTrigger = false;
    float timex = 0;
    float timeLimit = 5;
    engine::Ref<engine::Image> bar_;
    engine::Ref<engine::GameObject> bombMainBar;

    template <class D>
    static void describe(D& d) {
        using C = BombDiffuse;
        d.field("timeLimit", &C::timeLimit);
        d.field("bar_", &C::bar_);
        d.field("bombMainBar", &C::bombMainBar);
    }

protected:
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

} // namespace game
