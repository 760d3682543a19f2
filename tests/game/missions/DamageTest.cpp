// Enemies and damage: the health script's window and death, wrecks from the pool, projectiles, damage
// spheres and particles on the damageable layer, the melee enemy, masks, the recycling volume and the
// wreck spawner.

#include "tests/game/missions/MissionWorld.h"

#include "game/economy/item_t.h"
#include "game/missions/deadzone.h"
#include "game/missions/destructionAreaSphere.h"
#include "game/missions/destuctions.h"
#include "game/missions/enemyAi_robot.h"
#include "game/missions/enemySettingScript.h"
#include "game/missions/forwardBulletScript.h"
#include "game/missions/healthScript.h"
#include "game/missions/mask_placement.h"
#include "game/missions/particlesCollision.h"
#include "game/util/optimize_update.h"
#include "game/util/zObjectPooler.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using game::healthScript;
using mission_test::MissionWorld;

// Records the calls by name a dying object sends.
class deathProbe : public engine::Component {
public:
    int deaths = 0;
    void dead() { deaths += 1; }
    template <class D>
    static void describe(D& d) {
        // Makes dead() reachable by its name, which is how a dying object calls it. Without this
        // entry the probe would not count anything.
        d.method("dead", &deathProbe::dead);
    }
};

// Shared ground for the damage tests: a world, a factory for damageable boxes and a clock for
// their health windows. A hit takes its amount times damageRate from currentHealth, which StartO
// sets to 100; by default one unit takes 80.
class DamageTest : public ::testing::Test {
protected:
    // The probe type exists only in these tests, so it is registered here, before a test adds one
    // to an object.
    DamageTest() { w.engine().types().add<deathProbe>("deathProbe"); }

    // A damageable box on layer 21 with a health script; `init` runs StartO.
    healthScript& target(const std::string& name, const engine::Vector3& at, bool init = true, int id = 0) {
        engine::GameObject& t = w.point(name, at);
        t.setLayer(healthScript::DamageableLayer);
        t.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
        auto& h = t.addComponent<healthScript>();
        h.id = id;
        // Without StartO the health stays at 0. Tests pass false to look at that state or to let a
        // scheduler do the initialising.
        if (init) {
            h.StartO();
        }
        return h;
    }
    // Ticks the health windows as the scheduler does, for `seconds` of frames.
    void tick(std::vector<healthScript*> list, double seconds, double step = MissionWorld::Frame) {
        // The small margin keeps rounding in the sum from adding a frame: 0.1 s gives three frames
        // of 1/30 s and not four. A time between frames is rounded up, so 0.05 s runs two frames,
        // or 0.067 s. UpdateO is called here because the world's frames alone do not close a
        // window.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            w.frames(1, step);
            for (auto* h : list) {
                h->UpdateO();
            }
        }
    }
    int vibrations() { return w.engine().service<engine::DeviceServices>()->vibrations(); }

    MissionWorld w;
};

