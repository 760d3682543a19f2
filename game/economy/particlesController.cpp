/*
 * Projects the centre of a HUD rectangle into the world every frame, keeps a particle system there
 * and steers pooled coin objects toward it. counterPoint stores its result in wPos, and the flight
 * curve in lateUpdate reads that value, so place has to run first in a frame. coinsPlayFrom only
 * queues a flight; lateUpdate advances it, hides the coin on arrival and plays the burst.
 */
#include "game/economy/particlesController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace game {

void particlesController::awake() {
    place();
}

engine::Vector3 particlesController::counterPoint() {
    // Without a rectangle or camera the last stored point is returned, so flights still have a
    // target.
    if (!rt || !cam) {
        return wPos;
    }
    const engine::UiSystem* ui = engine::UiSystem::current();
    const float width = static_cast<float>(ui ? ui->screenWidth() : engine::UiSystem::DefaultWidth);
    const float height = static_cast<float>(ui ? ui->screenHeight() : engine::UiSystem::DefaultHeight);
    const engine::Rect& r = rt->screenRect();
    // The counter's centre in pixels from the bottom-left, then in the camera's viewport (-1..1).
    const float sx = r.x + r.width * 0.5f;
    // The rectangle's y grows downward, so it is flipped: with height 1000, r.y 100 and r.height
    // 50 the centre is at 1000 - 125 = 875.
    const float sy = height - (r.y + r.height * 0.5f);
    const engine::ViewportRect view = cam->rect();
    const float vw = width * view.width;
    const float vh = height * view.height;
    // A camera view 1000 pixels wide starting at 0 maps sx 750 to 0.5. An empty view gives 0, the
    // middle, instead of a division by zero.
    const float nx = vw > 0 ? (sx - width * view.x) / vw * 2 - 1 : 0;
    const float ny = vh > 0 ? (sy - height * view.y) / vh * 2 - 1 : 0;
    const float aspect = vh > 0 ? vw / vh : 1;
    engine::Vector3 local;
    if (cam->orthographic()) {
        const float size = cam->orthographicSize();
        local = {nx * size * aspect, ny * size, planeDistance};
    } else {
        // t is half the view's height at distance 1: for 90 degrees it is 1, so ny 0.5 at
        // planeDistance 2 gives a local y of 1.
        const float t = engine::Mathf::tan(cam->fieldOfView() * 0.5f * engine::Mathf::Deg2Rad);
        local = {nx * t * aspect * planeDistance, ny * t * planeDistance, planeDistance};
    }
    const engine::Transform& ct = cam->transform();
    wPos = ct.position() + ct.rotation() * local;
    return wPos;
}

void particlesController::place() {
    const engine::Vector3 p = counterPoint();
    if (coins) {
        coins->transform().setPosition(p);
    }
}

void particlesController::coinsPlay() {
    place();
    if (coins) {
        coins->play();
    }
}

void particlesController::coinsPlayFrom(const engine::Vector3& worldFrom) {
    if (!flyCoins || flyCoins->transform().childCount() == 0) {
        coinsPlay();
        return;
    }
    engine::Transform& parent = flyCoins->transform();
    // The index starts at -1, so the first flight takes child 0; three children are used in the
    // order 0, 1, 2, 0.
    nextCoin_ = (nextCoin_ + 1) % parent.childCount();
    engine::GameObject& coin = parent.child(nextCoin_)->gameObject();
    // A coin still in flight is taken over by the new pickup.
    std::erase_if(flights_, [&coin](const Flight& f) { return f.coin.get() == &coin; });
    coin.transform().setPosition(worldFrom);
    coin.setActive(true);
    flights_.push_back({engine::Ref<engine::GameObject>(&coin), worldFrom, 0});
}

void particlesController::lateUpdate() {
    // The camera moves: the counter's point follows it every frame.
    place();
    if (flights_.empty()) {
        return;
    }
    // Unscaled time keeps the coins flying while the game's time scale is slowed or zero.
    const float dt = engine::Time::unscaledDeltaTime();
    bool arrived = false;
    for (Flight& f : flights_) {
        f.elapsed += dt;
        // A coin object destroyed in flight is skipped; the erase below drops its entry.
        if (!f.coin) {
            continue;
        }
        // Clamped so that a long frame ends exactly on the counter. A flyTime of zero or less
        // arrives on the first update.
        const float t = flyTime > 0 ? std::min(f.elapsed / flyTime, 1.0f) : 1.0f;
        // Eased quadratic curve, bowed up between the pickup and the counter.
        const float e = 1 - (1 - t) * (1 - t);
        const engine::Vector3 mid = (f.from + wPos) * 0.5f + engine::Vector3::up() * flyArc;
        const engine::Vector3 a = engine::Vector3::lerp(f.from, mid, e);
        const engine::Vector3 b = engine::Vector3::lerp(mid, wPos, e);
        f.coin->transform().setPosition(engine::Vector3::lerp(a, b, e));
        if (t >= 1) {
            f.coin->setActive(false);
            arrived = true;
        }
    }
    // Erased after the loop, because removing entries inside it would invalidate the iteration.
    // The time test matches t >= 1 above, so a hidden coin does not stay listed.
    std::erase_if(flights_, [this](const Flight& f) {
        return !f.coin || f.elapsed >= flyTime;
    });
    // Coins that arrive in the same frame share one burst.
    if (arrived && coins) {
        coins->play();
    }
}

} // namespace game
