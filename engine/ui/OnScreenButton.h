#pragma once
// A touch button: the named virtual button is held while a pointer presses the element (released
// when that pointer lifts, wherever it is, or when the component is disabled).
// It goes to UiSystem::setVirtualButton, which feeds the input module.

#include "engine/core/Component.h"
#include "engine/ui/PointerTarget.h"

#include <string>

namespace engine {

class OnScreenButton final : public Component, public PointerTarget {
public:
    const std::string& buttonName() const { return buttonName_; }
    void setButtonName(std::string name) { buttonName_ = std::move(name); }
    bool held() const { return presses_ > 0; }

    bool handlesPress() const override { return true; }
    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;

    template <class D>
    static void describe(D& d) {
        d.field("buttonName", &OnScreenButton::buttonName_);
    }

protected:
    void onDisable() override;

private:
    void send(bool down);

    std::string buttonName_ = "Fire1";
    int presses_ = 0;
};

} // namespace engine
