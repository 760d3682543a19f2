/*
 * Runs a simulated video ad network on top of the current SdkRuntime, keeping its state in that
 * runtime's VideoState. A placement goes from load, through a latency timer, to ready; a
 * full-screen show then uses it up, while a banner leaves it ready until hidden with destroy.
 * Listeners hear nothing inside the call that caused an event: notify queues it for a later SDK
 * pass, and a load's result is delivered from its own timer. Initialization has to come before
 * load, and load before either kind of show.
 */
#include "engine/sdk/VideoAds.h"

#include "engine/core/Log.h"
#include "engine/sdk/VideoState.h"

#include <algorithm>

namespace engine {

namespace {

// Used by the calls that act; the queries, removeListener and hide go straight to
// SdkRuntime::current() and stay silent without a runtime.
SdkRuntime* runtimeOrLog() {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        Log::error("video ads: not available (no SDK runtime installed)");
    }
    return runtime;
}

// Calls every listener still registered when the call is made, from the next SDK pass.
template <class Fn>
void notify(SdkRuntime& runtime, Fn fn) {
    // The listener list is copied when the action runs, not when it is queued, so a listener added
    // in between is still called.
    runtime.after(0, [&runtime, fn = std::move(fn)] {
        auto& state = runtime.videoState();
        const std::vector<VideoAdsListener*> snapshot = state.listeners;
        for (VideoAdsListener* l : snapshot) {
            // A callback may add or remove listeners. Walking the copy keeps the loop valid, and
            // looking in the live list spares a listener removed by an earlier callback: if A's
            // callback removes B, B is skipped and its pointer is not dereferenced.
            if (std::find(state.listeners.begin(), state.listeners.end(), l) != state.listeners.end()) {
                fn(*l);
            }
        }
    });
}

void error(SdkRuntime& runtime, std::string message) {
    // The lambda owns the text, because it runs after the caller's string is gone.
    notify(runtime, [message = std::move(message)](VideoAdsListener& l) { l.onError(message); });
}

bool placementExists(SdkRuntime& runtime, std::string_view placement) {
    const auto& list = runtime.videoBehaviour().placements;
    // An empty placement list accepts any name; otherwise the name has to match an entry exactly.
    return list.empty() || std::find(list.begin(), list.end(), placement) != list.end();
}

AdPosition drawnAt(VideoBannerPosition p) {
    switch (p) {
    case VideoBannerPosition::TopLeft: return AdPosition::TopLeft;
    case VideoBannerPosition::TopCenter: return AdPosition::Top;
    case VideoBannerPosition::TopRight: return AdPosition::TopRight;
    case VideoBannerPosition::BottomLeft: return AdPosition::BottomLeft;
    case VideoBannerPosition::BottomCenter: return AdPosition::Bottom;
    case VideoBannerPosition::BottomRight: return AdPosition::BottomRight;
    // Center shares the return below the switch, which also takes any value outside the
    // enumerators.
    case VideoBannerPosition::Center: break;
    }
    return AdPosition::Center;
}

void publishBanner(SdkRuntime& runtime) {
    auto& s = runtime.videoState();
    // The address of the state is the banner's owner key, and hide passes the same one to
    // removeBanner, so the two have to stay in step. A hidden banner is still passed on, with
    // visible false.
    runtime.setBanner(&s, s.bannerPlacement, {320, 50}, drawnAt(s.bannerPosition), s.bannerVisible);
}

} // namespace

std::string_view toString(ShowResult result) {
    switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
    }
    return "?";
}

std::string_view toString(VideoBannerPosition position) {
    switch (position) {
    case VideoBannerPosition::TopLeft: return "TopLeft";
    case VideoBannerPosition::TopCenter: return "TopCenter";
    case VideoBannerPosition::TopRight: return "TopRight";
    case VideoBannerPosition::BottomLeft: return "BottomLeft";
    case VideoBannerPosition::BottomCenter: return "BottomCenter";
    case VideoBannerPosition::BottomRight: return "BottomRight";
    case VideoBannerPosition::Center: return "Center";
    }
    return "?";
}

