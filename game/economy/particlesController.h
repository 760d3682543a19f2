#pragma once
// The coin burst at the HUD coin counter: the particle system `coins` is kept at the world point that
// `cam` sees behind the counter `rt` and plays there. coinsPlayFrom also flies one of the fixed coin
// objects under `flyCoins` from a pickup to the counter along a curve, in real time, and bursts when it
// arrives.

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace game {

class particlesController : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> coins;
    engine::Ref<engine::RectTransform> rt;
    engine::Ref<engine::Camera> cam;
    engine::Vector3 wPos;
    // Metres in front of the camera where the counter's point is taken.
    float planeDistance = 2;
    // Parent of the coins that fly to the counter (reused in turn, never created).
    engine::Ref<engine::GameObject> flyCoins;
    // Real seconds of a flight, and how far the curve bows up, in metres.
    float flyTime = 0.6f;
    float flyArc = 1.5f;

    template <class D>
    static void describe(D& d) {
        using C = particlesController;
        d.field("coins", &C::coins);
        d.field("rt", &C::rt);
        d.field("cam", &C::cam);
        d.field("wPos", &C::wPos);
        d.field("planeDistance", &C::planeDistance);
        d.field("flyCoins", &C::flyCoins);
        d.field("flyTime", &C::flyTime);
        d.field("flyArc", &C::flyArc);
        d.method("coinsPlay", &C::coinsPlay);
    }

    void coinsPlay();
    void coinsPlayFrom(const engine::Vector3& worldFrom);
    // The world point behind the counter as the camera sees it now (also stored in wPos).
    engine::Vector3 counterPoint();
    // Flights still under way.
    int flying() const { return static_cast<int>(flights_.size()); }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    struct Flight {
        engine::Ref<engine::GameObject> coin;
        engine::Vector3 from;
        float elapsed = 0;
    };
    void place();
    std::vector<Flight> flights_;
    int nextCoin_ = -1;
};

} // namespace game
