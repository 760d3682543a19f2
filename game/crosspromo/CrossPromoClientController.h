#pragma once
// A persistent, cycling icon button of the maker's other applications whose place, size and close
// button depend on the current screen. Visibility is by the panel's scale; the user's close hides the
// panel until ShowIconsAfterHiddenInterval.
// Each list of icons that arrives starts a rotation that shows the next app every 5 seconds of real time.

#include "game/ads/AppDetails.h"
#include "game/crosspromo/CrossPromoEnums.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace game {

struct CrossPromoModel {
    ScreeName _screenName = ScreeName::MainMenu;
    StatusOfCrossButtonShow hideButtonShowstatus = StatusOfCrossButtonShow::NO;
    // x and y place the panel in its parent's anchor coordinates.
    engine::Vector3 iconPosition;
    engine::Vector2 iconSize{100, 100};

    template <class D>
    static void describe(D& d) {
        d.field("_screenName", &CrossPromoModel::_screenName);
        d.field("hideButtonShowstatus", &CrossPromoModel::hideButtonShowstatus);
        d.field("iconPosition", &CrossPromoModel::iconPosition);
        d.field("iconSize", &CrossPromoModel::iconSize);
    }
};

class CrossPromoClientController : public engine::Component {
public:
    // First one wins; its object survives scene loads.
    inline static engine::Ref<CrossPromoClientController> Instance;

    // One entry per screen, indexed by ScreeName.
    std::vector<CrossPromoModel> _crossPromoModel;
    int currentIndex = 0;
    std::string currentURL;
    std::string currentPackage;
    engine::Ref<engine::Button> _crossPromoBtn;
    engine::Ref<engine::Image> _Bagde;
    engine::Ref<engine::GameObject> _CrossPromoPannel;
    engine::Ref<engine::GameObject> _hideButton;
    bool HideFlag = false;

    template <class D>
    static void describe(D& d) {
        using C = CrossPromoClientController;
        d.field("_crossPromoModel", &C::_crossPromoModel);
        d.field("currentIndex", &C::currentIndex);
        d.field("currentURL", &C::currentURL);
        d.field("currentPackage", &C::currentPackage);
        d.field("_crossPromoBtn", &C::_crossPromoBtn);
        d.field("_Bagde", &C::_Bagde);
        d.field("_CrossPromoPannel", &C::_CrossPromoPannel);
        d.field("_hideButton", &C::_hideButton);
        d.field("HideFlag", &C::HideFlag);
        d.method("ShowIcons", static_cast<void (C::*)(int)>(&C::ShowIcons));
        d.method("HideIcons", &C::HideIcons);
        d.method("OnClick", &C::OnClick);
        d.method("HideBtnClick", &C::HideBtnClick);
        d.method("ShowIconsAfterHiddenInterval", &C::ShowIconsAfterHiddenInterval);
    }

    // Places, sizes and shows the panel for a screen; a screen outside 0..3 only shows it.
    void ShowIcons(ScreeName screenName);
    void ShowIcons(int screenName) { ShowIcons(static_cast<ScreeName>(screenName)); }
    void HideIcons();
    // Logs the click event and opens the store page of the app on display.
    void OnClick();
    // Close button: the icons stay hidden until ShowIconsAfterHiddenInterval.
    void HideBtnClick();
    void ShowIconsAfterHiddenInterval();
    // Handler of the loaded icons: begins a rotation through them.
    void onCrossPromoIconLoaded(const std::vector<AppDetails>& apps);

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
