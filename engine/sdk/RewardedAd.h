#pragma once
// Stand-in rewarded ad with the phone SDK's six events. A show opens the ad; it then either completes
// (earned reward, then closed) or is skipped (closed only): headless as AdBehaviour::outcome says after
// adSeconds; in a window it is a countdown of adSeconds with a skip control, and completes when the
// countdown ends.

#include "engine/sdk/MobileAds.h"
#include "engine/sdk/SdkEvent.h"

#include <memory>
#include <string>

namespace engine {

struct Reward {
    double amount = 0;
    std::string type;
};

class RewardedAd {
public:
    explicit RewardedAd(std::string unitId);
    ~RewardedAd();
    RewardedAd(RewardedAd&&) noexcept;
    RewardedAd& operator=(RewardedAd&&) noexcept;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void loadAd(const AdRequest& request = {});
    bool isLoaded() const;
    // Not loaded: failed-to-show with a message.
    void show();
    void destroy();
    const std::string& unitId() const;
    bool isShowing() const;

    SdkEvent<>& OnAdLoaded();
    SdkEvent<const std::string&>& OnAdFailedToLoad(); // message
    SdkEvent<>& OnAdOpening();
    SdkEvent<const std::string&>& OnAdFailedToShow(); // message
    SdkEvent<const Reward&>& OnUserEarnedReward();
    SdkEvent<>& OnAdClosed();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace engine
