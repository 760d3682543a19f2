#include "game/modes/ColorPickerBySliders.h"

namespace game {

void ColorPickerBySliders::update() {
    // A missing slider leaves its channel as it was.
    if (redSlider) {
        color.r = redSlider->value();
    }
    if (greenSlider) {
        color.g = greenSlider->value();
    }
    if (blueSlider) {
        color.b = blueSlider->value();
    }
    color.a = 1;
}

} // namespace game
