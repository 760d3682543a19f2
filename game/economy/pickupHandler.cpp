/*
 * Turns a touched pickup into sound, HUD feedback, level counters and cash. Trigger contacts and
 * direct calls both end in itemPicked, which deactivates the object and then branches on its
 * item_t component; an object without that component is treated as a coin.
 */
#include "game/economy/pickupHandler.h"

#include "game/core/soundManager.h"
#include "game/core/statics_.h"
#include "game/economy/cashHandler.h"
#include "game/economy/item_t.h"
#include "game/economy/magnetPower.h"
#include "game/economy/particlesController.h"
#include "game/modes/levelDesignerGeneric.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

#include <string>

namespace game {

namespace {
std::string counted(int count, int target) {
    return statics_::MODE == 1 ? std::to_string(count) + "/" + std::to_string(target) : std::to_string(count);
}
} // namespace

void pickupHandler::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag(CoinTag)) {
        itemPicked(other.transform());
    }
}

void pickupHandler::itemPicked(engine::Transform& other) {
    engine::GameObject& picked = other.gameObject();
    if (!picked.activeInHierarchy()) {
        return; // already collected in this step
    }
    // Deactivated before anything is counted, so a second call for the same object stops at the
    // check above.
    picked.setActive(false);
    levelDesignerGeneric* designer = levelDesignerGeneric::instance.get();
    // Having an item_t at all rules out the coin path: a kind that is neither diamond nor magnet
    // just disappears, with no sound, count or cash.
    if (const item_t* kind = picked.getComponent<item_t>()) {
        if (kind->item_type_number == item_t::Diamond) {
            soundManager::playGeneSound(3);
            if (designer) {
                designer->currentDiamonds += 1;
                if (diamondsText) {
                    diamondsText->setText(counted(designer->currentDiamonds, designer->svB));
                }
            }
        } else if (kind->item_type_number == item_t::Magnet) {
            soundManager::playGeneSound(2);
            if (magnetPower::instance) {
                magnetPower::instance->usePowerFunction();
            }
        }
        return;
    }
    soundManager::playGeneSound(0, other.position());
    // Only the position is handed over; the coin seen flying is one of the placer's own objects,
    // so the picked one can stay inactive.
    if (particlePlacer) {
        particlePlacer->coinsPlayFrom(other.position());
    }
    // Without a designer the level count and its label are skipped, but the cash below is still
    // paid.
    if (designer) {
        designer->currentCoins += 1;
        if (coinsText) {
            coinsText->setText(counted(designer->currentCoins, designer->svPC));
        }
    }
    if (statics_::MODE != 1 && cashHandler::instance) {
        cashHandler::instance->addCash(1);
    }
}

} // namespace game
