// The loading scene, the main menu and the level selection as a player meets them: what each screen
// shows, what its buttons, keys and pad buttons do, what the store keeps, and that the SDK objects of
// the loading scene exist once whatever is loaded after it.

#include "tests/game/frontend/FrontEndWorld.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/ads/TarvixAllPluginsDonotDestroy.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/adsController.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/frontend/gameModes.h"
#include "game/frontend/levelSelection.h"
#include "game/frontend/mainMenu.h"
#include "game/frontend/menuNavigation.h"
#include "game/frontend/nextSceneLoad.h"
#include "game/frontend/popups_menu.h"
#include "game/frontend/scriptToClose.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::KeyCode;
using frontend_test::FrontEndWorld;
using game::playerPrefz;
using game::statics_;

// Scenes are loaded by number in a test world, input arrives as clicks, keys and pad buttons, and
// the results are read from visible objects, the current scene, the preferences and the recorded
// SDK requests and events. Tests that use the registered ad manager go through startGame first,
// since the loading scene brings the SDK objects to life and they stay through later loads. Stored
// progress is written before the scene that reads it is loaded. The static settings in statics_
// also outlive a scene, so a value set in one screen is still in force in the next.
constexpr int Loading = 0, Menu = 1, Selection = 2, PoliceDog = 3;

// The game as it starts: the loading scene, which opens the menu with the SDK running.
void startGame(FrontEndWorld& w) {
    w.load(Loading);
    // The loader waits 2.01 s, so 2.2 s is enough to reach the menu.
    w.seconds(2.2);
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_EQ(w.scene(), Menu);
}

template <class T>
int alive() {
    return static_cast<int>(engine::findObjectsOfType<T>().size());
}

// One of each SDK object, the registered one.
void expectOneSdk(int scene) {
    SCOPED_TRACE("in scene " + std::to_string(scene));
    EXPECT_EQ(alive<game::RezidaDuvManager>(), 1);
    EXPECT_EQ(alive<game::TarvixAnalyticsManager>(), 1);
    EXPECT_EQ(alive<game::TarvixLogsManager>(), 1);
    EXPECT_EQ(alive<game::TarvixAllPluginsDonotDestroy>(), 1);
    EXPECT_EQ(alive<game::adsController>(), 1);
    // Checked for null first, because a missing manager and a search that finds nothing would
    // otherwise compare as equal.
    ASSERT_NE(game::RezidaDuvManager::registered(), nullptr);
    EXPECT_EQ(game::RezidaDuvManager::registered(), engine::findObjectOfType<game::RezidaDuvManager>());
    EXPECT_EQ(game::TarvixAnalyticsManager::Instance(), engine::findObjectOfType<game::TarvixAnalyticsManager>());
}

TEST(FrontEndLoading, TheSdkObjectsLiveOnceWhateverIsLoadedOrReloaded) {
    FrontEndWorld w;
    w.load(Loading);
    w.seconds(2.5);
    ASSERT_EQ(w.scene(), Menu) << "the loader opens the menu";
    expectOneSdk(Menu);
    // Loading comes twice in a row, so the scene that carries the SDK objects brings its own
    // copies while the first ones are running. The copies have to be gone within two frames, and
    // the registered instance must still be the one that is alive.
    for (const int scene : {Selection, PoliceDog, Loading, Loading, Menu, 92}) {
        w.load(scene);
        w.frames(2);
        expectOneSdk(scene);
    }
    // The fetches ran once: one launch event however often the loading scene came back.
    EXPECT_EQ(w.eventCount("GameLaunch_com.k9patrol.game"), 1);
    // Shows that a second copy really turned up and was turned away; the counts alone would also
    // hold if none had been created.
    EXPECT_TRUE(w.log.contains("\"AdsManager\" is already running")) << w.log.text();
}

