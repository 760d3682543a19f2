#pragma once
// The player's hands on a bike: while enabled, every fixed step it reads the input of its control
// mode and gives it to the BikeController (on this object, else the nearest one above it). Disabled,
// or in mode 0, the bike gets no input and holds its brake.
//
// Control modes: 0 none, 1 simple (keyboard and pad: the "Horizontal"/"Vertical" axes and the
// "Jump" button by default), 2 touch (the on-screen controls' axes and button).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/BikeController.h"

#include <string>

namespace engine {

class BikeController;

class BikeControl final : public Component {
public:
    static constexpr int None = 0;
    static constexpr int Simple = 1;
    static constexpr int Touch = 2;

    int controlMode() const { return controlMode_; }
    // Values outside 0..2 are refused with an error.
    void setControlMode(int mode);
    BikeController* bike() const;
    void setBike(BikeController* bike) { bike_ = bike; }

    template <class D>
    static void describe(D& d) {
        d.field("controlMode", &BikeControl::controlMode_, unit("0, 1 or 2"));
        d.field("bike", &BikeControl::bike_);
        // Input names of the keyboard controller, then of the on-screen one.
        d.field("steerAxis", &BikeControl::steerAxis_);
        d.field("throttleAxis", &BikeControl::throttleAxis_);
        d.field("brakeButton", &BikeControl::brakeButton_);
        d.field("touchSteerAxis", &BikeControl::touchSteerAxis_);
        d.field("touchThrottleAxis", &BikeControl::touchThrottleAxis_);
        d.field("touchBrakeButton", &BikeControl::touchBrakeButton_);
        d.method("setControlMode", &BikeControl::setControlMode);
    }

protected:
    void awake() override;
    void fixedUpdate() override;

private:
    int controlMode_ = Simple;
    Ref<BikeController> bike_;
    std::string steerAxis_ = "Horizontal";
    std::string throttleAxis_ = "Vertical";
    std::string brakeButton_ = "Jump";
    std::string touchSteerAxis_ = "Horizontal";
    std::string touchThrottleAxis_ = "Vertical";
    std::string touchBrakeButton_ = "Jump";
};

} // namespace engine
