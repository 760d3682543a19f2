#pragma once
// The two-vehicle delivery mode. Level L drives vehicle 0 from its start pose to the first point
// (checkCyl1 at child L-1 of TransformsA); there the controls, the timer and the fuel stop, the
// cut-scene object shows and vehicle 0 goes; vehicle 1 then waits at the first point facing back the
// way the player came, the player drives it to the second point (checkCyl2, a trigger tagged
// "trigger2") and the level passes a second later. 100 coins are paid at the switch and 100 at the end.
//
// The first point's trigger calls stoppedAtLocation when the player's car arrives; next_2 follows
// after switchSeconds (the hand-over scene), or when the scene calls it. Levels listed in onFootLevels
// are not deliveries: vehicle 0 is parked there and the cameras stay off, so the level's own objects
// (a walking player, bikes) run it. startFuel lets a level begin on a low tank, so the player has to
// call at a fuel station on the way.
//
// Until play begins (the objective confirmed) the fuel does not drain and introCamera, a camera rig,
// frames the start: from introOffset in the start pose's frame it looks at introLookAt there (over the
// car, down the street ahead), turning slowly round the car; then it goes and the camera glides to the
// driving rig.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {

class vehicleSwitchGame : public engine::Component {
public:
    static constexpr int PayPerStage = 100;
    static constexpr float SwitchDelay = 1.111f;
    static constexpr float RaiseAtSwitch = 1.3f;

    // Last one wins.
    inline static engine::Ref<vehicleSwitchGame> instance;

    std::vector<engine::Ref<engine::GameObject>> vehicles_;
    engine::Ref<engine::GameObject> cutscene_go;
    engine::Ref<engine::Transform> TransformsLevelStart;
    engine::Ref<engine::Transform> TransformsA;
    engine::Ref<engine::Transform> TransformsB;
    engine::Ref<engine::Transform> TransformsLevelThings;
    engine::Ref<engine::GameObject> checkCyl1;
    engine::Ref<engine::GameObject> checkCyl2;
    int level = 1;
    // Seconds from the arrival at the first point to next_2; 0 waits for the scene to call it.
    float switchSeconds = 3;
    std::vector<int> onFootLevels;
    // HUD pieces of the driving levels, hidden on the on-foot ones (the fuel and wings bars).
    std::vector<engine::Ref<engine::GameObject>> onFootHidden;
    // HUD pieces of a vehicle with wings (the wings bar, the fly button): shown while the vehicle driven
    // has an airMode, hidden once the switch hands over one without (the van).
    std::vector<engine::Ref<engine::GameObject>> wingsOnly;
    // The tank at the start of each level (0..1, level order); levels past the end start full.
    std::vector<float> startFuel;
    // Hidden while the switch plays (the driving controls).
    engine::Ref<engine::GameObject> switchText;
    engine::Ref<engine::Transform> introCamera;
    engine::Vector3 introOffset{6, 30, -30};
    engine::Vector3 introLookAt{0, 0, 50};
    // Degrees per second the intro turns round the car, up to introTurn.
    float introTurnSpeed = 1.5f;
    float introTurn = 25;

    template <class D>
    static void describe(D& d) {
        using C = vehicleSwitchGame;
        d.field("vehicles_", &C::vehicles_);
        d.field("cutscene_go", &C::cutscene_go);
        d.field("TransformsLevelStart", &C::TransformsLevelStart);
        d.field("TransformsA", &C::TransformsA);
        d.field("TransformsB", &C::TransformsB);
        d.field("TransformsLevelThings", &C::TransformsLevelThings);
        d.field("checkCyl1", &C::checkCyl1);
        d.field("checkCyl2", &C::checkCyl2);
        d.field("level", &C::level);
        d.field("switchSeconds", &C::switchSeconds, engine::atLeast(0).in("s"));
        d.field("onFootLevels", &C::onFootLevels);
        d.field("onFootHidden", &C::onFootHidden);
        d.field("wingsOnly", &C::wingsOnly);
        d.field("startFuel", &C::startFuel);
        d.field("introCamera", &C::introCamera);
        d.field("introOffset", &C::introOffset, engine::unit("m"));
        d.field("introLookAt", &C::introLookAt, engine::unit("m"));
        d.field("introTurnSpeed", &C::introTurnSpeed, engine::unit("degrees/s"));
        d.field("introTurn", &C::introTurn, engine::unit("degrees"));
        d.method("next_1", &C::next_1);
        d.method("stoppedAtLocation", &C::stoppedAtLocation);
        d.method("afterFewSeconds", &C::afterFewSeconds);
        d.method("next_2", &C::next_2);
        d.method("one1", &C::one1);
        d.method("stoppedAtLocation2", &C::stoppedAtLocation2);
        d.method("levelThings", &C::levelThings);
    }

    // Stage of the level, for the HUD and the autopilot.
    enum class Stage { ToFirst, Switching, ToSecond, Done, OnFoot };
    Stage stage() const { return stage_; }
    bool onFoot() const;

    void next_1();
    void stoppedAtLocation();
    void afterFewSeconds();
    void next_2();
    void changeVehicle(int unused = 0);
    void one1();
    void stoppedAtLocation2();
    void levelThings();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::GameObject* vehicle(int i) const;
    engine::Transform* levelChild(const engine::Ref<engine::Transform>& parent) const;
    void fillTank();
    // The start shot until play begins; the tank holds meanwhile.
    engine::Sequence intro(engine::Vector3 at, engine::Quaternion facing);

    Stage stage_ = Stage::ToFirst;
    bool timerWasRunning_ = false;
};

} // namespace game