TEST(FrontEndLoading, AFirstLaunchIsSeededBeforeTheMenuAndTheLoaderWaitsTheAbsoluteDelay) {
    // The wait is the absolute delay plus 0.01 s, so -2 and 2 both give 2.01. NaN counts as 0 and
    // gives 0.01, so it cannot leave the loader waiting for ever.
    EXPECT_FLOAT_EQ(game::nextSceneLoad::waitFor(-2), 2.01f);
    EXPECT_FLOAT_EQ(game::nextSceneLoad::waitFor(2), 2.01f);
    EXPECT_FLOAT_EQ(game::nextSceneLoad::waitFor(0), 0.01f);
    EXPECT_FLOAT_EQ(game::nextSceneLoad::waitFor(std::numeric_limits<float>::quiet_NaN()), 0.01f);

    FrontEndWorld w;
    engine::GameObject& loader = engine::GameObject::create("Loader");
    ASSERT_FALSE(engine::Preferences::hasKey("initOnce"));
    // The component wakes inside addComponent, before the delay is assigned, so the loader has to
    // read the delay after waking.
    loader.addComponent<game::nextSceneLoad>().delay_to_load = -2;
    // Seeded when the loader wakes, before any frame.
    EXPECT_EQ(engine::Preferences::getInt("initOnce"), 100);
    EXPECT_EQ(playerPrefz::getOpenLevels(), 1);
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 1);
    const int before = w.scene();
    w.seconds(2.0);
    EXPECT_EQ(w.scene(), before) << "still waiting at 2.0 s";
    // Three more frames carry the clock past the 0.01 s still missing after 2.0 s.
    w.frames(3);
    EXPECT_EQ(w.scene(), before + 1) << "the next scene in order after 2.01 s";
}

TEST(FrontEndMenu, MusicAndSoundDriveTheMixersAndTheButtonsLook) {
    FrontEndWorld w;
    w.load(Menu);
    auto mixer = w.engine().assets().get<engine::AudioMixer>("MainMixer");
    auto others = w.engine().assets().get<engine::AudioMixer>("VehiclesMixer");
    float db = 0;
    ASSERT_TRUE(mixer->getFloat("vM", db));
    // With music on, the parameter stands at 1 dB; switched off, it goes to -80 dB.
    EXPECT_FLOAT_EQ(db, 1);
    w.click("Canvas/Settings");
    w.click("Canvas/SettingsPanel/Frame/Music");
    EXPECT_FALSE(statics_::music);
    mixer->getFloat("vM", db);
    EXPECT_FLOAT_EQ(db, -80);
    // The pointer stays in use over the following clicks, so the button has to swap the sprite on
    // this same image and not replace the object.
    const auto* icon = w.object("Canvas/SettingsPanel/Frame/Music/Icon").getComponent<engine::Image>();
    EXPECT_EQ(icon->activeSprite()->name(), "IconMusicOff");
    w.click("Canvas/SettingsPanel/Frame/Music");
    EXPECT_TRUE(statics_::music);
    mixer->getFloat("vM", db);
    EXPECT_FLOAT_EQ(db, 1) << "back to maxVolumeMusic";
    EXPECT_EQ(icon->activeSprite()->name(), "IconMusic") << "the button's own picture again";

    // One sound button drives two mixers: "vFX" in the main mixer and "Master" in the vehicles
    // mixer.
    w.click("Canvas/SettingsPanel/Frame/Sound");
    mixer->getFloat("vFX", db);
    EXPECT_FLOAT_EQ(db, -80);
    others->getFloat("Master", db);
    EXPECT_FLOAT_EQ(db, -80);
    w.click("Canvas/SettingsPanel/Frame/Sound");
    others->getFloat("Master", db);
    EXPECT_FLOAT_EQ(db, 5) << "the other mixers go to +5 dB, not 0";

    // Settings survive a scene change (they are not stored).
    statics_::music = false;
    w.load(Selection);
    w.load(Menu);
    // The flag was changed without a click while the mixer stood at 1 dB, so -80 shows that
    // loading the menu applies the static setting to the mixer.
    mixer->getFloat("vM", db);
    EXPECT_FLOAT_EQ(db, -80);
    EXPECT_FALSE(engine::Preferences::hasKey("music"));
}

TEST(FrontEndMenu, TheBackKeyOpensTheExitPanelAndKeepsItOpen) {
    FrontEndWorld w;
    startGame(w);
    EXPECT_FALSE(w.shown("Canvas/ExitPanel"));
    // One press opens the panel, logs one event and asks for one interstitial.
    w.tap(KeyCode::Escape);
    EXPECT_TRUE(w.shown("Canvas/ExitPanel"));
    EXPECT_EQ(w.eventCount("Exit_Btn"), 1);
    EXPECT_EQ(w.requestCount("ShowInterstitial:Location1"), 1);
    // Again while it is open: asked again, still open; the pad's B does the same.
    w.padTap(engine::PadButton::B);
    EXPECT_TRUE(w.shown("Canvas/ExitPanel"));
    EXPECT_EQ(w.eventCount("Exit_Btn"), 2);
    // The panel opens on No; Enter presses it and the menu is back.
    auto* nav = w.object("Menu").getComponent<game::menuNavigation>();
    // The mark starts on No, so an accidental Enter closes the panel and does not leave the game.
    EXPECT_EQ(&nav->focused()->gameObject(), &w.object("Canvas/ExitPanel/Frame/No"));
    w.tap(KeyCode::Return);
    EXPECT_FALSE(w.shown("Canvas/ExitPanel"));
    EXPECT_EQ(&nav->focused()->gameObject(), &w.object("Canvas/Play")) << "back on the menu's first button";
}