void VideoAds::initialize(std::string_view gameId, bool testMode) {
    SdkRuntime* runtime = runtimeOrLog();
    if (!runtime) {
        return;
    }
    auto& s = runtime->videoState();
    if (s.initialized) {
        Log::warning("video ads: already initialized with game {}", s.gameId);
        return;
    }
    // The state is left untouched here, so a later call with a non-empty identifier can still
    // succeed.
    if (gameId.empty()) {
        error(*runtime, "Initialization failed: the game identifier is empty");
        return;
    }
    s.initialized = true;
    s.gameId = std::string(gameId);
    s.testMode = testMode;
}

bool VideoAds::isInitialized() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->videoState().initialized;
}

bool VideoAds::testMode() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->videoState().testMode;
}

std::string VideoAds::gameId() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime ? runtime->videoState().gameId : std::string{};
}

void VideoAds::addListener(VideoAdsListener* listener) {
    SdkRuntime* runtime = runtimeOrLog();
    if (!runtime || !listener) {
        return;
    }
    auto& list = runtime->videoState().listeners;
    // A listener is registered once however often it is added, so an event reaches it once and a
    // single removeListener is enough.
    if (std::find(list.begin(), list.end(), listener) == list.end()) {
        list.push_back(listener);
    }
}

void VideoAds::removeListener(VideoAdsListener* listener) {
    if (SdkRuntime* runtime = SdkRuntime::current()) {
        auto& list = runtime->videoState().listeners;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
}

void VideoAds::load(std::string_view placementId) {
    SdkRuntime* runtime = runtimeOrLog();
    if (!runtime) {
        return;
    }
    auto& s = runtime->videoState();
    const std::string placement(placementId);
    if (!s.initialized) {
        error(*runtime, "Cannot load placement " + placement + ": the video ads SDK is not initialized");
        return;
    }
    if (!placementExists(*runtime, placement)) {
        error(*runtime, "Placement " + placement + " does not exist");
        return;
    }
    auto& p = s.placements[placement];
    // A placement that is already ready gives no new onReady, so callers check isReady first; one
    // still loading is answered by the timer already running.
    if (p.ready || p.loading) {
        return;
    }
    p.loading = true;
    const std::uint64_t generation = ++p.generation;
    const AdBehaviour& b = runtime->videoBehaviour();
    // Fill, failure text and latency are fixed at the request, so changing the behaviour while a
    // load waits does not alter its result.
    const bool filled = runtime->rollFill(b);
    const std::string failure = b.loadFailMessage;
    runtime->after(b.loadLatencySeconds, [runtime, placement, generation, filled, failure] {
        auto& pl = runtime->videoState().placements[placement];
        // The result counts only while the placement is still loading under the generation the
        // timer was started with; otherwise it is dropped without an event.
        if (pl.generation != generation || !pl.loading) {
            return;
        }
        pl.loading = false;
        // Both flags are settled before the listeners are called. After an unfilled load both are
        // false, so a listener may call load again from onError.
        pl.ready = filled;
        if (filled) {
            // Straight from this pass: the ready state and the call are seen in the same frame.
            const std::vector<VideoAdsListener*> snapshot = runtime->videoState().listeners;
            for (VideoAdsListener* l : snapshot) {
                // The live list is read afresh for each listener, as in notify, since a callback
                // here may also remove another listener.
                const auto& list = runtime->videoState().listeners;
                if (std::find(list.begin(), list.end(), l) != list.end()) {
                    l->onReady(placement);
                }
            }
        } else {
            // With the failure text "No fill" and placement "bonus" the listeners get "No fill
            // (placement bonus)".
            const std::string message = failure + " (placement " + placement + ")";
            const std::vector<VideoAdsListener*> snapshot = runtime->videoState().listeners;
            for (VideoAdsListener* l : snapshot) {
                const auto& list = runtime->videoState().listeners;
                if (std::find(list.begin(), list.end(), l) != list.end()) {
                    l->onError(message);
                }
            }
        }
    });
}

bool VideoAds::isReady(std::string_view placementId) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        return false;
    }
    const auto& placements = runtime->videoState().placements;
    // Uses find rather than operator[], so asking about an unknown placement adds no entry.
    const auto it = placements.find(placementId);
    return it != placements.end() && it->second.ready;
}

