#pragma once
// Raises a scene event when the player walks into its trigger.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

class anyTrigger : public engine::Component {
public:
    engine::EventList trigFunction;

    template <class D>
    static void describe(D& d) {
        d.field("trigFunction", &anyTrigger::trigFunction);
    }

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
