// The progress store's keys, defaults, unlock encoding and first-run seeding, as the store sees them.

#include "tests/game/core/SpineScene.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

namespace {

using engine::Preferences;
using game::playerPrefz;
using game::statics_;

// The fixture loads no scene. SpineScene's constructor installs the preferences module on an
// emptied scratch folder, so each test begins with no stored keys; only the last test loads a
// level.
class ProgressStoreTest : public ::testing::Test {
protected:
    spine_test::SpineScene scene;
};

TEST_F(ProgressStoreTest, FirstRunSeedsOnceAndNeverAgain) {
    // The coins are set before seeding, so a seed that wrote the coin total would replace the 75.
    playerPrefz::setCash(75);
    playerPrefz::onceInADevice();
    EXPECT_EQ(Preferences::getInt("initOnce"), 100);
    EXPECT_EQ(Preferences::getInt("OPENLEVELS"), 1);
    EXPECT_EQ(Preferences::getInt("CURRENTLEVEL1"), 1);
    // 10 is the value unlockThisGun and unlockThisITEM write, so gun 0 and item 0 start unlocked.
    EXPECT_EQ(Preferences::getInt("GUNS0"), 10);
    EXPECT_EQ(Preferences::getInt("ITEMS0"), 10);
    EXPECT_EQ(Preferences::getInt("ppVids1"), 2);
    EXPECT_EQ(Preferences::getInt("ppVids2"), 6);
    EXPECT_EQ(playerPrefz::getCash(), 75) << "the coin total is not seeded";

    // Each of these values differs from its seed (7 against 1, 4 against 1, 0 against 10, 0
    // against 2), so a second seeding would show in the checks that follow.
    playerPrefz::setOpenLevels(7);
    playerPrefz::setCurrentLevel(1, 4);
    playerPrefz::lockThisGun(0);
    Preferences::setInt("ppVids1", 0);
    playerPrefz::onceInADevice();
    EXPECT_EQ(playerPrefz::getOpenLevels(), 7);
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 4);
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(0));
    EXPECT_EQ(Preferences::getInt("ppVids1"), 0);

    // Clearing the store also removes the initOnce entry, and the next call seeds as on a new
    // device.
    Preferences::deleteAll();
    playerPrefz::onceInADevice();
    EXPECT_EQ(playerPrefz::getOpenLevels(), 1) << "a cleared store is seeded again";
}

TEST_F(ProgressStoreTest, CompositeKeysHaveNoSeparator) {
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*write)();
        const char* key;
        int value;
    };
    // The index is joined straight to the name: slot 12 writes CURRENTLEVEL12, while the overload
    // without a slot writes the bare CURRENTLEVEL. Guns and items follow the same pattern, with
    // the bare key holding the current choice and the numbered keys holding the unlock flags.
    const Case cases[] = {
        {[] { playerPrefz::setCurrentLevel(12, 3); }, "CURRENTLEVEL12", 3},
        {[] { playerPrefz::setCurrentLevel(5); }, "CURRENTLEVEL", 5},
        {[] { playerPrefz::setSession(10, 4); }, "sessions10", 4},
        {[] { playerPrefz::unlockThisGun(3); }, "GUNS3", 10},
        {[] { playerPrefz::setCurrentGun(2); }, "GUNS", 2},
        {[] { playerPrefz::unlockThisITEM(1); }, "ITEMS1", 10},
        {[] { playerPrefz::setCurrentITEM(6); }, "ITEMS", 6},
        {[] { playerPrefz::setCurrentSword(8); }, "currentSword", 8},
        {[] { playerPrefz::setHIGHSCORE(2, 900); }, "high_score2", 900},
        {[] { playerPrefz::setMode(2); }, "MODE", 2},
    };
    for (const Case& c : cases) {
        c.write();
        // No case stores -99, so a key that was never written fails the comparison instead of
        // passing by its default.
        EXPECT_EQ(Preferences::getInt(c.key, -99), c.value) << c.key;
    }
    playerPrefz::setHIGHSCOREf(2, 12.5f);
    EXPECT_FLOAT_EQ(Preferences::getFloat("high_scoref2"), 12.5f);
    // The value 3 was stored under slot 12; asking for slot 3 must still give the default 0.
    EXPECT_EQ(playerPrefz::getCurrentLevel(3), 0) << "only CURRENTLEVEL12 and CURRENTLEVEL exist";
}

