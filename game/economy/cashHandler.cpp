/*
 * Shows coins on a HUD label and routes what gameplay pays. Depending on sessionCashB, addCash
 * either raises the scene count or pays through playerPrefz, then redraws the label.
 */
#include "game/economy/cashHandler.h"

#include "game/core/playerPrefz.h"

#include "engine/core/StaticState.h"

#include <string>

namespace game {

namespace {
const engine::StaticState::Registration registration{"cashHandler", [] { cashHandler::instance.reset(); }};
} // namespace

void cashHandler::awake() {
    instance = this;
    refresh();
}

void cashHandler::onDestroy() {
    // A newer counter may already have taken over instance and must keep it.
    if (instance.get() == this) {
        instance.reset();
    }
}

void cashHandler::refresh() {
    if (!myCash) {
        return;
    }
    // A balance of 250 shows as 250$, a scene count of 12 as 12.
    myCash->setText(sessionCashB ? std::to_string(thisSessionCash)
                                 : std::to_string(playerPrefz::getCash()) + "$");
}

void cashHandler::addCash(int cash) {
    if (sessionCashB) {
        thisSessionCash += cash;
    } else {
        playerPrefz::addCash(cash);
    }
    refresh();
}

void cashHandler::addAllCash() {
    playerPrefz::addCash(thisSessionCash);
}

void cashHandler::addAllCash(int cash) {
    playerPrefz::addCash(cash);
}

} // namespace game
