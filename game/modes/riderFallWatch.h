#pragma once
// Watches the rider of a checkpoint ride: a bike that lies over beyond `fallAngle` for `fallSeconds`
// or drops below `lowestY` (off a bridge, into the water) has fallen. On a fall the rider's hands come
// off the bars (its BikeControl is switched off, so the bike holds its brake) and `onFall` is raised
// once (the scene offers the continue from the last checkpoint there).

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/BikeController.h"

namespace game {

class riderFallWatch final : public engine::Component {
public:
    engine::Ref<engine::BikeController> bike;
    float fallAngle = 60;
    float fallSeconds = 0.6f;
    float lowestY = -3;
    engine::EventList onFall;

    bool fallen() const { return fallen_; }
    // The rider declined the continue: the level fails as drowned (a fall off the track ends in the water).
    void giveUp();

    template <class D>
    static void describe(D& d) {
        using C = riderFallWatch;
        d.field("bike", &C::bike);
        d.field("fallAngle", &C::fallAngle, engine::between(10, 90).in("degrees"));
        d.field("fallSeconds", &C::fallSeconds, engine::atLeast(0).in("s"));
        d.field("lowestY", &C::lowestY, engine::unit("m"));
        d.field("onFall", &C::onFall);
        d.method("giveUp", &C::giveUp);
    }

protected:
    void update() override;

private:
    void fall(const char* why);

    float over_ = 0;
    bool fallen_ = false;
};

} // namespace game
