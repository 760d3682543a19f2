// The shop: browsing, buying with and without enough coins, selecting, the video, secondary items;
// and the vehicle lock's ride and buy buttons and its landing watch.
#include "tests/game/economy/EconomyWorld.h"

#include "game/core/playerPrefz.h"
#include "game/economy/shop_script.h"
#include "game/economy/thisGameVehicleLock.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace economy_test {
namespace {

using engine::GameObject;
using game::playerPrefz;
using game::shop_script;

// The tests drive a hand-built shop and a vehicle lock wired to it, then check the saved coins and
// unlocks, the visible buttons and the logged events. The shop fixture assembles the scene objects
// and fills the component's fields before a frame runs; tests that need other prices replace them
// on the live component afterwards. The lock's fixture derives from the shop's because CheckBike
// hands the chosen bike to the shop, whose buy functions then take the coins, store the unlock and
// bring the lock's buttons up to date.
GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

class Shop : public EconomyWorld {
protected:
    // A shop of four collars priced 0, 300, 500, 800, with its buttons, panels and bars.
    shop_script& shop(bool started = true) {
        GameObject& root = GameObject::create("Shop");
        auto& s = root.addComponent<shop_script>();
        GameObject& list = child(root, "Items");
        for (int i = 0; i < 4; ++i) {
            child(list, "Item" + std::to_string(i));
        }
        s.listWeapons = &list;
        s.pricesWeapons = {0, 300, 500, 800};
        // One row per item, in the order damage, stamina, third bar. The bars are checked as value
        // / 5, so item 2 with {3, 2, 4} fills them to 0.6, 0.4 and 0.8.
        s.weaponInfo = {{1, 1, 1}, {2, 3, 1}, {3, 2, 4}, {5, 5, 5}};
        s.bAttributesShow = true;
        // Pairs a member pointer with an object name, so one loop fills eight fields of the same
        // type. The first pair spells out its type and the other braced pairs are converted to it.
        for (auto [field, name] : {std::pair{&shop_script::buyButton, "Buy"}, {&shop_script::selectButton, "Select"},
                                   {&shop_script::selected, "Selected"}, {&shop_script::lockImage, "Lock"},
                                   {&shop_script::playButton, "Play"}, {&shop_script::buyPanel, "BuyPanel"},
                                   {&shop_script::panelPurchaseAfter, "NotEnough"}, {&shop_script::camera, "ShopCamera"}}) {
            s.*field = &child(root, name);
        }
        // The label has to be child 0 of the buy button, since the vehicle lock test reads the
        // price from there.
        child(*s.buyButton, "Label").addComponent<engine::Text>();
        // Both panels start hidden, so a panel found active later was opened by the shop.
        s.buyPanel->setActive(false);
        s.panelPurchaseAfter->setActive(false);
        s.buyMSG = &child(root, "BuyMsg").addComponent<engine::Text>();
        s.myCash = &child(root, "Cash").addComponent<engine::Text>();
        s.imgDamage = &child(root, "Damage").addComponent<engine::Image>();
        s.imgStamina = &child(root, "Stamina").addComponent<engine::Image>();
        s.img3rd = &child(root, "Third").addComponent<engine::Image>();
        if (started) {
            frames(1);
        }
        return s;
    }
    // Returns the index of the active item, or -1 when none is active. A second active item fails
    // the test, and the later index is the one returned.
    int shown(shop_script& s) {
        int found = -1;
        for (int i = 0; i < s.itemCount(); ++i) {
            if (s.listWeapons->transform().child(i)->gameObject().activeSelf()) {
                EXPECT_EQ(found, -1) << "two items shown";
                found = i;
            }
        }
        return found;
    }
};

TEST_F(Shop, StartsAtTheSelectedItemWithItsOwnBars) {
    // Must come before shop(), which starts on the saved selection.
    playerPrefz::setCurrentSword(2);
    shop_script& s = shop();
    // Item 0 is owned although the test neither bought nor unlocked it.
    EXPECT_TRUE(playerPrefz::gunIsUnlocked(0));
    EXPECT_EQ(s.currentItem, 2);
    EXPECT_EQ(shown(s), 2);
    EXPECT_FLOAT_EQ(s.imgDamage->fillAmount(), 3.0f / 5);
    EXPECT_FLOAT_EQ(s.imgStamina->fillAmount(), 2.0f / 5);
    EXPECT_FLOAT_EQ(s.img3rd->fillAmount(), 4.0f / 5);
    // Locked: buy and lock shown, select and play hidden.
    EXPECT_TRUE(s.buyButton->activeSelf());
    EXPECT_TRUE(s.lockImage->activeSelf());
    EXPECT_FALSE(s.selectButton->activeSelf());
    EXPECT_FALSE(s.playButton->activeSelf());
    EXPECT_EQ(s.myCash->text(), "0$");
}

TEST_F(Shop, BrowsingWrapsAtBothEnds) {
    shop_script& s = shop();
    // With four items, one step left from 0 lands on 3, and one step right from 3 lands on 0
    // again.
    s.left();
    EXPECT_EQ(shown(s), 3);
    s.right();
    EXPECT_EQ(shown(s), 0);
    // Item 0 is owned and selected: the marker stands where the select button would be.
    EXPECT_TRUE(s.selected->activeSelf());
    EXPECT_FALSE(s.selectButton->activeSelf());
    EXPECT_FALSE(s.buyButton->activeSelf());
    EXPECT_TRUE(s.playButton->activeSelf());
}

TEST_F(Shop, BuyingWithTheExactPriceOrOneCoinLess) {
    struct Case {
        int cash;
        bool bought;
        int left;
    };
    // The price of item 2 is 500. Exactly 500 leaves 0, 499 is one short and stays untouched, and
    // 1200 leaves 700.
    for (const Case c : {Case{500, true, 0}, Case{499, false, 499}, Case{1200, true, 700}}) {
        SCOPED_TRACE(c.cash);
        // Each case needs a reset player: item 2 unlocked by the first case, or its purchase event
        // still counted, would spoil the next one.
        freshPlayer();
        playerPrefz::setCash(c.cash);
        shop_script& s = shop();
        // Two steps right from item 0 reach item 2.
        s.right();
        s.right();
        s.buyButtonFunc();
        EXPECT_TRUE(s.buyPanel->activeSelf());
        EXPECT_EQ(s.buyMSG->text(), "Do you want to purchase this item for 500$?");
        s.buyButtonYes();
        EXPECT_EQ(playerPrefz::getCash(), c.left);
        EXPECT_EQ(playerPrefz::gunIsUnlocked(2), c.bought);
        EXPECT_EQ(s.panelPurchaseAfter->activeSelf(), !c.bought);
        // A purchase brings the shop camera back at once. After a refusal it stays off until the
        // player answers No.
        EXPECT_EQ(s.camera->activeSelf(), c.bought);
        EXPECT_EQ(eventCount("Vehicle_Purchased"), c.bought ? 1 : 0);
        if (c.bought) {
            EXPECT_FALSE(s.buyPanel->activeSelf());
            EXPECT_EQ(playerPrefz::getCurrentSword(), 2);
            EXPECT_EQ(playerPrefz::getCurrentGun(), 2);
            EXPECT_TRUE(s.playButton->activeSelf());
            EXPECT_EQ(s.myCash->text(), std::to_string(c.left) + "$");
        } else {
            // No has to close both the purchase panel and the not-enough panel, which are open
            // together at this point.
            s.buyButtonNo();
            EXPECT_TRUE(s.camera->activeSelf());
            EXPECT_FALSE(s.panelPurchaseAfter->activeSelf());
            EXPECT_FALSE(s.buyPanel->activeSelf());
        }
    }
}

TEST_F(Shop, SelectingALockedItemIsRefused) {
    shop_script& s = shop();
    s.right();
    // Item 1 is locked here, so the saved selection stays at 0 and no event is logged.
    s.SELECT_THIS();
    EXPECT_EQ(playerPrefz::getCurrentSword(), 0);
    EXPECT_EQ(eventCount("Vehicle_Select"), 0);
    s.left();
    // The same call on the owned item 0 does log the event, so the refusal above came from the
    // lock and not from a dead button.
    s.SELECT_THIS();
    EXPECT_EQ(eventCount("Vehicle_Select"), 1);
}

TEST_F(Shop, NothingIsChargedForAnItemThatCannotBeUnlocked) {
    playerPrefz::setCash(1000);
    shop_script& s = shop();
    // A bare comparison would let item 1 through, as 1000 >= -300, and subtracting the price would
    // raise the purse to 1300.
    s.pricesWeapons = {0, -300};
    s.right();
    s.buyButtonYes();
    s.itemsTypes = 7;
    s.currentItem = 0;
    s.buyButtonYes();
    EXPECT_EQ(playerPrefz::getCash(), 1000);
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(1));
}