TEST(FrontEndMenu, KeysAndPadMoveTheMarkAmongTheShownButtons) {
    FrontEndWorld w;
    startGame(w);
    auto* nav = w.object("Menu").getComponent<game::menuNavigation>();
    // Gives "none" when nothing is marked, so a lost mark fails a comparison instead of
    // dereferencing null.
    auto focused = [&] { return nav->focused() ? nav->focused()->gameObject().name() : std::string("none"); };
    EXPECT_EQ(focused(), "Play");
    w.tap(KeyCode::DownArrow);
    EXPECT_EQ(focused(), "Settings");
    // S moves down like the arrow key. Three steps from Settings reach Exit, the last button, and
    // one step up from there is MoreGames.
    w.tap(KeyCode::S);
    w.tap(KeyCode::S);
    w.tap(KeyCode::S);
    EXPECT_EQ(focused(), "Exit");
    w.tap(KeyCode::DownArrow);
    EXPECT_EQ(focused(), "Exit") << "nothing below the last button";
    w.padTap(engine::PadButton::DPadUp);
    EXPECT_EQ(focused(), "MoreGames");
    const float moreGamesX = nav->focused()->gameObject().getComponent<engine::RectTransform>()->screenRect().x;
    w.tap(KeyCode::RightArrow);
    // The mark may stay where it is if nothing lies to the right; if it does move, the new button
    // must have a larger x.
    if (focused() != "MoreGames") {
        EXPECT_GT(nav->focused()->gameObject().getComponent<engine::RectTransform>()->screenRect().x, moreGamesX)
            << focused() << " is not to the right";
    }
    // The frame follows the mark.
    w.frames(1);
    EXPECT_TRUE(w.shown("FocusCanvas/Focus"));
    // Pad A presses the marked button: the settings panel, whose buttons alone take the mark.
    nav->focusObject(&w.object("Canvas/Settings"));
    w.padTap(engine::PadButton::A);
    EXPECT_TRUE(w.shown("Canvas/SettingsPanel"));
    EXPECT_EQ(w.eventCount("Settings_Btn"), 1);
    // Opening the panel moves the mark to its first button, because the menu's buttons behind it
    // no longer take part.
    EXPECT_EQ(focused(), "MasterDown");
    nav->focusObject(&w.object("Canvas/SettingsPanel/Frame/Defaults"));
    w.tap(KeyCode::RightArrow);
    EXPECT_EQ(focused(), "Close");
    w.tap(KeyCode::Return);
    EXPECT_FALSE(w.shown("Canvas/SettingsPanel"));
    EXPECT_EQ(focused(), "Play");
    // The back key is the exit panel's, whatever else is open.
    nav->focusObject(&w.object("Canvas/Settings"));
    w.tap(KeyCode::Return);
    w.tap(KeyCode::Escape);
    EXPECT_TRUE(w.shown("Canvas/ExitPanel"));
    EXPECT_EQ(focused(), "No") << "the topmost panel takes the mark";
}

TEST(FrontEndMenu, PlayLoadsTheLevelSelectionWithItsInterstitial) {
    FrontEndWorld w;
    startGame(w);
    EXPECT_EQ(playerPrefz::getOpenLevels(), 1) << "a first launch is seeded before the menu";
    // The mark rests on Play when the menu opens, so Enter alone presses it.
    w.tap(KeyCode::Return);
    EXPECT_EQ(w.scene(), Selection);
    EXPECT_EQ(w.requestCount("ShowInterstitial:MainMenuPlay"), 1);
    EXPECT_EQ(w.eventCount("Play_Btn"), 1);
}

// Reads the level buttons through their object paths, with levels counted from 1. Each call looks
// the object up again, so the answers stay current after a redraw. It holds only a reference, so
// the world must outlive it.
struct Grid {
    FrontEndWorld& w;
    std::string path(int level) const { return "Canvas/LevelsPanel/Grid/Level " + std::to_string(level); }
    bool open(int level) const { return w.button(path(level)).interactable(); }
    bool lockShown(int level) const { return w.object(path(level) + "/Lock").activeSelf(); }
    std::string label(int level) const { return w.text(path(level) + "/Number"); }
};

