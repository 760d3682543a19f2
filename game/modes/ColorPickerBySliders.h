/*
 * Holds a colour whose channels are overwritten each frame from the assigned sliders, so a red,
 * green or blue set by other code lasts only where that slider is missing.
 */
#pragma once
// A colour set with three sliders (red, green, blue; alpha 1), read every frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace game {

class ColorPickerBySliders final : public engine::Component {
public:
    // Starts white, so a channel without a slider stays at full until something else sets it.
    engine::Color color = engine::Color::white();
    engine::Ref<engine::Slider> redSlider;
    engine::Ref<engine::Slider> greenSlider;
    engine::Ref<engine::Slider> blueSlider;

    template <class D>
    static void describe(D& d) {
        d.field("color", &ColorPickerBySliders::color);
        d.field("redSlider", &ColorPickerBySliders::redSlider);
        d.field("greenSlider", &ColorPickerBySliders::greenSlider);
        d.field("blueSlider", &ColorPickerBySliders::blueSlider);
    }

protected:
    void update() override;
};

} // namespace game