void VideoAds::show(std::string_view placementId) {
    SdkRuntime* runtime = runtimeOrLog();
    if (!runtime) {
        return;
    }
    auto& s = runtime->videoState();
    const std::string placement(placementId);
    // Queues onError first and onFinish with Failed second, so a caller waiting for onFinish gets
    // an answer on failure too.
    const auto failed = [runtime, placement](std::string message) {
        error(*runtime, std::move(message));
        notify(*runtime, [placement](VideoAdsListener& l) { l.onFinish(placement, ShowResult::Failed); });
    };
    auto it = s.placements.find(placement);
    if (!s.initialized || it == s.placements.end() || !it->second.ready) {
        failed("Placement " + placement + " is not ready");
        return;
    }
    const AdBehaviour& b = runtime->videoBehaviour();
    it->second.ready = false; // a shown ad is used up
    // Ready is already cleared by now, so a show that fails here or is refused below needs a new
    // load as well.
    if (!b.showFailMessage.empty()) {
        failed(b.showFailMessage);
        return;
    }
    SdkRuntime::FullScreenRequest request{
        "video", b.adSeconds, true, b.outcome,
        [runtime, placement](bool completed) {
            // The flag drops at once while onFinish waits for a later pass, so isShowing turns
            // false before the listeners get the result.
            runtime->videoState().showing = false;
            const ShowResult result = completed ? ShowResult::Finished : ShowResult::Skipped;
            notify(*runtime, [placement, result](VideoAdsListener& l) { l.onFinish(placement, result); });
        },
        &s};
    if (!runtime->beginFullScreen(std::move(request))) {
        failed("Another full-screen ad is already showing");
        return;
    }
    // Set only once the request is accepted; a refused one leaves the flag of an ad already on
    // screen as it was.
    s.showing = true;
    notify(*runtime, [placement](VideoAdsListener& l) { l.onStart(placement); });
}

void VideoAds::show() {
    SdkRuntime* runtime = runtimeOrLog();
    if (runtime) {
        show(runtime->videoBehaviour().defaultPlacement);
    }
}

bool VideoAds::isShowing() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->videoState().showing;
}

void VideoBanner::setPosition(VideoBannerPosition position) {
    if (SdkRuntime* runtime = runtimeOrLog()) {
        runtime->videoState().bannerPosition = position;
        // While hidden, the position is only stored, and the next show draws the banner there.
        if (runtime->videoState().bannerVisible) {
            publishBanner(*runtime);
        }
    }
}

VideoBannerPosition VideoBanner::position() {
    SdkRuntime* runtime = SdkRuntime::current();
    // Without a runtime this gives the same position a fresh VideoState starts with.
    return runtime ? runtime->videoState().bannerPosition : VideoBannerPosition::BottomCenter;
}

void VideoBanner::show(std::string_view placementId) {
    SdkRuntime* runtime = runtimeOrLog();
    if (!runtime) {
        return;
    }
    // Readiness is checked but not cleared, unlike in VideoAds::show, which is why a banner hidden
    // without destroy can be shown again without a load.
    if (!VideoAds::isReady(placementId)) {
        error(*runtime, "Banner placement " + std::string(placementId) + " is not ready");
        return;
    }
    auto& s = runtime->videoState();
    s.bannerPlacement = std::string(placementId);
    s.bannerVisible = true;
    publishBanner(*runtime);
}

void VideoBanner::hide(bool destroy) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        return;
    }
    auto& s = runtime->videoState();
    s.bannerVisible = false;
    if (destroy) {
        // Destroying also spends the load of the placement shown last, so showing it again needs a
        // new load.
        if (auto it = s.placements.find(s.bannerPlacement); it != s.placements.end()) {
            it->second.ready = false;
        }
        runtime->removeBanner(&s);
    } else {
        publishBanner(*runtime);
    }
}

bool VideoBanner::isVisible() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->videoState().bannerVisible;
}

} // namespace engine
