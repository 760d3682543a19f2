#pragma once
// Stand-in interstitial: created from a unit identifier, loaded with a request, asked whether loaded,
// shown once per load. Headless it opens and closes after AdBehaviour::adSeconds; in a window it is a
// full-screen overlay with a close control.

#include "engine/sdk/MobileAds.h"
#include "engine/sdk/SdkEvent.h"

#include <memory>
#include <string>

namespace engine {

class InterstitialAd {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    InterstitialAd(InterstitialAd&&) noexcept;
    InterstitialAd& operator=(InterstitialAd&&) noexcept;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // A load while one is pending or while loaded does nothing more than the first.
    void loadAd(const AdRequest& request = {});
    bool isLoaded() const;
    // Shows the loaded ad (the ad is used up); not loaded: failed-to-show with a message.
    void show();
    // Drops the ad: an overlay it shows closes, pending loads never report.
    void destroy();
    const std::string& unitId() const;
    bool isShowing() const;

    SdkEvent<const std::string&>& OnAdLoaded();       // description of the loaded ad
    SdkEvent<const std::string&>& OnAdFailedToLoad(); // message
    SdkEvent<>& OnAdOpening();
    SdkEvent<const std::string&>& OnAdFailedToShow(); // message
    SdkEvent<>& OnAdClosed();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace engine
