/*
 * Fills the yard from the shared object pool at start, then passes the coin and diamond counts to
 * the level designer's counters if one exists.
 */
#include "game/modes/yardPickups.h"

#include "game/modes/levelDesignerGeneric.h"
#include "game/util/zObjectPooler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

namespace {

// Returns how many items were really placed, which is what the counters receive; it can be below
// the number of spots.
int lay(engine::Transform* spots, int kind) {
    if (!spots) {
        return 0;
    }
    zObjectPooler* pool = zObjectPooler::instance.get();
    if (!pool) {
        engine::Log::error("yardPickups: the scene has no object pool; no pickups laid");
        return 0;
    }
    int laid = 0;
    for (engine::Transform* spot : spots->children()) {
        engine::GameObject* item = pool->getGeneral(kind);
        if (!item) {
            // The pool gave nothing for this kind, so the remaining spots stay empty.
            break;
        }
        item->transform().setPosition(spot->position());
        item->setActive(true);
        ++laid;
    }
    return laid;
}

} // namespace

void yardPickups::start() {
    const int coins = lay(coinSpots.get(), zObjectPooler::Coin);
    const int diamonds = lay(diamondSpots.get(), zObjectPooler::Diamond);
    lay(magnetSpots.get(), zObjectPooler::Magnet);
    if (levelDesignerGeneric* d = levelDesignerGeneric::instance.get()) {
        d->setPC(d->currentCoins, coins);
        d->setDiamond(d->currentDiamonds, diamonds);
    }
}

} // namespace game
