#pragma once
// The stand-in SDKs' shared state, one engine service: the networks' behaviour, real-time timers that
// raise the SDKs' events from the engine frame ("sdk" system, update phase, before components
// update), what is on screen (full-screen ad, banners, alerts) and the analytics files. The static SDK
// classes (MobileAds, VideoAds, FlurryAgent, FirebaseAnalytics, NativeAlert) work on the current
// engine's runtime; without one they log an error and do nothing.
//
// In a window the SDK draws with engine UI objects in its own persistent canvas above the game's:
// an interstitial as a full-screen overlay with a close control, a rewarded ad as a countdown with a
// skip control, banners as strips at their positions, the native rectangle as a box, the alert as a
// modal box with OK. Headless nothing is drawn and full-screen ads end on their own as configured.

#include "engine/sdk/AdBehaviour.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/VideoAds.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;

enum class AnalyticsService { Flurry, Firebase };
std::string_view toString(AnalyticsService service);

struct AnalyticsRecord {
    AnalyticsService service;
    std::string event;
    std::int64_t frame = 0;
};

// A banner-like thing on screen, for tests and the developer overlay.
struct ShownBanner {
    std::string owner; // unit identifier or placement
    AdSizeDp size;
    AdPosition position;
};

class SdkRuntime {
public:
    struct Config {
        AdBehaviour ads;
        AdBehaviour video;
        // Draw overlays with engine UI (true in a window).
        bool windowed = false;
        // analytics-*.jsonl go here; empty: not written (records are still kept in memory).
        std::filesystem::path dataDir;
        std::uint32_t seed = 0;
    };

    explicit SdkRuntime(Config config);
    ~SdkRuntime();
    SdkRuntime(const SdkRuntime&) = delete;
    SdkRuntime& operator=(const SdkRuntime&) = delete;

    // Reads the "sdk" section of the engine's settings strictly (throws LoadError naming the file and
    // key), takes the data folder, seed and headless flag from the engine, and installs the service
    // and its "sdk" system.
    static SdkRuntime& install(Engine& engine);
    static SdkRuntime* current();
    // Reads a whole "sdk" section over `into`; throws LoadError naming `file` and the key.
    static void readSection(const Json& section, const std::string& file, Config& into);

    // Behaviour, changeable at any time (applies to loads and shows started afterwards).
    AdBehaviour& adsBehaviour() { return config_.ads; }
    AdBehaviour& videoBehaviour() { return config_.video; }
    bool windowed() const { return config_.windowed; }
    void setWindowed(bool on);

    // Runs `action` in the first "sdk" pass at least `realSeconds` after now (0: the next pass).
    void after(double realSeconds, std::function<void()> action);
    // Raises due events; the "sdk" system calls it once a frame.
    void pump();
    std::size_t pendingTimers() const { return timers_.size(); }
    // Draws whether a load fills, from the runtime's own seeded generator.
    bool rollFill(const AdBehaviour& behaviour);

    // Full-screen ads. One at a time; the close and skip controls call these.
    bool fullScreenShowing() const { return fullScreen_.active; }
    std::string fullScreenKind() const { return fullScreen_.kind; } // "interstitial", "rewarded", "video"
    // Ends the current full-screen ad as its close or skip control would (a skip of a rewarded ad
    // grants nothing). False when none is showing.
    bool closeFullScreen();
    bool skipFullScreen();
    // Real seconds left on the rewarded countdown (0 when none).
    double countdownLeft() const;

    // Banners and the native rectangle on screen now.
    std::vector<ShownBanner> shownBanners() const;

    // Alerts shown so far, and whether one is up (window) — OK dismisses it.
    const std::vector<std::string>& alerts() const { return alerts_; }
    bool alertShowing() const;
    bool dismissAlert();

    // Analytics events accepted so far, in order, and the files they go to.
    const std::vector<AnalyticsRecord>& analytics() const { return analytics_; }
    std::filesystem::path analyticsFile(AnalyticsService service) const;

    // Used by the SDK classes ------------------------------------------------------------------
    struct FullScreenRequest {
        std::string kind;
        double seconds = 0;       // headless duration and window countdown
        bool countdown = false;   // rewarded: countdown with skip
        AdOutcome headlessOutcome = AdOutcome::Complete;
        std::function<void(bool completed)> onEnd; // completed false: closed or skipped early
        const void* owner = nullptr; // ends with its owner's destroy
    };
    // False when another full-screen ad is up.
    bool beginFullScreen(FullScreenRequest request);
    void endFullScreenOf(const void* owner);
    void setBanner(const void* owner, std::string name, AdSizeDp size, AdPosition position, bool visible);
    void removeBanner(const void* owner);
    void showAlert(std::string message);
    void recordAnalytics(AnalyticsService service, std::string_view event);

    // SDK-wide state of the static classes.
    struct AdsState {
        bool initialized = false;
        std::string appId;
    };
    struct VideoState;
    struct FlurryState {
        bool initialized = false;
        bool crashReporting = false;
        bool logEnabled = false;
        int logLevel = 0;
    };
    AdsState& adsState() { return adsState_; }
    VideoState& videoState() { return *video_; }
    FlurryState& flurryState() { return flurry_; }

private:
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> action;
    };
    struct FullScreen {
        bool active = false;
        std::string kind;
        double startedAt = 0;
        FullScreenRequest request;
        std::uint64_t generation = 0;
    };
    struct Banner {
        const void* owner;
        ShownBanner shown;
        bool visible;
    };

    double now() const;
    void endFullScreen(bool completed);
    void refreshOverlay();
    void rebuildOverlay();
    void writeLine(AnalyticsService service, const std::string& line);

    Config config_;
    std::mt19937 random_;
    std::vector<Timer> timers_;
    std::uint64_t timerOrder_ = 0;
    FullScreen fullScreen_;
    std::vector<Banner> banners_;
    std::vector<std::string> alerts_;
    int alertsUp_ = 0;
    std::vector<AnalyticsRecord> analytics_;
    std::ofstream flurryFile_;
    std::ofstream firebaseFile_;
    bool fileErrorLogged_ = false;
    AdsState adsState_;
    std::unique_ptr<VideoState> video_;
    FlurryState flurry_;
    struct Overlay;
    std::unique_ptr<Overlay> overlay_;
    bool overlayDirty_ = false;
};

} // namespace engine
