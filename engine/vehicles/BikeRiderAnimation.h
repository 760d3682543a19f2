#pragma once
// Animates the rider of a bike: every frame it writes the bike's state into the Animator of the
// `player` object (or of one of its children): speed in km/h, lean as -1..1 of the bike's largest
// lean (right positive), steering as -1..1 and whether a wheel touches the ground. A parameter
// whose name is empty is not written; the rider's controller must declare the others.
//
// The bike is `bike` when set, else the nearest BikeController above this object (so the component
// can be copied onto a rider seated under the bike and keep working).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/BikeController.h"

#include <string>

namespace engine {

class Animator;
class BikeController;
class GameObject;

class BikeRiderAnimation final : public Component {
public:
    GameObject* player() const { return player_.get(); }
    void setPlayer(GameObject* player) { player_ = player; }
    BikeController* bike() const;
    void setBike(BikeController* bike) { bike_ = bike; }

    template <class D>
    static void describe(D& d) {
        d.field("player", &BikeRiderAnimation::player_);
        d.field("bike", &BikeRiderAnimation::bike_);
        d.field("speedParameter", &BikeRiderAnimation::speedParameter_);
        d.field("leanParameter", &BikeRiderAnimation::leanParameter_);
        d.field("steerParameter", &BikeRiderAnimation::steerParameter_);
        d.field("groundedParameter", &BikeRiderAnimation::groundedParameter_);
        d.method("setPlayer", &BikeRiderAnimation::setPlayer);
    }

protected:
    void update() override;

private:
    Ref<GameObject> player_;
    Ref<BikeController> bike_;
    std::string speedParameter_ = "Speed";
    std::string leanParameter_ = "Lean";
    std::string steerParameter_ = "Steer";
    std::string groundedParameter_ = "Grounded";
};

} // namespace engine
