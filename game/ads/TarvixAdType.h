#pragma once
// The parsed mediation configuration: one record per ad type, created fresh whenever a configuration
// is applied.
#include "game/ads/AdsEnums.h"

#include <vector>

namespace game {

struct TarvixBannerMediation {
    bool _isEnabled = false;
    BannerPosition _position = BannerPosition::Top;
    // 0 (never filled) converts to no ad size.
    BannerSize _size = static_cast<BannerSize>(0);
    // Document order; the first element is the network that serves this ad.
    std::vector<AdNetworkName> _adNetworkName;
};

// Same shape as a banner record.
struct TarvixNativeRectMediation : TarvixBannerMediation {};

struct PlaceHolder {
    PlaceholderName _placeholderName = PlaceholderName::NONE;
    // The order in which the networks are tried.
    std::vector<AdNetworkName> _adNetworkName;
};

struct TarvixInterstitialMediation {
    // Document key order.
    std::vector<PlaceHolder> _placeHolder;
};

struct TarvixRewardedMediation {
    std::vector<PlaceHolder> _placeHolder;
};

struct TarvixAdType {
    TarvixBannerMediation _tarvixBannerMediation;
    TarvixBannerMediation _tarvixBannerMediation2;
    TarvixInterstitialMediation _tarvixInterstitialMediation;
    TarvixRewardedMediation _tarvixRewardedMediation;
    TarvixNativeRectMediation _tarvixNativeRectMediation;
};

} // namespace game