TEST_F(Shop, VideoPaysAHundredOnlyWhenCompleted) {
    ads();
    shop_script& s = shop();
    // The outcome has to be set before the video is requested and played; the second half of the
    // test switches it to Complete the same way.
    sdk().adsBehaviour().outcome = engine::AdOutcome::Skip;
    s.watchVideo();
    watch();
    EXPECT_EQ(playerPrefz::getCash(), 0);
    sdk().adsBehaviour().outcome = engine::AdOutcome::Complete;
    s.watchVideo();
    watch();
    EXPECT_EQ(playerPrefz::getCash(), 100);
    EXPECT_EQ(s.myCash->text(), "100$");
    // The event counts requests and not payouts, so the skipped video is included.
    EXPECT_EQ(eventCount("Watch_Video_Earn_Coins"), 2);
}

TEST_F(Shop, SecondaryItemsShowTheirLocksAndAreBoughtAsItems) {
    playerPrefz::setCash(300);
    shop_script& s = shop();
    s.itemsTypes = shop_script::SecondaryItems;
    GameObject& gallons = GameObject::create("Gallons");
    for (int i = 0; i < 3; ++i) {
        GameObject& button = child(gallons, "Gallon" + std::to_string(i));
        // The order of the children matters: the lock is looked up as child 1, after the icon.
        child(button, "Icon");
        child(button, "Lock");
    }
    s.GallonsParent = &gallons;
    // Unlocked before the refresh, because the refresh is what carries the saved unlocks over to
    // the lock pictures.
    playerPrefz::unlockThisITEM(0);
    s.buttonGallonRefreshold1();
    auto lockShown = [&gallons](int i) { return gallons.transform().child(i)->child(1)->gameObject().activeSelf(); };
    EXPECT_FALSE(lockShown(0));
    EXPECT_TRUE(lockShown(1));
    s.currentItem = 1;
    s.buyButtonYes();
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(1));
    // Guns and items keep separate unlocks, so buying index 1 as an item leaves gun 1 locked.
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(1));
    EXPECT_EQ(eventCount("Item_Purchased"), 1);
    // The lock picture is checked only after another refresh, which reads the new unlock.
    s.buttonGallonRefreshold1();
    EXPECT_FALSE(lockShown(1));
    s.buttonGallon(1);
    EXPECT_EQ(playerPrefz::getCurrentITEM(), 1);
    EXPECT_EQ(eventCount("Game_Mode_Selected"), 1);
}

