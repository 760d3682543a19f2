#pragma once
// The door opener of a moving object such as the walking player: a short sphere cast along the
// object's facing finds the door in front (its collider sits on the door's pivot, on a layer of
// layerD) and the pivot swings open to a yaw of 80 degrees over 76 frames, one door at a time. A door
// given to recover_1 swings back to where its opening began, 5.5 seconds later and for 3 seconds.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <functional>
#include <string>

namespace game {

class VEPlayerTriggerHandler : public engine::Component {
public:
    using PlayerReachedDestn = std::function<void()>;

    static constexpr float CastDistance = 0.5f;
    // Progress per frame of an opening, and the progress at which it counts as done.
    static constexpr float LerpStep = 0.013f;
    static constexpr float LerpDone = 0.98f;
    static constexpr float OpenYaw = 80;
    static constexpr float RecoverDelay = 5.5f;
    static constexpr float CloseSeconds = 3;

    inline static engine::Ref<VEPlayerTriggerHandler> instance;
    // Subscribers are told when the player reached its destination (nothing raises it yet).
    inline static PlayerReachedDestn onPlayerRached;

    engine::LayerMask layerD{engine::LayerMask::Nothing};
    float raydiex = 0.6f;
    engine::RaycastHit hitD;
    engine::Ref<engine::Transform> currentDoorZ;

    engine::Ref<engine::Transform> doorOBJ;
    bool localBool = false;
    bool opendoorCALL = true;
    float doorLerp = 0;

    engine::Vector3 storeR;
    engine::Vector3 startAngle;
    engine::Vector3 openAngle;
    bool directionBool = true;
    float currentY = 0;

    engine::Ref<engine::Transform> tempDr;
    engine::Vector3 tempVR;
    bool bClose = false;
    float timeClose = 0;
    float SmoothRotation = 1;

    float OpenAngleAmount = 88;
    engine::Ref<engine::Transform> doorParent;
    bool doorState = false;
    engine::Ref<engine::GameObject> cont1;
    // Compared with the tag of a trigger the object leaves, with no effect.
    std::string sTag = "doorZ";

    template <class D>
    static void describe(D& d) {
        using C = VEPlayerTriggerHandler;
        d.field("layerD", &C::layerD);
        d.field("raydiex", &C::raydiex, engine::atLeast(0).in("m"));
        d.field("currentDoorZ", &C::currentDoorZ);
        d.field("doorOBJ", &C::doorOBJ);
        d.field("localBool", &C::localBool);
        d.field("opendoorCALL", &C::opendoorCALL);
        d.field("doorLerp", &C::doorLerp);
        d.field("storeR", &C::storeR);
        d.field("startAngle", &C::startAngle);
        d.field("openAngle", &C::openAngle);
        d.field("directionBool", &C::directionBool);
        d.field("currentY", &C::currentY);
        d.field("tempDr", &C::tempDr);
        d.field("tempVR", &C::tempVR);
        d.field("bClose", &C::bClose);
        d.field("timeClose", &C::timeClose);
        d.field("SmoothRotation", &C::SmoothRotation);
        d.field("OpenAngleAmount", &C::OpenAngleAmount);
        d.field("doorParent", &C::doorParent);
        d.field("doorState", &C::doorState);
        d.field("cont1", &C::cont1);
        d.field("sTag", &C::sTag);
        d.method("recover_1", &C::recover_1);
        d.method("recover_2", &C::recover_2);
        d.method("FunctionDoorZ", &C::FunctionDoorZ);
    }

    // Swing `door` back to the angles its opening began at, RecoverDelay seconds from now.
    void recover_1(engine::Transform* door);
    void recover_2();
    // Takes currentDoorZ as the door to open, when the opener is ready for one.
    void FunctionDoorZ();
    // One frame of the opening of doorOBJ, and of the swing back of tempDr.
    void HandleDoorRotation();
    void HandleDoorRotation_close();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;
};

} // namespace game