TEST(FrontEndSelection, ThreeOpenLevelsOfTenAndARewardedUnlock) {
    FrontEndWorld w;
    // Seeding has to come before setOpenLevels. The loading scene then finds the store already
    // seeded and leaves the 3 alone.
    playerPrefz::onceInADevice();
    playerPrefz::setOpenLevels(3);
    startGame(w);
    w.load(Selection);
    EXPECT_TRUE(w.shown("Canvas/ModePanel"));
    EXPECT_FALSE(w.shown("Canvas/LevelsPanel"));
    w.tap(KeyCode::Return); // the police-dog missions
    EXPECT_EQ(statics_::MODE, 1);
    EXPECT_EQ(w.eventCount("Game_Mode_Selected"), 1);
    EXPECT_FALSE(w.shown("Canvas/ModePanel"));
    ASSERT_TRUE(w.shown("Canvas/LevelsPanel"));
    Grid g{w};
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(g.open(level), level <= 3);
        EXPECT_EQ(g.lockShown(level), level > 3);
        EXPECT_EQ(w.shown(g.path(level) + "/Number"), level <= 3) << "a lock instead of the number";
        if (level <= 3) {
            EXPECT_EQ(g.label(level), std::to_string(level));
        }
    }
    auto& ads = *game::RezidaDuvManager::registered();
    // A skipped video changes nothing; a watched one opens level 4 at once.
    const bool enabled = ads._AllEnabled;
    // Switched on just for the click, so that the request for the video goes out, and then put
    // back.
    ads._AllEnabled = true;
    w.click("Canvas/LevelsPanel/Unlock");
    ads._AllEnabled = enabled;
    EXPECT_EQ(w.requestCount("ShowRewardedVideo:RewardedLocation2"), 1);
    EXPECT_EQ(w.eventCount("Watch_Video_UnlockLvl"), 1);
    ASSERT_TRUE(ads.tmpOnRewardedComplete);
    // The manager keeps the callback after a call, so the test can play several outcomes through
    // one request.
    ads.tmpOnRewardedComplete("incentivized_result_skipped", "tag");
    EXPECT_EQ(playerPrefz::getOpenLevels(), 3);
    EXPECT_FALSE(g.open(4));
    // The reward adds one level and redraws the grid within the call, which is why button 4 is
    // checked without running a frame.
    ads.tmpOnRewardedComplete("incentivized_result_complete", "tag");
    EXPECT_EQ(playerPrefz::getOpenLevels(), 4);
    EXPECT_TRUE(g.open(4));
    EXPECT_FALSE(g.lockShown(4));
    EXPECT_EQ(g.label(4), "4");
    // No upper bound: past the last button the count still grows.
    playerPrefz::setOpenLevels(10);
    ads.tmpOnRewardedComplete("incentivized_result_complete", "tag");
    EXPECT_EQ(playerPrefz::getOpenLevels(), 11);
    EXPECT_TRUE(g.open(10));
    // The redraws never doubled a button's click.
    w.click(g.path(2));
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 2);
    // Exactly one request: if each redraw had added another click handler, this count would be
    // higher.
    EXPECT_EQ(w.requestCount("ShowInterstitial:LvlSelectNext"), 1);
    w.frames(1);
    EXPECT_EQ(w.scene(), PoliceDog);
}

TEST(FrontEndSelection, ARewardForAGoneLevelSelectionIsDropped) {
    FrontEndWorld w;
    playerPrefz::onceInADevice();
    startGame(w);
    w.load(Selection);
    auto& ads = *game::RezidaDuvManager::registered();
    ads._AllEnabled = true;
    w.object("Selection").getComponent<game::levelSelection>()->zwatchVideoButton();
    ads._AllEnabled = false;
    ASSERT_TRUE(ads.tmpOnRewardedComplete);
    // The load destroys the level selection, while the ad manager lives on with its callback. The
    // late completion must notice that its receiver is gone and leave the one open level as it is.
    w.load(Menu); // the player left while the video played
    ads.tmpOnRewardedComplete("incentivized_result_complete", "tag");
    EXPECT_EQ(playerPrefz::getOpenLevels(), 1);
}