TEST_F(DamageTest, AHitOpensAWindowThatIgnoresTheNextAndTheSecondUnitKills) {
    auto& h = target("Crate", {0, 0, 0});
    auto& probe = h.gameObject().addComponent<deathProbe>();
    // A health bar inside its frame: Frame / Back / Fill.
    engine::GameObject& frame = w.point("Frame", {});
    engine::GameObject& back = w.point("Back", {});
    // Both parent links matter: on death the object two levels above the fill is the one switched
    // off.
    back.transform().setParent(&frame.transform());
    engine::GameObject& fill = w.point("Fill", {});
    fill.transform().setParent(&back.transform());
    fill.addComponent<engine::RectTransform>();
    h.hp_bar = engine::Ref<engine::Image>(&fill.addComponent<engine::Image>());

    // One unit takes 80 of the 100, which leaves 20 and a bar filled to 0.2.
    h.damage();
    EXPECT_FLOAT_EQ(h.currentHealth, 20);
    EXPECT_FLOAT_EQ(h.hp_bar->fillAmount(), 0.2f);
    EXPECT_TRUE(h.cantDamage);
    EXPECT_EQ(vibrations(), 1);
    h.damage(); // inside the window
    EXPECT_FLOAT_EQ(h.currentHealth, 20);
    tick({&h}, 0.05);
    h.damage();
    EXPECT_FLOAT_EQ(h.currentHealth, 20) << "still inside the 0.1 s window";
    // Three more frames after the first two make 0.167 s since the hit, so the 0.1 s window has
    // closed.
    tick({&h}, 0.1);
    EXPECT_FALSE(h.cantDamage);
    h.damage();
    EXPECT_TRUE(h.isDead);
    EXPECT_EQ(probe.deaths, 1);
    EXPECT_FALSE(frame.activeSelf()) << "the bar's frame goes with its owner";
    // Waits out the window of the fatal hit, so that the next call is turned away because the
    // object is dead and not because it is still protected.
    tick({&h}, 0.2);
    h.damage();
    EXPECT_EQ(probe.deaths, 1) << "a dead object takes no more damage";
}

TEST_F(DamageTest, UninitialisedHealthDiesAtTheFirstHitAndUntickedHealthStaysInvulnerable) {
    auto& fresh = target("Fresh", {0, 0, 0}, false);
    // Health is still 0, so even 0.01 of a unit, which takes 0.8, pushes it below zero.
    fresh.damage(0.01f);
    EXPECT_TRUE(fresh.isDead);

    auto& unticked = target("Unticked", {3, 0, 0});
    unticked.damage(0.5f);
    // A full second passes, ten times the window, but UpdateO is not called, so the second hit is
    // ignored and 100 - 40 = 60 remains.
    w.frames(30);
    unticked.damage(0.5f);
    EXPECT_FLOAT_EQ(unticked.currentHealth, 60) << "nobody closes its window";
}

TEST_F(DamageTest, TheSchedulerInitialisesAfterItsDelayAndTicksTheWindows) {
    auto& h = target("Crate", {0, 0, 0}, false);
    auto& sched = w.point("Scheduler", {}).addComponent<game::optimize_update>();
    // Ten frames are 0.33 s and twenty are 0.67 s, so the two checks below lie on either side of
    // this delay.
    sched.secToStart = 0.5f;
    sched.array.emplace_back(&h);
    w.frames(10);
    EXPECT_FLOAT_EQ(h.currentHealth, 0);
    w.frames(10);
    EXPECT_FLOAT_EQ(h.currentHealth, 100);
    h.damage(0.5f);
    // Five frames are 0.167 s. The second hit counts only if the scheduler has also ticked the
    // window closed: 100 - 40 - 40 = 20.
    w.frames(5);
    h.damage(0.5f);
    EXPECT_FLOAT_EQ(h.currentHealth, 20);
}

