#include "engine/sdk/InterstitialAd.h"

#include "engine/core/Log.h"
#include "engine/sdk/AdLoad.h"

namespace engine {

struct InterstitialAd::State {
    // Showing consumes the loaded ad, so a load may run while the last one is still on screen.
    enum class Status { Idle, Loading, Loaded };
    std::string unitId;
    Status status = Status::Idle;
    bool onScreen = false;
    bool destroyed = false;
    std::uint64_t generation = 0;
    SdkEvent<const std::string&> loaded;
    SdkEvent<const std::string&> failedToLoad;
    SdkEvent<> opening;
    SdkEvent<const std::string&> failedToShow;
    SdkEvent<> closed;
};

namespace {

// Raises an event of the ad from the next SDK pass, unless the ad is gone by then.
template <class State, class Fn>
void later(SdkRuntime& runtime, const std::shared_ptr<State>& state, Fn fn) {
    std::weak_ptr<State> weak = state;
    runtime.after(0, [weak, fn = std::move(fn)] {
        if (auto s = weak.lock(); s && !s->destroyed) {
            fn(*s);
        }
    });
}

} // namespace

InterstitialAd::InterstitialAd(std::string unitId) : state_(std::make_shared<State>()) {
    state_->unitId = std::move(unitId);
}

InterstitialAd::~InterstitialAd() {
    if (state_) {
        destroy();
    }
}

InterstitialAd::InterstitialAd(InterstitialAd&&) noexcept = default;

InterstitialAd& InterstitialAd::operator=(InterstitialAd&& other) noexcept {
    if (this != &other) {
        if (state_) {
            destroy();
        }
        state_ = std::move(other.state_);
    }
    return *this;
}

void InterstitialAd::loadAd(const AdRequest&) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!state_ || state_->destroyed) {
        return;
    }
    if (!runtime) {
        Log::error("ads sdk: not available (no SDK runtime installed)");
        return;
    }
    if (state_->status != State::Status::Idle) {
        return; // already loading or loaded
    }
    state_->status = State::Status::Loading;
    const std::uint64_t generation = ++state_->generation;
    sdkdetail::scheduleLoad<State>(*runtime, state_, generation,
                                   [](State& s, bool filled, const std::string& failure) {
                                       if (s.status != State::Status::Loading) {
                                           return;
                                       }
                                       if (filled) {
                                           s.status = State::Status::Loaded;
                                           s.loaded.raise("Interstitial ad loaded for " + s.unitId);
                                       } else {
                                           s.status = State::Status::Idle;
                                           s.failedToLoad.raise(failure);
                                       }
                                   });
}

bool InterstitialAd::isLoaded() const {
    return state_ && !state_->destroyed && state_->status == State::Status::Loaded;
}

bool InterstitialAd::isShowing() const {
    return state_ && !state_->destroyed && state_->onScreen;
}

void InterstitialAd::show() {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!state_ || state_->destroyed || !runtime) {
        return;
    }
    const auto fail = [&](std::string message) {
        later(*runtime, state_, [message = std::move(message)](State& s) { s.failedToShow.raise(message); });
    };
    if (state_->status != State::Status::Loaded) {
        fail("The interstitial ad is not ready to be shown");
        return;
    }
    const AdBehaviour& b = runtime->adsBehaviour();
    if (!b.showFailMessage.empty()) {
        state_->status = State::Status::Idle;
        fail(b.showFailMessage);
        return;
    }
    std::weak_ptr<State> weak = state_;
    SdkRuntime::FullScreenRequest request{
        "interstitial", b.adSeconds, false, AdOutcome::Complete,
        [weak, runtime](bool) {
            if (auto s = weak.lock(); s && !s->destroyed) {
                s->onScreen = false;
                later(*runtime, s, [](State& st) { st.closed.raise(); });
            }
        },
        state_.get()};
    if (!runtime->beginFullScreen(std::move(request))) {
        fail("Another full-screen ad is already showing");
        return;
    }
    state_->status = State::Status::Idle;
    state_->onScreen = true;
    later(*runtime, state_, [](State& s) { s.opening.raise(); });
}

void InterstitialAd::destroy() {
    if (!state_ || state_->destroyed) {
        return;
    }
    state_->destroyed = true;
    if (SdkRuntime* runtime = SdkRuntime::current()) {
        runtime->endFullScreenOf(state_.get());
    }
}

const std::string& InterstitialAd::unitId() const {
    static const std::string none;
    return state_ ? state_->unitId : none;
}

SdkEvent<const std::string&>& InterstitialAd::OnAdLoaded() { return state_->loaded; }
SdkEvent<const std::string&>& InterstitialAd::OnAdFailedToLoad() { return state_->failedToLoad; }
SdkEvent<>& InterstitialAd::OnAdOpening() { return state_->opening; }
SdkEvent<const std::string&>& InterstitialAd::OnAdFailedToShow() { return state_->failedToShow; }
SdkEvent<>& InterstitialAd::OnAdClosed() { return state_->closed; }

} // namespace engine