TEST_F(ProgressStoreTest, UnlockFlagsCountAnyNonZeroValue) {
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(4)) << "a missing key reads as locked";
    // 7 is neither 0 nor the usual 10, so a check that compared with 10 would fail here.
    Preferences::setInt("GUNS4", 7);
    EXPECT_TRUE(playerPrefz::gunIsUnlocked(4));
    playerPrefz::lockThisGun(4);
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(4));
    Preferences::setInt("ITEMS2", -1);
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(2));
    playerPrefz::lockThisITEM(2);
    // Locking writes 0 and keeps the key; had the key been deleted, the default -99 would come
    // back.
    EXPECT_EQ(Preferences::getInt("ITEMS2", -99), 0);
}

TEST_F(ProgressStoreTest, CashDeductionNeverGoesBelowTheBalance) {
    playerPrefz::setCash(50);
    // A price equal to the balance is accepted and leaves 0. One coin short, 49 against 50, is
    // refused and the balance stays as it was.
    EXPECT_TRUE(playerPrefz::deductCash(50));
    EXPECT_EQ(playerPrefz::getCash(), 0);
    playerPrefz::setCash(49);
    EXPECT_FALSE(playerPrefz::deductCash(50));
    EXPECT_EQ(playerPrefz::getCash(), 49);
    // addCash does not clamp: a negative amount subtracts, even below zero.
    playerPrefz::addCash(-60);
    // 49 - 60 = -11.
    EXPECT_EQ(playerPrefz::getCash(), -11);
}

TEST_F(ProgressStoreTest, SessionsCountUpFromNothing) {
    // The missing key counts as 0, so three calls give 3, and slot 1 stays untouched.
    for (int i = 0; i < 3; ++i) {
        playerPrefz::addSession(2);
    }
    EXPECT_EQ(Preferences::getInt("sessions2"), 3);
    EXPECT_EQ(playerPrefz::getSession(1), 0);
}

TEST_F(ProgressStoreTest, GlobalsStartAtTheirDefaultsAndHelpersSwitchChildren) {
    // These are read before any scene load. SpineScene resets the static state in its constructor,
    // so changes made by an earlier test do not show.
    EXPECT_EQ(statics_::MODE, 1);
    EXPECT_EQ(statics_::totalLevels, 10);
    EXPECT_EQ(statics_::scene_number_mainMenu, 1);
    EXPECT_EQ(statics_::scene_number_levelSelection, 2);
    EXPECT_EQ(statics_::scene_number_gamePlay, 3);
    EXPECT_TRUE(statics_::music);
    EXPECT_TRUE(statics_::sound);
    EXPECT_FLOAT_EQ(statics_::UNI_VOLUME, 0.5f);
    EXPECT_EQ(statics_::bmx_checkpointNumber, -1);
    EXPECT_TRUE(statics_::platformPc());

    scene.load(1);
    engine::Transform& levels = scene.object("Levels").transform();
    statics_::oneTrueAmongAll(levels, 2);
    // Every child is checked, since the helper must switch the others off as well as switch child
    // 2 on.
    for (int i = 0; i < levels.childCount(); ++i) {
        EXPECT_EQ(levels.child(i)->gameObject().activeSelf(), i == 2);
    }
    engine::GameObject& player = scene.object("Player");
    engine::GameObject& start3 = scene.object("StartPositions/Start3");
    // The player takes over both the position and the rotation of the start point, here x = 4 and
    // a yaw of 270 degrees.
    statics_::posRotSet(player.transform(), start3.transform());
    EXPECT_NEAR(player.transform().position().x, 4, 1e-5);
    EXPECT_NEAR(player.transform().eulerAngles().y, 270, 1e-3);

    statics_::rateUsS();
    EXPECT_EQ(scene.eventCount("Rate_Us_Btn"), 1);
}

} // namespace