TEST_F(DamageTest, ADestroyedVehicleLeavesItsWreckAndTheExplosionAtTheWrecksFoot) {
    // Pool kinds 0..4: three wreck kinds, an unused kind, the explosion.
    engine::GameObject& poolGo = w.point("Pool", {});
    // The pool is kept inactive until parentTypes is complete, because its items have to be in
    // place when it wakes.
    poolGo.setActive(false);
    auto& pool = poolGo.addComponent<game::zObjectPooler>();
    std::vector<engine::GameObject*> firsts;
    for (int k = 0; k < 5; ++k) {
        engine::GameObject& parent = w.point("Kind" + std::to_string(k), {});
        engine::GameObject& item = w.point("Item" + std::to_string(k), {0, -50, 0});
        item.transform().setParent(&parent.transform(), true);
        item.setActive(false);
        // Only the wreck kinds get a collider, as the explosion's height is taken from the
        // wreck's. No item has a Rigidbody, so a placed wreck stays exactly where it was put.
        if (k < 3) {
            auto& box = item.addComponent<engine::BoxCollider>();
            box.setSize({2, 1, 4});
            box.setCenter({0, 0.6f, 0});
        }
        // The position in this list is the kind number. Kind 3 is filled although nothing uses it,
        // since the explosion has to be at 4.
        pool.parentTypes.emplace_back(&parent.transform());
        firsts.push_back(&item);
    }
    poolGo.setActive(true);
    w.frames(1);
    // Id 2 selects kind 1, so a mix-up between id and index would wake the wrong wreck.
    auto& car = target("Car", {5, 2, 5}, true, 2);
    // One unit now takes 200, which destroys the car with a single hit.
    car.damageRate = 200;
    car.damage();
    w.frames(1);
    EXPECT_FALSE(car.gameObject().activeSelf());
    engine::GameObject& wreck = *firsts[1];
    EXPECT_TRUE(wreck.activeSelf()) << "kind id - 1";
    EXPECT_LT(engine::Vector3::distance(wreck.transform().position(), {5, 2, 5}), 1e-4f);
    engine::GameObject& boom = *firsts[4];
    EXPECT_TRUE(boom.activeSelf());
    // The wreck stands at y = 2, its box is centred 0.6 above that and is 1 high, so the bottom is
    // at 2 + 0.6 - 0.5 = 2.1.
    EXPECT_NEAR(boom.transform().position().y, 2.1f, 1e-3f) << "the bottom of the wreck's collider";
    EXPECT_FALSE(firsts[0]->activeSelf());
}

TEST_F(DamageTest, ABulletDamagesOnlyTheDamageableLayerAndTwoWithinTheWindowCountOnce) {
    auto& h = target("Crate", {0, 0.5f, 10});
    // The amount a bullet sends is 5 units, and 5 x 4 = 20. With the default rate a single bullet
    // would kill, and one hit could not be told from two.
    h.damageRate = 4; // a bullet takes 20
    engine::GameObject& wall = w.point("Wall", {3, 0.5f, 5});
    wall.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
    auto bullet = [&](const engine::Vector3& at, float yaw) -> engine::GameObject& {
        engine::GameObject& b = w.point("Bullet", at);
        b.transform().setRotation(engine::Quaternion::euler(0, yaw, 0));
        auto& rb = b.addComponent<engine::Rigidbody>();
        // Without gravity the bullet keeps its height, so it meets the boxes at 0.5 m and the
        // stray one can fly for its whole lifetime.
        rb.setUseGravity(false);
        b.addComponent<engine::SphereCollider>().setRadius(0.1f);
        b.addComponent<game::forwardBulletScript>().speed = 20;
        return b;
    };
    engine::GameObject& toWall = bullet({3, 0.5f, 3}, 0);
    // The wall's near face is 1.5 m ahead, and ten frames at 20 m/s are enough for 6.7 m, so the
    // bullet has certainly reached it.
    w.frames(10);
    EXPECT_TRUE(toWall.activeSelf()) << "a wall off the damageable layer does not end it";
    engine::GameObject& a = bullet({0, 0.5f, 8}, 0);
    // 0.3 m to the side still meets the crate, whose half width is 0.5, while two bullets of
    // radius 0.1 do not touch each other.
    engine::GameObject& b = bullet({0.3f, 0.5f, 8}, 0);
    // The crate's face is 1.5 m away and ten frames of 0.01 s carry a bullet 2 m, so both arrive
    // within the same 0.1 s.
    w.frames(10, 0.01);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FLOAT_EQ(h.currentHealth, 80) << "two hits inside 0.1 s count once";

    engine::GameObject& stray = bullet({-20, 0.5f, 0}, 180);
    w.frames(80); // 2.7 s
    EXPECT_TRUE(stray.activeSelf());
    // 95 frames make 3.17 s, past the lifetime of 3 s that 80 frames had not reached.
    w.frames(15);
    EXPECT_FALSE(stray.activeSelf()) << "gone after its 3 s";
    // Switching the object on is what resets its clock: the value is checked before another frame
    // runs.
    stray.setActive(true);
    EXPECT_FLOAT_EQ(stray.getComponent<game::forwardBulletScript>()->timeCalc, 0) << "reused from the start";
}

