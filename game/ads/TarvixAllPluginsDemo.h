/*
 * Declares a component whose handlers are published by name through describe, so that buttons can
 * be bound to them from data. The handlers return nothing and keep no ad state. The one reference
 * held is the coin label, while the total itself lives in the preferences under TotalCoinsKey and
 * so outlasts the component.
 */
#pragma once
// The SDK's ads test panel: buttons that exercise the ads manager, analytics and cross-promotion. Used
// only in the SDK test scene.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class TarvixAllPluginsDemo : public engine::Component {
public:
    // Preference key of the demo coin total.
    inline static const std::string TotalCoinsKey = "totalcoins";

    // Optional: the label is tested before each write, and rewards are added and saved without it.
    engine::Ref<engine::Text> totalCoins;

    // Ties string names to members. The compiler checks the member pointers but not the strings,
    // so a handler that is added or renamed needs its entry here changed by hand. onRewarded is
    // not listed, because the rewarded handlers reach it through a lambda.
    template <class D>
    static void describe(D& d) {
        d.field("totalCoins", &TarvixAllPluginsDemo::totalCoins);
        d.method("showBanner", &TarvixAllPluginsDemo::showBanner);
        d.method("hideBanner", &TarvixAllPluginsDemo::hideBanner);
        d.method("destroyBanner", &TarvixAllPluginsDemo::destroyBanner);
        d.method("showNativeRect", &TarvixAllPluginsDemo::showNativeRect);
        d.method("hideNativeRect", &TarvixAllPluginsDemo::hideNativeRect);
        d.method("destroyNativeRect", &TarvixAllPluginsDemo::destroyNativeRect);
        d.method("showInterstitialMainMenu", &TarvixAllPluginsDemo::showInterstitialMainMenu);
        d.method("showInterstitialExit", &TarvixAllPluginsDemo::showInterstitialExit);
        d.method("showInterstitialStore", &TarvixAllPluginsDemo::showInterstitialStore);
        d.method("showCrossPromoInterstitial", &TarvixAllPluginsDemo::showCrossPromoInterstitial);
        d.method("showRewardedMainMenuVideo", &TarvixAllPluginsDemo::showRewardedMainMenuVideo);
        d.method("showRewardedStoreVideo", &TarvixAllPluginsDemo::showRewardedStoreVideo);
        d.method("FlurryEventsBtnClick", &TarvixAllPluginsDemo::FlurryEventsBtnClick);
        d.method("ShowCrossPromoiconsWithXButton", &TarvixAllPluginsDemo::ShowCrossPromoiconsWithXButton);
        d.method("requestInterstitial", &TarvixAllPluginsDemo::requestInterstitial);
        d.method("requestRewardedVideo", &TarvixAllPluginsDemo::requestRewardedVideo);
        d.method("showInterstitialCallback", &TarvixAllPluginsDemo::showInterstitialCallback);
    }

    // The banner and native rectangle handlers pass straight to the manager. Nothing here records
    // what is showing, so presses in any order are forwarded as they come.
    void showBanner();
    void hideBanner();
    void destroyBanner();
    void showNativeRect();
    void hideNativeRect();
    void destroyNativeRect();
    // The interstitial handlers differ only in the placeholder they pass, which selects the entry
    // of the configuration to use.
    void showInterstitialMainMenu();
    void showInterstitialExit();
    void showInterstitialStore();
    void showCrossPromoInterstitial();
    // Both rewarded handlers share onRewarded, so the reward does not depend on which placeholder
    // was shown.
    void showRewardedMainMenuVideo();
    void showRewardedStoreVideo();
    void FlurryEventsBtnClick(engine::GameObject* btn);
    void ShowCrossPromoiconsWithXButton();
    void requestInterstitial() {}
    void requestRewardedVideo() {}
    void showInterstitialCallback() {}

    // The rewarded buttons' callback: 100 demo coins on a completed video.
    void onRewarded(const std::string& adState, const std::string& adTag);

protected:
    void start() override;
};

} // namespace game
