#pragma once
// The ad networks' identifiers, as the configuration document gives them. An identifier counts as
// missing when it is absent or empty; none is built into the application.
#include <optional>
#include <string>

namespace game {

struct TarvixAdNetworkIDS {
    std::optional<std::string> _admobAppID;
    std::optional<std::string> _admobBannerID;
    std::optional<std::string> _admobBannerID2;
    std::optional<std::string> _admobInterstitialID;
    std::optional<std::string> _admobInterstitialIDHigh;
    std::optional<std::string> _admobRewardedID;
    std::optional<std::string> _admobNativeRectID;
    std::optional<std::string> _unityAppID;
    std::optional<std::string> _fbBannerID;
    std::optional<std::string> _fbInterID;
    std::optional<std::string> _fbRewardedID;
    std::optional<std::string> _ISAPPID;
    std::optional<std::string> _AppLovinSDKKey;
    std::optional<std::string> _VungleAppID;
    std::optional<std::string> _MopubBannerID;
    std::optional<std::string> _MopubInterstitialID;
    std::optional<std::string> _MopubRewardedID;

    // Absent or empty.
    static bool missing(const std::optional<std::string>& id) { return !id || id->empty(); }
};

} // namespace game
