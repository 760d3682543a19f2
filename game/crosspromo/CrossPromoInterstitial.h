#pragma once
// A persistent full-screen picture of one of the maker's other applications with an install button;
// the ads manager shows it as the REZIDADUV interstitial. Each loaded list yields one impression per
// app, after which it reports not loaded.
// The list comes from CrossPromotionServerController's _onInterstitialLoaded.

#include "game/ads/AppDetails.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/sdk/SdkEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace game {

class CrossPromoInterstitial : public engine::Component {
public:
    // First one wins; its object survives scene loads.
    inline static engine::Ref<CrossPromoInterstitial> Instance;
    inline static engine::SdkEvent<const std::string&> _onAdLoaded;
    inline static engine::SdkEvent<const std::string&> _onAdOpening;
    inline static engine::SdkEvent<const std::string&> _onAdClosed;

    engine::Ref<engine::GameObject> _interstitialPanel;
    engine::Ref<engine::Button> _installButton;
    engine::Ref<engine::Image> _adImage;
    int currentIndex = 0;
    std::vector<AppDetails> _crossPromoAppsData;
    bool _isLoaded = false;
    std::string currentURL;
    std::string currentPackage;
    int imprCount = 0;
    int maxCount = 0;

    template <class D>
    static void describe(D& d) {
        using C = CrossPromoInterstitial;
        d.field("_interstitialPanel", &C::_interstitialPanel);
        d.field("_installButton", &C::_installButton);
        d.field("_adImage", &C::_adImage);
        d.field("currentIndex", &C::currentIndex);
        d.field("currentURL", &C::currentURL);
        d.field("currentPackage", &C::currentPackage);
        d.field("imprCount", &C::imprCount);
        d.field("maxCount", &C::maxCount);
        d.method("showInterstitial", &C::showInterstitial);
        d.method("hideInterstitial", &C::hideInterstitial);
        d.method("OnClick", &C::OnClick);
    }

    // Only when loaded: raises _onAdOpening("video"), shows the panel, logs the impression event.
    void showInterstitial();
    // Raises _onAdClosed("video"), hides the panel and prepares the next app.
    void hideInterstitial();
    bool isLoaded() const { return _isLoaded; }
    // Install button: logs the click event, opens the current app's store page, hides.
    void OnClick();
    // Handler of the loaded pictures.
    void onInterstitialLoaded(const std::vector<AppDetails>& apps);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void showCurrent();

    // imprCount when the current list arrived: each list yields one impression per app.
    int listStartImpr_ = 0;
    bool subscribed_ = false;
};

} // namespace game
