#pragma once
// Two one-shot effect slots: playPart1 / playPart2 show their effect 1 m above a point for half a second.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace game {

class effects_cont : public engine::Component {
public:
    static constexpr float ShowSeconds = 0.5f;

    inline static engine::Ref<effects_cont> instance;

    engine::Ref<engine::GameObject> p1;
    engine::Ref<engine::GameObject> p2;
    engine::Vector3 rand;

    template <class D>
    static void describe(D& d) {
        d.field("p1", &effects_cont::p1);
        d.field("p2", &effects_cont::p2);
        d.field("rand", &effects_cont::rand);
        d.method("hide1", &effects_cont::hide1);
        d.method("hide2", &effects_cont::hide2);
    }

    void playPart1(const engine::Vector3& pos);
    void playPart2(const engine::Vector3& pos);
    void hide1();
    void hide2();

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
