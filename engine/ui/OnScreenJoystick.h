#pragma once
// A touch stick: pressing or dragging on its element moves the handle towards the pointer, at most
// movementRange canvas units from the centre, and sets two named axes in -1..1 (x right, y up).
// Inside the dead zone (a fraction 0..1 of the range) both axes read 0; beyond it the magnitude is
// rescaled so it still reaches 1 at the rim. Releasing (or disabling) returns the handle and axes to 0.
// The axes go to UiSystem::setVirtualAxis, which feeds the input module.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"

#include <string>

namespace engine {

class RectTransform;

class OnScreenJoystick final : public Component, public PointerTarget {
public:
    RectTransform* handle() const { return handle_.get(); }
    void setHandle(RectTransform* r) { handle_ = Ref<RectTransform>(r); }
    // Canvas units; values <= 0 count as 1.
    float movementRange() const { return movementRange_ > 0 ? movementRange_ : 1; }
    void setMovementRange(float units) { movementRange_ = units; }
    // 0..1 of the range, clamped.
    float deadZone() const;
    void setDeadZone(float fraction) { deadZone_ = fraction; }
    const std::string& horizontalAxis() const { return horizontalAxis_; }
    void setHorizontalAxis(std::string name) { horizontalAxis_ = std::move(name); }
    const std::string& verticalAxis() const { return verticalAxis_; }
    void setVerticalAxis(std::string name) { verticalAxis_ = std::move(name); }
    // The axes as last sent.
    Vector2 value() const { return value_; }

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return true; }
    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    template <class D>
    static void describe(D& d) {
        d.field("handle", &OnScreenJoystick::handle_);
        d.field("movementRange", &OnScreenJoystick::movementRange_);
        d.field("deadZone", &OnScreenJoystick::deadZone_);
        d.field("horizontalAxis", &OnScreenJoystick::horizontalAxis_);
        d.field("verticalAxis", &OnScreenJoystick::verticalAxis_);
    }

protected:
    void onDisable() override;

private:
    void moveTo(const Vector2& screen);
    void send(const Vector2& axes);

    Ref<RectTransform> handle_;
    float movementRange_ = 50;
    float deadZone_ = 0.1f;
    std::string horizontalAxis_ = "Horizontal";
    std::string verticalAxis_ = "Vertical";
    Vector2 value_;
    int pointerId_ = -1;
};

} // namespace engine
