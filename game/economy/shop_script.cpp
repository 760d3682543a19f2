/*
 * Runs an item shop whose state is currentItem together with the ownership, selection and cash
 * held by playerPrefz. Browsing, selecting and reopening the screen lead to visi, which shows one
 * model and derives the buttons from the stored state. A purchase goes from buyButtonFunc, which
 * asks, to buyButtonYes, which charges and unlocks in one step and then branches on itemsTypes.
 * For a bike, buyButtonShowExt has to come first, because it sets the item and kind that
 * buyButtonYes reads.
 */
#include "game/economy/shop_script.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"
#include "game/economy/thisGameVehicleLock.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {
// A static member outlives the objects it refers to, so a way to clear it is registered with
// StaticState.
const engine::StaticState::Registration registration{"shop_script", [] { shop_script::instance.reset(); }};

// Accepts an empty reference, so a scene may leave out panels, buttons or markers it does not
// have.
void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}
} // namespace

void shop_script::start() {
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
    } else {
        instance = this;
    }
    // Item 0 is unlocked before the selection is read, so the shop has at least one owned item to
    // offer.
    playerPrefz::unlockThisGun(0);
    currentItem = playerPrefz::getCurrentSword();
    refreshCash();
    visi(currentItem);
    started_ = true;
}

void shop_script::onEnable() {
    // An enable that comes before start is ignored, because currentItem has not been loaded from
    // the store yet; start does the first display itself.
    if (started_) {
        refreshCash();
        visi(currentItem);
    }
}

void shop_script::onDestroy() {
    // Only the registered shop clears the reference; the destruction of a duplicate must leave the
    // remaining one in place.
    if (instance.get() == this) {
        instance.reset();
    }
}

int shop_script::itemCount() const {
    return listWeapons ? listWeapons->transform().childCount() : 0;
}

int shop_script::priceOf(int n) const {
    // A missing entry and any negative one both become -1, so callers need a single test. A price
    // of 0 is a valid price.
    if (n < 0 || n >= static_cast<int>(pricesWeapons.size()) || pricesWeapons[static_cast<std::size_t>(n)] < 0) {
        return -1;
    }
    return pricesWeapons[static_cast<std::size_t>(n)];
}

void shop_script::left() {
    const int count = itemCount();
    currentItem -= 1;
    // With four items, left from 0 wraps to 3; with an empty row the index stays 0.
    if (currentItem < 0) {
        currentItem = count > 0 ? count - 1 : 0;
    }
    visi(currentItem);
}

void shop_script::right() {
    const int count = itemCount();
    currentItem += 1;
    // With four items, right from 3 wraps to 0. An empty row has count 0 and also ends at 0.
    if (currentItem >= count) {
        currentItem = 0;
    }
    visi(currentItem);
}

void shop_script::visi(int n) {
    if (listWeapons) {
        // Off and on again, so the shown model's own effects start over.
        listWeapons->setActive(false);
        listWeapons->setActive(true);
        engine::Transform& list = listWeapons->transform();
        for (int i = 0; i < list.childCount(); ++i) {
            list.child(i)->gameObject().setActive(i == n);
        }
    }
    // An item without an entry leaves the bars as they were for the item shown before.
    if (bAttributesShow && n >= 0 && n < static_cast<int>(weaponInfo.size())) {
        changeWInfo(weaponInfo[static_cast<std::size_t>(n)]);
    }
    setActive(selected, false);
    // Ownership picks the set of controls: a locked item gets the buy button and lock image, an
    // owned one the play button plus either the marker or the select button.
    const bool owned = playerPrefz::gunIsUnlocked(n);
    // The item already selected shows the marker where the select button would be.
    const bool isSelected = owned && n == playerPrefz::getCurrentSword();
    setActive(selected, isSelected);
    setActive(selectButton, owned && !isSelected);
    setActive(buyButton, !owned);
    setActive(lockImage, !owned);
    setActive(playButton, owned);
    if (itemName) {
        itemName->setText(n >= 0 && n < static_cast<int>(itemNames.size())
                              ? itemNames[static_cast<std::size_t>(n)]
                              : std::string());
    }
    // A locked item priced 250 reads "250$"; one without a price gets an empty label.
    if (itemPrice) {
        const int price = priceOf(n);
        itemPrice->setText(owned ? std::string("OWNED") : price >= 0 ? std::to_string(price) + "$" : "");
    }
}