TEST(FrontEndSelection, LevelPlayStoresTheLevelInItsOwnSlot) {
    FrontEndWorld w;
    // Fills the first mode's slot, so the test can tell that the other slot's write left it alone.
    playerPrefz::setCurrentLevel(1, 1);
    startGame(w);
    w.load(Selection);
    auto* selection = w.object("Selection").getComponent<game::levelSelection>();
    // This number picks the slot: with 2, level 4 goes to "CURRENTLEVEL2".
    selection->MODE_LEVELS = 2;
    selection->levelPlay(4);
    EXPECT_EQ(engine::Preferences::getInt("CURRENTLEVEL2"), 4);
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 1);
    EXPECT_EQ(w.requestCount("ShowInterstitial:LvlSelectNext"), 1);
    EXPECT_TRUE(w.shown("Canvas/Loading"));
}

TEST(FrontEndSelection, ASideModeOpensTheShopAndKeepsItsOwnProgress) {
    FrontEndWorld w;
    playerPrefz::onceInADevice();
    playerPrefz::setOpenLevels(4);
    playerPrefz::setCurrentLevel(1, 3);
    playerPrefz::setCash(500);
    // Registers mode 3 with gameplay scene 7 and the default key prefix, which shows up below as
    // "mode3.".
    game::gameModes::add({3, "Test mode", 7, game::gameModes::defaultNamespace(3)});
    startGame(w);
    w.load(Selection);
    auto* selection = w.object("Selection").getComponent<game::levelSelection>();
    engine::GameObject& shop = engine::GameObject::create("Shop");
    // Replaces the scene's list with an object that the test can watch; it is hidden first so that
    // M_mode has to show it.
    selection->listShop = {engine::Ref<engine::GameObject>(&shop)};
    shop.setActive(false);

    selection->M_mode(3);
    EXPECT_EQ(statics_::MODE, 3);
    EXPECT_TRUE(shop.activeSelf());
    EXPECT_FALSE(w.shown("Canvas/LevelsPanel")) << "only mode 1 opens the level grid";
    EXPECT_EQ(statics_::scene_number_gamePlay, 7) << "the mode's own gameplay scene";
    // The side mode starts as a new player's progress, with the shared purse.
    EXPECT_EQ(playerPrefz::getOpenLevels(), 1);
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 1);
    EXPECT_EQ(playerPrefz::getCash(), 500);
    // These writes happen while mode 3 is selected. The open levels, the current level and the
    // session go under its prefix, while the coins go to the shared purse, so 500 + 25 = 525 is
    // visible from both modes.
    playerPrefz::setOpenLevels(9);
    playerPrefz::setCurrentLevel(1, 8);
    playerPrefz::addSession(3);
    playerPrefz::addCash(25);
    EXPECT_EQ(engine::Preferences::getInt("mode3.OPENLEVELS"), 9);

    selection->M_mode(1);
    EXPECT_EQ(statics_::scene_number_gamePlay, 3);
    EXPECT_EQ(playerPrefz::getOpenLevels(), 4) << "the police-dog progress is untouched";
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 3);
    EXPECT_EQ(engine::Preferences::getInt("OPENLEVELS"), 4) << "under the keys as named";
    // The session was added under the other prefix, so mode 1 still counts none.
    EXPECT_EQ(playerPrefz::getSession(3), 0);
    EXPECT_EQ(playerPrefz::getCash(), 525);
}

TEST(FrontEndSelection, TheScrapyardGridShowsItsThreeLevelsAndThePoliceDogGridItsTen) {
    FrontEndWorld w;
    playerPrefz::onceInADevice();
    startGame(w);
    w.load(Selection);
    auto* selection = w.object("Selection").getComponent<game::levelSelection>();
    selection->M_mode(20);
    // Mode 20 keeps the mode number at 1, so that number alone does not tell the two grids apart;
    // the level total does.
    EXPECT_EQ(statics_::MODE, 1) << "played level by level";
    EXPECT_EQ(statics_::totalLevels, 3) << "next level stops at level 3";
    ASSERT_TRUE(w.shown("Canvas/LevelsPanel"));
    Grid g{w};
    for (int level = 1; level <= 10; ++level) {
        // Buttons 4 to 10 are hidden altogether, unlike a locked level, which stays visible with
        // its lock.
        EXPECT_EQ(w.shown(g.path(level)), level <= 3) << level;
    }
    EXPECT_TRUE(g.open(1));
    EXPECT_FALSE(g.open(2));
    // The same grid is used again, so choosing mode 1 has to bring back the seven buttons that the
    // shorter grid hid.
    selection->M_mode(1);
    EXPECT_EQ(statics_::totalLevels, 10);
    for (int level = 1; level <= 10; ++level) {
        EXPECT_TRUE(w.shown(g.path(level))) << level;
    }
}