TEST_F(DamageTest, ASimpleSphereTakesFortyAndVanishesALastingOneKills) {
    auto& h = target("Robot", {0, 0.5f, 0});
    auto& other = target("Bystander", {0.4f, 0.5f, 0});
    // The bystander is well inside the sphere's radius of 1, so its layer is what keeps it
    // unharmed.
    other.gameObject().setLayer(0);
    auto sphere = [&](bool simple) -> engine::GameObject& {
        engine::GameObject& s = w.point("Sphere", {0, 0.5f, 0});
        // simpleAtt decides how the sphere acts, so it is set before the sphere wakes and can
        // touch anything.
        s.setActive(false);
        auto& c = s.addComponent<engine::SphereCollider>();
        c.setRadius(1);
        c.setIsTrigger(true);
        s.addComponent<engine::Rigidbody>().setIsKinematic(true);
        s.addComponent<game::destructionAreaSphere>().simpleAtt = simple;
        s.setActive(true);
        return s;
    };
    for (int i = 1; i <= 3; ++i) {
        engine::GameObject& s = sphere(true);
        w.frames(1);
        EXPECT_FALSE(s.activeSelf());
        // Each simple sphere takes 40: 100, 60, 20, then below zero at the third.
        EXPECT_EQ(h.isDead, i == 3) << "simple sphere " << i;
        // Closes the window between spheres; otherwise the second and third would be ignored.
        tick({&h}, 0.2);
    }
    EXPECT_FLOAT_EQ(other.currentHealth, 100) << "off the damageable layer";

    auto& h2 = target("Robot2", {10, 0.5f, 0});
    engine::GameObject& lasting = sphere(false);
    // The sphere is made at the origin and moved before a frame runs, so it first acts on Robot2.
    // That one is at full health, so its death shows that this kind does more than the 40 of a
    // simple sphere.
    lasting.transform().setPosition({10, 0.5f, 0});
    w.frames(2);
    EXPECT_TRUE(h2.isDead);
    EXPECT_TRUE(lasting.activeSelf());
}

TEST_F(DamageTest, ParticlesSendDamageToWhatTheyHit) {
    auto& h = target("Crate", {0, 0, 0});
    engine::GameObject& emitter = w.point("Flames", {});
    auto& pc = emitter.addComponent<game::particlesCollision>();
    w.frames(1);
    // The callback is called directly, so no particles have to be simulated. One contact sends one
    // unit: 100 - 80 = 20.
    pc.onParticleCollision(&h.gameObject());
    EXPECT_FLOAT_EQ(h.currentHealth, 20);
    pc.onParticleCollision(&w.point("Rock", {}));
    EXPECT_EQ(w.log.count(engine::LogLevel::Error), 0) << "no receiver needed";
}

class MeleeEnemyTest : public DamageTest {
protected:
    // Sets up a hunt that is ready to start: the robot looks on layer 9 within 10 m, and the dog
    // stands on that layer 8 m away. Navigation and the animation assets come first because the
    // robot's agent and animator use them, and the robot is activated after its fields are set.
    MeleeEnemyTest() {
        engine::NavigationSystem::install(w.engine()).setCacheDirectory({});
        engine::registerRenderAssets(w.engine().assets(), K9_CONTENT_DIR);
        w.ground().addComponent<engine::NavMeshSource>().setFromColliders(true);
        engine::GameObject& r = w.point("Robot", {0, 0, 0});
        r.setActive(false);
        r.addComponent<engine::NavMeshAgent>().setSpeed(4);
        r.addComponent<engine::Animator>().setController(w.engine().assets().get<engine::AnimatorController>("Robot"));
        robot = &r.addComponent<game::enemyAi_robot>();
        robot->layerForTarget = engine::LayerMask::of({9});
        robot->radiusSphere = 10;
        r.setActive(true);
        engine::GameObject& d = w.point("Dog", {0, 0, 8});
        d.setLayer(9);
        d.addComponent<engine::Rigidbody>().setIsKinematic(true);
        d.addComponent<engine::SphereCollider>().setRadius(0.4f);
        dogHealth = &d.addComponent<healthScript>();
        dogHealth->protagonist = true;
        // One strike is one unit, so it takes 10 and the dog survives long enough for the timing
        // to be measured.
        dogHealth->damageRate = 10;
        dogHealth->StartO();
        dog = &d;
    }
    game::enemyAi_robot* robot = nullptr;
    engine::GameObject* dog = nullptr;
    healthScript* dogHealth = nullptr;
};

