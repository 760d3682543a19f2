#pragma once
// Stand-in for the phone video ads network: initialise with (game identifier, test mode), register
// listeners, load placements, ask whether one is ready, show it; plus a banner with a position. Its
// behaviour is the "video" AdBehaviour of SdkRuntime. Listener calls come from the engine frame, on the
// main thread. A shown placement is used up until it is loaded again.

#include <string>
#include <string_view>

namespace engine {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
std::string_view toString(ShowResult result);

enum class VideoBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
std::string_view toString(VideoBannerPosition position);

// A listener must be removed (removeListener) before it is destroyed.
class VideoAdsListener {
public:
    virtual ~VideoAdsListener() = default;
    virtual void onReady(const std::string& placementId) = 0;
    virtual void onError(const std::string& message) = 0;
    virtual void onStart(const std::string& placementId) = 0;
    virtual void onFinish(const std::string& placementId, ShowResult result) = 0;
};

class VideoAds {
public:
    // An empty game identifier is refused with an error to the listeners; a second call only logs.
    static void initialize(std::string_view gameId, bool testMode);
    static bool isInitialized();
    static bool testMode();
    static std::string gameId();

    static void addListener(VideoAdsListener* listener);
    static void removeListener(VideoAdsListener* listener);

    // Ready (listener) or error after the load latency. Before initialisation, or for a placement the
    // behaviour does not list, an error.
    static void load(std::string_view placementId);
    static bool isReady(std::string_view placementId);
    // Started, then finished with Finished or Skipped; a placement that is not ready finishes Failed
    // after an error.
    static void show(std::string_view placementId);
    // Shows the default placement (AdBehaviour::defaultPlacement).
    static void show();
    static bool isShowing();
};

class VideoBanner {
public:
    static void setPosition(VideoBannerPosition position);
    static VideoBannerPosition position();
    // Shows the banner of a loaded placement; not ready: an error to the listeners.
    static void show(std::string_view placementId);
    // Hides it; with destroy false it can be shown again without a new load.
    static void hide(bool destroy = false);
    static bool isVisible();
};

} // namespace engine
