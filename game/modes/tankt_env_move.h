#pragma once
// The tank's moving road: this object slides along `vect` toward the tank, and its children are the
// road pieces, in order. When the tank enters a piece's trigger (child `triggerChildNo` of the piece),
// the piece behind is moved to the attach point (child `nextOffsetPosChildNo`) of the piece ahead, so
// the pieces cycle and the road never ends.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {

class tankt_env_move final : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<tankt_env_move> instance;

    bool forward_b = false;
    int forward = -1;
    float speed = 10;
    engine::Vector3 vect{0, 0, 1};
    std::vector<engine::Ref<engine::Transform>> patches;
    std::vector<engine::Ref<engine::Transform>> triggers_1;
    int triggerChildNo = 0;
    int nextOffsetPosChildNo = 1;
    int index_tr = 0;
    int index_tr_previous = 0;
    int index_tr_next = 0;

    template <class D>
    static void describe(D& d) {
        using C = tankt_env_move;
        d.field("forward_b", &C::forward_b);
        d.field("speed", &C::speed, engine::atLeast(0).in("m/s"));
        d.field("vect", &C::vect);
        d.field("triggerChildNo", &C::triggerChildNo, engine::atLeast(0));
        d.field("nextOffsetPosChildNo", &C::nextOffsetPosChildNo, engine::atLeast(0));
    }

    // The tank entered the piece trigger `trn`.
    void flow(engine::Transform& trn);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};

} // namespace game
