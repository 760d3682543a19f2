/*
 * Runs an interstitial through load, show and close on a shared State that callbacks reach after
 * the call that started them. Loading, showing and destroying go through the sdkdetail helpers,
 * and show() supplies the request that the SdkRuntime holds while the ad is up. When the runtime
 * ends the ad it calls onEnd, which clears onScreen and passes the closed event to later().
 */
#include "engine/sdk/InterstitialAd.h"

#include "engine/sdk/AdLoad.h"

namespace engine {

struct InterstitialAd::State : sdkdetail::AdStateBase {
    // Showing consumes the loaded ad, so a load may run while the last one is still on screen.
    enum class Status { Idle, Loading, Loaded };
    Status status = Status::Idle;
    bool onScreen = false;
    SdkEvent<const std::string&> loaded;
    SdkEvent<const std::string&> failedToLoad;
    SdkEvent<> opening;
    SdkEvent<const std::string&> failedToShow;
    SdkEvent<> closed;
};

InterstitialAd::InterstitialAd(std::string unitId) : state_(std::make_shared<State>()) {
    state_->unitId = std::move(unitId);
}

InterstitialAd::~InterstitialAd() {
    destroy();
}

InterstitialAd::InterstitialAd(InterstitialAd&&) noexcept = default;

InterstitialAd& InterstitialAd::operator=(InterstitialAd&& other) noexcept {
    if (this != &other) {
        // The old ad is torn down while state_ still points to it; after the move its State can no
        // longer be reached from here.
        destroy();
        state_ = std::move(other.state_);
    }
    return *this;
}

void InterstitialAd::loadAd(const AdRequest&) {
    sdkdetail::loadFullScreen<State>(
        state_, [](State& s) { s.loaded.raise("Interstitial ad loaded for " + s.unitId); });
}

bool InterstitialAd::isLoaded() const {
    return state_ && !state_->destroyed && state_->status == State::Status::Loaded;
}

bool InterstitialAd::isShowing() const {
    return state_ && !state_->destroyed && state_->onScreen;
}

void InterstitialAd::show() {
    const auto request = [this](SdkRuntime& runtime, const AdBehaviour& b) {
        // The runtime stores onEnd in its active request, so a strong pointer there would keep the
        // State alive after its ad object has gone.
        std::weak_ptr<State> weak = state_;
        // The completed flag is ignored, since an interstitial closes in the same way however it
        // ended.
        const auto onEnd = [weak, &runtime](bool) {
            if (auto s = weak.lock(); s && !s->destroyed) {
                // Cleared before the event is passed on, so a closed handler does not find this
                // show still marked as on screen.
                s->onScreen = false;
                sdkdetail::later(runtime, s, [](State& st) { st.closed.raise(); });
            }
        };
        // With no countdown the runtime sets no end timer in a window, and the ad stays until it
        // is closed; headless it ends after adSeconds. The owner address lets the runtime find the
        // ad of one particular State.
        return SdkRuntime::FullScreenRequest{.kind = "interstitial",
                                             .seconds = b.adSeconds,
                                             .countdown = false,
                                             .headlessOutcome = AdOutcome::Complete,
                                             .onEnd = onEnd,
                                             .owner = state_.get()};
    };
    sdkdetail::showFullScreen(state_, "The interstitial ad is not ready to be shown", request, [](State& s) {
        // Going back to Idle uses up the ad, so isLoaded() is false from here on while isShowing()
        // turns true.
        s.status = State::Status::Idle;
        s.onScreen = true;
    });
}

void InterstitialAd::destroy() {
    sdkdetail::destroyFullScreen(state_.get());
}

const std::string& InterstitialAd::unitId() const {
    return sdkdetail::unitIdOf(state_.get());
}

SdkEvent<const std::string&>& InterstitialAd::OnAdLoaded() {
    return state_->loaded;
}
SdkEvent<const std::string&>& InterstitialAd::OnAdFailedToLoad() {
    return state_->failedToLoad;
}
SdkEvent<>& InterstitialAd::OnAdOpening() {
    return state_->opening;
}
SdkEvent<const std::string&>& InterstitialAd::OnAdFailedToShow() {
    return state_->failedToShow;
}
SdkEvent<>& InterstitialAd::OnAdClosed() {
    return state_->closed;
}

} // namespace engine
