#pragma once
// Stand-in for the phone ads SDK's entry point: initialise once with the application's ad identifier,
// then create banner views, interstitials and rewarded ads (BannerView.h, InterstitialAd.h,
// RewardedAd.h). Their behaviour (fill, latency, failures, outcome) is the "ads" AdBehaviour of
// SdkRuntime. Events are raised from the engine frame, on the main thread.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Ad sizes in density-independent pixels (SmartBanner spans the screen width, 50 high).
enum class AdSize { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner };
struct AdSizeDp {
    int width;  // 0: full screen width
    int height;
};
AdSizeDp dimensions(AdSize size);
std::string_view toString(AdSize size);

// Screen positions of banner views, with the SDK's numbering.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
std::string_view toString(AdPosition position);

// A plain ad request; the stand-in takes no options.
struct AdRequest {};

class MobileAds {
public:
    // The published sample identifiers that always address test ads.
    static constexpr std::string_view TestAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr std::string_view TestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view TestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view TestRewardedId = "ca-app-pub-3940256099942544/5224354917";

    // Initialises the SDK; `onComplete` runs in a later frame. An empty identifier is refused with an
    // error line (nothing initialises). A second call only logs.
    static void initialize(std::string_view appId, std::function<void()> onComplete = {});
    static bool isInitialized();
    static std::string appId();
};

} // namespace engine
