// Coins and pickups: the pool's turns, the rows laid on lanes, what each pickup does in each mode, the
// magnet's pull, the HUD counter, and the coin that flies to the counter and bursts there.
#include "tests/game/economy/EconomyWorld.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/economy/cashHandler.h"
#include "game/economy/coinsManager.h"
#include "game/economy/item_t.h"
#include "game/economy/magnetPower.h"
#include "game/economy/particlesController.h"
#include "game/economy/pickupHandler.h"
#include "game/modes/levelDesignerGeneric.h"
#include "game/util/zObjectPooler.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace economy_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::zObjectPooler;

// Checks the coin economy on small object trees built by hand, with a headless engine stepped
// frame by frame. One fixture builds an item pool. A second adds a counter label, a per-run tally
// and a pickup handler, so that one picked item can be followed through tally, store and label.
// Rules that need no time are tested by direct calls, while spawning, the magnet and the coin's
// flight are tested by stepping a known number of frames and reading positions or active flags.
// Objects live in the engine that the base fixture starts afresh for each test, so the references
// stay good only within one test.
GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

class Coins : public EconomyWorld {
protected:
    // A pool with `coins` coins, 2 diamonds and 2 magnets, all hidden until handed out.
    zObjectPooler& pool(int coins = 12) {
        GameObject& root = GameObject::create("Pool");
        auto& p = root.addComponent<zObjectPooler>();
        const int counts[] = {coins, 2, 2};
        const char* names[] = {"Coins", "Diamonds", "Magnets"};
        for (int kind = 0; kind < 3; ++kind) {
            GameObject& parent = child(root, names[kind]);
            for (int i = 0; i < counts[kind]; ++i) {
                GameObject& item = child(parent, std::string(names[kind]) + std::to_string(i));
                // All three kinds carry the same tag; what sets them apart is item_t, with number
                // 2 on diamonds and 1 on magnets. A coin has no item_t at all.
                item.setTag("coin");
                if (kind > 0) {
                    item.addComponent<game::item_t>().item_type_number = kind == 1 ? 2 : 1;
                }
                item.setActive(false);
            }
            // A parent's position in this list is its kind index, so the order must stay coins,
            // diamonds, magnets; tests read parentTypes[0] for coins and parentTypes[2] for
            // magnets.
            p.parentTypes.emplace_back(&parent.transform());
        }
        // The step comes after the parents are filled in, and the pool test expects one index per
        // parent as soon as this returns.
        frames(1);
        return p;
    }
};

