/*
 * Shows the balance on cash labels and pays for a watched video. Each label joins the static list
 * when it awakes; refreshSt walks that list and either sets the text at once or starts a timed
 * count-up from the number now shown. A completed video pays through cashBundlesManager::addCash,
 * which calls back into refreshSt while a manager instance exists, so giveReward does not touch
 * the label itself.
 */
#include "game/economy/cashPlusButton.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"
#include "game/economy/cashBundlesManager.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <charconv>

namespace game {

namespace {
const engine::StaticState::Registration registration{"cashPlusButton",
                                                     [] { cashPlusButton::instances.clear(); }};

// The number a label shows, "$" signs ignored; nullopt-like false when it holds no number.
bool parseShown(const std::string& text, int& out) {
    std::string digits;
    for (char c : text) {
        if (c != '$') {
            digits += c;
        }
    }
    // Trims blanks at both ends. Once first is found, last exists too, so one npos check is
    // enough.
    const auto first = digits.find_first_not_of(" \t");
    const auto last = digits.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return false;
    }
    const char* begin = digits.data() + first;
    const char* end = digits.data() + last + 1;
    const auto [ptr, error] = std::from_chars(begin, end, out);
    // The whole text must be a number that fits an int: 250$ gives 250, while 250 cash stops early
    // and fails.
    return error == std::errc() && ptr == end;
}

engine::Text* firstText(engine::GameObject& root) {
    return root.getComponentInChildren<engine::Text>(true);
}
} // namespace

std::string cashPlusButton::cashLabel(int cash) {
    return std::to_string(cash) + "$";
}

void cashPlusButton::awake() {
    // Joining comes before the refresh so that this label is filled too; the other live labels are
    // set to the balance with it.
    addInList(this);
    refreshSt(0);
}

void cashPlusButton::onApplicationQuit() {
    instances.clear();
}

void cashPlusButton::addInList(cashPlusButton* obj) {
    // A destroyed label does not leave the list itself, so dead references are dropped when
    // another label joins; refreshSt skips them until then.
    std::erase_if(instances, [](const engine::Ref<cashPlusButton>& r) { return !r; });
    if (std::none_of(instances.begin(), instances.end(), [obj](const auto& r) { return r.get() == obj; })) {
        instances.emplace_back(obj);
    }
}

void cashPlusButton::refreshSt(int val) {
    // A copy: a refresh may create labels, and entries may die meanwhile.
    const std::vector<engine::Ref<cashPlusButton>> live = instances;
    for (const auto& entry : live) {
        if (entry && entry->cashText) {
            entry->refreshCash(val);
        }
    }
}

int cashPlusButton::getCash() {
    return playerPrefz::getCash();
}

void cashPlusButton::refreshCash(int val) {
    if (!cashText) {
        return;
    }
    if (val == 0) {
        cashText->setText(cashLabel(getCash()));
        return;
    }
    int previous = 0;
    if (!parseShown(cashText->text(), previous)) {
        // Unreadable text makes start and end equal, so the label simply ends up on the balance.
        previous = getCash();
    }
    incWithAnim(previous, getCash());
}

void cashPlusButton::incWithAnim(int prevCash, int newCash) {
    // A label in a hidden panel cannot run a sequence; it shows the final value at once.
    if (!gameObject().activeInHierarchy()) {
        if (cashText) {
            cashText->setText(cashLabel(newCash));
        }
        return;
    }
    startSequence("incWithAnim", countUp(prevCash, newCash));
}

engine::Sequence cashPlusButton::countUp(int prevCash, int newCash) {
    co_await engine::wait(CountUpDelay);
    for (int i = 0; i < CountUpSteps; ++i) {
        co_await engine::wait(CountUpStep);
        // From 100 to 200 the steps show 100, 105 and so on to 195; the write after the loop sets
        // 200. 64-bit arithmetic keeps the difference and its product with i from overflowing, and
        // a falling balance counts down the same way.
        const auto shown = static_cast<long long>(prevCash) +
                           (static_cast<long long>(newCash) - prevCash) * i / CountUpSteps;
        if (cashText) {
            cashText->setText(cashLabel(static_cast<int>(shown)));
        }
    }
    if (cashText) {
        cashText->setText(cashLabel(newCash));
    }
    co_await engine::wait(1.0f);
}

void cashPlusButton::zWatchVideo() {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        // Bound to this label: a video that ends after the label is gone pays nothing.
        engine::Ref<cashPlusButton> self(this);
        ads->ShowRewardedVideo(PlaceholderName::GamePlayComplete, *this,
                               [self](const std::string& adState, const std::string&) {
                                   if (self && adState == RezidaDuvManager::RewardCompleteState) {
                                       self->giveReward();
                                   }
                               });
    }
    // Logged on each call, even without an ads manager, and without waiting for the video's
    // result.
    TarvixAnalyticsManager::Log("Watch_Video_Earn_Coins");
}

void cashPlusButton::giveReward() {
    cashBundlesManager::addCash(VideoReward);
    if (message_to_show.empty()) {
        message_to_show = DefaultMessage;
    }
    // A label with its own popup uses it; otherwise the text goes to the shared popup of
    // cashBundlesManager.
    if (popup_confirmation) {
        popup_confirmation->setActive(true);
        if (engine::Text* text = firstText(*popup_confirmation)) {
            text->setText(message_to_show);
        }
    } else {
        cashBundlesManager::popub_message(message_to_show);
    }
}

void cashPlusButton::panelOff() {
    if (popup_confirmation) {
        popup_confirmation->setActive(false);
    }
}

void cashPlusButton::zCashBundles() {
    cashBundlesManager::showCashBundle();
}

} // namespace game
