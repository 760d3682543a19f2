#pragma once
// Page arrows for a scrolled panel: left()/right() glide the scroll bar to its start or end and step
// the page index within 1..iterations; toMoveI(value) slides `toMove` sideways by value over a second.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

#include <cstdint>

namespace game {

class scrollsMoveCont final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> toMove;
    int32_t iterations = 2;
    int32_t currentIndex = 1;
    float offset = 0;
    engine::Ref<engine::Scrollbar> sBar;
    float valueS = 0;
    bool act = false;

    void left();
    void right();
    void toMoveI(float value);

    template <class D>
    static void describe(D& d) {
        d.field("toMove", &scrollsMoveCont::toMove);
        d.field("iterations", &scrollsMoveCont::iterations);
        d.field("currentIndex", &scrollsMoveCont::currentIndex);
        d.field("offset", &scrollsMoveCont::offset);
        d.field("sBar", &scrollsMoveCont::sBar);
        d.field("valueS", &scrollsMoveCont::valueS);
        d.field("act", &scrollsMoveCont::act);
        d.method("left", &scrollsMoveCont::left);
        d.method("right", &scrollsMoveCont::right);
        d.method("toMoveI", &scrollsMoveCont::toMoveI);
    }

protected:
    void update() override;

private:
    bool sliding_ = false;
    float slideFrom_ = 0;
    float slideTo_ = 0;
    float slideTime_ = 0;
};

} // namespace game
