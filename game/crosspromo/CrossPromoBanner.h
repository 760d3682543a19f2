#pragma once
// A persistent banner that cycles through the maker's other applications. Visibility is by the panel's
// scale only (1 shown, 0 hidden), so the rotation keeps running while hidden.
// Each list of banner pictures that arrives starts a rotation that shows the next app every 5 seconds
// of real time.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"

#include "game/ads/AppDetails.h"

#include <string>
#include <vector>

namespace game {

class CrossPromoBanner : public engine::Component {
public:
    // First one wins; its object survives scene loads.
    inline static engine::Ref<CrossPromoBanner> Instance;

    int currentIndex = 0;
    std::string currentURL;
    std::string currentPackage;
    engine::Ref<engine::Button> _crossPromoBtn;
    engine::Ref<engine::GameObject> _CrossPromoPannel;

    template <class D>
    static void describe(D& d) {
        d.field("currentIndex", &CrossPromoBanner::currentIndex);
        d.field("currentURL", &CrossPromoBanner::currentURL);
        d.field("currentPackage", &CrossPromoBanner::currentPackage);
        d.field("_crossPromoBtn", &CrossPromoBanner::_crossPromoBtn);
        d.field("_CrossPromoPannel", &CrossPromoBanner::_CrossPromoPannel);
        d.method("ShowCrossPromoBanner", &CrossPromoBanner::ShowCrossPromoBanner);
        d.method("HideCrossPromoBanner", &CrossPromoBanner::HideCrossPromoBanner);
        d.method("OnClick", &CrossPromoBanner::OnClick);
    }

    void ShowCrossPromoBanner();
    void HideCrossPromoBanner();
    // Logs the click event and opens the store page of the app on display.
    void OnClick();
    // Handler of the loaded pictures: begins a rotation through them.
    void onCrossPromoBannerLoaded(const std::vector<AppDetails>& apps);

    // Seconds of real time each app stays on display.
    static constexpr float RotationSeconds = 5;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Sequence rotation(std::vector<AppDetails> apps);

    bool subscribed_ = false;
};

} // namespace game
