#pragma once
// A frame-rate label in a fixed screen rectangle: "FPS :" and the whole frames per second, refreshed
// about every 0.6 s; "Pause" while the game runs at any time scale other than 1.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class fps3 final : public engine::Component {
public:
    // Pixels from the window's top-left corner.
    struct Rect {
        float x = 5;
        float y = 40;
        float width = 100;
        float height = 25;
        template <class D>
        static void describe(D& d) {
            d.field("x", &Rect::x);
            d.field("y", &Rect::y);
            d.field("width", &Rect::width);
            d.field("height", &Rect::height);
        }
    };

    std::string label;
    float count = 0;
    Rect recc;
    // The text element that draws the label (its font, size and colour are the style).
    engine::Ref<engine::Text> gui1;

    // The readout for one frame time: "FPS :" and 1 / frameTime rounded to the nearest, ties to even.
    static std::string readout(float frameTime);

    template <class D>
    static void describe(D& d) {
        d.field("label", &fps3::label);
        d.field("count", &fps3::count);
        d.field("recc", &fps3::recc);
        d.field("gui1", &fps3::gui1);
    }

protected:
    void start() override;
    void update() override;

private:
    engine::Sequence refresh();
};

} // namespace game
