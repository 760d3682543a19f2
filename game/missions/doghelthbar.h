#pragma once
// The dog's health: shown on the HUD's health bar, reduced by hits (each hit flashes the blood screen
// for 2 s) and failing the level with healthFail once it falls below 0.01.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class doghelthbar : public engine::Component {
public:
    static constexpr float DeadBelow = 0.01f;
    static constexpr float BloodSeconds = 2;

    // Last one to wake wins.
    inline static engine::Ref<doghelthbar> instance;

    bool usehealth = true;
    // 1 is full.
    float health = 1.0f;

    template <class D>
    static void describe(D& d) {
        d.field("usehealth", &doghelthbar::usehealth);
        d.field("health", &doghelthbar::health);
        d.method("ResetHitBloodF", &doghelthbar::ResetHitBloodF);
        d.method("Start1", &doghelthbar::Start1);
        d.method("Hitamount", &doghelthbar::Hitamount);
    }

    void ResetHitBloodF();
    void Start1();
    void Hitamount(float hitValue);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Sequence blood();
};

} // namespace game
