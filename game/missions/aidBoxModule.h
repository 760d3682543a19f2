#pragma once
// The first-aid box: enabled for a first-aid level, it points the navigation aids at the box; the
// pick-up button appears while the dog stands at the box, and picking it up shows the box in the dog's
// mouth, points the aids at the injured person and arms the pass at 4 units from them.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <string>

namespace game {

class aidBoxModule : public engine::Component {
public:
    static constexpr float DeliveryDistance = 4;

    bool act = false;
    // The box lying in the world; a level may bring its own.
    engine::Ref<engine::GameObject> orignal;
    // The box in the dog's mouth; a level may bring its own.
    engine::Ref<engine::GameObject> inMouthObject;
    // 1 = not yet picked up, 2 = carried.
    int step = 1;
    engine::Ref<engine::GameObject> button;
    std::string buttonName;
    engine::Ref<engine::Transform> nextLocation;

    template <class D>
    static void describe(D& d) {
        using C = aidBoxModule;
        d.field("act", &C::act);
        d.field("orignal", &C::orignal);
        d.field("inMouthObject", &C::inMouthObject);
        d.field("step", &C::step);
        d.field("button", &C::button);
        d.field("buttonName", &C::buttonName);
        d.method("enableService", &C::enableService);
    }

    // Turns the service on for this level with `loc` as the delivery point.
    void enableService(engine::Transform* loc);

protected:
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void applyStartRule();
    void pointAidsAt(engine::Transform* target);
};

} // namespace game
