#pragma once
// A persistent banner that cycles through the maker's other applications. Visibility is by the panel's
// scale only (1 shown, 0 hidden), so the rotation keeps running while hidden.
//
// Declared here with the operations the gameplay scene calls; the rotation, the click and the
// subscription to the loaded pictures come with the cross-promotion displays.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <string>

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
    // Opens the current app's store page (cross-promotion displays).
    void OnClick();

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