void shop_script::changeWInfo(const weaponS& w) {
    // Converted to float so the division keeps its fraction: a value of 3 with limit 5 fills 0.6
    // of the bar. A limit of 0 gives empty bars.
    const float limit = static_cast<float>(ci_totalLimit);
    auto fill = [limit](const engine::Ref<engine::Image>& img, int value) {
        if (img) {
            img->setFillAmount(limit != 0 ? static_cast<float>(value) / limit : 0.0f);
        }
    };
    fill(imgDamage, w.damage);
    fill(imgStamina, w.staminaCost);
    fill(img3rd, w.third);
}

void shop_script::refreshCash() {
    if (myCash) {
        myCash->setText(std::to_string(playerPrefz::getCash()) + "$");
    }
}

// Nothing is charged here. buyButtonYes looks the price up again, so the item current at that
// moment is the one bought.
void shop_script::buyButtonFunc() {
    setActive(buyPanel, true);
    if (buyMSG) {
        buyMSG->setText("Do you want to purchase this item for " + std::to_string(priceOf(currentItem)) + "$?");
    }
}

void shop_script::buyButtonYes() {
    const int price = priceOf(currentItem);
    std::string unlockKey;
    // The kind selects the key family for the unlock. Any other kind leaves the key empty, which
    // the check below refuses before cash is touched.
    if (itemsTypes == MainItems) {
        unlockKey = playerPrefz::key(playerPrefz::GUNS, currentItem);
    } else if (itemsTypes == SecondaryItems || itemsTypes == Bikes) {
        unlockKey = playerPrefz::key(playerPrefz::ITEMS, currentItem);
    }
    if (price < 0 || unlockKey.empty()) {
        // Taking coins for something that cannot be unlocked would lose them.
        engine::Log::error("shop_script on \"{}\": item {} of kind {} cannot be bought (no price or an "
                           "unknown kind); nothing was charged",
                           gameObject().path(), currentItem, itemsTypes);
        setActive(buyPanel, false);
        return;
    }
    // On failure the confirmation panel stays open under the not-enough-cash panel; buyButtonNo
    // closes both and turns the camera object back on.
    if (!playerPrefz::deductCashAndUnlock(price, unlockKey)) {
        setActive(panelPurchaseAfter, true);
        setActive(camera, false);
        return;
    }
    // The unlock is already stored at this point, so the ownership check in SELECT_THIS passes and
    // a bought main item becomes the selected one at once.
    if (itemsTypes == MainItems) {
        setActive(buyPanel, false);
        SELECT_THIS();
        visi(currentItem);
        refreshCash();
        TarvixAnalyticsManager::Log("Vehicle_Purchased");
    } else if (itemsTypes == SecondaryItems) {
        setActive(buyPanel, false);
        refreshCash();
        TarvixAnalyticsManager::Log("Item_Purchased");
    } else {
        setActive(buyPanel, false);
        // The purchase is complete before this call; the vehicle lock, if there is one, is told
        // afterwards.
        if (thisGameVehicleLock::instance) {
            thisGameVehicleLock::instance->unlock_Bike();
        }
        TarvixAnalyticsManager::Log("Item_Purchased");
    }
    setActive(camera, true);
}

void shop_script::buyButtonNo() {
    setActive(camera, true);
    setActive(buyPanel, false);
    setActive(panelPurchaseAfter, false);
}

