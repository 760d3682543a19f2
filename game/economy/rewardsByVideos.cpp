/*
 * Pays the offers of a cash panel and keeps the number of videos still to watch in the stored
 * preferences. A click enters at functionVideo; offers other than 0 pass through the ad call in
 * watchVideoTime, whose callback leads to resumeFromVideo and from there to grantBundle. Progress
 * lives in the preferences rather than in the object, and refresh rereads it to rewrite the labels
 * after a grant.
 */
#include "game/economy/rewardsByVideos.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"
#include "game/economy/cashBundlesManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"

namespace game {

using engine::Preferences;

// The prefix is a described field: giving it another value moves the counters to new keys, and
// progress under the old ones is no longer read.
std::string rewardsByVideos::counterKey(int bundle) const {
    return ppVids + std::to_string(bundle);
}

void rewardsByVideos::start() {
    refresh();
}

void rewardsByVideos::functionVideo(int i) {
    if (i != 0) {
        watchVideoTime(i);
        return;
    }
    // resumeFromVideo tests the claim mark again, because it is also registered as a method and
    // can be reached without this check.
    if (!Preferences::hasKey(ClaimKey)) {
        resumeFromVideo(0);
    }
}

void rewardsByVideos::watchVideoTime(int i) {
    TarvixAnalyticsManager::Log("watch_video_for_cash_bundle");
    RezidaDuvManager* ads = RezidaDuvManager::Instance();
    if (!ads) {
        return;
    }
    // The callback can run after this panel is gone; the reference then tests false and nothing is
    // granted.
    engine::Ref<rewardsByVideos> self(this);
    ads->ShowRewardedVideo(PlaceholderName::LvlRetryRewarded, *this,
                           [self, i](const std::string& adState, const std::string&) {
                               if (self && adState == RezidaDuvManager::RewardCompleteState) {
                                   self->resumeFromVideo(i);
                               }
                           });
}

void rewardsByVideos::resumeFromVideo(int i) {
    cashBundlesManager* manager = cashBundlesManager::instance.get();
    // Without a manager the amounts are the defaults it would have.
    const int amount = manager ? manager->rewardFor(i)
                       : (i == 0 ? 100 : i == 1 ? 1000 : -1);
    if (i == 0) {
        // Once ever: the claim mark and the coins are written together.
        if (!Preferences::hasKey(ClaimKey) && amount >= 0) {
            cashBundlesManager::addCashAndSet(amount, ClaimKey, Set);
            if (manager) {
                manager->showVideoRewardConfirmation(0);
            }
        }
    } else if (i == 1) {
        grantBundle(1, 1, Bundle1Videos);
    } else if (i == 2) {
        grantBundle(2, 2, Bundle2Videos);
    }
    refresh();
}

void rewardsByVideos::grantBundle(int offer, int bundle, int videos) {
    const std::string key = counterKey(bundle);
    // Counts the video just completed. For bundle 1 a stored 3 becomes 2, then 1; the third video
    // brings left to 0, which goes on to the payout and stores 3 again.
    const int left = Preferences::getInt(key) - 1;
    if (left > 0) {
        Preferences::setInt(key, left);
        return;
    }
    cashBundlesManager* manager = cashBundlesManager::instance.get();
    const int amount = manager ? manager->rewardFor(offer) : (offer == 1 ? 1000 : -1);
    // A negative amount means the offer has no reward: the count starts over and no cash is added.
    // With a manager present this is not logged as an error.
    if (amount < 0) {
        if (!manager) {
            engine::Log::error("rewardsByVideos: no reward amount for offer {}; nothing is paid", offer);
        }
        Preferences::setInt(key, videos);
        return;
    }
    // The counter's reset and the payout land together, so a crash cannot pay twice or not at all.
    cashBundlesManager::addCashAndSet(amount, key, videos);
    if (manager) {
        manager->showVideoRewardConfirmation(offer);
    }
}

// Gives bundle 1 its starting count a single time. Without the mark each refresh would put a
// running count back to 3.
void rewardsByVideos::oneTimeOnly() {
    if (!Preferences::hasKey(FirstTimeKey)) {
        Preferences::setInts({{FirstTimeKey, Set}, {counterKey(1), Bundle1Videos}});
    }
}

void rewardsByVideos::refresh() {
    // Runs before the counter is read, so the first display already shows the full count.
    oneTimeOnly();
    const int remaining = Preferences::getInt(counterKey(1));
    arrayIntVids = {1, remaining, 0};
    const bool claimed = Preferences::hasKey(ClaimKey);
    if (!texts_.empty() && texts_[0]) {
        texts_[0]->setText(claimed ? "CLAIMED" : "CLAIM");
    }
    // The button is only switched off here, never on again, since this class does not remove the
    // claim mark.
    if (claimed && !buttons.empty() && buttons[0]) {
        if (auto* button = buttons[0]->getComponent<engine::Button>()) {
            button->setInteractable(false);
        }
    }
    if (texts_.size() > 1 && texts_[1]) {
        texts_[1]->setText("WATCH " + std::to_string(remaining) + " VIDEOS");
    }
}

} // namespace game
