#pragma once
// The taxi mode's scene controller: the walking characters and the drivable vehicles, the two cameras
// (walking and driving), the two destination markers and the passenger counter. Child L-1 of this
// object is level L, with its levelTransFlyTaxi; only that child is active.
//
// The walking marker's trigger calls triggered() when the walking player reaches it (a driving stop is
// reported by the car's contact handler after the hold).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

class levelTransFlyTaxi;

class taxi_game_flow : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<taxi_game_flow> instance;

    engine::Ref<engine::GameObject> human_camera;
    engine::Ref<engine::GameObject> current_character;
    engine::Ref<engine::GameObject> current_car;
    engine::Ref<engine::GameObject> checkPoint;
    engine::Ref<levelTransFlyTaxi> currentLevScr;
    engine::Ref<engine::GameObject> triggerPlayer;
    engine::Ref<engine::GameObject> triggerVehicle;
    std::vector<engine::Ref<engine::GameObject>> cams_;
    bool objective_play = false;
    engine::Ref<engine::Text> patientCountText;
    engine::Ref<engine::GameObject> camm;
    engine::Ref<engine::Transform> players_;
    engine::Ref<engine::Transform> vehicles_;
    int svPC = 0;

    template <class D>
    static void describe(D& d) {
        using C = taxi_game_flow;
        d.field("human_camera", &C::human_camera);
        d.field("current_character", &C::current_character);
        d.field("current_car", &C::current_car);
        d.field("checkPoint", &C::checkPoint);
        d.field("triggerPlayer", &C::triggerPlayer);
        d.field("triggerVehicle", &C::triggerVehicle);
        d.field("cams_", &C::cams_);
        d.field("patientCountText", &C::patientCountText);
        d.field("camm", &C::camm);
        d.field("players_", &C::players_);
        d.field("vehicles_", &C::vehicles_);
        d.field("svPC", &C::svPC);
        d.method("activeThisPlayer", &C::activeThisPlayer);
        d.method("activeThisVehicle", &C::activeThisVehicle);
        d.method("activeThisCamera", &C::activeThisCamera);
        d.method("disablePlayer", &C::disablePlayer);
        d.method("disableAllPlayers", &C::disableAllPlayers);
        d.method("disableVehicle", &C::disableVehicle);
        d.method("triggered", static_cast<void (C::*)()>(&C::triggered));
    }

    void activeThisPlayer(int num);
    void activeThisVehicle(int num);
    void activeThisVehicle_FIRST_TIME(int num);
    void activeThisCamera(int num);
    void disablePlayer(int index);
    void disableAllPlayers();
    void disableVehicle(int index);
    void setPlayerPos(int i, engine::Transform* pos);
    void setVehiclePos(int i, engine::Transform* pos, bool active);
    engine::Transform* getVehicle(int i) const;
    engine::Transform* getPlayer(int i) const;
    void triggered(engine::GameObject* oth);
    void triggered() { triggered(nullptr); }
    void setPC(int a);
    void setPC(int a, int b);

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Sequence openingCutscene();
    void stopCharacter(engine::GameObject& character);
    void takeVehicle(int num, bool hud, bool disableOthers);
};

} // namespace game
