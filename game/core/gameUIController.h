#pragma once
// The gameplay scene's screen layer: the objective panel with its typewriter effect, the countdown
// text, the pause menu, the numbered result panels, the control groups hidden whenever a panel is up,
// the auto-fire toggle, the opening-cutscene switch and the buttons that leave the level.
//
// Result panels are the children of `panels`; showing panel n activates exactly child n, so a number
// without a child (100) closes them all. Defaults: 0 pause, 1 win, 2 fail, 3 fail with message,
// 4 continue offer, 10 open-world mission panel.
//
// The time scale it sets: 1 in play, 0.0001 in the pause menu, 0.001 with the objective reopened,
// 0.00001 after the opening cutscene until the objective is confirmed.

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class gameUIController : public engine::Component {
public:
    static constexpr float PauseTimeScale = 0.0001f;
    static constexpr float ObjectiveTimeScale = 0.001f;
    static constexpr float AfterCutsceneTimeScale = 0.00001f;
    static constexpr int NoPanel = 100;
    static constexpr int OpenWorldPanel = 10;
    static constexpr float OpenWorldNoticeSeconds = 2.5f;
    inline static const std::string FailMessageObjectName = "TextFailedMessage";

    struct openWorldUI {
        engine::Ref<engine::GameObject> missionComplete;
        void func1() {}
        template <class D>
        static void describe(D& d) {
            d.field("missionComplete", &openWorldUI::missionComplete);
        }
    };
    struct thisGameButtons {
        engine::Ref<engine::GameObject> pickUpButton;
        template <class D>
        static void describe(D& d) {
            d.field("pickUpButton", &thisGameButtons::pickUpButton);
        }
    };

    // First one wins: a second live HUD destroys its own object.
    inline static engine::Ref<gameUIController> instance;

    engine::Ref<engine::RectTransform> minimap;
    engine::Ref<engine::GameObject> gpHealthShow;
    engine::Ref<engine::Text> timeText;
    std::vector<engine::Ref<engine::GameObject>> GP_things;
    std::vector<engine::Ref<engine::GameObject>> PauseMenu_things;
    engine::Ref<engine::GameObject> panels;
    int orderPause = 0;
    int orderPass = 1;
    // orderFail + 1 is the fail panel with a message, orderFail + 2 the continue offer.
    int orderFail = 2;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::Image> BloodScreen;
    engine::Ref<engine::GameObject> objectivePanel;
    engine::Ref<engine::Text> objectiveText;
    engine::Ref<engine::Text> levelFailedMessage;
    bool typing = true;
    // Game seconds after each typed character.
    float speedTyping = 1.0f;
    engine::Ref<engine::GameObject> panelTYP;
    engine::Ref<engine::GameObject> buttonTYP;
    bool startFromObjective = false;
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<engine::GameObject> autoFireButton;
    engine::AssetRef<engine::Sprite> autoFire1;
    engine::AssetRef<engine::Sprite> autoFire2;
    engine::Ref<engine::GameObject> loadingImg;
    // Real seconds of the continue offer.
    int total_vc_seconds = 0;
    engine::Ref<engine::Text> countdown_text;
    bool watchVideoBool = false;
    engine::Ref<engine::GameObject> TextFailMessage;
    engine::Ref<engine::GameObject> RewardText;
    engine::Ref<engine::GameObject> actionButton;
    std::vector<engine::Ref<engine::GameObject>> controls_UI;
    engine::Ref<engine::GameObject> sCutscene1;
    engine::EventList beforeCutsceneOverwrite;
    engine::EventList afterCutsceneOverwrite;
    openWorldUI openWorld_UI;
    thisGameButtons thisGameControls;

    template <class D>
    static void describe(D& d) {
        using C = gameUIController;
        d.field("minimap", &C::minimap);
        d.field("gpHealthShow", &C::gpHealthShow);
        d.field("timeText", &C::timeText);
        d.field("GP_things", &C::GP_things);
        d.field("PauseMenu_things", &C::PauseMenu_things);
        d.field("panels", &C::panels);
        d.field("orderPause", &C::orderPause);
        d.field("orderPass", &C::orderPass);
        d.field("orderFail", &C::orderFail);
        d.field("healthBar", &C::healthBar);
        d.field("BloodScreen", &C::BloodScreen);
        d.field("objectivePanel", &C::objectivePanel);
        d.field("objectiveText", &C::objectiveText);
        d.field("levelFailedMessage", &C::levelFailedMessage);
        d.field("typing", &C::typing);
        d.field("speedTyping", &C::speedTyping);
        d.field("panelTYP", &C::panelTYP);
        d.field("buttonTYP", &C::buttonTYP);
        d.field("startFromObjective", &C::startFromObjective);
        d.field("fireButton", &C::fireButton);
        d.field("autoFireButton", &C::autoFireButton);
        d.field("autoFire1", &C::autoFire1);
        d.field("autoFire2", &C::autoFire2);
        d.field("loadingImg", &C::loadingImg);
        d.field("total_vc_seconds", &C::total_vc_seconds);
        d.field("countdown_text", &C::countdown_text);
        d.field("watchVideoBool", &C::watchVideoBool);
        d.field("TextFailMessage", &C::TextFailMessage);
        d.field("RewardText", &C::RewardText);
        d.field("actionButton", &C::actionButton);
        d.field("controls_UI", &C::controls_UI);
        d.field("sCutscene1", &C::sCutscene1);
        d.field("beforeCutsceneOverwrite", &C::beforeCutsceneOverwrite);
        d.field("afterCutsceneOverwrite", &C::afterCutsceneOverwrite);
        d.field("openWorld_UI", &C::openWorld_UI);
        d.field("thisGameControls", &C::thisGameControls);
        d.method("setObjectiveText", &C::setObjectiveText);
        d.method("showObjectiveQues", &C::showObjectiveQues);
        d.method("OK_gameplayStart", &C::OK_gameplayStart);
        d.method("loadingFunction", &C::loadingFunction);
        d.method("pauseButton", &C::pauseButton);
        d.method("resumeButton", &C::resumeButton);
        d.method("restartButton", &C::restartButton);
        d.method("mainMenuButton", &C::mainMenuButton);
        d.method("nextLevelButton", &C::nextLevelButton);
        d.method("changeScene", &C::changeScene);
        d.method("hideControls", &C::hideControls);
        d.method("showControls", &C::showControls);
        d.method("hideShowThingsGP", &C::hideShowThingsGP);
        d.method("hideShowThingsPauseMenu", &C::hideShowThingsPauseMenu);
        d.method("hideShowPanels", &C::hideShowPanels);
        d.method("win", &C::win);
        d.method("timeFail", &C::timeFail);
        d.method("Fail_score", &C::Fail_score);
        d.method("healthFail", &C::healthFail);
        d.method("drownFail", &C::drownFail);
        d.method("Fail_text", &C::Fail_text);
        d.method("Fail_watchVideo_panel", &C::Fail_watchVideo_panel);
        d.method("panel_after_video", &C::panel_after_video);
        d.method("setTextFailMessage", &C::setTextFailMessage);
        d.method("setRewardText", &C::setRewardText);
        d.method("autoFireF2", &C::autoFireF2);
        d.method("showActionButton", &C::showActionButton);
        d.method("actionHideShow", &C::actionHideShow);
        d.method("openWorld_missionComplete", &C::openWorld_missionComplete);
        d.method("openWorld_missionFailed", &C::openWorld_missionFailed);
        d.method("startingCutsceneOn", &C::startingCutsceneOn);
        d.method("startingCutsceneClose", &C::startingCutsceneClose);
        d.method("BannerShow", &C::BannerShow);
        d.method("BannerHide", &C::BannerHide);
        d.method("NativeBannerShow", &C::NativeBannerShow);
        d.method("NativeBannerHide", &C::NativeBannerHide);
        d.method("autoFireFunction", &C::autoFireFunction);
        d.method("skipButton", &C::skipButton);
    }

    void setObjectiveText(std::string obj);
    void showObjectiveQues();
    void OK_gameplayStart();
    void loadingFunction(bool b_enable);
    void pauseButton();
    void resumeButton();
    void restartButton();
    void mainMenuButton();
    void nextLevelButton();
    // Time scale 1, loading overlay on, scene `number` loads at the end of the frame.
    void changeScene(int number);
    void hideControls();
    void showControls();
    void hideShowThingsGP(bool b);
    void hideShowThingsPauseMenu(bool b);
    void hideShowPanels(int num);
    void win();
    void timeFail();
    void Fail_score();
    void healthFail();
    void drownFail();
    void Fail_text(std::string msg);
    // The continue offer: panel orderFail + 2 and a countdown of total_vc_seconds real seconds.
    void Fail_watchVideo_panel();
    void panel_after_video();
    // The player took the offer: its countdown stops while the video plays (the answer decides).
    void holdCountdown();
    void setTextFailMessage(std::string msg);
    void setRewardText(std::string msg);
    void autoFireF2(bool bVal);
    void showActionButton();
    void actionHideShow(bool b);
    void controls_UI_active(int index, bool bo);
    void thisGameSetThisButton(engine::GameObject* go, bool bo);
    void openWorld_missionComplete();
    void openWorld_missionFailed();
    void startingCutsceneOn();
    void startingCutsceneClose();
    void BannerShow();
    void BannerHide();
    void NativeBannerShow();
    void NativeBannerHide();
    void autoFireFunction() {}
    void skipButton() {}

    // The panel number shown last (NoPanel when all are closed); for tests and the debug overlay.
    int shownPanel() const { return shownPanel_; }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Sequence objectivePanelSequence();
    engine::Sequence openWorldNoticeSequence();
    engine::Sequence typingSequence(std::string str);
    engine::Sequence countdownSequence();
    static void setActive(const engine::Ref<engine::GameObject>& go, bool active);
    static void hideIcons();
    static void showIcons(int screen);

    // An objective handed over before this object was active (scene load order); typed at awake.
    std::optional<std::string> pendingObjective_;
    int shownPanel_ = NoPanel;
    // The countdown itself is ending the offer (it cannot stop its own sequence).
    bool countdownEnding_ = false;
    int shownTime_ = -1;
};

} // namespace game
