#pragma once
// How busy a level's streets are: the town keeps one crowd of citizens, and a level shows the first
// `count` of them (the rest stay home). One crowd serves every level, so the scene holds each person
// once instead of once per level.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class levelCrowd : public engine::Component {
public:
    engine::Ref<engine::GameObject> crowd;
    int count = 0;

    template <class D>
    static void describe(D& d) {
        d.field("crowd", &levelCrowd::crowd);
        d.field("count", &levelCrowd::count, engine::atLeast(0));
    }

    int shown() const { return shown_; }

protected:
    void awake() override;

private:
    int shown_ = 0;
};

} // namespace game
