/*
 * Keeps a banner's data in a shared State and mirrors it into the current SdkRuntime, which holds
 * the list of banners to draw. A finished load, show() and hide() change a flag and then call
 * publish(), which sends the whole record again under the State's address. destroy() marks the
 * State and takes that record out; the destructor and move assignment go through it too.
 */
#include "engine/sdk/BannerView.h"

#include "engine/sdk/AdLoad.h"

namespace engine {

struct BannerView::State : sdkdetail::AdStateBase {
    AdSize size;
    AdPosition position;
    bool loaded = false;
    bool hidden = false;
    SdkEvent<const std::string&> loadedEvent;
    SdkEvent<const std::string&> failedEvent;

    // A banner hidden while its load is pending stays unseen when the load ends: loaded and hidden
    // are then both true, which gives false here.
    bool visible() const { return loaded && !hidden && !destroyed; }
    // setBanner() replaces the entry that has the same owner address, so repeated calls leave one
    // record per banner. A hidden banner stays registered, marked as not visible.
    void publish() {
        if (SdkRuntime* runtime = SdkRuntime::current()) {
            runtime->setBanner(this, unitId, dimensions(size), position, visible());
        }
    }
};

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()) {
    state_->unitId = std::move(unitId);
    state_->size = size;
    state_->position = position;
}

BannerView::~BannerView() {
    destroy();
}

BannerView::BannerView(BannerView&&) noexcept = default;

BannerView& BannerView::operator=(BannerView&& other) noexcept {
    if (this != &other) {
        // The runtime knows the old banner by its State's address, so it must be removed before
        // state_ is replaced.
        destroy();
        state_ = std::move(other.state_);
    }
    return *this;
}

void BannerView::loadAd(const AdRequest&) {
    SdkRuntime* runtime = sdkdetail::loadRuntime(state_.get());
    if (!runtime) {
        return;
    }
    sdkdetail::scheduleLoad<State>(*runtime, state_, [](State& s, bool filled, const std::string& failure) {
        if (filled) {
            s.loaded = true;
            s.publish();
            s.loadedEvent.raise("Banner ad loaded for " + s.unitId);
        } else {
            // The loaded flag is left as it was, so a failed reload does not take down a banner
            // that loaded earlier.
            s.failedEvent.raise(failure);
        }
    });
}

void BannerView::show() {
    if (state_ && !state_->destroyed) {
        state_->hidden = false;
        state_->publish();
    }
}

void BannerView::hide() {
    if (state_ && !state_->destroyed) {
        state_->hidden = true;
        state_->publish();
    }
}

void BannerView::destroy() {
    if (!state_ || state_->destroyed) {
        return;
    }
    state_->destroyed = true;
    if (SdkRuntime* runtime = SdkRuntime::current()) {
        runtime->removeBanner(state_.get());
    }
}

bool BannerView::isLoaded() const {
    return state_ && state_->loaded && !state_->destroyed;
}
bool BannerView::isVisible() const {
    return state_ && state_->visible();
}

const std::string& BannerView::unitId() const {
    return sdkdetail::unitIdOf(state_.get());
}
AdSize BannerView::size() const {
    return state_ ? state_->size : AdSize::Banner;
}
AdPosition BannerView::position() const {
    return state_ ? state_->position : AdPosition::Top;
}

SdkEvent<const std::string&>& BannerView::OnAdLoaded() {
    return state_->loadedEvent;
}
SdkEvent<const std::string&>& BannerView::OnAdFailedToLoad() {
    return state_->failedEvent;
}

} // namespace engine