TEST_F(Coins, PoolHandsOutFixedChildrenInTurnAndNeverGrows) {
    zObjectPooler& p = pool(3);
    // -1 means nothing handed out yet, so the first turn lands on child 0.
    EXPECT_EQ(p.indexesTypes, (std::vector<int>{-1, -1, -1}));
    std::vector<std::string> order;
    // Five draws from three coins wrap round: 0, 1, 2, 0, 1. The child count checked below shows
    // that the wrap reuses objects instead of creating them.
    for (int i = 0; i < 5; ++i) {
        order.push_back(p.getCoin()->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Coins0", "Coins1", "Coins2", "Coins0", "Coins1"}));
    EXPECT_EQ(p.parentTypes[0]->childCount(), 3);
    EXPECT_EQ(p.getDiamond()->name(), "Diamonds0");
    EXPECT_EQ(p.getMagnet()->name(), "Magnets0");
    // A kind outside the three gives null and a log line, so a caller with a computed kind has to
    // check the result.
    EXPECT_EQ(p.getGeneral(7), nullptr);
    EXPECT_TRUE(log->contains("no pool of kind 7"));
}

TEST_F(Coins, RowKindsFollowTheDraws) {
    using game::coinsManager;
    // setC = 1: a magnet if b = 0, else a diamond if a = 0, else a coin.
    EXPECT_EQ(coinsManager::kindOf(0, 1, 3, 0), zObjectPooler::Magnet);
    EXPECT_EQ(coinsManager::kindOf(0, 1, 0, 2), zObjectPooler::Diamond);
    EXPECT_EQ(coinsManager::kindOf(0, 1, 1, 1), zObjectPooler::Coin);
    // In a row of ten the position picks the draw that counts: item 0 looks at b, the last item
    // looks at a, and item 5 is a coin though both draws are 0. The last line has b = 0 at item 9
    // and still gives a coin, since a is 1.
    EXPECT_EQ(coinsManager::kindOf(0, 10, 0, 0), zObjectPooler::Magnet);
    EXPECT_EQ(coinsManager::kindOf(9, 10, 0, 0), zObjectPooler::Diamond);
    EXPECT_EQ(coinsManager::kindOf(5, 10, 0, 0), zObjectPooler::Coin);
    EXPECT_EQ(coinsManager::kindOf(9, 10, 1, 0), zObjectPooler::Coin);
}

TEST_F(Coins, RowsStandOnTheLaneAlongForward) {
    zObjectPooler& p = pool(12);
    GameObject& target = GameObject::create("Player");
    target.transform().setPosition({5, 0, 100}); // its position is not used
    GameObject& lane = GameObject::create("Lane");
    lane.transform().setPosition({3.5f, 0, 0});
    GameObject& go = GameObject::create("Spawner");
    auto& m = go.addComponent<game::coinsManager>();
    m.primaryTarget = &target.transform();
    m.lanes = {engine::Ref<engine::Transform>(&lane.transform())};
    // The last two arguments are the draws a and b; 1 and 1 rule out both special items, so all
    // ten places come from the coin pool.
    m.layRow(0, 1, 1);
    for (int i = 0; i < 10; ++i) {
        engine::Transform& coin = *p.parentTypes[0]->child(i);
        EXPECT_TRUE(coin.gameObject().activeSelf());
        EXPECT_NEAR(coin.position().x, 3.5f, 1e-4);
        // The row starts at 30 and steps by 3, so the last coin is at 57; the runner's 100 plays
        // no part yet.
        EXPECT_NEAR(coin.position().z, 30 + 3 * i, 1e-3) << i;
    }
    // The next row reuses the pool: two more coins, then the oldest move, seen or not.
    m.layRow(0, 1, 1);
    // The first row used children 0 to 9 of 12. Items 0 and 1 of this row are therefore children
    // 10 and 11, at 30 and 33, and item 2 wraps to child 0 at 30 + 2 * 3 = 36.
    EXPECT_NEAR(p.parentTypes[0]->child(11)->position().z, 33, 1e-3);
    EXPECT_NEAR(p.parentTypes[0]->child(0)->position().z, 36, 1e-3);
    // A row starts from the runner's place when asked to follow it.
    m.followTarget = true;
    // b = 0 turns the first item into a magnet, and following the target moves the start to 100 +
    // 30 = 130.
    m.layRow(0, 1, 0);
    EXPECT_NEAR(p.parentTypes[2]->child(0)->position().z, 130, 1e-3);
}

TEST_F(Coins, TheSpawnerLaysARowEveryRepeatTime) {
    zObjectPooler& p = pool(40);
    GameObject& target = GameObject::create("Player");
    GameObject& go = GameObject::create("Spawner");
    auto& m = go.addComponent<game::coinsManager>();
    m.primaryTarget = &target.transform();
    m.lanes = {engine::Ref<engine::Transform>(&target.transform())};
    m.timeToRepeatCoins = 2;
    m.setC = 3;
    // Counts active items over all three kinds, because the draws decide which pool each item
    // comes from.
    auto shown = [&p] {
        int n = 0;
        for (int kind = 0; kind < 3; ++kind) {
            for (engine::Transform* c : p.parentTypes[kind]->children()) {
                n += c->gameObject().activeSelf() ? 1 : 0;
            }
        }
        return n;
    };
    // The two waits bracket the first row: nothing at 0.9 s, three items at 1.1 s. With a repeat
    // time of 2 s the next row falls at 3 s, well inside the wait that ends at 4.1 s.
    seconds(0.9);
    EXPECT_EQ(shown(), 0);
    seconds(0.2);
    EXPECT_EQ(shown(), 3);
    seconds(3.0);
    EXPECT_GE(shown(), 6); // a second row at 3 s (a magnet or a diamond may repeat an earlier one)
}

// Adds the parts a pickup touches. The raw pointers refer to components owned by their game
// objects, so they are valid only while the test's engine runs.
class Pickups : public Coins {
protected:
    void SetUp() override {
        Coins::SetUp();
        GameObject& hud = GameObject::create("Cash");
        auto& text = hud.addComponent<engine::Text>();
        counter_ = &hud.addComponent<game::cashHandler>();
        // The label has to be linked before refresh, which writes the balance into it.
        counter_->myCash = &text;
        counter_->refresh();
        designer_ = &GameObject::create("Designer").addComponent<game::levelDesignerGeneric>();
        // This is the target shown after the slash in mode 1, as in "1/10".
        designer_->svPC = 10;
        picker_ = &GameObject::create("Runner").addComponent<game::pickupHandler>();
        picker_->coinsText = &GameObject::create("CoinsText").addComponent<engine::Text>();
        // Built last, so the frame that pool() steps also runs for the counter, designer and
        // picker created above.
        p_ = &pool();
    }
    game::cashHandler* counter_ = nullptr;
    game::levelDesignerGeneric* designer_ = nullptr;
    game::pickupHandler* picker_ = nullptr;
    zObjectPooler* p_ = nullptr;
};

// The run's tally goes up in each mode tried. In mode 1 the coin counts only towards the target,
// so the store stays at 0 and the label reads "0$".
TEST_F(Pickups, ACoinPaysOneExceptInModeOne) {
    struct Case {
        int mode;
        int paid;
        std::string text;
    };
    for (const Case& c : {Case{2, 1, "1"}, Case{1, 0, "1/10"}, Case{10, 1, "1"}}) {
        SCOPED_TRACE(c.mode);
        // The cases share one fixture, so store, label and tally are all put back to zero;
        // otherwise the second case would see the first one's coin.
        game::playerPrefz::setCash(0);
        counter_->refresh();
        designer_->currentCoins = 0;
        game::statics_::MODE = c.mode;
        GameObject* coin = p_->getCoin();
        // Pooled items start hidden, so the coin is shown first; only then does finding it
        // inactive afterwards prove that itemPicked hid it.
        coin->setActive(true);
        picker_->itemPicked(coin->transform());
        EXPECT_FALSE(coin->activeSelf());
        EXPECT_EQ(game::playerPrefz::getCash(), c.paid);
        EXPECT_EQ(designer_->currentCoins, 1);
        EXPECT_EQ(picker_->coinsText->text(), c.text);
        EXPECT_EQ(counter_->myCash->text(), std::to_string(c.paid) + "$");
    }
}

TEST_F(Pickups, SceneCountModeRaisesTheLabelNotTheStore) {
    game::statics_::MODE = 2;
    // With this flag the label counts the coins of the session, without the "$", and the store is
    // left alone until addAllCash.
    counter_->sessionCashB = true;
    for (int i = 0; i < 3; ++i) {
        GameObject* coin = p_->getCoin();
        coin->setActive(true);
        picker_->itemPicked(coin->transform());
    }
    EXPECT_EQ(counter_->myCash->text(), "3");
    EXPECT_EQ(game::playerPrefz::getCash(), 0);
    // Paying out does not clear the session count, so two calls store 3 + 3 = 6.
    counter_->addAllCash();
    counter_->addAllCash();
    EXPECT_EQ(game::playerPrefz::getCash(), 6);
}

TEST_F(Pickups, DiamondsCountAndMagnetsSwitchThePowerOn) {
    game::statics_::MODE = 2;
    auto& magnet = GameObject::create("Magnet").addComponent<game::magnetPower>();
    magnet.lMask = engine::LayerMask::of({8});
    GameObject* diamond = p_->getDiamond();
    diamond->setActive(true);
    picker_->itemPicked(diamond->transform());
    EXPECT_EQ(designer_->currentDiamonds, 1);
    EXPECT_EQ(game::playerPrefz::getCash(), 0);
    // A value other than zero makes the later check meaningful: picking up a magnet restarts the
    // timer, so a second magnet gives a full period again.
    magnet.time = 3;
    GameObject* m = p_->getMagnet();
    m->setActive(true);
    picker_->itemPicked(m->transform());
    EXPECT_TRUE(magnet.usePowerBool);
    EXPECT_EQ(magnet.time, 0);
    EXPECT_EQ(magnet.uselMask.value, engine::LayerMask::of({8}).value);
    EXPECT_EQ(designer_->currentCoins, 0);
}

// The search is centred on the magnet object at the origin, while captured coins move towards
// playerTarget at z = -10. Near, 2 away, is inside the radius of 3 although it is over 10 from the
// player. Far is outside at 5, and OtherLayer is close enough but not in the mask.
TEST_F(Coins, TheMagnetPullsWithinItsRadiusAndStopsWhenItRunsOut) {
    GameObject& player = GameObject::create("Player");
    player.transform().setPosition({0, 0, -10});
    GameObject& go = GameObject::create("Magnet");
    auto& magnet = go.addComponent<game::magnetPower>();
    magnet.playerTarget = &player.transform();
    magnet.lMask = engine::LayerMask::of({8});
    magnet.size_y = 3;
    magnet.speedCoinsMove = 2;
    magnet.totalPowerTime = 1;
    auto coin = [](const char* name, Vector3 at, int layer) -> GameObject& {
        GameObject& c = GameObject::create(name);
        c.setLayer(layer);
        c.transform().setPosition(at);
        c.addComponent<engine::SphereCollider>().setRadius(0.3f);
        return c;
    };
    GameObject& near = coin("Near", {2, 0, 0}, 8);
    GameObject& far = coin("Far", {5, 0, 0}, 8);
    GameObject& other = coin("OtherLayer", {1, 0, 0}, 0);
    magnet.usePowerFunction();
    // 30 frames are 0.5 s, half of the power's 1 s, so the pull is still on when the positions are
    // compared.
    frames(30);
    EXPECT_LT(Vector3::distance(near.transform().position(), player.transform().position()), 
              Vector3::distance({2, 0, 0}, {0, 0, -10}) - 0.5f);
    EXPECT_EQ(far.transform().position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(other.transform().position(), (Vector3{1, 0, 0}));
    // Past its time the power is off: a coin moved into the radius now is not captured.
    seconds(1);
    EXPECT_FALSE(magnet.usePowerBool);
    GameObject& late = coin("Late", {0.5f, 0, 0}, 8);
    frames(10);
    EXPECT_EQ(late.transform().position(), (Vector3{0.5f, 0, 0}));
    // The set captured last keeps flying until one of them is collected.
    const Vector3 before = near.transform().position();
    frames(5);
    EXPECT_NE(near.transform().position(), before);
    // Hiding the coin stands in for a pickup, which also leaves its item inactive; one more step
    // is then enough for the captured set to be emptied.
    near.setActive(false);
    frames(1);
    EXPECT_TRUE(magnet.cols.empty());
}

TEST_F(Coins, ACollectedCoinFliesToTheCounterAndBurstsThere) {
    GameObject& camGo = GameObject::create("Camera");
    camGo.transform().setPosition({0, 3, -6});
    camGo.transform().setEulerAngles({15, 10, 0});
    auto& cam = camGo.addComponent<engine::Camera>();
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    GameObject& counter = child(canvas, "Counter");
    auto& rt = counter.addComponent<engine::RectTransform>();
    rt.setAnchors({1, 1}, {1, 1});
    rt.setPivot({1, 1});
    rt.setAnchoredPosition({-20, -16});
    rt.setSizeDelta({220, 56});
    // No frame has been stepped since the rectangles were set, so layout is run by hand before
    // anything reads the counter's place on screen.
    engine::UiSystem::current()->layout();

    GameObject& fx = GameObject::create("Controller");
    auto& burstSystem = child(fx, "Burst").addComponent<engine::ParticleSystem>();
    // The burst is stopped and emptied beforehand, so that finding it playing later can only come
    // from the coin's arrival.
    burstSystem.looping = false;
    burstSystem.stop();
    burstSystem.clear();
    GameObject& flyers = child(fx, "Flyers");
    for (int i = 0; i < 3; ++i) {
        child(flyers, "Fly" + std::to_string(i)).setActive(false);
    }
    auto& pc = fx.addComponent<game::particlesController>();
    pc.coins = &burstSystem;
    pc.rt = &rt;
    pc.cam = &cam;
    pc.flyCoins = &flyers;

    // The counter's world point projects onto the counter's centre.
    const Vector3 point = pc.counterPoint();
    const Vector3 screen = cam.worldToScreenPoint(point);
    const engine::Rect r = rt.screenRect();
    EXPECT_NEAR(screen.x, r.x + r.width / 2, 0.5);
    // The interface measures y from the top and the camera from the bottom, hence the flip: a
    // centre 44 below the top edge is 676 above the bottom of a 720 high screen.
    EXPECT_NEAR(screen.y, 720 - (r.y + r.height / 2), 0.5);
    // The z of a screen point is its depth in front of the camera, so the counter's point lies on
    // the plane at planeDistance.
    EXPECT_NEAR(screen.z, pc.planeDistance, 1e-3);

    const Vector3 from{4, 0.5f, 12};
    pc.coinsPlayFrom(from);
    engine::GameObject& flyer = flyers.transform().child(0)->gameObject();
    EXPECT_TRUE(flyer.activeSelf());
    frames(12); // 0.2 s: on its way
    // More than 0.5 from both ends shows a real flight, neither stuck at the start nor jumped to
    // the target.
    const Vector3 midway = flyer.transform().position();
    EXPECT_GT(Vector3::distance(midway, from), 0.5f);
    EXPECT_GT(Vector3::distance(midway, pc.wPos), 0.5f);
    EXPECT_FALSE(burstSystem.isPlaying());
    // 12 + 30 frames make 0.7 s. On arrival the flyer is hidden but left at the target, and the
    // burst system is moved there and played.
    frames(30); // past 0.6 s: arrived
    EXPECT_FALSE(flyer.activeSelf());
    EXPECT_LT(Vector3::distance(flyer.transform().position(), pc.wPos), 1e-3f);
    EXPECT_LT(Vector3::distance(burstSystem.transform().position(), pc.wPos), 1e-3f);
    EXPECT_TRUE(burstSystem.isPlaying());
    EXPECT_EQ(pc.flying(), 0);
}

} // namespace
} // namespace economy_test
