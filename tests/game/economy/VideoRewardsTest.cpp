// Video rewards: the one-time free claim, the bundle paid after three completed videos, the cash
// labels' count-up, the 100-coin video of a cash label; each payout exactly once and only on a completed
// video.
#include "tests/game/economy/EconomyWorld.h"

#include "game/core/playerPrefz.h"
#include "game/economy/cashBundlesManager.h"
#include "game/economy/cashPlusButton.h"
#include "game/economy/rewardsByVideos.h"

#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace economy_test {
namespace {

using engine::GameObject;
using engine::Preferences;
using game::cashBundlesManager;
using game::cashPlusButton;
using game::playerPrefz;
using game::rewardsByVideos;

// A panel or cash label asks for a video, watch() plays it to the chosen outcome, and a completed
// one pays through cashBundlesManager into the saved coins. Tests that expect the player's balance
// to grow create the manager first, because it supplies the key addCash pays into; without it the
// coins land under "PlayerCash". Labels then count up to the new balance after a delay. Claims and
// video counters live in the preferences, so they outlast restart(), while the scene objects have
// to be built again after it.
engine::Text& label(const std::string& name, const std::string& text = "") {
    GameObject& go = GameObject::create(name);
    auto& t = go.addComponent<engine::Text>();
    t.setText(text);
    return t;
}

class VideoRewards : public EconomyWorld {
protected:
    // The cash panel as the menus carry it: the manager paying into the progress store's "CASH".
    cashBundlesManager& manager() {
        GameObject& root = GameObject::create("CashBundles");
        auto& m = root.addComponent<cashBundlesManager>();
        m.CASH_STR_ASSIGN = playerPrefz::CASH;
        GameObject& confirm = GameObject::create("Confirm");
        confirm.setActive(false);
        m.confirmationPanel = &confirm;
        m.confirmationText = &label("ConfirmText");
        frames(1);
        return m;
    }
    rewardsByVideos& panel() {
        GameObject& go = GameObject::create("Rewards");
        auto& r = go.addComponent<rewardsByVideos>();
        GameObject& claim = GameObject::create("Claim");
        claim.addComponent<engine::Button>();
        r.buttons = {engine::Ref<GameObject>(&claim)};
        // The position is the offer number: text 0 belongs to the free claim and text 1 to the
        // bundle of three videos. Offer 2 gets no label here, though a later test pays it.
        r.texts_ = {engine::Ref<engine::Text>(&label("ClaimText")), engine::Ref<engine::Text>(&label("BundleText"))};
        frames(1);
        return r;
    }
    std::string claimText(rewardsByVideos& r) { return r.texts_[0]->text(); }
    std::string bundleText(rewardsByVideos& r) { return r.texts_[1]->text(); }
};

TEST_F(VideoRewards, FreeClaimPaysOnceEverAcrossRestarts) {
    manager();
    // A pointer, because the panel has to be replaced by a new one after the restart.
    rewardsByVideos* r = &panel();
    EXPECT_EQ(claimText(*r), "CLAIM");
    r->functionVideo(0);
    EXPECT_EQ(playerPrefz::getCash(), 100);
    EXPECT_EQ(claimText(*r), "CLAIMED");
    EXPECT_FALSE(r->buttons[0]->getComponent<engine::Button>()->interactable());
    EXPECT_EQ(cashBundlesManager::instance->confirmationText->text(), "100 CASH !");
    // Taps on the taken claim, and a direct grant, pay nothing more.
    r->functionVideo(0);
    // This call skips functionVideo and its button, so the stored claim itself has to stop the
    // second payout.
    r->resumeFromVideo(0);
    EXPECT_EQ(playerPrefz::getCash(), 100);
    EXPECT_TRUE(sdk().fullScreenKind().empty()); // the claim needs no video

    restart();
    manager();
    r = &panel();
    EXPECT_EQ(claimText(*r), "CLAIMED");
    r->functionVideo(0);
    EXPECT_EQ(playerPrefz::getCash(), 100);
    // The key and value are pinned because the claim is recognised from the store after a restart;
    // under another key, existing saves would no longer be found.
    EXPECT_EQ(Preferences::getInt("claimer1"), 10);
}

TEST_F(VideoRewards, BundlePaysAfterTheThirdCompletedVideoOnly) {
    ads();
    manager();
    rewardsByVideos& r = panel();
    EXPECT_EQ(bundleText(r), "WATCH 3 VIDEOS");
    EXPECT_EQ(r.arrayIntVids, (std::vector<int>{1, 3, 0}));

    r.functionVideo(1);
    EXPECT_EQ(sdk().fullScreenKind(), "rewarded");
    watch();
    EXPECT_EQ(bundleText(r), "WATCH 2 VIDEOS");
    EXPECT_EQ(playerPrefz::getCash(), 0);

    // A skipped video does not count.
    sdk().adsBehaviour().outcome = engine::AdOutcome::Skip;
    r.functionVideo(1);
    watch();
    EXPECT_EQ(bundleText(r), "WATCH 2 VIDEOS");
    sdk().adsBehaviour().outcome = engine::AdOutcome::Complete;

    r.functionVideo(1);
    watch();
    EXPECT_EQ(bundleText(r), "WATCH 1 VIDEOS");
    EXPECT_EQ(playerPrefz::getCash(), 0);
    r.functionVideo(1);
    watch();
    EXPECT_EQ(playerPrefz::getCash(), 1000);
    // The payout starts the count over, so the bundle can be earned again with three more videos.
    EXPECT_EQ(bundleText(r), "WATCH 3 VIDEOS");
    EXPECT_EQ(cashBundlesManager::instance->confirmationText->text(), "1000 CASH !");
    // Three completed videos and one skipped: the event is logged per request, whatever the
    // outcome.
    EXPECT_EQ(eventCount("watch_video_for_cash_bundle"), 4);
    // Nothing more arrives later.
    seconds(5);
    EXPECT_EQ(playerPrefz::getCash(), 1000);
}

TEST_F(VideoRewards, TwoVideosThenARestartLeaveOneToWatch) {
    ads();
    manager();
    rewardsByVideos* r = &panel();
    for (int i = 0; i < 2; ++i) {
        r->functionVideo(1);
        watch();
    }
    restart();
    manager();
    r = &panel();
    // Three needed less two watched leaves one, and the remainder comes from the store, since the
    // panel is new.
    EXPECT_EQ(bundleText(*r), "WATCH 1 VIDEOS");
    EXPECT_EQ(playerPrefz::getCash(), 0);
}

TEST_F(VideoRewards, OnlyTheCompletedStatePays) {
    game::RezidaDuvManager& m = ads();
    manager();
    rewardsByVideos& r = panel();
    // With one video left, the next accepted completion pays the bundle of 1000 immediately, so a
    // state wrongly taken as complete would show in the balance.
    Preferences::setInt(r.counterKey(1), 1);
    r.watchVideoTime(1);
    ASSERT_TRUE(m.tmpOnRewardedComplete);
    // The callback is called directly with the state string. A failed or empty state must neither
    // pay nor use up the last video, and the callback must still work for the completed state that
    // follows.
    m.tmpOnRewardedComplete("incentivized_result_failed", "Tarvix_rewardedReceiveReward");
    m.tmpOnRewardedComplete("", "");
    EXPECT_EQ(playerPrefz::getCash(), 0);
    m.tmpOnRewardedComplete("incentivized_result_complete", "Tarvix_rewardedReceiveReward");
    EXPECT_EQ(playerPrefz::getCash(), 1000);
}

TEST_F(VideoRewards, BundleOfSixNeedsAThirdAmountFromTheScene) {
    cashBundlesManager& m = manager();
    rewardsByVideos& r = panel();
    // One video left, so a single grant reaches the payout.
    Preferences::setInt(r.counterKey(2), 1);
    r.resumeFromVideo(2);
    EXPECT_EQ(playerPrefz::getCash(), 0);
    // Only offers 0 and 1 have amounts by default. The grant for offer 2 is logged and pays
    // nothing, yet its counter goes back to the full six.
    EXPECT_TRUE(log->contains("no reward amount for offer 2"));
    EXPECT_EQ(Preferences::getInt(r.counterKey(2)), 6);
    // Appending puts 5000 at index 2, behind the amounts for the claim and the bundle of three.
    m.cashRewards_Videos.push_back(5000);
    // Needed again, because the failed grant put the counter back to 6.
    Preferences::setInt(r.counterKey(2), 1);
    r.resumeFromVideo(2);
    EXPECT_EQ(playerPrefz::getCash(), 5000);
}

TEST_F(VideoRewards, ASecondManagerStaysWithoutBecomingTheInstance) {
    cashBundlesManager& first = manager();
    GameObject& second = GameObject::create("CashBundles2");
    second.addComponent<cashBundlesManager>();
    // The text is matched letter for letter, so its spelling is part of the check.
    EXPECT_TRUE(log->contains("Violation of Singelton pattern CashBundles2"));
    EXPECT_EQ(cashBundlesManager::instance.get(), &first);
}

TEST_F(VideoRewards, FailingRefreshCallbackNeverStopsThePayout) {
    manager();
    int calls = 0;
    cashBundlesManager::setRefreshDelegate([&calls] {
        ++calls;
        throw std::runtime_error("subscriber broke");
    });
    cashBundlesManager::addCash(40);
    cashBundlesManager::addCash(2);
    // Both payouts arrive, 40 + 2 = 42, and the callback runs twice: a throw neither escapes
    // addCash nor removes the subscriber.
    EXPECT_EQ(playerPrefz::getCash(), 42);
    EXPECT_EQ(calls, 2);
}

TEST_F(VideoRewards, WithoutTheSceneKeyRewardsGoToTheirOwnKey) {
    cashBundlesManager::addCash(100);
    EXPECT_EQ(Preferences::getInt("PlayerCash"), 100);
    EXPECT_EQ(playerPrefz::getCash(), 0);
}

// Cash labels ----------------------------------------------------------------------------------

class CashLabels : public VideoRewards {
protected:
    cashPlusButton& cashLabel(const std::string& name) {
        engine::Text& t = label(name);
        auto& b = t.gameObject().addComponent<cashPlusButton>();
        b.cashText = &t;
        // Gives the label its starting text, "0$" with nothing saved. The count-up starts from the
        // text on show, so the label needs a number in it before the first payout.
        b.refreshCash(0);
        return b;
    }
};

TEST_F(CashLabels, AFreshInstallShowsZero) {
    EXPECT_EQ(cashLabel("Cash").cashText->text(), "0$");
}

TEST_F(CashLabels, CountUpReachesEveryLiveLabelAndNoneOfADestroyedOne) {
    manager();
    cashPlusButton& a = cashLabel("A");
    cashPlusButton& b = cashLabel("B");
    cashPlusButton& gone = cashLabel("Gone");
    engine::destroy(gone.gameObject());
    // Lets the destruction finish before the payout goes round the labels.
    frames(1);
    cashBundlesManager::addCash(200);
    seconds(2.6);
    // The count-up waits 2.7 s, so at 2.6 s the old text is still there although the coins are
    // already saved.
    EXPECT_EQ(a.cashText->text(), "0$");
    // Twenty steps of 0.025 s after 2.7 s; halfway the label shows a value between.
    seconds(0.1 + 0.25);
    // std::stoi stops at the dollar sign. The time is now 2.95 s, about ten of the twenty steps
    // in, so the value lies strictly between 0 and 200.
    const int shown = std::stoi(a.cashText->text());
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 200);
    // Twenty steps of 0.025 s take 0.5 s, so the count ends about 3.2 s after the payout; this
    // wait goes to 3.45 s.
    seconds(0.5);
    EXPECT_EQ(a.cashText->text(), "200$");
    EXPECT_EQ(b.cashText->text(), "200$");
    // The destroyed label left the list when the next label was made.
    cashLabel("C");
    // Labels A, B and C remain.
    EXPECT_EQ(cashPlusButton::instances.size(), 3u);
}

