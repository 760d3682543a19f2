#pragma once
// Scene-wide settings of the car kit: how player-controlled cars read their input. The first live one
// in the scene counts; without one, cars read the keyboard set.

#include "engine/core/Component.h"

namespace engine {

class CarKitSettings final : public Component {
public:
    static constexpr int Keyboard = 0;
    static constexpr int Touch = 1;

    // The first active and enabled settings object (in the order they went live), or null.
    static CarKitSettings* current();

    int controllerType() const { return controllerType_; }
    // Values other than 0 and 1 are refused with an error.
    void setControllerType(int type);

    template <class D>
    static void describe(D& d) {
        d.field("controllerType", &CarKitSettings::controllerType_, unit("0 keyboard, 1 touch"));
        d.method("setControllerType", &CarKitSettings::setControllerType);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int controllerType_ = Keyboard;
};

} // namespace engine
