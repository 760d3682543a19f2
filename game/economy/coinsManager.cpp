/*
 * Lays rows of pickups in a repeating chain: setCoins waits a second, draws a lane and two
 * numbers, has layRow place the items, waits again and starts itself anew. An empty lanes list
 * ends the chain, while a missing pool only loses that row.
 */
#include "game/economy/coinsManager.h"

#include "game/util/zObjectPooler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace game {

void coinsManager::start() {
    startSequence(setCoins());
}

// The magnet test comes first, so it wins in a row of one item with both draws 0. In a row of 10,
// b = 0 makes item 0 a magnet and a = 0 makes item 9 a diamond.
int coinsManager::kindOf(int i, int count, int a, int b) {
    if (i == 0 && b == 0) {
        return zObjectPooler::Magnet;
    }
    if (a == 0 && i == count - 1) {
        return zObjectPooler::Diamond;
    }
    return zObjectPooler::Coin;
}

engine::Sequence coinsManager::setCoins() {
    co_await engine::wait(1.0f);
    if (lanes.empty()) {
        engine::Log::error("coinsManager on \"{}\": no lanes to lay coins on", gameObject().path());
        co_return;
    }
    const int lane = engine::Random::range(0, static_cast<int>(lanes.size()));
    const int a = engine::Random::range(0, 4);
    const int b = engine::Random::range(0, 4);
    layRow(lane, a, b);
    co_await engine::wait(timeToRepeatCoins);
    startSequence(setCoins());
}

void coinsManager::layRow(int lane, int a, int b) {
    zObjectPooler* pool = zObjectPooler::instance.get();
    if (!pool) {
        engine::Log::error("coinsManager on \"{}\": no object pool in the scene", gameObject().path());
        return;
    }
    for (int i = 0; i < setC; ++i) {
        engine::GameObject* item = pool->getGeneral(kindOf(i, setC, a, b));
        if (!item) {
            continue;
        }
        item->setActive(true);
        // setOnLane writes x and z outright, so it must run before moveForward adds its offset.
        // With the default spacing, item 0 moves by 30 times the forward vector and item 9 by 30 *
        // (1 + 0.1 * 9) = 57 times.
        setOnLane(item->transform(), lane);
        moveForward(item->transform(), 1 + distOffsetBWcoins * static_cast<float>(i));
    }
}

void coinsManager::setOnLane(engine::Transform& other, int lane) {
    const float x = lane >= 0 && lane < static_cast<int>(lanes.size()) && lanes[static_cast<std::size_t>(lane)]
                        ? lanes[static_cast<std::size_t>(lane)]->position().x
                        : other.position().x;
    const float z = followTarget && primaryTarget ? primaryTarget->position().z : 0.0f;
    other.setPosition({x, other.position().y, z});
}

void coinsManager::moveForward(engine::Transform& other, float mul) {
    if (!primaryTarget) {
        return;
    }
    other.setPosition(other.position() + primaryTarget->forward() * totalDistance * mul);
}

} // namespace game
