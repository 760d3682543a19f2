/*
 * Runs a rewarded ad through load, show, reward and close on a shared State, with one status value
 * for the whole cycle. show() gives the SdkRuntime a request with a countdown; when the runtime
 * ends the ad, onEnd sets the status to Idle and passes the closing events to later(). Whether the
 * reward event comes before the closed event depends on the completed flag that the runtime
 * passes.
 */
#include "engine/sdk/RewardedAd.h"

#include "engine/sdk/AdLoad.h"

namespace engine {

struct RewardedAd::State : sdkdetail::AdStateBase {
    // Showing is a status of its own here, so an ad on screen is neither loaded nor idle.
    enum class Status { Idle, Loading, Loaded, Showing };
    Status status = Status::Idle;
    SdkEvent<> loaded;
    SdkEvent<const std::string&> failedToLoad;
    SdkEvent<> opening;
    SdkEvent<const std::string&> failedToShow;
    SdkEvent<const Reward&> earned;
    SdkEvent<> closed;
};

RewardedAd::RewardedAd(std::string unitId) : state_(std::make_shared<State>()) {
    state_->unitId = std::move(unitId);
}

RewardedAd::~RewardedAd() {
    destroy();
}

RewardedAd::RewardedAd(RewardedAd&&) noexcept = default;

RewardedAd& RewardedAd::operator=(RewardedAd&& other) noexcept {
    if (this != &other) {
        // Must come before the move, while state_ still leads to the ad that may be on screen.
        destroy();
        state_ = std::move(other.state_);
    }
    return *this;
}

void RewardedAd::loadAd(const AdRequest&) {
    // A load while on screen does nothing either: the ad is used up by its show.
    sdkdetail::loadFullScreen<State>(state_, [](State& s) { s.loaded.raise(); });
}

bool RewardedAd::isLoaded() const {
    return state_ && !state_->destroyed && state_->status == State::Status::Loaded;
}

bool RewardedAd::isShowing() const {
    return state_ && !state_->destroyed && state_->status == State::Status::Showing;
}

void RewardedAd::show() {
    const auto request = [this](SdkRuntime& runtime, const AdBehaviour& b) {
        // A weak pointer lets the State die with its ad object even while the runtime still holds
        // onEnd.
        std::weak_ptr<State> weak = state_;
        // The reward is copied when the show is requested, so the amount and type paid out are
        // those in force at that moment, whatever the behaviour says when the ad ends.
        const auto onEnd = [weak, &runtime, reward = Reward{b.rewardAmount, b.rewardType}](bool completed) {
            if (auto s = weak.lock(); s && !s->destroyed) {
                // Set before the events are passed on, so their handlers already see isShowing()
                // as false for this show.
                s->status = State::Status::Idle;
                sdkdetail::later(runtime, s, [completed, reward](State& st) {
                    // A countdown that ran out gives earned, then closed; a skipped one gives
                    // closed alone.
                    if (completed) {
                        st.earned.raise(reward);
                    }
                    // The handler of the reward may have destroyed the ad.
                    if (!st.destroyed) {
                        st.closed.raise();
                    }
                });
            }
        };
        // With a countdown the runtime sets an end timer in a window as well, where running out
        // counts as completed. The headless outcome is used only without a window.
        return SdkRuntime::FullScreenRequest{.kind = "rewarded",
                                             .seconds = b.adSeconds,
                                             .countdown = true,
                                             .headlessOutcome = b.outcome,
                                             .onEnd = onEnd,
                                             .owner = state_.get()};
    };
    sdkdetail::showFullScreen(state_, "The rewarded ad is not ready to be shown", request,
                              [](State& s) { s.status = State::Status::Showing; });
}

void RewardedAd::destroy() {
    sdkdetail::destroyFullScreen(state_.get());
}

const std::string& RewardedAd::unitId() const {
    return sdkdetail::unitIdOf(state_.get());
}

SdkEvent<>& RewardedAd::OnAdLoaded() {
    return state_->loaded;
}
SdkEvent<const std::string&>& RewardedAd::OnAdFailedToLoad() {
    return state_->failedToLoad;
}
SdkEvent<>& RewardedAd::OnAdOpening() {
    return state_->opening;
}
SdkEvent<const std::string&>& RewardedAd::OnAdFailedToShow() {
    return state_->failedToShow;
}
SdkEvent<const Reward&>& RewardedAd::OnUserEarnedReward() {
    return state_->earned;
}
SdkEvent<>& RewardedAd::OnAdClosed() {
    return state_->closed;
}

} // namespace engine
