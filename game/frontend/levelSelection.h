#pragma once
// The level-selection scene: the player picks a mode, then (in the police-dog missions) a level from a
// grid of numbered buttons whose lock state follows the stored open-level count; a rewarded video
// unlocks one more level. Picking a level stores it as the current level and loads the gameplay scene
// (or first opens the shop panels).
//
// Level button layout: child 0 is the number label (a Text), child 1, when present, the lock icon.

#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <vector>

namespace game {

class levelSelection : public engine::Component {
public:
    // A mode button of the mode panel. Buttons of modes this build lacks are hidden at start.
    struct modeButton {
        int mode = 1;
        engine::Ref<engine::GameObject> button;
        template <class D>
        static void describe(D& d) {
            d.field("mode", &modeButton::mode);
            d.field("button", &modeButton::button);
        }
    };

    inline static const std::string GameTypeKey = "Game Type";

    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> levelsParent;
    std::vector<engine::Ref<engine::Transform>> levelsArrayz;
    bool B_transformArray = false;
    std::vector<engine::Ref<engine::GameObject>> listShop;
    bool OpenShopAfterPlay = false;
    engine::Ref<engine::AudioSource> bgSound;
    engine::Ref<engine::AudioSource> buttonSound;
    engine::AssetRef<engine::Sprite> lock2d;
    bool B_insideLock = false;
    engine::Vector3 P_insideLock;
    bool B_hideNumbers = false;
    std::string S_customLevel;
    bool useLvnSprites = false;
    std::vector<engine::AssetRef<engine::Sprite>> lvn_sprites;
    int MODE_LEVELS = 1;
    engine::Ref<engine::GameObject> M_PANEL;
    engine::Ref<engine::GameObject> M_LEVELS;
    std::vector<modeButton> modeButtons;

    template <class D>
    static void describe(D& d) {
        using C = levelSelection;
        d.field("loadingPanel", &C::loadingPanel);
        d.field("levelsParent", &C::levelsParent);
        d.field("levelsArrayz", &C::levelsArrayz);
        d.field("B_transformArray", &C::B_transformArray);
        d.field("listShop", &C::listShop);
        d.field("OpenShopAfterPlay", &C::OpenShopAfterPlay);
        d.field("bgSound", &C::bgSound);
        d.field("buttonSound", &C::buttonSound);
        d.field("lock2d", &C::lock2d);
        d.field("B_insideLock", &C::B_insideLock);
        d.field("P_insideLock", &C::P_insideLock);
        d.field("B_hideNumbers", &C::B_hideNumbers);
        d.field("S_customLevel", &C::S_customLevel);
        d.field("useLvnSprites", &C::useLvnSprites);
        d.field("lvn_sprites", &C::lvn_sprites);
        d.field("MODE_LEVELS", &C::MODE_LEVELS);
        d.field("M_PANEL", &C::M_PANEL);
        d.field("M_LEVELS", &C::M_LEVELS);
        d.field("modeButtons", &C::modeButtons);
        d.method("M_mode", &C::M_mode);
        d.method("levelPlay", &C::levelPlay);
        d.method("realPlay", &C::realPlay);
        d.method("shopButton", &C::shopButton);
        d.method("back", &C::back);
        d.method("changeScene", &C::changeScene);
        d.method("zwatchVideoButton", &C::zwatchVideoButton);
        d.method("giveReward", &C::giveReward);
        d.method("additional", &C::additional);
        d.method("init1", &C::init1);
        d.method("addListeners", &C::addListeners);
        d.method("playButtonSound", &C::playButtonSound);
        d.method("Update1", &C::Update1);
    }

    void M_mode(int i);
    void levelPlay(int i);
    void realPlay();
    void shopButton();
    void back();
    void changeScene(int number);
    void zwatchVideoButton();
    void giveReward();
    void additional(int i);
    void init1();
    void addListeners();
    void playButtonSound();
    void Update1();

    // The level buttons in level order (children of levelsParent, or levelsArrayz).
    std::vector<engine::Transform*> levelButtons() const;

protected:
    void awake() override;
    void start() override;

private:
    engine::Sequence firstFrame();
    void forTransformParent();
    void forTransformArray();
    // Adds a click that plays `level` when the scene gave the button none.
    void addPlayAction(engine::Button& button, int level);
};

} // namespace game
