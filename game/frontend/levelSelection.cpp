/*
 * Runs the page where the player picks a mode and then a level. The grid is painted by init1(),
 * which runs at the start, after a mode is chosen and after a reward, and reads the selected mode
 * and the stored count of open levels each time. The button at index i stands for level i + 1 and
 * is open while i is below that count. A click goes through levelPlay(), which stores the level
 * and then either shows the shop objects or loads the gameplay scene.
 */
#include "game/frontend/levelSelection.h"

#include "game/ads/AdsEnums.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/ads/adszManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/frontend/gameModes.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <limits>

namespace game {

namespace {

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}

engine::Text* numberLabel(engine::Transform& button) {
    engine::Transform* label = button.child(0);
    return label ? label->gameObject().getComponent<engine::Text>() : nullptr;
}

void setLabelActive(engine::Transform& button, bool on) {
    if (engine::Transform* label = button.child(0)) {
        label->gameObject().setActive(on);
    }
}

} // namespace

void levelSelection::awake() {
    engine::Time::setTimeScale(1);
    adszManager::commonInEveryAwake();
    for (const modeButton& m : modeButtons) {
        if (m.button && !gameModes::find(m.mode)) {
            m.button->setActive(false);
        }
    }
}

void levelSelection::start() {
    startSequence(firstFrame());
}

// Brings the page to its first state: loading panel and cross-promotion icons hidden, grid
// painted, music started. With music off the source is only set to volume 0 and is not started
// here.
engine::Sequence levelSelection::firstFrame() {
    setActive(loadingPanel, false);
    if (CrossPromoClientController::Instance) {
        CrossPromoClientController::Instance->HideIcons();
    }
    init1();
    if (bgSound) {
        if (!statics_::music) {
            bgSound->setVolume(0);
        } else {
            bgSound->setLoop(true);
            bgSound->setVolume(statics_::UNI_VOLUME);
            bgSound->play();
        }
    }
    // This makes the function a coroutine, which it must be to return a Sequence to
    // startSequence().
    co_return;
}

// An unknown mode leaves the page as it is and logs no selection event. The choice of panel below
// tests MODE and not i, so a side mode numbered 4 whose playMode is 1 also opens the grid.
void levelSelection::M_mode(int i) {
    // The mode's progress namespace is chosen here, before any of its scenes loads.
    if (!gameModes::select(i)) {
        return;
    }
    TarvixAnalyticsManager::Log("Game_Mode_Selected");
    // Modes played level by level open the level grid with their own progress.
    if (statics_::MODE == 1) {
        setActive(M_PANEL, false);
        setActive(M_LEVELS, true);
        // The grid shows this mode's progress.
        init1();
    } else {
        shopButton();
    }
}

void levelSelection::levelPlay(int i) {
    // Stored before either branch, since realPlay() starts loading the gameplay scene at once.
    // When the shop opens instead, no scene is loaded here.
    playerPrefz::setCurrentLevel(MODE_LEVELS, i);
    if (OpenShopAfterPlay) {
        shopButton();
    } else {
        realPlay();
    }
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->ShowInterstitial(PlaceholderName::LvlSelectNext);
    }
}

// Loads the scene number that gameModes::select() stored. The panel is shown after the load call,
// so this relies on loadScene() returning while this scene still exists.
void levelSelection::realPlay() {
    engine::SceneManager::loadScene(statics_::scene_number_gamePlay);
    setActive(loadingPanel, true);
}

void levelSelection::shopButton() {
    for (const auto& go : listShop) {
        setActive(go, true);
    }
}

// Goes to the scene one index below this one, for example from 2 to 1, so changing the scene order
// changes where this leads.
void levelSelection::back() {
    setActive(loadingPanel, true);
    engine::SceneManager::loadScene(engine::SceneManager::activeSceneIndex() - 1);
}

void levelSelection::changeScene(int number) {
    engine::SceneManager::loadScene(number);
}

void levelSelection::zwatchVideoButton() {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->ShowRewardedVideo(PlaceholderName::RewardedLocation2, *this,
                               [this](const std::string& adState, const std::string&) {
                                   // Any other end state of the ad gives nothing.
                                   if (adState == RezidaDuvManager::RewardCompleteState) {
                                       giveReward();
                                   }
                               });
    }
    // Logged on every press, whether or not the ads manager exists or the video is watched to its
    // end.
    TarvixAnalyticsManager::Log("Watch_Video_UnlockLvl");
}

// Opens one more level and repaints the grid. With 4 levels open the count becomes 5, and the
// button at index 4 is unlocked by init1().
void levelSelection::giveReward() {
    engine::Log::info("rewardLevel");
    const int open = playerPrefz::getOpenLevels();
    // No upper bound on the count, but it never wraps to a negative count.
    playerPrefz::setOpenLevels(open < std::numeric_limits<int>::max() ? open + 1 : open);
    init1();
}

// A value outside 0 to 2 is ignored, and the stored one stays.
void levelSelection::additional(int i) {
    if (i >= 0 && i <= 2) {
        engine::Preferences::setInt(GameTypeKey, i);
    }
}

// Paints the open and locked states, then sets which buttons are visible. It runs several times on
// the same buttons, so each step must also undo what an earlier pass left, such as a lock from a
// mode with less progress.
void levelSelection::init1() {
    if (B_transformArray) {
        forTransformArray();
    } else {
        forTransformParent();
    }
    // A mode with fewer levels than the grid has buttons shows only its own.
    const gameModeInfo* mode = gameModes::current();
    const std::vector<engine::Transform*> buttons = levelButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]) {
            // With 8 levels and 10 buttons, indices 8 and 9 are hidden. The flag is set both ways,
            // so switching to a longer mode brings them back.
            buttons[i]->gameObject().setActive(!mode || mode->levels <= 0 || static_cast<int>(i) < mode->levels);
        }
    }
}