TEST(FrontEndSelection, ModesThisBuildLacksAreNotListed) {
    FrontEndWorld w;
    w.load(Selection);
    auto* selection = w.object("Selection").getComponent<game::levelSelection>();
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GE(selection->modeButtons.size(), 2u);
    // Every card is shown exactly when its mode is built, and every built mode has a card.
    for (const auto& m : selection->modeButtons) {
        ASSERT_TRUE(m.button) << "mode " << m.mode;
        // The lookup returns null for a mode that is not registered, and its card must then be
        // hidden.
        EXPECT_EQ(w.shown("Canvas/ModePanel/" + m.button->name()), game::gameModes::find(m.mode) != nullptr)
            << "mode " << m.mode;
    }
    // The loop above goes from cards to modes; this one goes from modes to cards and catches a
    // registered mode that cannot be chosen.
    for (const auto& mode : game::gameModes::all()) {
        EXPECT_TRUE(std::any_of(selection->modeButtons.begin(), selection->modeButtons.end(),
                                [&](const auto& m) { return m.mode == mode.mode; }))
            << mode.title << " has no card";
    }
    EXPECT_TRUE(w.shown("Canvas/ModePanel/Mode1"));
    // Choosing an unregistered mode returns false and leaves the current mode as it was.
    EXPECT_FALSE(game::gameModes::select(5));
    EXPECT_EQ(statics_::MODE, 1);
}

TEST(FrontEndSelection, BackReturnsFromTheGridToTheModesAndFromTheModesToTheMenu) {
    FrontEndWorld w;
    playerPrefz::onceInADevice();
    startGame(w);
    w.load(Selection);
    w.tap(KeyCode::Return);
    ASSERT_TRUE(w.shown("Canvas/LevelsPanel"));
    // The first Escape only closes the grid; leaving the scene takes a second one from the mode
    // panel.
    w.tap(KeyCode::Escape);
    EXPECT_TRUE(w.shown("Canvas/ModePanel"));
    w.tap(KeyCode::Escape);
    w.frames(1);
    EXPECT_EQ(w.scene(), Menu);
}

TEST(FrontEndWidgets, PopupsCycleAndHideTheControls) {
    FrontEndWorld w;
    engine::GameObject& parent = engine::GameObject::create("Popups");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& popup = engine::GameObject::create("Popup " + std::to_string(i));
        popup.transform().setParent(&parent.transform());
        // All popups start hidden, so one found active was opened by panelActive.
        popup.setActive(false);
    }
    auto& popups = parent.addComponent<game::popups_menu>();
    popups.parentPanel = engine::Ref<engine::Transform>(&parent.transform());
    EXPECT_EQ(game::popups_menu::instance.get(), &popups);
    std::vector<int> shown;
    for (int call = 0; call < 4; ++call) {
        popups.panelActive();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& p = parent.transform().child(i)->gameObject();
            if (p.activeSelf()) {
                shown.push_back(i);
                // Without closing it here, the popup would still be active on the next call and be
                // recorded twice.
                p.setActive(false); // closed by its own controls
            }
        }
    }
    // Each call shows the next popup, and after the last of three it starts again at the first.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
}

TEST(FrontEndWidgets, AClosingObjectRestartsItsCountEachTimeItIsShown) {
    FrontEndWorld w;
    engine::GameObject& note = engine::GameObject::create("Note");
    auto& closer = note.addComponent<game::scriptToClose>();
    EXPECT_FLOAT_EQ(closer.timeMax, 2.49f);
    w.frames(1);
    engine::Time::setTimeScale(0.5f);
    // Hiding and showing again is what triggers the component's reset; the half speed set just
    // before has to be undone by it.
    note.setActive(false);
    note.setActive(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "showing it sets the time scale to 1";
    // The limit is 2.49 s, so the note is still there at 2.4 s and gone at 2.6 s.
    w.seconds(2.4);
    EXPECT_TRUE(note.activeSelf());
    w.seconds(0.2);
    EXPECT_FALSE(note.activeSelf());
    // Shown a second time after closing itself, the note must again last past 2.4 s; time carried
    // over from the first showing would close it earlier.
    note.setActive(true);
    w.seconds(2.4);
    EXPECT_TRUE(note.activeSelf()) << "the count started again";
    w.seconds(0.2);
    EXPECT_FALSE(note.activeSelf());
}

} // namespace
