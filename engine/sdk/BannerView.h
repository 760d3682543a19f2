#pragma once
// Stand-in banner view: created from (unit identifier, size, position), loaded with a request, then
// shown or hidden; shown right after its first load, as the phone SDK does. In a window it is a strip
// of its size at its position (an engine UI object in the SDK's persistent canvas).

#include "engine/sdk/MobileAds.h"
#include "engine/sdk/SdkEvent.h"

#include <memory>
#include <string>

namespace engine {

class BannerView {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(BannerView&&) noexcept;
    BannerView& operator=(BannerView&&) noexcept;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request = {});
    void show();
    void hide();
    // Removes the view; it shows nothing afterwards and its pending loads never report.
    void destroy();

    bool isLoaded() const;
    // Loaded, shown and not hidden or destroyed.
    bool isVisible() const;
    const std::string& unitId() const;
    AdSize size() const;
    AdPosition position() const;

    // Raised in the frame the load ends: loaded (with a description), failed (with the message).
    SdkEvent<const std::string&>& OnAdLoaded();
    SdkEvent<const std::string&>& OnAdFailedToLoad();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace engine
