#pragma once
// The shop screen: one item model at a time from a row, browsed left and right; a locked item is
// bought for its coin price after a confirmation, an owned one is selected; a rewarded video pays 100
// coins; play goes on to the level. It also runs the purchase of a parked bike for the vehicle lock
// (itemsTypes 3).
//
// A purchase is one store transaction: the price and the unlock reach the file together or not at all.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

// The attribute values of one item, shown as three bars.
struct weaponS {
    int damage = 0;
    int staminaCost = 0;
    int third = 0;

    template <class D>
    static void describe(D& d) {
        d.field("damage", &weaponS::damage);
        d.field("staminaCost", &weaponS::staminaCost);
        d.field("third", &weaponS::third);
    }
};

class shop_script : public engine::Component {
public:
    static constexpr int MainItems = 1;
    static constexpr int SecondaryItems = 2;
    static constexpr int Bikes = 3;
    static constexpr int VideoReward = 100;

    // The first shop that starts; a later copy destroys its own object.
    inline static engine::Ref<shop_script> instance;

    engine::Ref<engine::GameObject> camera;
    // One child per item, in item order; exactly one is shown.
    engine::Ref<engine::GameObject> listWeapons;
    std::vector<int> pricesWeapons;
    int currentItem = 0;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::GameObject> selectButton;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::GameObject> lockImage;
    engine::Ref<engine::GameObject> playButton;
    engine::Ref<engine::Text> buyMSG;
    engine::Ref<engine::GameObject> buyPanel;
    engine::Ref<engine::Text> myCash;
    int indexExt = 0;
    std::vector<weaponS> weaponInfo;
    engine::Ref<engine::Image> imgDamage;
    engine::Ref<engine::Image> imgStamina;
    engine::Ref<engine::Image> img3rd;
    // 1 main items, 2 secondary items; the vehicle lock sets 3.
    int itemsTypes = MainItems;
    bool bAttributesShow = false;
    int ci_totalLimit = 5;
    // The not-enough-cash panel.
    engine::Ref<engine::GameObject> panelPurchaseAfter;
    std::vector<engine::Ref<engine::GameObject>> listShop;
    std::vector<engine::Ref<engine::GameObject>> nextShop;
    engine::EventList nextTask;
    // Child i stands for secondary item i; its second child is the lock overlay.
    engine::Ref<engine::GameObject> GallonsParent;
    engine::Ref<engine::Text> buyText;
    engine::Ref<engine::GameObject> panelInfo;
    engine::Ref<engine::GameObject> infoDull;
    engine::Ref<engine::GameObject> infoBri;
    // The shown item's name and price (labels of this game's shop screen; optional).
    std::vector<std::string> itemNames;
    engine::Ref<engine::Text> itemName;
    engine::Ref<engine::Text> itemPrice;

    template <class D>
    static void describe(D& d) {
        using C = shop_script;
        d.field("camera", &C::camera);
        d.field("listWeapons", &C::listWeapons);
        d.field("pricesWeapons", &C::pricesWeapons);
        d.field("currentItem", &C::currentItem);
        d.field("buyButton", &C::buyButton);
        d.field("selectButton", &C::selectButton);
        d.field("selected", &C::selected);
        d.field("lockImage", &C::lockImage);
        d.field("playButton", &C::playButton);
        d.field("buyMSG", &C::buyMSG);
        d.field("buyPanel", &C::buyPanel);
        d.field("myCash", &C::myCash);
        d.field("indexExt", &C::indexExt);
        d.field("weaponInfo", &C::weaponInfo);
        d.field("imgDamage", &C::imgDamage);
        d.field("imgStamina", &C::imgStamina);
        d.field("img3rd", &C::img3rd);
        d.field("itemsTypes", &C::itemsTypes);
        d.field("bAttributesShow", &C::bAttributesShow);
        d.field("ci_totalLimit", &C::ci_totalLimit);
        d.field("panelPurchaseAfter", &C::panelPurchaseAfter);
        d.field("listShop", &C::listShop);
        d.field("nextShop", &C::nextShop);
        d.field("nextTask", &C::nextTask);
        d.field("GallonsParent", &C::GallonsParent);
        d.field("buyText", &C::buyText);
        d.field("panelInfo", &C::panelInfo);
        d.field("infoDull", &C::infoDull);
        d.field("infoBri", &C::infoBri);
        d.field("itemNames", &C::itemNames);
        d.field("itemName", &C::itemName);
        d.field("itemPrice", &C::itemPrice);
        d.method("left", &C::left);
        d.method("right", &C::right);
        d.method("visi", &C::visi);
        d.method("refreshCash", &C::refreshCash);
        d.method("buyButtonFunc", &C::buyButtonFunc);
        d.method("buyButtonYes", &C::buyButtonYes);
        d.method("buyButtonNo", &C::buyButtonNo);
        d.method("SELECT_THIS", &C::SELECT_THIS);
        d.method("PLAY_BUTTON", &C::PLAY_BUTTON);
        d.method("backButton", &C::backButton);
        d.method("zNextShop", &C::zNextShop);
        d.method("zNextScene", &C::zNextScene);
        d.method("watchVideo", &C::watchVideo);
        d.method("giveReward", &C::giveReward);
        d.method("buttonGallon", &C::buttonGallon);
        d.method("buttonGallonRefreshold1", &C::buttonGallonRefreshold1);
        d.method("buyButtonShowExt", &C::buyButtonShowExt);
        d.method("buttonGallonRefresh", &C::buttonGallonRefresh);
    }

    void left();
    void right();
    void visi(int n);
    void changeWInfo(const weaponS& w);
    void refreshCash();
    void buyButtonFunc();
    void buyButtonYes();
    void buyButtonNo();
    void SELECT_THIS();
    void PLAY_BUTTON();
    void backButton();
    void zNextShop();
    void zNextScene();
    void watchVideo();
    void giveReward();
    void buttonGallon(int i);
    void buttonGallonRefreshold1();
    void buyButtonShowExt(int n);
    void buttonGallonRefresh() {}

    int itemCount() const;
    // The price of item n; -1 (not for sale) when the scene gives none.
    int priceOf(int n) const;

protected:
    void start() override;
    // A shop screen opened again shows the balance of now.
    void onEnable() override;
    void onDestroy() override;

private:
    bool started_ = false;
};

} // namespace game