TEST_F(CashLabels, ASecondPayoutDuringACountUpStartsFromTheShownText) {
    manager();
    cashPlusButton& a = cashLabel("A");
    cashBundlesManager::addCash(100);
    seconds(2.7 + 0.25);
    const int midway = std::stoi(a.cashText->text());
    // Without a value strictly between the two balances, the second payout would not fall inside
    // the count-up.
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 100);
    cashBundlesManager::addCash(100);
    // Longer than the delay and the count together, 2.7 + 0.5 = 3.2 s, so the label has settled on
    // the sum of both payouts.
    seconds(4.5);
    EXPECT_EQ(a.cashText->text(), "200$");
}

TEST_F(CashLabels, LabelsInAHiddenPanelShowTheBalanceAtOnce) {
    manager();
    cashPlusButton& a = cashLabel("A");
    // An inactive object cannot run the count-up, so the label has to take the balance directly;
    // the log check confirms that no sequence was attempted.
    a.gameObject().setActive(false);
    cashBundlesManager::addCash(70);
    EXPECT_EQ(a.cashText->text(), "70$");
    EXPECT_FALSE(log->contains("cannot start sequence"));
}

TEST_F(CashLabels, VideoButtonPaysAHundredOncePerCompletedVideo) {
    ads();
    manager();
    cashPlusButton& a = cashLabel("A");
    GameObject& popup = GameObject::create("Popup");
    // The text sits on the popup object itself, where the confirmation message is expected.
    popup.addComponent<engine::Text>();
    popup.setActive(false);
    a.popup_confirmation = &popup;

    a.zWatchVideo();
    EXPECT_EQ(eventCount("Watch_Video_Earn_Coins"), 1);
    watch();
    EXPECT_EQ(playerPrefz::getCash(), 100);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(popup.getComponent<engine::Text>()->text(), "100 cash!");
    EXPECT_EQ(a.message_to_show, "100 cash!");

    sdk().adsBehaviour().outcome = engine::AdOutcome::Skip;
    a.zWatchVideo();
    watch();
    EXPECT_EQ(playerPrefz::getCash(), 100);
    // Waits out the count-up. A payout for the skipped video would make the label end at 200
    // instead of 100.
    seconds(4);
    EXPECT_EQ(a.cashText->text(), "100$");
}

} // namespace
} // namespace economy_test
