#pragma once
// Contacts of the player's vehicle, routed by the other object's tag: the second delivery point, fuel
// pickups, traps, citizens, coins, the tank track, and the taxi stop that must be held for timeLimit
// seconds inside a marker tagged "trigger" before the current taxi leg accepts it.
//
// The tank mode's receivers (track, coins, traffic) are reached through the hooks below, which that
// mode sets while its scene runs; unset, those contacts do nothing.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

#include <functional>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace game {

class playerTriggersCar : public engine::Component {
public:
    static constexpr int TrafficLayer = 13;
    inline static const char* const TrapMessage = "You wrecked your vehicle!";

    // Set by the tank mode: the track advances, a coin is picked, the player hit traffic, a traffic
    // item was hit (after it went back to the pool).
    inline static std::function<void(engine::Collider&)> tankTrackFlow;
    inline static std::function<void(engine::GameObject&)> coinPicked;
    inline static std::function<void(engine::GameObject&)> trafficCollision;
    inline static std::function<void(engine::Transform&)> trafficItem;

    engine::Ref<engine::SpriteRenderer> spr;
    float timeLimit = 2.6f;
    float timeToGo = 0;
    bool cantDamage = false;
    float timex = 0;
    engine::Ref<engine::GameObject> temp;
    // How much of the hold is done, 0..1 (optional).
    engine::Ref<engine::Image> holdBar;

    template <class D>
    static void describe(D& d) {
        using C = playerTriggersCar;
        d.field("spr", &C::spr);
        d.field("timeLimit", &C::timeLimit, engine::atLeast(0).in("s"));
        d.field("timeToGo", &C::timeToGo);
        d.field("cantDamage", &C::cantDamage);
        d.field("timex", &C::timex);
        d.field("temp", &C::temp);
        d.field("holdBar", &C::holdBar);
        d.method("fail", &C::fail);
        d.method("colorSprite", &C::colorSprite);
    }

    void colorSprite(bool val);
    void fail();

protected:
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void showHold();
};

} // namespace game
