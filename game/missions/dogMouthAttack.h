#pragma once
// The bite trigger on the dog's mouth sphere: enabled, it stays open for 0.3 s; a thief touching it
// falls. In hint mode (dontCloseBool) the sphere stays open and its first contact shows a hint instead.
// The dog's own colliders never count as a bite.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class dogMouthAttack : public engine::Component {
public:
    static constexpr float BiteWindow = 0.3f;
    inline static const char* ThiefType = "theif_controller";

    float timeMax = BiteWindow;
    float currentTime = 0;
    bool dontCloseBool = false;
    engine::Ref<engine::GameObject> dialougueAtk;
    bool toShow = false;

    template <class D>
    static void describe(D& d) {
        using C = dogMouthAttack;
        d.field("dontCloseBool", &C::dontCloseBool);
        d.field("dialougueAtk", &C::dialougueAtk);
        d.method("closeFunction", &C::closeFunction);
    }

    void closeFunction();

protected:
    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
