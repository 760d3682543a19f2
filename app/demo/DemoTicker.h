#pragma once
// Counts a tick every `interval` scaled seconds from a timed sequence and logs the first one, then one
// a minute, with the y angle of the watched transform when it has one (a line per tick is noise).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace app {

class DemoTicker final : public engine::Component {
public:
    float interval = 1;
    engine::Ref<engine::Transform> watched;

    int ticks() const { return ticks_; }

    template <class D>
    static void describe(D& d) {
        d.field("interval", &DemoTicker::interval);
        d.field("watched", &DemoTicker::watched);
    }

protected:
    // Sequences end when the object is deactivated but not when only the component is disabled, so
    // this starts the ticking unless it is still running.
    void onEnable() override;

private:
    engine::Sequence tick();

    engine::SequenceHandle ticking_;
    int ticks_ = 0;
    double lastLogged_ = 0;
};

} // namespace app