TEST_F(MeleeEnemyTest, ItRunsAtATargetInRangeStrikesItAndEachStrikeHurtsOneUnitLater) {
    // The robot looks for targets on every third frame, so three frames are enough for the first
    // scan.
    w.frames(3);
    ASSERT_EQ(robot->target.get(), &dog->transform());
    EXPECT_TRUE(robot->anim->getCurrentAnimatorStateInfo(0).isName("run"));
    // until() stops on the frame of the strike, so the frames counted below start there. The dog
    // is 8 m away, about 2 s at 4 m/s, within the limit of 5 s.
    ASSERT_GT(w.until([&] { return robot->strikes() > 0; }, 5), 0);
    EXPECT_LT(engine::Vector3::distance(robot->transform().position(), dog->transform().position()), 3.2f);
    // Three attack animations are possible and any of them is fine; "other" would mean that the
    // robot struck without playing one.
    const std::string state = robot->anim->getCurrentAnimatorStateInfo(0).isName("attack1")   ? "attack1"
                              : robot->anim->getCurrentAnimatorStateInfo(0).isName("attack2") ? "attack2"
                              : robot->anim->getCurrentAnimatorStateInfo(0).isName("attack3") ? "attack3"
                                                                                              : "other";
    EXPECT_NE(state, "other");
    EXPECT_FLOAT_EQ(dogHealth->currentHealth, 100);
    w.frames(9); // 0.3 s
    EXPECT_FLOAT_EQ(dogHealth->currentHealth, 100);
    // Twelve frames after the strike are 0.4 s, past the delay of 0.35 s that nine frames, or 0.3
    // s, had not reached.
    w.frames(3);
    EXPECT_FLOAT_EQ(dogHealth->currentHealth, 90) << "0.35 s after the strike";
    // The next strike waits for the attack to play out.
    const int first = robot->strikes();
    // 0.5 s after the first strike the count must not have risen, although the dog is still within
    // reach.
    w.frames(3);
    EXPECT_EQ(robot->strikes(), first);
}

TEST_F(MeleeEnemyTest, ALeavingTargetIsChasedUntilTheNextScanAndADeadEnemyStops) {
    w.frames(3);
    ASSERT_TRUE(robot->target);
    // Away out of range right after a scan: the old target holds for two more frames.
    dog->transform().setPosition({0, 0, 60});
    w.frames(1);
    EXPECT_TRUE(robot->target);
    w.frames(1);
    EXPECT_TRUE(robot->target);
    // The third frame after the last scan brings the next one, which finds nothing within 10 m and
    // drops the target.
    w.frames(1);
    EXPECT_FALSE(robot->target);
    EXPECT_TRUE(robot->anim->getCurrentAnimatorStateInfo(0).isName("idle"));

    dog->transform().setPosition({0, 0, 8});
    // Two scan periods with the dog back in range, so the robot has something to chase when it
    // dies.
    w.frames(6);
    // The same message a health script sends at death, delivered here without wearing the health
    // down.
    robot->gameObject().sendMessage("dead");
    EXPECT_TRUE(robot->isDead);
    EXPECT_FALSE(robot->enabled());
    const engine::Vector3 at = robot->transform().position();
    w.frames(30);
    // At 4 m/s a robot still running could cover 4 m in these 30 frames; 0.3 m allows for no more
    // than coming to rest.
    EXPECT_LT(engine::Vector3::distance(at, robot->transform().position()), 0.3f);
    EXPECT_TRUE(robot->anim->getCurrentAnimatorStateInfo(0).isName("dead"));
}