// Gives the buttons in level order from whichever source is in use. Null entries of the array are
// kept, because dropping one would shift the level number of every button after it; callers must
// check for null.
std::vector<engine::Transform*> levelSelection::levelButtons() const {
    std::vector<engine::Transform*> out;
    if (B_transformArray) {
        for (const auto& t : levelsArrayz) {
            out.push_back(t.get());
        }
    } else if (levelsParent) {
        engine::Transform& parent = levelsParent->transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            out.push_back(parent.child(i));
        }
    }
    return out;
}

void levelSelection::addPlayAction(engine::Button& button, int level) {
    // Leaves a button alone if it already has an action, either set up in the scene or added by an
    // earlier pass. Without this check each repaint would add another listener, and one click
    // would call levelPlay() several times.
    if (button.onClick().persistentCalls().empty() && button.onClick().listenerCount() == 0) {
        // The page is held by a Ref and checked on click, so a button that outlives it does
        // nothing.
        button.onClick().addListener([self = engine::Ref<levelSelection>(this), level] {
            if (self) {
                self->levelPlay(level);
            }
        });
    }
}

void levelSelection::addListeners() {
    const std::vector<engine::Transform*> buttons = levelButtons();
    if (!buttons.empty() && buttons[0]) {
        if (auto* button = buttons[0]->gameObject().getComponent<engine::Button>()) {
            addPlayAction(*button, 10);
        }
    }
}

// Paints buttons that are children of levelsParent. Child 0 of a button is its number label and
// child 1 its lock. With 3 open levels, indices 0 to 2 get levels 1 to 3 and the rest are locked.
void levelSelection::forTransformParent() {
    const std::vector<engine::Transform*> buttons = levelButtons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        engine::Transform* t = buttons[index];
        if (!t) {
            continue;
        }
        const int level = static_cast<int>(index) + 1;
        const bool open = static_cast<int>(index) < playerPrefz::getOpenLevels();
        auto* button = t->gameObject().getComponent<engine::Button>();
        auto* image = t->gameObject().getComponent<engine::Image>();
        if (open) {
            if (button) {
                addPlayAction(*button, level);
                button->setInteractable(true);
            }
            if (image) {
                // Takes off the lock picture an earlier pass may have set, showing the button's
                // own sprite again.
                image->setOverrideSprite({});
            }
            setLabelActive(*t, !B_hideNumbers);
            if (engine::Text* label = numberLabel(*t)) {
                label->setText(S_customLevel + std::to_string(level));
            }
            if (engine::Transform* lock = t->child(1)) {
                lock->gameObject().setActive(false);
            }
        } else {
            if (button) {
                button->setInteractable(false);
            }
            // Without a lock sprite a closed level keeps its number and just cannot be clicked.
            if (!lock2d) {
                continue;
            }
            setLabelActive(*t, false);
            if (!B_insideLock) {
                if (image) {
                    image->setOverrideSprite(lock2d);
                }
            } else if (t->childCount() < 2) {
                // Made once for a button that has only its label. The new object becomes child 1,
                // so later passes switch it on and off and do not create another.
                engine::GameObject& lock = engine::SceneManager::activeScene().createObject("Lock");
                lock.transform().setParent(t, false);
                auto& rect = lock.addComponent<engine::RectTransform>();
                (void)rect;
                lock.addComponent<engine::Image>().setSprite(lock2d);
                lock.transform().setLocalPosition(P_insideLock);
                lock.transform().setLocalScale(engine::Vector3(1, 1, 1));
            } else {
                t->child(1)->gameObject().setActive(true);
            }
        }
    }
    // Gives open levels their own pictures. Buttons past the end of lvn_sprites keep the sprite
    // they have, and closed levels are skipped.
    if (useLvnSprites) {
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            engine::Transform* t = buttons[index];
            if (!t || static_cast<int>(index) >= playerPrefz::getOpenLevels()) {
                continue;
            }
            auto* image = t->gameObject().getComponent<engine::Image>();
            if (image && index < lvn_sprites.size()) {
                image->setSprite(lvn_sprites[index]);
            }
            setLabelActive(*t, !B_hideNumbers);
        }
    }
}

// Paints the buttons listed in levelsArrayz by the same rule for open levels, but more simply:
// numbers are shown without the S_customLevel prefix and regardless of B_hideNumbers, and a lock
// is only ever an override sprite, not a child object.
void levelSelection::forTransformArray() {
    const std::vector<engine::Transform*> buttons = levelButtons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        engine::Transform* t = buttons[index];
        if (!t) {
            continue;
        }
        const int level = static_cast<int>(index) + 1;
        const bool open = static_cast<int>(index) < playerPrefz::getOpenLevels();
        auto* button = t->gameObject().getComponent<engine::Button>();
        auto* image = t->gameObject().getComponent<engine::Image>();
        if (open) {
            if (button) {
                addPlayAction(*button, level);
                button->setInteractable(true);
            }
            if (image) {
                image->setOverrideSprite({});
            }
            setLabelActive(*t, true);
            if (engine::Text* label = numberLabel(*t)) {
                label->setText(std::to_string(level));
            }
        } else {
            if (button) {
                button->setInteractable(false);
            }
            // With no lock sprite the number stays as it was, so a closed button differs only in
            // not being clickable.
            if (lock2d) {
                if (image) {
                    image->setOverrideSprite(lock2d);
                }
                setLabelActive(*t, false);
            }
        }
    }
}

void levelSelection::playButtonSound() {
    // Needs both the player's sound setting and an assigned source; otherwise the press is silent.
    if (statics_::sound && buttonSound) {
        buttonSound->play();
    }
}

void levelSelection::Update1() {}

} // namespace game
