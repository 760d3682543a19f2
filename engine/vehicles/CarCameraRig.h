#pragma once
// The vehicle kits' follow camera: after every frame's updates it moves its own object behind and
// above the current player car (a car or a bike, any transform), turning smoothly toward the car's
// heading and easing its height, and looks at the car. Put the renderer's camera on the same object.
// A new player car, or the first frame, places the camera at once.
//
// With a `collisionMask`, the rig keeps a clear line from the car to the camera: a solid hit pulls
// the camera in to just short of it (the car's own colliders are skipped).
//
// Units: metres, damping rates per second (higher follows faster; 0 = snap).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class CarController;
class Transform;

class CarCameraRig final : public Component {
public:
    Transform* playerCar() const { return playerCar_.get(); }
    void setPlayerCar(Transform* car);
    // The same for calls by name (the object's transform).
    void setPlayerCarObject(GameObject* car);
    // The CarController of the player car, if it has one.
    CarController* playerCarController() const;

    float distance() const { return distance_; }
    void setDistance(float metres);
    float height() const { return height_; }
    void setHeight(float metres);
    float lookAtHeight() const { return lookAtHeight_; }
    void setLookAtHeight(float metres) { lookAtHeight_ = metres; }

    LayerMask collisionMask() const { return collisionMask_; }
    void setCollisionMask(LayerMask mask) { collisionMask_ = mask; }

    // Places the camera at its resting spot behind the car now (no smoothing).
    void snap();

    template <class D>
    static void describe(D& d) {
        d.field("playerCar", &CarCameraRig::playerCar_);
        d.field("distance", &CarCameraRig::distance_, unit("m"));
        d.field("height", &CarCameraRig::height_, unit("m"));
        d.field("lookAtHeight", &CarCameraRig::lookAtHeight_, unit("m"));
        d.field("rotationDamping", &CarCameraRig::rotationDamping_, unit("1/s"));
        d.field("heightDamping", &CarCameraRig::heightDamping_, unit("1/s"));
        d.field("collisionMask", &CarCameraRig::collisionMask_);
        d.method("setPlayerCar", &CarCameraRig::setPlayerCarObject);
        d.method("setDistance", &CarCameraRig::setDistance);
        d.method("setHeight", &CarCameraRig::setHeight);
    }

protected:
    void lateUpdate() override;

private:
    void place(float seconds);

    Ref<Transform> playerCar_;
    float distance_ = 6;
    float height_ = 2;
    float lookAtHeight_ = 1;
    float rotationDamping_ = 3;
    float heightDamping_ = 2;
    LayerMask collisionMask_{LayerMask::Nothing};

    Ref<Transform> followed_;
    float yaw_ = 0;
    float cameraHeight_ = 0;
};

} // namespace engine