TEST_F(Shop, ASecondShopDestroysItself) {
    shop_script& first = shop();
    shop_script& second = shop();
    // Gives the second shop one more frame to go before the lookup by name. From here on the
    // reference to it must not be used.
    frames(1);
    EXPECT_EQ(shop_script::instance.get(), &first);
    (void)second;
    EXPECT_EQ(GameObject::find("Shop"), &first.gameObject());
}

// Vehicle lock ---------------------------------------------------------------------------------

class VehicleLock : public Shop {
protected:
    // Builds three bikes and a lock that refers to the given shop. A bike's index is its position
    // under mainBikes, and the same number picks its price and its unlock, so the order of the
    // children must match the price list.
    game::thisGameVehicleLock& lock(shop_script& s) {
        GameObject& go = GameObject::create("Lock");
        auto& l = go.addComponent<game::thisGameVehicleLock>();
        GameObject& bikes = GameObject::create("Bikes");
        for (int i = 0; i < 3; ++i) {
            child(bikes, "Bike" + std::to_string(i));
        }
        l.mainBikes = &bikes.transform();
        l.rideButton = &GameObject::create("Ride");
        GameObject& buy = GameObject::create("BuyBike");
        child(buy, "Label").addComponent<engine::Text>();
        l.buyButton = &buy;
        l.buyPrice = &GameObject::create("BikePrice");
        l.shopScript = &s;
        frames(1);
        return l;
    }
    engine::Transform& bike(game::thisGameVehicleLock& l, int i) { return *l.mainBikes->child(i); }
};