void shop_script::SELECT_THIS() {
    if (!playerPrefz::gunIsUnlocked(currentItem)) {
        // The buttons never offer this; a call from elsewhere must not select what is not owned.
        engine::Log::warning("shop_script: item {} is locked and cannot be selected", currentItem);
        return;
    }
    // Both selections are written before visi runs, because visi reads the stored sword index to
    // decide between marker and select button.
    playerPrefz::setCurrentSword(currentItem);
    playerPrefz::setCurrentGun(currentItem);
    TarvixAnalyticsManager::Log("Vehicle_Select");
    visi(currentItem);
}

void shop_script::PLAY_BUTTON() {
    // Selecting comes first, so whatever nextTask starts finds the shown item already stored.
    SELECT_THIS();
    nextTask.invoke();
}

// Hiding this shop and showing the next are separate calls; neither this method nor zNextShop
// triggers the other.
void shop_script::backButton() {
    for (const auto& go : listShop) {
        setActive(go, false);
    }
}

void shop_script::zNextShop() {
    for (const auto& go : nextShop) {
        setActive(go, true);
    }
}

void shop_script::zNextScene() {
    engine::Log::info("{}", playerPrefz::getCurrentLevel(1));
    // Found by type name: the level selection lives in the front end, which this shop does not link to.
    engine::Engine& engine = engine::Engine::current();
    const engine::TypeInfo* type = engine.types().find("levelSelection");
    if (!type) {
        return;
    }
    // The message goes to the first active object that has the component, and the search ends
    // there. With no such type or object the call does nothing more.
    for (engine::GameObject* go : engine.liveObjects()) {
        if (go->activeInHierarchy() && go->getComponent(*type)) {
            go->sendMessage("realPlay", engine::SendOption::DontRequireReceiver);
            return;
        }
    }
}

void shop_script::watchVideo() {
    TarvixAnalyticsManager::Log("Watch_Video_Earn_Coins");
    RezidaDuvManager* ads = RezidaDuvManager::Instance();
    if (!ads) {
        return;
    }
    // Bound to this shop: a video that ends after the shop is gone pays nothing.
    engine::Ref<shop_script> self(this);
    ads->ShowRewardedVideo(PlaceholderName::Location4, *this,
                           [self](const std::string& adState, const std::string&) {
                               // Any other end state of the video leaves the cash unchanged.
                               if (self && adState == RezidaDuvManager::RewardCompleteState) {
                                   self->giveReward();
                               }
                           });
}

void shop_script::giveReward() {
    // Adds to the balance read now, not to the label's figure: 250 becomes 350. The label is
    // refreshed after the write so it shows the new sum.
    playerPrefz::setCash(playerPrefz::getCash() + VideoReward);
    refreshCash();
    setActive(camera, true);
}

void shop_script::buttonGallon(int i) {
    // Stored before nextTask runs, so its handlers can read the chosen item.
    playerPrefz::setCurrentITEM(i);
    TarvixAnalyticsManager::Log("Game_Mode_Selected");
    nextTask.invoke();
}

void shop_script::buttonGallonRefreshold1() {
    if (!GallonsParent) {
        return;
    }
    engine::Transform& parent = GallonsParent->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform& button = *parent.child(i);
        // A button with fewer than two children has no overlay to switch; the test keeps child(1)
        // within range.
        if (button.childCount() > 1) {
            button.child(1)->gameObject().setActive(!playerPrefz::ITEMIsUnlocked(i));
        }
    }
}

void shop_script::buyButtonShowExt(int n) {
    // The button's label (its first text below it; a styled button puts its shadow and face first).
    if (buyButton) {
        for (engine::Transform* child : buyButton->transform().children()) {
            if (auto* text = child->gameObject().getComponentInChildren<engine::Text>(true)) {
                text->setText(std::to_string(priceOf(n)));
                break;
            }
        }
    }
    // Bikes share the ITEMS keys with secondary items, so n must be valid as an index into that
    // family as well as into pricesWeapons.
    itemsTypes = Bikes;
    currentItem = n;
}

} // namespace game