TEST_F(MeleeEnemyTest, AnEnemyWearsARandomMaskOnItsHeadBone) {
    engine::GameObject& masks = w.point("Masks", {});
    masks.setActive(false);
    for (const char* m : {"mask_eye", "mask_bandana"}) {
        engine::GameObject& tmpl = w.engine().assets().get<engine::Model>(m)->build(w.engine().activeScene());
        tmpl.transform().setParent(&masks.transform());
        tmpl.setActive(false);
    }
    // Added after the templates are in place, because the masks are counted when the parent is
    // activated.
    masks.addComponent<game::mask_placement>();
    masks.setActive(true);
    EXPECT_EQ(game::mask_placement::count, 2);

    engine::GameObject& body = w.engine().assets().get<engine::Model>("robot")->build(w.engine().activeScene());
    body.setActive(false);
    body.addComponent<engine::Animator>().setController(w.engine().assets().get<engine::AnimatorController>("Robot"));
    body.addComponent<game::enemySettingScript>();
    body.setActive(true);
    w.frames(1);
    // The path has to match the bones of the robot model. find() gives null if a part is missing,
    // so it is checked before use.
    engine::Transform* head = body.transform().find("root/rig/hips/spine/chest/neck/head");
    ASSERT_NE(head, nullptr);
    // Exactly one child: the bone has none of its own that counts here, and the enemy must not put
    // on two masks.
    ASSERT_EQ(head->childCount(), 1);
    const engine::Transform& mask = *head->child(0);
    const std::string worn = mask.gameObject().name();
    // Compared by prefix, since the worn mask is a copy of a template and its name may carry a
    // suffix.
    EXPECT_TRUE(worn.starts_with("mask_eye") || worn.starts_with("mask_bandana")) << worn;
    EXPECT_LT(mask.localPosition().magnitude(), 1e-5f);
    // The templates are inactive below an inactive parent, so the copy has to be switched on to be
    // seen.
    EXPECT_TRUE(mask.gameObject().activeInHierarchy());

    // Without a head bone the enemy goes bare.
    engine::GameObject& plain = w.point("Plain", {});
    plain.setActive(false);
    plain.addComponent<engine::Animator>();
    plain.addComponent<game::enemySettingScript>();
    plain.setActive(true);
    w.frames(1);
    // One entry for the whole test: the bare enemy reports the missing bone, and the robot before
    // it did not.
    EXPECT_EQ(w.log.count(engine::LogLevel::Info, "not found"), 1);
}