TEST_F(VehicleLock, RideAtAnOwnedBikeBuyAtALockedOneNeitherElsewhere) {
    shop_script& s = shop();
    // Replaces the shop's four prices with one per bike; bike 2 costs 900.
    s.pricesWeapons = {0, 250, 900};
    auto& l = lock(s);
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(0));
    l.CheckBike(bike(l, 0));
    EXPECT_TRUE(l.rideButton->activeSelf());
    EXPECT_FALSE(l.buyButton->activeSelf());
    l.CheckBike(bike(l, 2));
    EXPECT_FALSE(l.rideButton->activeSelf());
    EXPECT_TRUE(l.buyButton->activeSelf());
    EXPECT_TRUE(l.buyPrice->activeSelf());
    // The price is written to the shop's own buy button, as a bare number without the dollar sign
    // of the purchase question.
    EXPECT_EQ(s.buyButton->transform().child(0)->gameObject().getComponent<engine::Text>()->text(), "900");
    EXPECT_EQ(s.itemsTypes, shop_script::Bikes);
    EXPECT_EQ(s.indexExt, 2);
    // A transform that is not under mainBikes has no index, so the search gives -1 and both
    // buttons are hidden.
    GameObject& stray = GameObject::create("Stray");
    l.CheckBike(stray.transform());
    EXPECT_EQ(l.indexFound, -1);
    EXPECT_FALSE(l.rideButton->activeSelf());
    EXPECT_FALSE(l.buyButton->activeSelf());
    // Brings the ride button back first, so that ExitTrigger has something to hide.
    l.CheckBike(bike(l, 0));
    l.ExitTrigger();
    EXPECT_FALSE(l.rideButton->activeSelf());
}

TEST_F(VehicleLock, AfterBuyingABikeTheRideButtonShowsAtOnce) {
    playerPrefz::setCash(300);
    shop_script& s = shop();
    s.pricesWeapons = {0, 250, 900};
    auto& l = lock(s);
    l.CheckBike(bike(l, 1));
    // CheckBike has already given the shop the item type and index, so these calls buy bike 1
    // without any browsing: 300 - 250 leaves 50. CheckBike is not called again, so the purchase
    // itself has to update the lock's buttons.
    s.buyButtonFunc();
    s.buyButtonYes();
    EXPECT_EQ(playerPrefz::getCash(), 50);
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(1));
    EXPECT_TRUE(l.rideButton->activeSelf());
    EXPECT_FALSE(l.buyButton->activeSelf());
    EXPECT_EQ(eventCount("Item_Purchased"), 1);
}

TEST_F(VehicleLock, ABikeBoughtInAModesOwnProgressIsOwnedThere) {
    // The open world keeps its unlocks under its own prefix; the purse is shared.
    playerPrefz::setNamespace("mode30.");
    playerPrefz::setCash(300);
    shop_script& s = shop();
    s.pricesWeapons = {0, 300};
    auto& l = lock(s);
    l.CheckBike(bike(l, 1));
    s.buyButtonFunc();
    s.buyButtonYes();
    EXPECT_EQ(playerPrefz::getCash(), 0);
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(1));
    EXPECT_TRUE(l.rideButton->activeSelf()) << "the purchase unlocks the key the lock reads";
    EXPECT_FALSE(l.buyButton->activeSelf());
    // With the empty prefix the lookup goes to the default keys, where bike 1 was never bought.
    playerPrefz::setNamespace("");
    EXPECT_FALSE(playerPrefz::ITEMIsUnlocked(1)) << "and not the other modes' bike";
}

TEST_F(VehicleLock, TheLandingWatchEndsOnStreetGrassOrAFall) {
    shop_script& s = shop();
    auto& l = lock(s);
    // The watch ends once the bike is below -50. The third case at -60 is below it; the fourth at
    // 5 has neither fallen nor reached ground, so its watch goes on.
    l.offsetFall = -50;
    auto ground = [](const char* tag, float x) {
        GameObject& g = GameObject::create(std::string(tag) + "Ground");
        g.setTag(tag);
        // A box of height 1 centred at -0.5 has its top at 0, so a bike at 0.05 is just above it.
        // The boxes span x from -5 to 5 and from 15 to 25, which leaves nothing under x = 40.
        g.transform().setPosition({x, -0.5f, 0});
        g.addComponent<engine::BoxCollider>().setSize({10, 1, 10});
        return &g;
    };
    ground("Street", 0);
    ground("Grass", 20);
    for (auto [x, y, ends] : {std::tuple{0.0f, 0.05f, true}, {20.0f, 0.05f, true}, {40.0f, -60.0f, true},
                              {40.0f, 5.0f, false}}) {
        SCOPED_TRACE(x);
        bike(l, 0).setPosition({x, y, 0});
        l.CheckBike(bike(l, 0));
        l.rideFunc();
        EXPECT_TRUE(l.checkGOver);
        EXPECT_FALSE(l.rideButton->activeSelf());
        frames(2);
        EXPECT_EQ(l.checkGOver, !ends);
        l.checkGOver = false;
    }
}

} // namespace
} // namespace economy_test
