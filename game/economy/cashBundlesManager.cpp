/*
 * Keeps the player's cash in a preference entry and drives the overlay and popup that go with it.
 * The static payout functions write the store first and then, if an instance exists, run
 * allRefreshes, which plays the sound, updates the cash labels and calls the one subscriber.
 * Without an instance the balance is still written and only the refresh is skipped. The static
 * show, hide and message functions forward to the instance and do nothing when there is none.
 */
#include "game/economy/cashBundlesManager.h"

#include "game/economy/cashPlusButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"

#include <exception>

namespace game {

namespace {
const engine::StaticState::Registration registration{"cashBundlesManager", [] {
                                                         // Puts the statics back to the values their
                                                         // declarations give, so nothing set by an earlier
                                                         // instance or subscriber stays in them.
                                                         cashBundlesManager::instance.reset();
                                                         cashBundlesManager::CASH_STR = "PlayerCash";
                                                         cashBundlesManager::refreshDelegate = nullptr;
                                                         cashBundlesManager::TestDelegate = nullptr;
                                                     }};

// The stored balance plus `cashi`, wrapping like the 32-bit value it is.
int balancePlus(int cashi) {
    // Adding in 64 bits avoids signed int overflow, and the cast through unsigned keeps the low 32
    // bits: 2147483647 plus 1 is returned as -2147483648. A negative cashi lowers the balance.
    const auto sum = static_cast<long long>(cashBundlesManager::getCash()) + cashi;
    return static_cast<int>(static_cast<unsigned int>(sum));
}
} // namespace

void cashBundlesManager::awake() {
    if (instance && instance.get() != this) {
        engine::Log::error("Violation of Singelton pattern {}", gameObject().name());
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(*this);
}

void cashBundlesManager::start() {
    // A later copy must not change the key, or payouts would move to another balance entry.
    if (instance.get() == this) {
        CASH_STR = CASH_STR_ASSIGN;
    }
}

void cashBundlesManager::onDestroy() {
    // A later copy being destroyed must leave the kept instance registered.
    if (instance.get() == this) {
        instance.reset();
    }
}

void cashBundlesManager::addCash(int cashi) {
    engine::Preferences::setInt(CASH_STR, balancePlus(cashi));
    if (instance) {
        instance->allRefreshes();
    }
}

void cashBundlesManager::addCashAndSet(int cashi, const std::string& key, int value) {
    engine::Preferences::setInts({{CASH_STR, balancePlus(cashi)}, {key, value}});
    if (instance) {
        instance->allRefreshes();
    }
}

void cashBundlesManager::setCash(int cashi) {
    engine::Log::info("prefs   {}", cashi);
    engine::Preferences::setInt(CASH_STR, cashi);
    if (instance) {
        instance->allRefreshes();
    }
}

int cashBundlesManager::getCash() {
    return engine::Preferences::getInt(CASH_STR);
}

void cashBundlesManager::setRefreshDelegate(noParDelegate methodName) {
    // Replaces the previous subscriber; an empty function turns the callback off.
    refreshDelegate = std::move(methodName);
}

void cashBundlesManager::allRefreshes() {
    if (coinRefreshSound) {
        coinRefreshSound->play();
    }
    // A value other than 0 makes the labels count up instead of jumping to the balance.
    cashPlusButton::refreshSt(1);
    // A subscriber's failure never stops the payout, which is already stored.
    if (refreshDelegate) {
        try {
            refreshDelegate();
        } catch (const std::exception& e) {
            engine::Log::warning("cashBundlesManager: the refresh callback failed: {}", e.what());
        } catch (...) {
            engine::Log::warning("cashBundlesManager: the refresh callback failed");
        }
    }
}

void cashBundlesManager::showHideCashBundle(bool booleanV) {
    if (!canvasGameobject) {
        return;
    }
    canvasGameobject->setActive(booleanV);
    // The main page may have been switched off on its own, so showing the root turns it on again;
    // the count check covers a root without children.
    if (booleanV && canvasGameobject->transform().childCount() > 0) {
        canvasGameobject->transform().child(0)->gameObject().setActive(true);
    }
}

void cashBundlesManager::hideCashBundle() {
    showHideCashBundle(false);
}

void cashBundlesManager::showCashBundle() {
    if (instance) {
        instance->showHideCashBundle(true);
    }
}

void cashBundlesManager::hideCashBundleS() {
    if (instance) {
        instance->hideCashBundle();
    }
}

void cashBundlesManager::popub_message(std::string msg) {
    if (instance) {
        instance->showConfirmation(msg);
    }
}

int cashBundlesManager::rewardFor(int offer) const {
    // With the default amounts, offer 1 gives 1000 and offer 2 gives -1. Callers must test for -1
    // before paying, since addCash would take it as a deduction of 1.
    if (offer < 0 || offer >= static_cast<int>(cashRewards_Videos.size())) {
        engine::Log::error("cashBundlesManager on \"{}\": no reward amount for offer {} (cashRewards_Videos "
                           "has {} entries); nothing is paid",
                           gameObject().path(), offer, cashRewards_Videos.size());
        return -1;
    }
    return cashRewards_Videos[static_cast<std::size_t>(offer)];
}

void cashBundlesManager::showConfirmation(const std::string& msg) {
    if (darkOverlay) {
        darkOverlay->setActive(false);
    }
    if (confirmationPanel) {
        confirmationPanel->setActive(true);
    }
    if (confirmationText) {
        confirmationText->setText(msg);
    }
}

void cashBundlesManager::showVideoRewardConfirmation(int offer) {
    if (darkOverlay) {
        darkOverlay->setActive(false);
    }
    if (confirmationPanel) {
        confirmationPanel->setActive(true);
    }
    // Fixed texts: they do not follow cashRewards_Videos.
    if (confirmationText && offer == 0) {
        confirmationText->setText("100 CASH !");
    } else if (confirmationText && offer == 1) {
        confirmationText->setText("1000 CASH !");
    }
}

void cashBundlesManager::closeConfirmation() {
    if (confirmationPanel) {
        confirmationPanel->setActive(false);
    }
    // Undoes the swap made when the popup opened: the overlay hidden then comes back.
    if (darkOverlay) {
        darkOverlay->setActive(true);
    }
}

} // namespace game