TEST_F(DamageTest, TheRecyclingVolumeHandsTrafficBackByKindAndPutsDebrisAway) {
    std::vector<std::pair<std::string, float>> recycled;
    // Stands in for the traffic system and notes which object was handed back and with which
    // factor, in order.
    game::deadzone::recycle = [&](engine::Transform& t, float mul) { recycled.emplace_back(t.gameObject().name(), mul); };
    engine::GameObject& zone = w.point("Zone", {0, 0, 0});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({4, 4, 4});
    box.setIsTrigger(true);
    zone.addComponent<game::deadzone>().traffic_layer = 13;
    auto mover = [&](const std::string& name, engine::Transform* parent) -> engine::GameObject& {
        // Starts 30 m away, far outside the volume's reach of 2 m, so that each object enters it
        // later in a controlled order.
        engine::GameObject& g = w.point(name, {0, 0, 30});
        if (parent) {
            g.transform().setParent(parent, true);
        }
        g.addComponent<engine::Rigidbody>().setIsKinematic(true);
        g.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
        return g;
    };
    engine::GameObject& a = mover("MarkedA", nullptr);
    a.setLayer(13);
    a.addComponent<game::item_t>().item_type_number = 1;
    engine::GameObject& b = mover("MarkedB", nullptr);
    b.setLayer(13);
    b.addComponent<game::item_t>().item_type_number = 2;
    engine::GameObject& car = w.point("Car", {0, 0, 30});
    engine::GameObject& carBody = mover("CarBody", &car.transform());
    // The layer is on the body, yet the parent "Car" must be handed back: without an item_t the
    // vehicle is the object above the collider.
    carBody.setLayer(13);
    engine::GameObject& item = mover("Pickup", nullptr);
    item.setTag("item");
    engine::GameObject& debris = mover("Debris", nullptr);
    debris.setTag("decayA");
    w.frames(1);
    // One object enters per frame, which fixes the order of the recorded list. Those already
    // inside stay there and must not be reported again.
    for (auto* g : {&a, &b, &carBody, &item, &debris}) {
        g->transform().setPosition({0, 0, 0});
        w.frames(1);
    }
    // Marked traffic gets its factor from the item number, 2.3 for 1 and 2.6 for 2; unmarked
    // traffic gets 6.7 and a pickup 4. Debris is missing from the list because it is switched off
    // instead.
    const std::vector<std::pair<std::string, float>> expected = {
        {"MarkedA", 2.3f}, {"MarkedB", 2.6f}, {"Car", 6.7f}, {"Pickup", 4.0f}};
    EXPECT_EQ(recycled, expected);
    EXPECT_FALSE(debris.activeSelf());
    EXPECT_TRUE(debris.getComponent<engine::Rigidbody>()->isKinematic());
}

TEST_F(DamageTest, PooledWrecksAreReusedInOrderAndWrapAround) {
    engine::GameObject& host = w.point("Destructions", {});
    host.setActive(false);
    auto& d = host.addComponent<game::destuctions>();
    engine::GameObject& typeA = w.point("TypeA", {});
    std::vector<engine::GameObject*> wrecks;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& wr = w.point("Wreck" + std::to_string(i), {0, -20, 0});
        wr.transform().setParent(&typeA.transform(), true);
        wr.addComponent<engine::Rigidbody>().setIsKinematic(true);
        wr.addComponent<engine::BoxCollider>();
        wr.setActive(false);
        wrecks.push_back(&wr);
    }
    d.typeA = engine::Ref<engine::GameObject>(&typeA);
    engine::GameObject& bus = w.point("BusWreck", {0, -40, 0});
    bus.transform().setRotation(engine::Quaternion::euler(0, 90, 0));
    bus.setActive(false);
    d.bus = engine::Ref<engine::GameObject>(&bus);
    host.setActive(true);
    EXPECT_EQ(game::destuctions::instance.get(), &d);
    // Three wrecks serve four calls, so the indices run 0, 1, 2, 0 and the first wreck moves from
    // x = 0 to x = 30.
    for (int i = 0; i < 4; ++i) {
        d.destructVehicleA({static_cast<float>(i) * 10, 0, 0});
    }
    EXPECT_EQ(d.rb.get(), wrecks[0]->getComponent<engine::Rigidbody>()) << "the fourth reuses the first";
    EXPECT_FLOAT_EQ(wrecks[0]->transform().position().x, 30);
    // The wreck was built kinematic, so the call itself has to release it to physics.
    EXPECT_FALSE(d.rb->isKinematic());
    EXPECT_TRUE(wrecks[2]->activeSelf());
    engine::GameObject* b = d.destructVehicleB({5, 0, 5});
    ASSERT_NE(b, nullptr);
    // The bus is a single template and not a pool: the caller gets a new active copy, and the
    // template stays for the next one.
    EXPECT_NE(b, &bus);
    EXPECT_TRUE(b->activeSelf());
    // The copy keeps the template's turn of 90 degrees. An unturned copy would give a dot product
    // of about 0.71.
    EXPECT_GT(engine::Quaternion::dot(b->transform().rotation(), bus.transform().rotation()), 0.999f);
    EXPECT_EQ(d.destructVehicleC({0, 0, 0}), nullptr) << "no tanker template";
}

} // namespace
