#pragma once
// The tank mode: an endless lane runner. The tank stays near the origin while the road and the traffic
// come toward it; the player changes lanes, fires missiles from a limited stock and holds the turbo,
// which runs the whole game at time scale 2.35. Bumping traffic costs health (a marked vehicle is
// lethal), shooting a marked vehicle pays 20 coins. The explosion slows the world to 0.02 and offers a
// continue.
//
// Variants (the secondary shop item + 1): 1 no health bar, 2 health bar, 3 health bar and a 50-second
// timer. With `variantFromLevel` the level number picks the variant instead (and is stored as the
// selected item), so the three variants are the mode's three levels. A variant passes once the
// distance reaches its entry of `passDistance` (none: endless).
//
// Scene data: "c_envi", "c_traffic", "c_tank", "c_ui", "c_particles", "mainTank", "mainTankDestruct",
// "totalBullets", "item_medic", "camera_", "nitroParts1", "bcPlayer", "healParts", the wreck pools
// "wrecksA" / "wrecksB" / "wrecksC" (parents whose children are reused in turn), "passDistance",
// "waitForStart".

#include "game/economy/particlesController.h"
#include "game/modes/tankt_controller.h"
#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_traffic.h"
#include "game/modes/tankt_ui_cont.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

#include <array>
#include <vector>

namespace game {


class tankt_main_cont final : public engine::Component {
public:
    static constexpr float TurboTimeScale = 2.35f;
    static constexpr float ExplodedTimeScale = 0.02f;
    static constexpr int MarkedVehicleCoins = 20;
    static constexpr int TimedVariantSeconds = 50;
    static constexpr int ContinueSeconds = 40;
    // Distance per 60th of a second of game time.
    static constexpr float MetresPerStep = 0.1f;

    // Last one wins.
    inline static engine::Ref<tankt_main_cont> instance;

    engine::Ref<tankt_env_move> c_envi;
    engine::Ref<tankt_traffic> c_traffic;
    engine::Ref<tankt_controller> c_tank;
    engine::Ref<tankt_ui_cont> c_ui;
    engine::Ref<particlesController> c_particles;
    engine::Ref<engine::GameObject> mainTank;
    engine::Ref<engine::GameObject> mainTankDestruct;
    bool haveNitro = true;
    int totalBullets = 1;
    int mode = 1;
    float distanceMeters = 0;
    engine::Ref<engine::GameObject> item_medic;
    float oldSpeedE = 0;
    float oldSpeedT = 0;
    engine::Ref<engine::Camera> camera_;
    bool nMod = false;
    bool turbo = false;
    bool pauseGP = false;
    engine::Ref<engine::GameObject> nitroParts1;
    engine::Ref<engine::BoxCollider> bcPlayer;
    engine::Ref<engine::GameObject> healParts;
    engine::Ref<engine::Transform> wrecksA;
    engine::Ref<engine::Transform> wrecksB;
    engine::Ref<engine::Transform> wrecksC;
    bool variantFromLevel = false;
    // Hold the road, the traffic, the distance and the clock until the objective is confirmed.
    bool waitForStart = false;
    // Metres that pass variant k + 1; a variant past the list is endless.
    std::vector<float> passDistance;

    template <class D>
    static void describe(D& d) {
        using C = tankt_main_cont;
        d.field("c_envi", &C::c_envi);
        d.field("c_traffic", &C::c_traffic);
        d.field("c_tank", &C::c_tank);
        d.field("c_ui", &C::c_ui);
        d.field("c_particles", &C::c_particles);
        d.field("mainTank", &C::mainTank);
        d.field("mainTankDestruct", &C::mainTankDestruct);
        d.field("haveNitro", &C::haveNitro);
        d.field("totalBullets", &C::totalBullets, engine::atLeast(0));
        d.field("mode", &C::mode);
        d.field("item_medic", &C::item_medic);
        d.field("camera_", &C::camera_);
        d.field("nitroParts1", &C::nitroParts1);
        d.field("bcPlayer", &C::bcPlayer);
        d.field("healParts", &C::healParts);
        d.field("wrecksA", &C::wrecksA);
        d.field("wrecksB", &C::wrecksB);
        d.field("wrecksC", &C::wrecksC);
        d.field("variantFromLevel", &C::variantFromLevel);
        d.field("waitForStart", &C::waitForStart);
        d.field("passDistance", &C::passDistance);
        d.method("over", &C::over);
        d.method("revive", &C::revive);
        d.method("turboOn", &C::turboOn);
        d.method("turboOff", &C::turboOff);
        d.method("nitroOn", &C::nitroOn);
        d.method("resumeFromVideo", &C::resumeFromVideo);
    }

    void itemPicked(engine::Transform& other);
    void itemPickedold1(engine::Transform& other);
    // The tank bumped a traffic car.
    void trafficCollision(engine::Transform& other);
    // A missile hit a traffic car.
    void trafficCollision(engine::Transform& other, bool dontHurtMe);
    void explosion_();
    void over();
    void resumeFromVideo();
    void revive();
    void turboOn();
    void turboOff();
    void nitroOn();
    void nitroSafeEnd();
    void saveSpeeds();
    void recoverSpeeds();
    void speedInc();
    void collisionTank(float damg);

    // Shows wreck kind 0 (car), 1 (bus) or 2 (tanker) at `at`, from its pool.
    void wreckEffect(int kind, const engine::Vector3& at);
    bool exploded() const { return exploded_; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Sequence nitroSequence();
    engine::Sequence speedIncSequence();
    void setSpeeds(float road, float traffic);
    static int kindOf(const engine::Transform& t);

    void beginRun();

    bool exploded_ = false;
    bool running_ = false;
    bool passed_ = false;
    std::array<int, 3> wreckNext_{};
    engine::Ref<engine::GameObject> wreck_;
};

} // namespace game
